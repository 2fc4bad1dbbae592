/*
 * Runs the one-screen region picker. Three buttons for province, city and district each open a
 * wheel at the bottom of the screen, backed by one of three row lists that load in sequence.
 * Closing a wheel loads the next list down for the choice so far, and choosing a different
 * province or city clears the lists beneath it. City and district replies are checked against the
 * latest URL, so a late reply for an abandoned query is dropped. The confirm button posts the
 * complete choice under both notification names and pops the screen.
 */
#include "profile/SerViceViewController.h"

#include "foundation/net/Request.h"
#include "foundation/util/ButtonBackground.h"
#include "foundation/widgets/WheelPickerView.h"
#include "foundation/widgets/WidgetStyle.h"
#include "frame/account_access/AccessForm.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace
{
constexpr int kWheelHeight = 260;
// A region's name on its button: one line of 14-point text, 280 points wide;
// on the wheel, the middle row's 21-point text across the screen.
constexpr int kRegionNameChars = 280 / 14;
// Example: 312 / 21 gives 14 characters per wheel row, against 280 / 14 = 20 on a button.
constexpr int kWheelRowChars = (320 - 8) / 21;

QPushButton* regionButton(QWidget* parent, const QString& name, const QString& title, int y, int tag)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setGeometry(20, y, 280, 30);
    button->setFont(WidgetStyle::systemFont(14));
    WidgetStyle::setTag(button, tag);
    // When setAllStateBg gives back an empty result, the stylesheet draws a white bordered box
    // instead; otherwise it sets only the text colour.
    if (setAllStateBg(button, QStringLiteral("300.png")).isEmpty())
        button->setStyleSheet(QStringLiteral("QPushButton { color: black; background: white; border: 1px solid "
                                             "#c8c8c8; border-radius: 3px; }"));
    else
        button->setStyleSheet(QStringLiteral("QPushButton { color: black; }"));
    return button;
}
} // namespace

SerViceViewController::SerViceViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("SerViceViewController"));
    AccessForm::setBackground(this);
}

void SerViceViewController::viewDidLoad()
{
    // The province button starts on a fixed title until a province is drawn or chosen.
    m_proBtn = regionButton(this, QStringLiteral("proBtn"), QStringLiteral("中国"), 30, 1);
    m_cityBtn = regionButton(this, QStringLiteral("cityBtn"), QStringLiteral("请选择"), 75, 2);
    m_areaBtn = regionButton(this, QStringLiteral("areaBtn"), QStringLiteral("请选择"), 120, 3);
    connect(m_proBtn, &QPushButton::clicked, this, [this] { openWheel(Wheel::Pro); });
    connect(m_cityBtn, &QPushButton::clicked, this, [this] { openWheel(Wheel::City); });
    connect(m_areaBtn, &QPushButton::clicked, this, [this] { openWheel(Wheel::Area); });
    m_sureBtn
        = AccessForm::makeButton(this, QStringLiteral("sureBtn"), QStringLiteral("确定"), QRect(20, 200, 280, 40));
    connect(m_sureBtn, &QPushButton::clicked, this, &SerViceViewController::sureClick);
    // Only the province list loads at once; the city and district lists wait for the wheel above
    // them to close.
    load(Wheel::Pro, QString(), QString());
}

const QList<AreaCodeModel>& SerViceViewController::listOf(Wheel wheel) const
{
    // Wheel::None falls to the province list along with Pro.
    switch (wheel) {
    case Wheel::City:
        return m_cityData;
    case Wheel::Area:
        return m_areaData;
    default:
        return m_proData;
    }
}

void SerViceViewController::load(Wheel target, const QString& provCode, const QString& cityCode)
{
    const QString url = RegionChoice::queryUrl(provCode, cityCode);
    // The URL is remembered per target before the request goes out, so takeRows can tell whether a
    // reply is still the wanted one; province URLs are not tracked.
    if (target == Wheel::City)
        m_cityUrl = url;
    else if (target == Wheel::Area)
        m_areaUrl = url;
    Request::get(this, url, RegionChoice::kRequestType,
        [this, target, url](const QVariant& result) { takeRows(target, url, result.value<QList<AreaCodeModel>>()); });
}

// The reply is matched against the target's current URL, so it is accepted as the latest.
void SerViceViewController::updateData(Wheel target, const QVariant& result)
{
    takeRows(target,
        target == Wheel::City       ? m_cityUrl
            : target == Wheel::Area ? m_areaUrl
                                    : QString(),
        result.value<QList<AreaCodeModel>>());
}

void SerViceViewController::takeRows(Wheel target, const QString& url, const QList<AreaCodeModel>& rows)
{
    // Province rows are always taken. City and district rows are taken only while their URL is
    // still the latest, so after a province change clears m_cityUrl an older city reply no longer
    // matches and is dropped.
    if (target == Wheel::Pro)
        m_proData = rows;
    else if (target == Wheel::City && url == m_cityUrl)
        m_cityData = rows;
    else if (target == Wheel::Area && url == m_areaUrl)
        m_areaData = rows;
    else
        return;
    // A list replaced under its open wheel: the wheel shows the new rows.
    if (m_wheel && m_opened == target)
        m_wheel->reloadAllComponents();
}

void SerViceViewController::openWheel(Wheel wheel)
{
    // Any earlier wheel and toolbar go through deleteLater, so a click still being delivered to
    // them finishes first.
    if (m_toolBar)
        m_toolBar->deleteLater();
    if (m_wheel)
        m_wheel->deleteLater();
    m_opened = wheel;
    // The wheel stands at the bottom of the screen with its toolbar on top.
    const int wheelTop = std::max(240, height() - kWheelHeight);

    auto* picker = new WheelPickerView(this);
    picker->setObjectName(QStringLiteral("pickerView"));
    picker->setAutoFillBackground(true);
    QPalette palette = picker->palette();
    palette.setColor(QPalette::Window, Qt::white);
    picker->setPalette(palette);
    // Both callbacks read listOf at call time, so rows that arrive after the wheel opened appear
    // on the next reload.
    picker->setDataSource(
        this, [this, wheel] { return int(listOf(wheel).size()); },
        [this, wheel](int row) {
            const QList<AreaCodeModel>& list = listOf(wheel);
            if (row < 0 || row >= list.size())
                return QString();
            const AreaCodeModel& r = list.at(row);
            if (wheel == Wheel::Pro) {
                // Drawing the first province also names the button.
                if (row == 0)
                    m_proBtn->setText(ShortText::cut(r.provName.text(), 1, kRegionNameChars));
                return ShortText::cut(r.provName.text(), 1, kWheelRowChars);
            }
            // City rows show cityName and district rows show areaName.
            return ShortText::cut(wheel == Wheel::City ? r.cityName.text() : r.areaName.text(), 1, kWheelRowChars);
        });
    // Each selection goes straight into m_selection; the toolbar's button only closes the wheel.
    picker->setDelegate(this, [this, wheel](int row) { didSelectRow(wheel, row); });
    picker->setGeometry(0, wheelTop, WindowHost::kWidth, kWheelHeight);
    // The wheel opens on the row already chosen, so an unturned "确定" keeps it.
    const QList<AreaCodeModel>& rows = listOf(wheel);
    for (int row = 0; row < rows.size(); ++row) {
        const AreaCodeModel& r = rows.at(row);
        // A city is matched by the row's areaCode, which is where chooseCity took it from; when
        // nothing has been chosen, no row matches and the picker is left as it is.
        const bool chosen = wheel == Wheel::Pro ? r.provCode.text() == m_selection.provCode
            : wheel == Wheel::City              ? r.areaCode.text() == m_selection.cityCode
                                                : r.areaCode.text() == m_selection.areaCode;
        if (chosen) {
            picker->selectRow(row);
            break;
        }
    }
    m_turned = false;
    // Connected only after the preselection, so selecting the stored row cannot itself mark the
    // wheel as turned.
    connect(picker, &WheelPickerView::rowChosen, this, [this] { m_turned = true; });

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#toolBar { background: #f7f7f7; border-top: 1px solid #c8c8c8; }"));
    // The 44-point toolbar sits directly above the wheel.
    bar->setGeometry(0, wheelTop - 44, WindowHost::kWidth, 44);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addStretch();
    auto* sure = new QPushButton(QStringLiteral("确定"), bar);
    sure->setObjectName(QStringLiteral("sureBtn"));
    sure->setFlat(true);
    layout->addWidget(sure);
    connect(sure, &QPushButton::clicked, this, &SerViceViewController::closeWheel);

    m_wheel = picker;
    m_toolBar = bar;
    m_toolBarSure = sure;
    picker->show();
    bar->show();
    picker->raise();
    bar->raise();
    // The region buttons stay disabled while a wheel is open, so only the toolbar closes it and
    // starts the next load.
    for (QPushButton* button : { m_proBtn, m_cityBtn, m_areaBtn })
        button->setEnabled(false);
}

void SerViceViewController::didSelectRow(Wheel wheel, int row)
{
    const QList<AreaCodeModel>& list = listOf(wheel);
    if (row < 0 || row >= list.size())
        return;
    const AreaCodeModel& r = list.at(row);
    // Only a real change of province drops the city and district lists and their URLs, which also
    // makes pending replies for them stale.
    if (wheel == Wheel::Pro) {
        const QString before = m_selection.provCode;
        m_selection.chooseProvince(r);
        if (m_selection.provCode != before) {
            m_cityData.clear();
            m_areaData.clear();
            m_cityUrl.clear();
            m_areaUrl.clear();
        }
    } else if (wheel == Wheel::City) {
        const QString before = m_selection.cityCode;
        m_selection.chooseCity(r);
        if (m_selection.cityCode != before) {
            m_areaData.clear();
            m_areaUrl.clear();
        }
    } else {
        // A district has nothing below it to clear.
        m_selection.chooseDistrict(r);
    }
    showChoice();
}

void SerViceViewController::showChoice()
{
    // The province button keeps its title until a province is named; the other two fall back to
    // the prompt when empty, as they are after a higher level changes.
    if (!m_selection.provName.isEmpty())
        m_proBtn->setText(ShortText::cut(m_selection.provName, 1, kRegionNameChars));
    m_cityBtn->setText(m_selection.cityName.isEmpty() ? QStringLiteral("请选择")
                                                      : ShortText::cut(m_selection.cityName, 1, kRegionNameChars));
    m_areaBtn->setText(m_selection.areaName.isEmpty() ? QStringLiteral("请选择")
                                                      : ShortText::cut(m_selection.areaName, 1, kRegionNameChars));
}

void SerViceViewController::closeWheel()
{
    // Kept before m_opened is reset, because the load below depends on which wheel just closed.
    const Wheel closed = m_opened;
    // A wheel closed before it was turned takes the row it shows: a list of
    // one row cannot be turned at all.
    if (m_wheel && closed != Wheel::None && !m_turned)
        m_wheel->chooseSelectedRow();
    if (m_toolBar)
        m_toolBar->hide();
    if (m_wheel)
        m_wheel->hide();
    m_opened = Wheel::None;
    for (QPushButton* button : { m_proBtn, m_cityBtn, m_areaBtn })
        button->setEnabled(true);
    // The next list down, for what has been chosen so far.
    if (closed == Wheel::Pro && !m_selection.provCode.isEmpty())
        load(Wheel::City, m_selection.provCode, QString());
    else if (closed == Wheel::City && !m_selection.cityCode.isEmpty())
        load(Wheel::Area, m_selection.provCode, RegionChoice::cityQueryCode(m_selection.cityCode));
}

void SerViceViewController::sureClick()
{
    // All six values must be set; any gap shows the province prompt, whichever level is missing.
    if (!m_selection.isComplete()) {
        ToastCenter::instance().showToast(QStringLiteral("请选择省"));
        return;
    }
    const QVariantMap choice = m_selection.choice();
    auto& center = NotificationCenter::defaultCenter();
    // The same choice goes out under both names, without a sender, before the screen closes.
    center.post(RegionChoice::kGetSerVice, choice);
    center.post(RegionChoice::kGetSerViceOne, choice);
    pop();
}
