/*
 * Runs the credit page. It shows a service badge, a row of review stars, a grid of count buttons
 * by review class and period, and a review list below. The credit query runs on the first showing,
 * and LoadRetry repeats it only if it got no reply. Its reply lights the stars, picks the badge
 * image and width, and fills each grid count. Tapping a grid button packs the class and period
 * into its tag, sets the title phrase and queries that cell's reviews into the table. Each row's
 * appeal button passes its order to WorkSideHandOver.
 */
#include "money/CreditCenterViewController.h"

#include "foundation/model/UsersTool.h"
#include "foundation/net/ReplyParsers.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/StretchableImage.h"
#include "frame/LoadRetry.h"
#include "frame/TextNumber.h"
#include "frame/WorkSideHandOver.h"
#include "money/OrderNoTableViewCell.h"
#include "platform/ShortText.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace
{
constexpr int kStarSize = 16;
constexpr int kGridTop = 96;
constexpr int kGridRowHeight = 32;
constexpr int kGridLeft = 66;
constexpr int kGridColumnWidth = 62;
// The title band starts 8 px below the last grid row: the grid top, the 28 px heading row, then
// one 32 px row per class.
constexpr int kTitleTop = kGridTop + 28 + CreditCenterViewController::kClasses * kGridRowHeight + 8;
constexpr int kTitleHeight = 32;

// The heading's blue: red 0.31, green 0.56, blue 0.76.
const QString kBlue = QStringLiteral("rgb(79, 143, 194)");

// Upper bounds of the service ranks of "xy1" to "xy19"; above the last, "xy20".
constexpr qint64 kBadgeBounds[]
    = { 10, 20, 50, 100, 150, 250, 400, 550, 700, 900, 1100, 1300, 1500, 1700, 1900, 2200, 2500, 2800, 3100 };

// Shows the named bundle picture (or its drawn stand-in); the empty name shows none.
void setImage(QLabel* view, const QString& name)
{
    // The name is stored as the imageName property even when empty, so the label's current picture
    // can be read back.
    view->setProperty("imageName", name);
    if (name.isEmpty()) {
        view->clear();
        return;
    }
    view->setPixmap(imageWithName(name));
}

QLabel* caption(QWidget* parent, const QString& text, const QRect& frame, Qt::Alignment alignment = Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #373737;"));
    return label;
}

// A white strip with a bottom border. The selector names the widget's object name, so the rule
// reaches this panel but not its child labels.
QWidget* panel(QWidget* parent, const char* name, const QRect& frame)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setGeometry(frame);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(
        QStringLiteral("#%1 { background: white; border-bottom: 1px solid #E0E0E0; }").arg(QLatin1String(name)));
    return view;
}
} // namespace

CreditCenterViewController::CreditCenterViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("CreditCenterViewController"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#CreditCenterViewController { background: rgb(242, 245, 247); }"));
    buildView();
    // Read once; only a read that got no reply is made again on showing.
    m_retry = new LoadRetry([this] { requestUrl(creditUrl(userId())); }, {}, this);
    m_retry->watch(this);
}

// A negative rank gives an empty badge. Otherwise the first bound not below the rank gives the
// index. Rank 120 meets 150 at index 4, giving "xy5" with width 15 * (4 % 5 + 1) = 75. A rank past
// all 19 bounds keeps index 19, giving "xy20" and width 75. Widths cycle 15, 30, 45, 60, 75.
CreditCenterViewController::Badge CreditCenterViewController::badgeFor(qint64 serviceRank)
{
    if (serviceRank < 0)
        return {};
    int index = int(std::size(kBadgeBounds));
    for (int i = 0; i < int(std::size(kBadgeBounds)); ++i) {
        if (serviceRank <= kBadgeBounds[i]) {
            index = i;
            break;
        }
    }
    return { QStringLiteral("xy%1").arg(index + 1), 15 * (index % 5 + 1) };
}

int CreditCenterViewController::starsFor(qint64 reviewRank)
{
    // A rank above kStars lights kStars stars; a negative rank lights none.
    return int(std::clamp<qint64>(reviewRank, 0, kStars));
}

QString CreditCenterViewController::classWord(const QString& reviewClass)
{
    static const QStringList words { QStringLiteral("一星评价"), QStringLiteral("二星评价"), QStringLiteral("三星评价"),
        QStringLiteral("四星评价"), QStringLiteral("五星评价") };
    static const QStringList classes { "1", "2", "3", "4", "5" };
    // Only "1" to "5" have a word; anything else gives empty text, which uiconfig uses to skip
    // unknown rows.
    const qsizetype at = classes.indexOf(reviewClass);
    return at < 0 ? QString() : words.at(at);
}

QString CreditCenterViewController::periodPhrase(int period)
{
    static const QStringList phrases { QStringLiteral("近一个月的"), QStringLiteral("近两个月的"),
        QStringLiteral("近一年的"), QStringLiteral("累计的") };
    // value() gives empty text for a period outside 1 to 4, such as 0 or 5.
    return phrases.value(period - 1);
}

QString CreditCenterViewController::reciewTime(int period)
{
    // The fourth period, the running total, sends an empty reciewTime.
    static const QStringList times { QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("365"), QString() };
    return times.value(period - 1);
}

QString CreditCenterViewController::creditUrl(const QString& userId)
{
    return RequestUrl::service(QStringLiteral("queryMyCredit.json"), { { QStringLiteral("userId"), userId } });
}

QString CreditCenterViewController::reviewUrl(
    const QString& userId, const QString& reviewClass, int period, int page, const QString& totalCount)
{
    return RequestUrl::service(QStringLiteral("queryReviewInfo.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("reciewClass"), reviewClass },
            { QStringLiteral("reciewTime"), reciewTime(period) },
            { QStringLiteral("pageSize"), QString::number(kReviewPageSize) },
            { QStringLiteral("page"), QString::number(page) }, { QStringLiteral("totalCount"), totalCount } });
}

void CreditCenterViewController::buildView()
{
    const int w = 320;
    QWidget* servicePanel = panel(this, "servicePanel", QRect(0, 0, w, 44));
    caption(servicePanel, QStringLiteral("信用等级"), QRect(10, 0, 70, 44));
    m_serviece = new QLabel(servicePanel);
    m_serviece->setObjectName(QStringLiteral("serviece"));
    // Width 0 hides the badge until uiconfig picks one.
    m_serviece->setGeometry(kBadgeX, kBadgeY, 0, kBadgeHeight);

    QWidget* reviewPanel = panel(this, "reviewPanel", QRect(0, 44, w, 44));
    caption(reviewPanel, QStringLiteral("好评等级"), QRect(10, 0, 70, 44));
    for (int i = 0; i < kStars; ++i) {
        auto* star = new QLabel(reviewPanel);
        star->setObjectName(QStringLiteral("reviewRank%1").arg(i));
        star->setGeometry(kBadgeX + i * (kStarSize + 4), 14, kStarSize, kStarSize);
        star->setScaledContents(true);
        // Stars and grid buttons start hidden and appear only once uiconfig has a reply.
        setImage(star, kStarOff);
        star->hide();
        m_reviewRankArray << star;
    }

    // The grid: periods across, classes (five stars first) down.
    for (int period = 1; period <= kPeriods; ++period) {
        static const QStringList heads { QStringLiteral("近一个月"), QStringLiteral("近两个月"),
            QStringLiteral("近一年"), QStringLiteral("累计") };
        caption(this, heads.at(period - 1),
            QRect(kGridLeft + (period - 1) * kGridColumnWidth, kGridTop, kGridColumnWidth - 2, 28), Qt::AlignCenter);
    }
    for (int row = 0; row < kClasses; ++row) {
        // Rows run from the highest class down: row 0 holds class kClasses.
        const int reviewClass = kClasses - row;
        const int y = kGridTop + 28 + row * kGridRowHeight;
        static const QStringList names { QStringLiteral("一星"), QStringLiteral("二星"), QStringLiteral("三星"),
            QStringLiteral("四星"), QStringLiteral("五星") };
        caption(this, names.at(reviewClass - 1), QRect(10, y, 54, 28));
        for (int period = 1; period <= kPeriods; ++period) {
            auto* button = new QPushButton(QStringLiteral("0"), this);
            button->setObjectName(QStringLiteral("btn%1%2").arg(reviewClass).arg(period));
            // The tag packs class and period, so class 3, period 2 gives 32. requestWithURL reads
            // its first character as the class and the rest as the period.
            button->setProperty("tag", reviewClass * 10 + period);
            // Starts as "0", so a tap before any reply sends a total of "0".
            button->setProperty(kCountProperty, button->text());
            button->setGeometry(kGridLeft + (period - 1) * kGridColumnWidth, y, kGridColumnWidth - 2, 28);
            button->setFocusPolicy(Qt::NoFocus);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid #D9D9D9;"
                                                 " color: rgb(79, 143, 194); font-size: 14px; }"
                                                 " QPushButton:pressed { background: rgb(230, 240, 248); }"));
            connect(button, &QPushButton::clicked, this, [this, button] { btnClick(button); });
            button->hide();
            m_buttons[reviewClass - 1][period - 1] = button;
        }
    }

    m_titleView = new QWidget(this);
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setAttribute(Qt::WA_StyledBackground);
    m_titleView->setStyleSheet(QStringLiteral("#titleView { background: rgb(237, 242, 245); }"));
    m_messageLabel = new QLabel(m_titleView);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_myTableView = new TableView(this);
    m_myTableView->setObjectName(QStringLiteral("myTableView"));
    // The appeal buttons' look, set once for every row.
    m_myTableView->setStyleSheet(QStringLiteral("QPushButton#btn { color: %1; font-size: 14px; background: white;"
                                                " border: 1px solid %1; border-radius: 4px; }"
                                                " QPushButton#btn:pressed { background: rgb(230, 240, 248); }")
                                     .arg(kBlue));
    // Also runs on every resize, because the list fills whatever height remains below the title.
    layoutList();
}

void CreditCenterViewController::layoutList()
{
    m_titleView->setGeometry(0, kTitleTop, width(), kTitleHeight);
    m_messageLabel->setGeometry(10, 0, std::max(0, width() - 20), kTitleHeight);
    // The max keeps the height at zero or above when the page is shorter than the grid.
    m_myTableView->setGeometry(0, kTitleTop + kTitleHeight, width(), std::max(0, height() - kTitleTop - kTitleHeight));
}

void CreditCenterViewController::resizeEvent(QResizeEvent* event)
{
    MyViewController::resizeEvent(event);
    layoutList();
}

void CreditCenterViewController::viewDidLoad()
{
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setDataSource(this);
    QFont font = m_messageLabel->font();
    font.setPixelSize(14);
    m_messageLabel->setFont(font);
    m_messageLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kBlue));
    // Reviews are always asked for with this page; requestWithURL sends it unchanged.
    m_currentPage = 1;
    m_user = UsersTool::signedInUser();
    // Title and list stay hidden until a grid button is tapped.
    m_titleView->hide();
    m_myTableView->hide();
}

void CreditCenterViewController::viewWillAppear()
{
    // Counted once, on the section's first showing.
    if (m_countsAsked)
        return;
    m_countsAsked = true;
    requestUrl(creditUrl(userId()));
}

QString CreditCenterViewController::userId() const
{
    return m_user ? m_user->userId.text() : QString();
}

QPushButton* CreditCenterViewController::countButton(int reviewClass, int period) const
{
    if (reviewClass < 1 || reviewClass > kClasses || period < 1 || period > kPeriods)
        return nullptr;
    return m_buttons[reviewClass - 1][period - 1];
}

void CreditCenterViewController::requestUrl(const QString& url)
{
    // LoadRetry is told the URL before sending, so it knows which read is still waiting for a
    // reply.
    m_retry->started(url);
    Request::get(this, url, kCreditType, [this](const QVariant& result) { updateData(result); });
}

void CreditCenterViewController::updateData(const QVariant& result)
{
    // The reply is marked as arrived before its type is checked, so a malformed reply counts as
    // answered and is not retried.
    m_retry->arrived();
    if (result.typeId() != QMetaType::QVariantMap)
        return;
    uiconfig(result.toMap());
}

void CreditCenterViewController::uiconfig(const QVariantMap& record)
{
    // Every star is set, so a lower rank leaves none of an earlier one lit.
    const int stars = starsFor(TextNumber::integerValue(record.value(ReplyParsers::kReviewRank).toString()));
    for (int i = 0; i < m_reviewRankArray.size(); ++i) {
        setImage(m_reviewRankArray.at(i), i < stars ? kStarOn : kStarOff);
        m_reviewRankArray.at(i)->show();
    }
    // Buttons are shown only after a reply, even if it holds no rows for them.
    for (const auto& row : m_buttons)
        for (QPushButton* button : row)
            button->show();

    const Badge badge = badgeFor(TextNumber::integerValue(record.value(ReplyParsers::kServiceRank).toString()));
    setImage(m_serviece, badge.image);
    m_serviece->setGeometry(kBadgeX, kBadgeY, badge.width, kBadgeHeight);

    // Rows whose class is not a number, or is a number without a word such as "6", are skipped, so
    // countButton only gets classes 1 to 5.
    const auto rows = record.value(ReplyParsers::kArray).value<QList<CreditModel>>();
    for (const CreditModel& row : rows) {
        bool ok = false;
        const int reviewClass = row.reviewClass.text().toInt(&ok);
        if (!ok || classWord(row.reviewClass.text()).isEmpty())
            continue;
        // Counts are listed in period order, so counts[period - 1] is the value for that column.
        const Field counts[] = { row.oneMonthNum, row.threeMonthNum, row.mowYearNum, row.countNum };
        for (int period = 1; period <= kPeriods; ++period)
            setCount(countButton(reviewClass, period), counts[period - 1].text());
    }
}

void CreditCenterViewController::setCount(QPushButton* button, const QString& count)
{
    // A tap sends the server's count back as it came; the title shows what
    // the button holds of it.
    button->setProperty(kCountProperty, count);
    // Polishing applies the style sheet's font and border before the content rect is measured;
    // otherwise the width would come from the unstyled button.
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The visible text is the count shortened to the content width, while the property keeps the
    // full value for taps.
    button->setText(ShortText::fit(count, button->fontMetrics(), room.width()));
}

void CreditCenterViewController::btnClick(QPushButton* button)
{
    requestWithURL(QString::number(button->property("tag").toInt()), button->property(kCountProperty).toString());
}

void CreditCenterViewController::requestWithURL(const QString& tag, const QString& totalCount)
{
    m_titleView->show();
    m_myTableView->show();
    // Tag "32" gives class "3" and period 2. If the period does not parse or is out of range, the
    // title keeps its old text but the request is still sent.
    const QString reviewClass = tag.left(1);
    bool ok = false;
    const int period = tag.mid(1).toInt(&ok);
    if (ok && period >= 1 && period <= kPeriods)
        requestWithString(periodPhrase(period), reviewClass);
    // The signed-in user is read again, so the query uses whoever is signed in at tap time.
    m_user = UsersTool::signedInUser();
    Request::get(this, reviewUrl(userId(), reviewClass, period, m_currentPage, totalCount), kReviewType,
        [this](const QVariant& result) { updateDataWithDingdan(result); });
}

void CreditCenterViewController::requestWithString(const QString& phrase, const QString& reviewClass)
{
    m_messageLabel->setText(phrase + classWord(reviewClass));
}

void CreditCenterViewController::updateDataWithDingdan(const QVariant& result)
{
    // A reply that cannot be read as orders leaves the previous list as it is.
    if (!result.canConvert<QList<OrderNoModel>>())
        return;
    m_reviewArray = result.value<QList<OrderNoModel>>();
    m_myTableView->reloadData();
}

int CreditCenterViewController::numberOfRows(TableView*)
{
    return int(m_reviewArray.size());
}

QWidget* CreditCenterViewController::cellForRow(TableView* table, int row)
{
    auto* cell = table->dequeueReusableCell<OrderNoTableViewCell>(row);
    if (!cell) {
        cell = new OrderNoTableViewCell;
        QPushButton* button = cell->btn();
        // Connected only when the cell is first built, so a reused cell never gains a second
        // handler; the lambda reads the button's state when it is clicked.
        connect(button, &QPushButton::clicked, this, [this, button] { shenSuClick(button); });
    }
    // A single empty model fills any row outside the current list.
    static const OrderNoModel none;
    cell->fillData(row, row >= 0 && row < m_reviewArray.size() ? m_reviewArray.at(row) : none);
    return cell;
}

void CreditCenterViewController::shenSuClick(QPushButton* button)
{
    // The order at the button's position in the list as it is now; a stale
    // position hands nothing over.
    const int at = button->property("tag").toInt() - OrderNoTableViewCell::kTagBase;
    std::optional<OrderNoModel> review;
    if (at >= 0 && at < m_reviewArray.size())
        review = m_reviewArray.at(at);
    WorkSideHandOver::handOverAppeal(this, review);
}
