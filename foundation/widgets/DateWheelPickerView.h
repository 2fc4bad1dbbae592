#pragma once

#include "foundation/widgets/WheelPickerView.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

// A date-only picker in the zh_CN manner: year, month and day wheels
// ("2026年", "1月", "15日"). It starts at today and tells its targets only of
// the dates the user turns to or confirms, never of the initial or a
// programmatic date.
class DateWheelPickerView : public QWidget
{
    Q_OBJECT
public:
    using ValueChanged = std::function<void(const QDate& date)>;

    explicit DateWheelPickerView(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    // Moves the wheels without telling the targets.
    void setDate(const QDate& date);
    QDate minimumDate() const { return m_minimum; }
    QDate maximumDate() const { return m_maximum; }

    // Adds a target of the value changes, held weakly by its owner.
    void addTarget(QObject* owner, ValueChanged valueChanged);
    // Tells the targets of the date shown, as if the user had turned to it
    // (a picker confirmed unturned).
    void chooseShownDate();

    WheelPickerView* yearWheel() const { return m_year; }
    WheelPickerView* monthWheel() const { return m_month; }
    WheelPickerView* dayWheel() const { return m_day; }

Q_SIGNALS:
    // A date the user turned to, or one taken by chooseShownDate().
    void dateChosen(const QDate& date);

private:
    void showDate();
    void userMoved();
    void report();

    QDate m_date;
    QDate m_minimum;
    QDate m_maximum;
    WheelPickerView* m_year = nullptr;
    WheelPickerView* m_month = nullptr;
    WheelPickerView* m_day = nullptr;
    struct Target {
        QPointer<QObject> owner;
        ValueChanged valueChanged;
    };
    std::vector<Target> m_targets;
};
