#pragma once

#include "foundation/model/MessageModel.h"

#include <QDate>
#include <QFont>
#include <QWidget>
#include <optional>

class QLabel;
class StateButton;

// One row of the message list: title (grey once read), body, time and the
// tick button.
class NotiTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kTitleWidth = 157;

    explicit NotiTableViewCell(QWidget* parent = nullptr);

    void fillData(const MessageModel& model);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* contentLabel() const { return m_contentLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    StateButton* chooseBtn() const { return m_chooseBtn; }

    // The table's row selection (select-all), shown as a tinted row.
    void setRowSelected(bool selected);
    bool isRowSelected() const { return m_rowSelected; }

    static QFont titleFont();
    // The start of a title that its column shows.
    static QString titleText(const Field& smsTitle);
    // That start's wrapped height in the title font.
    static int titleHeight(const Field& smsTitle);
    static int rowHeight(const MessageModel& model);
    // "今天 08:30" for a time sent today, the date for another day; none
    // for a time shorter than "yyyy-MM-dd HH:mm:ss", which leaves the label.
    static std::optional<QString> timeText(const Field& sendTime, const QDate& today);
    // A message whose state reads as the number 1 has been read.
    static bool isRead(const MessageModel& model);

private:
    void restyle();

    QLabel* m_titleLabel;
    QLabel* m_contentLabel;
    QLabel* m_timeLabel;
    StateButton* m_chooseBtn;
    bool m_rowSelected = false;
};
