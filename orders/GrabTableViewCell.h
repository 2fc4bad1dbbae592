/*
 * Declares the grab-list row widget. Its labels are built once in the constructor, exposed
 * read-only for callers, and refilled per order by fillData; sendTimeText is static, so the time
 * format can be used without a row.
 */
#pragma once

#include "foundation/model/GrabModel.h"

#include <QWidget>

class QLabel;

// A row of the grab list.
class GrabTableViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit GrabTableViewCell(QWidget* parent = nullptr);

    // Overwrites all six views, so a reused row keeps nothing of its last order.
    void fillData(const GrabModel& model);

    // "hh:mm" of a "yyyy-MM-dd hh:mm:ss" time; empty when shorter than 17 characters.
    static QString sendTimeText(const Field& sendTime);

    QLabel* subjectNameLabel() const { return m_subjectNameLabel; }
    QLabel* linkManLabel() const { return m_linkManLabel; }
    QLabel* sendTimeLabel() const { return m_sendTimeLabel; }
    QLabel* workAddressLabel() const { return m_workAddressLabel; }
    QLabel* linkTelLabel() const { return m_linkTelLabel; }
    QLabel* iconImage() const { return m_iconImage; }

private:
    void awakeFromNib();

    QLabel* m_subjectNameLabel;
    QLabel* m_linkManLabel;
    QLabel* m_sendTimeLabel;
    QLabel* m_workAddressLabel;
    QLabel* m_linkTelLabel;
    QLabel* m_iconImage;
};
