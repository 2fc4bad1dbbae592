/*
 * Drives the registration screen. viewDidLoad builds the shared code form from AccessForm, then
 * adds an agreement checkbox and a link label, and wires the code and submit buttons. getVerify
 * has AccessForm request an SMS code and hands it the form's countdown. subMit checks the form and
 * the checkbox, then sends the mobile number, the encrypted password and the code to the
 * regist.json service. On success, updateData posts the number under the "login" notification and
 * shows an alert whose button index 1 pops back; on failure the server's message is toasted.
 */
#include "frame/account_access/RegisterViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/DES3Util.h"
#include "foundation/util/RegularTool.h"
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/JoinTextViewController.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"
#include "platform/ToastCenter.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

RegisterViewController::RegisterViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("RegisterViewController"));
}

int RegisterViewController::count() const
{
    // Zero when the form holds no countdown object, so this never dereferences a null pointer.
    return m_form.countdown ? m_form.countdown->count() : 0;
}

void RegisterViewController::viewDidLoad()
{
    navigationItem()->setTitle(QStringLiteral("注册"));
    navigationItem()->setLeftItems({ AccessForm::makeLogoBackItem([this] { back(); }) });
    // The whole form is replaced here, so every later use of m_form's outlets assumes viewDidLoad
    // has already run.
    m_form = AccessForm::makeCodeForm(this, QStringLiteral("注册"), 266);
    QWidget* form = AccessForm::content(m_form.myView);

    // subMit refuses to register until this box is selected, and each click flips it in
    // seletedBtnCLick.
    seletedBtn = new StateButton(form);
    seletedBtn->setObjectName(QStringLiteral("seletedBtn"));
    seletedBtn->setGeometry(15, 226, 20, 20);
    seletedBtn->setBackgroundImage(QStringLiteral("checkbox.png"), QStringLiteral("checkbox_selected.png"));
    seletedBtn->setFallbackMarks(QStringLiteral("☐"), QStringLiteral("☑"));
    connect(seletedBtn, &QPushButton::clicked, this, &RegisterViewController::seletedBtnCLick);
    AccessForm::makeLabel(form, QStringLiteral("我已阅读并同意"), QRect(40, 220, 110, 32));
    statusLabel = AccessForm::makeLabel(form, QStringLiteral("《注册协议》"), QRect(150, 220, 100, 32));
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setStyleSheet(QStringLiteral("color: #2f7fc8;"));
    statusLabel->setCursor(Qt::PointingHandCursor);
    // The label is not a button, so its clicks reach tapClick through eventFilter, which watches
    // for mouse releases on it.
    statusLabel->installEventFilter(this);

    connect(m_form.checkBtn, &QPushButton::clicked, this, &RegisterViewController::getVerify);
    connect(m_form.subBtn, &QPushButton::clicked, this, &RegisterViewController::subMit);
}

bool RegisterViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release on the agreement label is consumed; returning true stops the label handling
    // it too, and every other event goes to the base filter.
    if (watched == statusLabel && event->type() == QEvent::MouseButtonRelease) {
        tapClick();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

void RegisterViewController::back()
{
    pop();
}

void RegisterViewController::seletedBtnCLick()
{
    seletedBtn->setSelected(!seletedBtn->isSelected());
}

void RegisterViewController::tapClick()
{
    // Each tap pushes a fresh agreement page of type "register".
    auto* text = new JoinTextViewController;
    text->setTitleStr(QStringLiteral("注册协议"));
    text->setType(QStringLiteral("register"));
    push(text);
}

void RegisterViewController::getVerify()
{
    AccessForm::requestSmsCode(this, m_form.phoneNumText->text(), QStringLiteral("0"),
        QStringLiteral("验证码已发送至您的手机中，请注意查收"), m_form.countdown);
}

void RegisterViewController::subMit()
{
    const QString mobile = m_form.phoneNumText->text();
    const QString password = m_form.passWordText->text();
    // The form's own problems are checked first, with the given text for a bad password; the
    // agreement is reported only when the form is otherwise fine, so at most one toast shows.
    QString problem = AccessForm::firstProblem(m_form, QStringLiteral("请输入正确的密码格式"));
    if (problem.isEmpty() && !seletedBtn->isSelected())
        problem = QStringLiteral("请先勾选同意注册协议");
    if (!problem.isEmpty()) {
        ToastCenter::instance().showToast(problem);
        return;
    }
    // The password is sent only as DES3Util output, while the number and the code go as typed.
    const QString url = RequestUrl::service(QStringLiteral("regist.json"),
        { { QStringLiteral("mobile"), mobile }, { QStringLiteral("password"), DES3Util::encrypt(password) },
            { QStringLiteral("verify"), m_form.authCodeText->text() } });
    // mobile is captured by value, so the reply posts the number that was submitted even if the
    // field changed meanwhile.
    Request::get(this, url, 2, [this, mobile](const QVariant& result) { updateData(result, mobile); });
}

void RegisterViewController::updateData(const QVariant& result, const QString& mobile)
{
    // If the QVariant does not hold a CodeModel, value() gives a default-constructed one and
    // isSuccess alone decides.
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    // Posted before the alert, so "login" listeners get the new number whichever button the user
    // picks.
    NotificationCenter::defaultCenter().post(QStringLiteral("login"), mobile);
    // Only button index 1 leaves the screen; any other index keeps it open.
    AlertView::show(this, QStringLiteral("提示"), reply.message.text(), kSuccessAlertTag, [this](int index) {
        if (index == 1)
            back();
    });
}
