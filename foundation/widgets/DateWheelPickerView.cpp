/*
 * Builds three wheel pickers side by side and keeps m_date as the single date they show, clamped
 * to 1900-01-01 through 2100-12-31. The wheels' data sources read m_minimum, m_maximum and m_date
 * live, so the day wheel must be reloaded after m_date changes. setDate only redraws. A user turn
 * goes through userMoved, which rebuilds a valid date, redraws and reports; chooseShownDate
 * reports directly.
 */
#include "foundation/widgets/DateWheelPickerView.h"

#include "platform/Scheduler.h"

#include <QHBoxLayout>
#include <QLocale>
#include <algorithm>

DateWheelPickerView::DateWheelPickerView(QWidget* parent)
    : QWidget(parent)
    , m_minimum(1900, 1, 1)
    , m_maximum(2100, 12, 31)
{
    // The zh locale is copied by value into the month wheel below, so a later change of the
    // widget's locale does not change the month names.
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretches of 4:3:3 give the year wheel 40% of the width.
    const auto addWheel = [this, layout](const char* name, int stretch) {
        auto* wheel = new WheelPickerView(this);
        wheel->setObjectName(QLatin1String(name));
        // A change on any wheel, whatever its row, leads to userMoved, which reads all three
        // wheels again.
        wheel->setDelegate(this, [this](int) { userMoved(); });
        layout->addWidget(wheel, stretch);
        return wheel;
    };
    m_year = addWheel("yearWheel", 4);
    m_month = addWheel("monthWheel", 3);
    m_day = addWheel("dayWheel", 3);

    const QLocale zh = locale();
    // Rows are offsets from the minimum year: 201 rows, and row 126 is 2026.
    m_year->setDataSource(
        this, [this] { return m_maximum.year() - m_minimum.year() + 1; },
        [this](int row) { return QString::number(m_minimum.year() + row) + QStringLiteral("年"); });
    m_month->setDataSource(
        this, [] { return 12; }, [zh](int row) { return zh.standaloneMonthName(row + 1, QLocale::ShortFormat); });
    // The day count follows m_date's month, so it is right only once m_date is updated and the
    // wheel reloaded.
    m_day->setDataSource(
        this, [this] { return m_date.daysInMonth(); },
        [](int row) { return QString::number(row + 1) + QStringLiteral("日"); });

    // The scheduler's clock gives the start date, set through setDate so no target hears of it.
    setDate(Scheduler::instance().now().date());
}

void DateWheelPickerView::setDate(const QDate& date)
{
    if (!date.isValid())
        return;
    // A date out of range goes to the nearest bound, so 1850-06-01 becomes 1900-01-01.
    m_date = std::clamp(date, m_minimum, m_maximum);
    showDate();
}

void DateWheelPickerView::showDate()
{
    m_year->selectRow(m_date.year() - m_minimum.year());
    m_month->selectRow(m_date.month() - 1);
    // The reload comes before the day is chosen, so the row count already fits the new month.
    m_day->reloadAllComponents();
    m_day->selectRow(m_date.day() - 1);
}

void DateWheelPickerView::addTarget(QObject* owner, ValueChanged valueChanged)
{
    m_targets.push_back({ owner, std::move(valueChanged) });
}

void DateWheelPickerView::userMoved()
{
    const int year = m_minimum.year() + m_year->selectedRow();
    const int month = m_month->selectedRow() + 1;
    // A day beyond the new month's end turns back to its last day.
    const int day = std::min(m_day->selectedRow() + 1, QDate(year, month, 1).daysInMonth());
    const QDate picked = std::clamp(QDate(year, month, day), m_minimum, m_maximum);
    // Nothing is reported when the rebuilt date equals the current one, for example a turn past a
    // bound that clamps back.
    if (picked == m_date)
        return;
    m_date = picked;
    showDate();
    report();
}

void DateWheelPickerView::chooseShownDate()
{
    report();
}

void DateWheelPickerView::report()
{
    // The date is copied before the calls, so a target that calls setDate does not change what
    // later targets and the signal receive.
    const QDate date = m_date;
    // Copied: a target may add another.
    const std::vector<Target> targets = m_targets;
    for (const Target& target : targets) {
        // Targets whose owner is gone are skipped but stay in the list.
        if (target.owner && target.valueChanged)
            target.valueChanged(date);
    }
    Q_EMIT dateChosen(date);
}
