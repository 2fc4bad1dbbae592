// Pages of the messages, the account centre and trade details, the
// withdrawal form with its pay-password pop-up, card binding and the bank
// picker. Every page is filled with sample data; none talks to a server.
#include "foundation/model/UsersTool.h"
#include "foundation/util/MyMD5.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/MyNavigationViewController.h"
#include "messages/ZTMYNotiTableViewController.h"
#include "messages/ZTNotiDetailsViewController.h"
#include "money/AccountCashController.h"
#include "money/AccoutCenterTableViewController.h"
#include "money/BingJingTableViewController.h"
#include "money/TradeDetailsViewController.h"
#include "money/YinHangCardViewController.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Registers gallery pages for messages, the account centre, trade details, withdrawal, card
// binding and the bank picker; each factory returns the widget to show in the host window. Pages
// that read the current user first call signIn, which installs a sample ZTUser whose pay-password
// digest is made from kPayPassword, so the plain password typed into the pop-up belongs to that
// user. Sample data goes in through setters, constructor arguments, updateData and, for the
// account centre, a month source function that the screen calls for each month.
const QString kPayPassword = QStringLiteral("123456");

void signIn()
{
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    user.auditStat = "0";
    user.idBusy = "0";
    user.lastname = "张";
    user.firstname = "三";
    // Only the digest is stored on the user. The pay-password page types the plain kPayPassword.
    user.payPwd = MyMD5::tradeDigest(kPayPassword);
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
}

// availableMoney 1580.50 is userMoney 2080.5 less bondMoney 500. bankChkStat is "1" here; the card
// page sets it to "0".
AccountModel sampleSummary()
{
    AccountModel model;
    model.userMoney = "2080.5";
    model.bondMoney = "500";
    model.availableMoney = "1580.50";
    model.income = "628.00";
    model.expend = "300.00";
    model.bank = "工商银行";
    model.branch = "北京朝阳支行";
    model.bankNo = "6222020200112345678";
    model.bankChkStat = "1";
    model.lastname = "张";
    model.firstname = "三";
    return model;
}

TradeModel sampleTrade(
    const char* balanceType, const char* money, const char* type, const char* stat, const char* time, const char* note)
{
    TradeModel trade;
    trade.balanceType = balanceType;
    trade.tradeMoney = money;
    trade.tradeType = type;
    trade.tradeStat = stat;
    trade.tradeTime = time;
    trade.tradeSeq = "201506190001";
    trade.note = note;
    return trade;
}

// Month 0 gets the full summary and three trades, and its income 628.00 equals the two "+" trades,
// 128 + 500, while expend 300.00 equals the one "-" trade. Month 1 gets an otherwise empty summary
// whose income 0.5 and expend 50 likewise match its two trades. Any other month gets an empty
// summary and no trades. The record is a QVariantMap with the keys model and array.
QVariant sampleMonth(int month)
{
    QList<TradeModel> trades;
    AccountModel summary = month == 0 ? sampleSummary() : AccountModel();
    if (month == 0) {
        trades = { sampleTrade("+", "128", "10", "1", "2015-06-19 18:00:00", "订单公估服务费"),
            sampleTrade("-", "300", "2", "0", "2015-06-15 10:12:30", "提现至工商银行尾号5678"),
            sampleTrade("+", "500", "3", "1", "2015-06-01 09:00:00", "缴纳保证金") };
    } else if (month == 1) {
        summary.income = "0.5";
        summary.expend = "50";
        trades = { sampleTrade("-", "50", "13", "2", "2015-05-20 16:05:00", "投诉罚款"),
            sampleTrade("+", "0.5", "15", "1", "2015-05-08 11:05:00", "奖励充值") };
    }
    QVariantMap record;
    record.insert(QStringLiteral("model"), QVariant::fromValue(summary));
    record.insert(QStringLiteral("array"), QVariant::fromValue(trades));
    return record;
}

MessageModel sampleMessage(
    const char* id, const char* title, const char* content, const QString& sendTime, const char* stat)
{
    MessageModel m;
    m.MessageId = id;
    m.smsTitle = title;
    m.smsContent = content;
    m.sendTime = sendTime;
    m.stat = stat;
    return m;
}

// The first message's send time uses Scheduler's current date, so it always falls on today; the
// others have fixed times. The second has a long title.
QList<MessageModel> sampleMessages()
{
    const QString today = Scheduler::instance().now().toString(QStringLiteral("yyyy-MM-dd"));
    return { sampleMessage("7", "新订单通知", "您有新的派单：京A12345 追尾事故查勘，请及时处理。",
                 today + QStringLiteral(" 08:30:00"), "0"),
        sampleMessage("9", "审核通知：订单GD201506180009初审退回，请补充现场照片后重新提交",
            "订单GD201506180009初审退回，请补充现场照片。", QStringLiteral("2015-06-18 17:45:12"), "0"),
        sampleMessage(
            "12", "系统公告", "平台将于6月21日凌晨进行系统维护。", QStringLiteral("2015-06-10 10:00:00"), "1") };
}

// Returns the list itself, not the navigation wrapper, so callers can reach its table. The data is
// filled in only after the list is embedded.
ZTMYNotiTableViewController* messageList(QWidget* window)
{
    signIn();
    auto* list = new ZTMYNotiTableViewController;
    list->setTitleStr(QStringLiteral("我的消息"));
    GalleryRegistry::inNavigation(window, list);
    list->updateData(QVariant::fromValue(sampleMessages()));
    return list;
}

const GalleryRegistry::Add messages(
    "ZTMYNotiTableViewController", [](QWidget* window) -> QWidget* { return messageList(window); });

const GalleryRegistry::Add messagesTicked("ZTMYNotiTableViewController (toolbar)", [](QWidget* window) -> QWidget* {
    ZTMYNotiTableViewController* list = messageList(window);
    window->show(); // the toolbar stands on the window
    // Clicks the chooseBtn of the second row, so the list needs at least two rows from updateData.
    // That holds with three sample messages.
    list->tableView()->cellForRow(1)->findChild<QPushButton*>(QStringLiteral("chooseBtn"))->click();
    return list;
});

const GalleryRegistry::Add messageDetails("ZTNotiDetailsViewController", [](QWidget* window) -> QWidget* {
    // Uses the second sample message, the one with the long title.
    auto* details = new ZTNotiDetailsViewController(sampleMessages().at(1));
    details->setTitleStr(QStringLiteral("我的消息"));
    return GalleryRegistry::inNavigation(window, details);
});

const GalleryRegistry::Add account("AccoutCenterTableViewController", [](QWidget* window) -> QWidget* {
    signIn();
    auto* screen = new AccoutCenterTableViewController;
    screen->setTitleStr(QStringLiteral("我的账户"));
    // The screen gets each month's record by calling sampleMonth.
    screen->setMonthSource(&sampleMonth);
    return GalleryRegistry::inNavigation(window, screen, false);
});

const GalleryRegistry::Add tradeDetails("TradeDetailsViewController", [](QWidget* window) -> QWidget* {
    auto* details = new TradeDetailsViewController(
        sampleTrade("-", "300", "2", "0", "2015-06-15 10:12:30", "提现至工商银行尾号5678"));
    details->setTitleStr(QStringLiteral("交易详情"));
    return GalleryRegistry::inNavigation(window, details);
});

// The form is embedded before the amount is typed. The amount, 500, is below the available
// 1580.50.
AccountCashController* cashForm(QWidget* window)
{
    signIn();
    auto* form = new AccountCashController;
    form->setTitleStr(QStringLiteral("提现"));
    form->setModel(sampleSummary());
    GalleryRegistry::inNavigation(window, form);
    form->moneyNum()->textField()->setText(QStringLiteral("500"));
    return form;
}

const GalleryRegistry::Add cash("AccountCashController", [](QWidget* window) -> QWidget* { return cashForm(window); });

const GalleryRegistry::Add cashPassword("AccountCashController (pay password)", [](QWidget* window) -> QWidget* {
    AccountCashController* form = cashForm(window);
    // Clicking cash is expected to open the pay-password pop-up. The password is typed only if
    // tlalertView returns one.
    form->cashBtn()->click();
    if (TLTianXianView* popup = form->tlalertView())
        popup->textField()->textField()->setText(kPayPassword);
    return form;
});

const GalleryRegistry::Add card("YinHangCardViewController", [](QWidget* window) -> QWidget* {
    signIn();
    auto* screen = new YinHangCardViewController;
    screen->setTitleStr(QStringLiteral("绑定银行卡"));
    AccountModel summary = sampleSummary();
    // The bank check status is set to "0" for this page, and a code is typed into the verify
    // field.
    summary.bankChkStat = "0";
    screen->setModel(summary);
    screen->verifyText()->textField()->setText(QStringLiteral("123456"));
    return GalleryRegistry::inNavigation(window, screen);
});

const GalleryRegistry::Add banks("BingJingTableViewController", [](QWidget* window) -> QWidget* {
    // The bank picker gets no sample data or signed-in user.
    auto* picker = new BingJingTableViewController;
    picker->setTitleStr(QStringLiteral("选择银行"));
    return GalleryRegistry::inNavigation(window, picker);
});
} // namespace
