/*
 * Builds the sign-in screen and turns a successful login reply into the signed-in user.
 * viewDidLoad lays out the number and password fields, the remember-me toggle, the forgot-password
 * link and the two buttons on a 320 x 568 scroll content, then uiconfig prefills the number and
 * subscribes to "login" notices that replace it. login checks the fields and sends the password's
 * sign-in digest; updateData sorts the reply into fail, unknown and success, stores a successful
 * user through addUser or only as the current user, posts the login notice and switches the root.
 */
#include "frame/account_access/LoginViewController.h"

#include "foundation/model/CodeModel.h"
#include "frame/account_access/ReplyToast.h"

#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/MyMD5.h"
#include "foundation/util/RegularTool.h"
#include "frame/MyNavigationViewController.h"
#include "frame/RootSwitch.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ForgetPayPwdViewController.h"
#include "frame/account_access/RegisterViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace
{
// Posted after each successful sign-in; observers must listen for exactly this name.
const QString kLoginIn = QStringLiteral("kNSNotificationloginIn");
}

LoginViewController::LoginViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("LoginViewController"));
}

QWidget* LoginViewController::makeLoginStoryboard()
{
    auto* navigation = new NavigationController(new LoginViewController);
    navigation->setObjectName(QStringLiteral("Login"));
    // Styled with the same sheet as the app's other navigation bars.
    navigation->navigationBar()->setStyleSheet(MyNavigationViewController::barStyleSheet());
    return navigation;
}

void LoginViewController::viewDidLoad()
{
    navigationItem()->setTitle(QStringLiteral("登录"));
    AccessForm::setBackground(this);
    myView = AccessForm::makeScrollView(this, QSize(320, 568));
    QWidget* form = AccessForm::content(myView);
    AccessForm::makeLabel(form, QStringLiteral("手机号"), QRect(15, 40, 55, 40));
    phoneNumText = AccessForm::makeField(
        form, QStringLiteral("phoneNumText"), QStringLiteral("请输入手机号"), QRect(70, 40, 235, 40));
    AccessForm::makeLabel(form, QStringLiteral("密码"), QRect(15, 90, 55, 40));
    passWordText = AccessForm::makeField(
        form, QStringLiteral("passWordText"), QStringLiteral("请输入密码"), QRect(70, 90, 235, 40), true);

    saveBtn = new StateButton(form);
    saveBtn->setObjectName(QStringLiteral("saveBtn"));
    saveBtn->setGeometry(15, 146, 18, 18);
    saveBtn->setBackgroundImage(QStringLiteral("pot10.png"), QStringLiteral("pot09.png"));
    // Text marks for the two states, used when the images cannot be shown.
    saveBtn->setFallbackMarks(QStringLiteral("☐"), QStringLiteral("☑"));
    AccessForm::makeLabel(form, QStringLiteral("记住密码"), QRect(38, 140, 80, 30));
    forgetBtn = new QPushButton(QStringLiteral("忘记密码？"), form);
    forgetBtn->setObjectName(QStringLiteral("forgetBtn"));
    forgetBtn->setFlat(true);
    forgetBtn->setGeometry(205, 140, 100, 30);
    forgetBtn->setStyleSheet(QStringLiteral("QPushButton { border-radius: 4px; color: #2f7fc8; }"));

    loginBtn
        = AccessForm::makeButton(form, QStringLiteral("loginBtn"), QStringLiteral("登录"), QRect(15, 186, 290, 40));
    registerBtn
        = AccessForm::makeButton(form, QStringLiteral("registerBtn"), QStringLiteral("注册"), QRect(15, 238, 290, 40));

    connect(loginBtn, &QPushButton::clicked, this, &LoginViewController::login);
    WindowHost::setSubmitButton(form, loginBtn);
    connect(registerBtn, &QPushButton::clicked, this, &LoginViewController::registerClick);
    connect(forgetBtn, &QPushButton::clicked, this, &LoginViewController::forgetClick);
    connect(saveBtn, &QPushButton::clicked, this, &LoginViewController::saveBtnclick);
    // Runs last, since it writes into phoneNumText and saveBtn made above.
    uiconfig();
}

void LoginViewController::uiconfig()
{
    // The number of the last signed-in user (sign-out keeps it for this).
    const auto user = UsersTool::signedInUser();
    phoneNumText->setText(user ? user->loginName.text() : QString());
    // Remember-me starts selected on every load.
    saveBtn->setSelected(true);
    // Any post of "login" with a mobile number refills the number field, while this screen is
    // loaded.
    NotificationCenter::defaultCenter().setObserver(
        this, QStringLiteral("login"), [this](const QVariant& mobile) { changeName(mobile); });
}

void LoginViewController::changeName(const QVariant& mobile)
{
    phoneNumText->setText(mobile.toString());
}

void LoginViewController::saveBtnclick()
{
    saveBtn->setSelected(!saveBtn->isSelected());
}

void LoginViewController::forgetClick()
{
    auto* forget = new ForgetPayPwdViewController;
    // Pushed as the sign-in variant, which adds its own title and back item.
    forget->setTitleStr(QStringLiteral("忘记密码"));
    forget->setIsJiaoyi(false);
    push(forget);
}

void LoginViewController::registerClick()
{
    push(new RegisterViewController);
}

void LoginViewController::login()
{
    const QString mobile = phoneNumText->text();
    if (!RegularTool::sharedRegularTool().validateMobile(mobile)) {
        ToastCenter::instance().showToast(QStringLiteral("请输入正确的手机号码格式"));
        return;
    }
    // Only emptiness is checked here; the password's pattern is not checked on this screen.
    if (passWordText->text().isEmpty()) {
        ToastCenter::instance().showToast(QStringLiteral("请输入密码"));
        return;
    }
    const QString url = RequestUrl::service(QStringLiteral("login.json"),
        { { QStringLiteral("userName"), mobile },
            { QStringLiteral("password"), MyMD5::signInDigest(passWordText->text()) } });
    Request::get(this, url, 1, [this](const QVariant& result) { updateData(result); });
}

void LoginViewController::updateData(const QVariant& result)
{
    // The reply is read as a user even when it failed; then only code and message are used.
    ZTUser user = result.value<ZTUser>();
    if (user.code == "fail") {
        // This screen shows the server's message as it is, even when empty.
        ToastCenter::instance().showToast(user.message.text());
        return;
    }
    if (!(user.code == "success")) {
        // An answer the screen does not know still tells the user something.
        CodeModel reply;
        reply.code = user.code;
        reply.message = user.message;
        ReplyToast::showMessage(reply);
        return;
    }
    auto& users = UsersTool::sharedUsersTool();
    // With remember-me on, the password's digest is put into the user and the user added;
    // otherwise the user is only made current and no digest is set.
    if (saveBtn->isSelected()) {
        user.loginPwd = MyMD5::signInDigest(passWordText->text());
        users.addUser(user);
    } else {
        users.setCurrentUserModel(user);
    }
    // Posted before the root switch, while this screen still exists.
    NotificationCenter::defaultCenter().post(kLoginIn);
    // The last step, since the switch replaces the root this screen belongs to.
    RootSwitch::showStoryboardWithLogonState(true);
}
