/*
 * Declares the task-list row. Its eight label pointers are null until the constructor's uiconfig
 * sets them, and the getters hand them out so the controller can fill a reused cell.
 */
#pragma once

#include "foundation/model/GrabModel.h"

#include <QWidget>

class QLabel;

// A row of the task list, built in code.
class TaskCell : public QWidget
{
    Q_OBJECT
public:
    // Builds every label at once. The task list reuses cells through dequeueReusableCell instead
    // of building one for each row.
    explicit TaskCell(QWidget* parent = nullptr);

    QLabel* iconImageView() const { return m_iconImageView; }
    QLabel* subjectNameLabel() const { return m_subjectNameLabel; }
    QLabel* linkManLabel() const { return m_linkManLabel; }
    QLabel* linkTelLabel() const { return m_linkTelLabel; }
    QLabel* dealStaLabel() const { return m_dealStaLabel; }
    QLabel* chepai() const { return m_chepai; }
    QLabel* sendTimeLabel() const { return m_sendTimeLabel; }
    QLabel* workAddressLabel() const { return m_workAddressLabel; }

private:
    void uiconfig();

    QLabel* m_iconImageView = nullptr;
    QLabel* m_subjectNameLabel = nullptr;
    QLabel* m_linkManLabel = nullptr;
    QLabel* m_linkTelLabel = nullptr;
    QLabel* m_dealStaLabel = nullptr;
    QLabel* m_chepai = nullptr;
    QLabel* m_sendTimeLabel = nullptr;
    QLabel* m_workAddressLabel = nullptr;
};
