/*
 * Runs the account screen. The top band shows the deposit, the balance split into a large and a
 * small part, and a withdraw button. Below it, a TableView lists the months as foldable sections,
 * read from a flat row map. requestUrl fetches one month, from the server or at once from an
 * injected MonthSource. updateData stores the reply in m_slots under that month, refreshes the
 * band for month 0, asks m_chain which month comes next and rebuilds the rows, so the months load
 * one after another. A failed month-0 request is flagged, so getCash retries the read instead of
 * offering card binding.
 */
#include "money/AccoutCenterTableViewController.h"

#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/MoneyText.h"
#include "foundation/widgets/WidgetStyle.h"
#include "money/AccountCashController.h"
#include "money/AccountSectionHeader.h"
#include "money/AccountTableViewCell.h"
#include "money/MoneyFigure.h"
#include "money/TradeDetailsViewController.h"
#include "money/TradeText.h"
#include "money/YinHangCardViewController.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QLabel>
#include <QPushButton>
#include <QVariantMap>

namespace
{
// Request type passed to Request::get for every account query that requestUrl sends.
constexpr int kAccountType = 160;

// Builds a font from the default, with its size in pixels and optionally bold.
QFont systemFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Makes a plain-text label owned by parent at a fixed frame, with a transparent background. Its
// colour goes in through a style sheet, using the colour's #rrggbb name.
QLabel* label(QWidget* parent, const QRect& frame, const QString& text, const QFont& font, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexRgb)));
    return l;
}

} // namespace

AccoutCenterTableViewController::AccoutCenterTableViewController(QWidget* parent)
    : MyViewController(parent)
    , m_mouth(Scheduler::instance().now().date().toString(QStringLiteral("yyyy-MM-dd")).mid(5, 2))
    , m_table(new TableView(this))
    , m_failure(m_table->viewport(), QString())
{
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("band"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setGeometry(0, 0, WindowHost::kWidth, kBandHeight);
    band->setStyleSheet(
        QStringLiteral("#band { background: %1; }").arg(QColor::fromRgbF(0.29f, 0.64f, 0.93f).name(QColor::HexRgb)));
    const QColor white(Qt::white);
    label(band, QRect(10, 10, 200, 25), QStringLiteral("保证金:"), systemFont(15), white);
    m_bondMoneyLabel = label(band, QRect(90, 10, 80, 25), QString(), systemFont(15), white);
    m_bondMoneyLabel->setObjectName(QStringLiteral("bondMoneyLabel"));
    label(band, QRect(10, 44, 80, 44), QStringLiteral("账户余额:"), systemFont(15), white);
    // Width 0 until uiconfig fits the label to the balance text.
    m_userMoneyLabel = label(band, QRect(90, 44, 0, 44), QString(), systemFont(28, true), white);
    m_userMoneyLabel->setObjectName(QStringLiteral("userMoneyLabel"));
    // Placeholder frame for the small part of the balance; uiconfig moves it just right of the
    // large part.
    m_sLab = label(band, QRect(95, 42, 180, 44), QString(), systemFont(20, true), white);
    m_sLab->setObjectName(QStringLiteral("sLab"));
    m_getCash = new QPushButton(QStringLiteral("提现"), band);
    m_getCash->setObjectName(QStringLiteral("getCash"));
    m_getCash->setGeometry(250, 40, 60, 40);
    m_getCash->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: 1px solid "
                                            "white; border-radius: 4px; font-size: 16px; }"));
    connect(m_getCash, &QPushButton::clicked, this, &AccoutCenterTableViewController::getCash);

    // Below the band down to the tab bar's height above the screen's bottom.
    m_table->setGeometry(0, kBandHeight, WindowHost::kWidth, WindowHost::kHeight - 148);
    m_table->setRowHeight(0);
    m_table->setDataSource(this);
    connect(m_table, &TableView::rowTapped, this, &AccoutCenterTableViewController::didSelectRow);
    // Only a failure of the current chain's month-0 URL counts. It sets m_thisMonthFailed for
    // getCash, and shows the notice only while month 0 has no summary.
    connect(&QFHttpManager::sharedManager(), &QFHttpManager::requestFailed, this, [this](const QString& url) {
        if (url != m_thisMonthUrl)
            return;
        m_thisMonthFailed = true;
        if (!m_slots.at(0).model)
            m_failure.showText(QFHttpManager::failureText());
    });
    // Builds the header rows before any reply, so the sections show with empty sums straight away.
    reloadTable();
}

void AccoutCenterTableViewController::viewWillAppear()
{
    // restart starts a new chain and gives its first month; updateData requests each later month
    // as replies arrive.
    requestUrl(m_chain.restart());
}

void AccoutCenterTableViewController::requestUrl(int month)
{
    // A set source answers at once, so updateData runs inside this call and may call requestUrl
    // again for the next month.
    if (m_monthSource) {
        updateData(m_chain.generation(), month, m_monthSource(month));
        return;
    }
    const auto user = UsersTool::signedInUser();
    // The large pageSize with page 1 asks for the whole month's trades in a single reply.
    const QString url = RequestUrl::service(QStringLiteral("queryMyAccount.json"),
        { { QStringLiteral("userId"), user ? user->userId.text() : QString() },
            { QStringLiteral("month"), QString::number(month) },
            { QStringLiteral("pageSize"), QStringLiteral("100000000") },
            { QStringLiteral("page"), QStringLiteral("1") } });
    // The generation is captured when the request is sent, so a reply arriving after a restart
    // still reports the chain that asked for it.
    const quint64 generation = m_chain.generation();
    // Only month 0 is tracked for failure: its URL lets the requestFailed handler recognise it,
    // and the flag is cleared for this new attempt.
    if (month == 0) {
        m_thisMonthUrl = url;
        m_thisMonthFailed = false;
    }
    Request::get(this, url, kAccountType,
        [this, generation, month](const QVariant& result) { updateData(generation, month, result); });
}

void AccoutCenterTableViewController::updateData(quint64 generation, int month, const QVariant& result)
{
    // Filed under the month it asked for, whichever chain asked; a "fail"
    // reply files absent sums and no trades.
    const QVariantMap record = result.toMap();
    // std::array::at requires month to lie in 0 to kMonths - 1.
    MonthSlot& slot = m_slots.at(month);
    slot.model = record.value(QStringLiteral("model")).value<AccountModel>();
    slot.trades = record.value(QStringLiteral("array")).value<QList<TradeModel>>();
    if (month == 0) {
        m_failure.setShown(false);
        // slot.model was assigned just above, so dereferencing it is valid. Hiding m_failure first
        // clears any earlier failure notice.
        uiconfig(*slot.model);
    }
    // replied decides whether another month follows. Sending it only from here keeps one request
    // in flight per chain.
    if (const auto next = m_chain.replied(generation, month))
        requestUrl(*next);
    reloadTable();
}

void AccoutCenterTableViewController::uiconfig(const AccountModel& model)
{
    // Deposit with two decimals, followed by the yuan sign.
    m_bondMoneyLabel->setText(MoneyText::format2(model.bondMoney) + QStringLiteral("元"));
    const MoneyFigure balance = MoneyFigure::fromAmount(model.userMoney);
    MoneyFigure::fitLabel(m_userMoneyLabel, balance.largeWithCurrency(), 200);
    m_userMoneyLabel->setGeometry(90, 44, m_userMoneyLabel->width(), 44);
    m_sLab->setText(balance.smallWithCurrency());
    // right() is the last pixel column, so +1 is the first free column and +5 is the gap. A label
    // at x 90 with width 100 has right() 189, which puts m_sLab at x 195.
    m_sLab->setGeometry(m_userMoneyLabel->geometry().right() + 1 + 5, 42, 180, 44);
    qCDebug(lcApp).noquote() << "price:" + balance.large << "price:" + balance.small;
}

void AccoutCenterTableViewController::getCash()
{
    NavigationController* navigation = navigationController();
    const std::optional<AccountModel>& summary = m_slots.at(0).model;
    // Only a read that failed with no summary filed takes this path; a summary from any earlier
    // reply skips it.
    if (!summary && m_thisMonthFailed) {
        // No summary because it could not be read, not because no card is
        // bound: say so and read it again instead of offering the binding.
        ToastCenter::instance().showToast(QFHttpManager::failureText());
        requestUrl(m_chain.restart());
        return;
    }
    MyViewController* next = nullptr;
    // Only bankChkStat "1" opens withdrawal. Any other state, or no summary, opens card binding
    // with the optional summary as it is.
    if (summary && summary->bankChkStat == "1") {
        auto* cash = new AccountCashController;
        cash->setModel(*summary);
        cash->setTitleStr(QStringLiteral("提现"));
        next = cash;
    } else {
        auto* card = new YinHangCardViewController;
        card->setModel(summary);
        card->setTitleStr(QStringLiteral("绑定银行卡"));
        next = card;
    }
    // Without a navigation controller nothing owns the new page, so it is deleted here.
    if (navigation)
        navigation->pushViewController(next);
    else
        delete next;
}

void AccoutCenterTableViewController::viewTap(int tag)
{
    // A header tag is kHeaderTagBase plus the section, so tag 1002 toggles section 2. Tags out of
    // range toggle nothing but still reload.
    const int section = tag - kHeaderTagBase;
    if (section >= 0 && section < AccountMonthChain::kMonths)
        m_open.at(section) = !m_open.at(section);
    reloadTable();
}

void AccoutCenterTableViewController::reloadTable()
{
    // The row map is built once per reload: the table asks by row, often.
    m_rows.clear();
    // Each section gives a header row with trade -1, then one row per trade only when it is open.
    // Section 0 open with two trades and section 1 closed give (0,-1), (0,0), (0,1), (1,-1).
    for (int s = 0; s < m_chain.sectionCount(); ++s) {
        m_rows.append({ s, -1 });
        if (!m_open.at(s))
            continue;
        for (int t = 0; t < m_slots.at(s).trades.size(); ++t)
            m_rows.append({ s, t });
    }
    m_table->reloadData();
}

int AccoutCenterTableViewController::headerRow(int section) const
{
    // Linear scan of the row map; a folded or missing section still has its header, so -1 only
    // comes for sections not in the map.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).section == section && m_rows.at(row).trade < 0)
            return row;
    }
    return -1;
}

int AccoutCenterTableViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return int(m_rows.size());
}

int AccoutCenterTableViewController::heightForRow(TableView* table, int row)
{
    Q_UNUSED(table);
    // value() gives a zero RowRef for a row out of range, which reads as trade 0 and gets the
    // trade height.
    return m_rows.value(row).trade < 0 ? kHeaderHeight : AccountTableViewCell::kHeight;
}

QWidget* AccoutCenterTableViewController::cellForRow(TableView* table, int row)
{
    // at() requires a row inside the current map; the table asks only for rows below numberOfRows.
    const RowRef ref = m_rows.at(row);
    if (ref.trade < 0) {
        auto* header = table->dequeueReusableCell<AccountSectionHeader>(row);
        if (!header)
            header = new AccountSectionHeader;
        const std::optional<AccountModel>& summary = m_slots.at(ref.section).model;
        // A section with no summary yet shows its sums formatted from an empty Field.
        header->fill(ref.section, AccountMonthChain::sectionTitle(ref.section, m_mouth.toInt()),
            MoneyText::format2(summary ? summary->income : Field()),
            MoneyText::format2(summary ? summary->expend : Field()));
        return header;
    }
    auto* cell = table->dequeueReusableCell<AccountTableViewCell>(row);
    if (!cell)
        cell = new AccountTableViewCell;
    cell->fillData(m_slots.at(ref.section).trades.at(ref.trade));
    return cell;
}

void AccoutCenterTableViewController::didSelectRow(int row)
{
    // A tapped row outside the map becomes {-1, -1} and is ignored.
    const RowRef ref = m_rows.value(row, RowRef { -1, -1 });
    if (ref.section < 0)
        return;
    if (ref.trade < 0) {
        // A header tap goes through the same tag scheme as viewTap, so folding is handled in one
        // place.
        viewTap(kHeaderTagBase + ref.section);
        return;
    }
    auto* details = new TradeDetailsViewController(m_slots.at(ref.section).trades.at(ref.trade));
    details->setTitleStr(QStringLiteral("交易详情"));
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(details);
    else
        delete details;
}
