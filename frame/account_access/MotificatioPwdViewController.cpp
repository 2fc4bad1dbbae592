/*
 * Changes the sign-in password and the trade password from one scroll screen in two halves, each
 * with its old, new and repeated fields and its own buttons. The sign-in half checks the old
 * password against the stored loginPwd digest; on success the user is deleted and the app returns
 * to Login after kReturnToLoginMs. The trade half checks the old password against the stored
 * payPwd trade digest, skipped with its row hidden when the user has none; on success it stores
 * the new trade digest and pops. Both halves send modifyPassword.json with a digest and a type.
 */
#include "frame/account_access/MotificatioPwdViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/MyMD5.h"
#include "foundation/util/RegularTool.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/RootSwitch.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ForgetPayPwdViewController.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace
{

// The one request both halves send; the callers pass type "0" for the sign-in password and "1" for
// the trade password.
QString modifyUrl(const QString& userId, const QString& digest, const QString& type)
{
    return RequestUrl::service(QStringLiteral("modifyPassword.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("password"), digest },
            { QStringLiteral("type"), type } });
}
} // namespace

MotificatioPwdViewController::MotificatioPwdViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("MotificatioPwdViewController"));
}

bool MotificatioPwdViewController::hasNoTradePassword(const QString& payPwd)
{
    // Empty and the literal "(null)" both count as no trade password, which hides the
    // old-trade-password row and skips its check.
    return payPwd.isEmpty() || payPwd == QLatin1String("(null)");
}

myTextFiledView* MotificatioPwdViewController::makeField(QWidget* parent, const QString& name, int x, int y)
{
    // Made at 162 x 30 at (x, y), then grown below, so the given point places the small frame: x
    // 137, y 40 gives centre (217, 54) and a final frame of 212 x 40 at (112, 35).
    auto* field = new myTextFiledView(QRect(x, y, 162, 30), parent);
    field->setObjectName(name);
    QLineEdit* text = field->textField();
    text->setObjectName(name + QStringLiteral("Text"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = text->font();
    font.setPixelSize(15);
    text->setFont(font);
    text->setClearButtonEnabled(true);
    text->setEchoMode(QLineEdit::Password);
    // The field grows to 212 x 40 around its centre; its lines stay put.
    const QPoint centre = field->geometry().center();
    QRect grown(0, 0, 212, 40);
    grown.moveCenter(centre);
    field->setGeometry(grown);
    return field;
}

void MotificatioPwdViewController::viewDidLoad()
{
    AccessForm::setBackground(this);
    // 80 taller than the window, so the lower half can be scrolled into view.
    myView = AccessForm::makeScrollView(this, QSize(WindowHost::kWidth, WindowHost::kHeight + 80));
    QWidget* form = AccessForm::content(myView);

    AccessForm::makeLabel(form, QStringLiteral("登录密码"), QRect(15, 8, 200, 28));
    const QStringList signInLabels { QStringLiteral("旧密码"), QStringLiteral("新密码"), QStringLiteral("确认新密码") };
    for (int i = 0; i < 3; ++i)
        AccessForm::makeLabel(form, signInLabels[i], QRect(20, 40 + 50 * i, 110, 30));
    oldPwdTextField = makeField(form, QStringLiteral("oldPwdTextField"), 137, 40);
    theNewPwdTextField = makeField(form, QStringLiteral("theNewPwdTextField"), 137, 90);
    ageenPwdTextField = makeField(form, QStringLiteral("ageenPwdTextField"), 137, 140);
    subBtn
        = AccessForm::makeButton(form, QStringLiteral("subBtn"), QStringLiteral("确认修改"), QRect(20, 190, 135, 36));
    PwdCancleBtn = AccessForm::makeButton(
        form, QStringLiteral("PwdCancleBtn"), QStringLiteral("取消"), QRect(165, 190, 135, 36));

    AccessForm::makeLabel(form, QStringLiteral("交易密码"), QRect(15, 250, 200, 28));
    // Each trade row is its own widget, so a row can be hidden and the rows below moved up whole,
    // with their fields and buttons.
    auto makeRow = [form](const QString& name, const QRect& frame, const QString& label) {
        auto* row = new QWidget(form);
        row->setObjectName(name);
        row->setGeometry(frame);
        AccessForm::makeLabel(row, label, QRect(20, 9, 110, 30));
        return row;
    };
    jiaoyiOldView
        = makeRow(QStringLiteral("jiaoyiOldView"), QRect(0, 286, WindowHost::kWidth, 40), QStringLiteral("旧交易密码"));
    jiaoyiNewView
        = makeRow(QStringLiteral("jiaoyiNewView"), QRect(0, 334, WindowHost::kWidth, 40), QStringLiteral("新交易密码"));
    // The last row is 140 high because it also holds the two buttons and the forgot link.
    jiaoyiPwdAggenView = makeRow(
        QStringLiteral("jiaoyiPwdAggenView"), QRect(0, 382, WindowHost::kWidth, 140), QStringLiteral("确认交易密码"));
    jiaoyiOldPwd = makeField(jiaoyiOldView, QStringLiteral("jiaoyiOldPwd"), 137, 9);
    jiaoyiNewPwd = makeField(jiaoyiNewView, QStringLiteral("jiaoyiNewPwd"), 137, 9);
    jiaoyiAggenPwd = makeField(jiaoyiPwdAggenView, QStringLiteral("jiaoyiAggenPwd"), 137, 9);
    jiaoyiSubBtn = AccessForm::makeButton(
        jiaoyiPwdAggenView, QStringLiteral("jiaoyiSubBtn"), QStringLiteral("确认修改"), QRect(20, 56, 135, 36));
    PwdCanclleBtnJIAOYI = AccessForm::makeButton(
        jiaoyiPwdAggenView, QStringLiteral("PwdCanclleBtnJIAOYI"), QStringLiteral("取消"), QRect(165, 56, 135, 36));
    forgetBtn = new QPushButton(QStringLiteral("忘记交易密码？"), jiaoyiPwdAggenView);
    forgetBtn->setObjectName(QStringLiteral("forgetBtnClick"));
    forgetBtn->setFlat(true);
    forgetBtn->setGeometry(180, 100, 125, 30);
    forgetBtn->setStyleSheet(QStringLiteral("QPushButton { color: #2f7fc8; }"));

    connect(subBtn, &QPushButton::clicked, this, &MotificatioPwdViewController::subBtnClick);
    // Each half of the form has its own button.
    WindowHost::setSubmitButton(form, subBtn);
    for (QWidget* row : { jiaoyiOldView, jiaoyiNewView, jiaoyiPwdAggenView })
        WindowHost::setSubmitButton(row, jiaoyiSubBtn);
    connect(jiaoyiSubBtn, &QPushButton::clicked, this, &MotificatioPwdViewController::jiaoyiSubBtnClick);
    connect(PwdCancleBtn, &QPushButton::clicked, this, &MotificatioPwdViewController::back);
    connect(PwdCanclleBtnJIAOYI, &QPushButton::clicked, this, &MotificatioPwdViewController::back);
    connect(forgetBtn, &QPushButton::clicked, this, &MotificatioPwdViewController::forgetBtnClick);

    const auto user = UsersTool::signedInUser();
    // With no trade password there is no old one to type: the old row hides and the other two move
    // up 48 into its place, to y 286 and 334.
    if (hasNoTradePassword(user ? user->payPwd.text() : QString())) {
        jiaoyiOldView->hide();
        jiaoyiNewView->setGeometry(0, 286, WindowHost::kWidth, 40);
        jiaoyiPwdAggenView->setGeometry(0, 334, WindowHost::kWidth, 140);
    }
}

void MotificatioPwdViewController::back()
{
    pop();
}

void MotificatioPwdViewController::forgetBtnClick()
{
    // Pushed as the trade variant, which fills in the signed-in user's number and keeps this
    // screen's bar.
    auto* forget = new ForgetPayPwdViewController;
    forget->setTitleStr(QStringLiteral("忘记密码"));
    forget->setIsJiaoyi(true);
    push(forget);
}

void MotificatioPwdViewController::subBtnClick()
{
    const auto user = UsersTool::signedInUser();
    const QString newPassword = theNewPwdTextField->textField()->text();
    auto refuse = [](const char* text) { ToastCenter::instance().showToast(QString::fromUtf8(text)); };
    // A missing user, or an old password whose sign-in digest differs from the stored loginPwd,
    // stops here; the checks run in order and only the first failure's toast is shown.
    if (!user || !(user->loginPwd == MyMD5::signInDigest(oldPwdTextField->textField()->text())))
        return refuse("请输入正确的旧密码");
    if (!RegularTool::sharedRegularTool().validatePassword(newPassword))
        return refuse("请输入正确的密码格式");
    if (ageenPwdTextField->textField()->text() != newPassword)
        return refuse("两次密码不一致");
    // The new password goes as its sign-in digest, the same digest the old one is compared with.
    Request::get(this, modifyUrl(user->userId.text(), MyMD5::signInDigest(newPassword), QStringLiteral("0")), 5,
        [this](const QVariant& result) { updateData(result); });
}

void MotificatioPwdViewController::updateData(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    ToastCenter::instance().showToast(reply.message.text());
    // The signed-in user is removed on success, so the next sign-in starts from Login with the new
    // password.
    UsersTool::sharedUsersTool().deleteUser();
    // The delegate outlives this screen, which goes with the old root.
    if (QObject* owner = RootSwitch::owner())
        Scheduler::instance().singleShot(
            kReturnToLoginMs, owner, [] { RootSwitch::showStoryboardWithLogonState(false); });
}

void MotificatioPwdViewController::jiaoyiSubBtnClick()
{
    const auto user = UsersTool::signedInUser();
    const QString newPassword = jiaoyiNewPwd->textField()->text();
    auto refuse = [](const char* text) { ToastCenter::instance().showToast(QString::fromUtf8(text)); };
    const QString stored = user ? user->payPwd.text() : QString();
    // When no trade password is stored, the hidden old field's text is ignored.
    if (!hasNoTradePassword(stored) && stored != MyMD5::tradeDigest(jiaoyiOldPwd->textField()->text()))
        return refuse("请输入正确的交易密码");
    if (!RegularTool::sharedRegularTool().validatePassword(newPassword))
        return refuse("请输入正确的密码格式");
    if (jiaoyiAggenPwd->textField()->text() != newPassword)
        return refuse("两次密码输入不一致");
    // Unlike the sign-in half, a missing user does not stop this path; the request then carries an
    // empty user id.
    Request::get(this,
        modifyUrl(user ? user->userId.text() : QString(), MyMD5::tradeDigest(newPassword), QStringLiteral("1")), 5,
        [this, newPassword](const QVariant& result) { updateData2222(result, newPassword); });
}

void MotificatioPwdViewController::updateData2222(const QVariant& result, const QString& newPassword)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    // A fixed message, where the sign-in half shows the server's.
    ToastCenter::instance().showToast(QStringLiteral("交易密码修改成功"));
    if (auto user = UsersTool::signedInUser()) {
        // The local digest follows the new password, so the next change here compares the old
        // field against it.
        user->payPwd = MyMD5::tradeDigest(newPassword);
        // A refresh, so a user who chose not to be remembered stays unwritten.
        UsersTool::sharedUsersTool().refreshUser(*user);
    }
    // Only this half pops; the sign-in half leaves through the root switch instead.
    back();
}
