/*
 * Shared building blocks for account screens that take a phone number, an SMS code and a new
 * password: a fixed 320x568 scrolling form, its labelled fields and buttons, the ordered checks of
 * the entries, the reset URL and the code request. makeCodeForm wires these into one CodeForm,
 * with the submit button registered through WindowHost and a SmsCodeCountdown owned by the code
 * button. requestSmsCode starts that countdown only after the server replies with success, and
 * only if the countdown still exists.
 */
#include "frame/account_access/AccessForm.h"

#include "foundation/model/CodeModel.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/BarButtonItem.h"
#include "foundation/util/RegularTool.h"
#include "foundation/util/ScrollTouchForwarder.h"
#include "foundation/util/StretchableImage.h"
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace AccessForm
{

QColor background()
{
    return QColor::fromRgbF(0.93f, 0.94f, 0.94f);
}

void setBackground(QWidget* view)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, background());
    view->setPalette(palette);
    // A plain QWidget paints its palette's Window colour only with auto-fill on.
    view->setAutoFillBackground(true);
}

QScrollArea* makeScrollView(QWidget* screen, const QSize& contentSize)
{
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* myView = new QScrollArea(screen);
    myView->setObjectName(QStringLiteral("myView"));
    myView->setFrameShape(QFrame::NoFrame);
    myView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With widgetResizable off the content keeps its fixed size, so a viewport shorter than 568
    // scrolls vertically instead of squeezing the form; horizontal scrolling is switched off.
    myView->setWidgetResizable(false);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("myViewContent"));
    inner->setFixedSize(contentSize);
    myView->setWidget(inner);
    // Neither the viewport nor the content fills itself, so the screen's grey from setBackground
    // shows through both.
    myView->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    ScrollTouchForwarder::install(myView);
    layout->addWidget(myView);
    return myView;
}

QWidget* content(QScrollArea* myView)
{
    return myView->widget();
}

QLineEdit* makeField(QWidget* parent, const QString& name, const QString& placeholder, const QRect& frame, bool secure)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    field->setGeometry(frame);
    // Password echo hides the typed text; every field gets the clear button.
    if (secure)
        field->setEchoMode(QLineEdit::Password);
    return field;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& title, const QRect& frame)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    // The disabled style is what the code button shows while the countdown keeps it disabled.
    button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 4px; background: #2f7fc8; color: white; }"
                                         "QPushButton:disabled { background: #9bbbd8; }"));
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& frame)
{
    auto* label = new QLabel(text, parent);
    // PlainText keeps label text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    return label;
}

QPushButton* makeLogoBackItem(std::function<void()> action)
{
    QPushButton* item = barButtonItemWithBg(QStringLiteral("logo.png"), QString(), QSize(35, 25), std::move(action));
    item->setObjectName(QStringLiteral("back"));
    return item;
}

CodeForm makeCodeForm(QWidget* screen, const QString& submitTitle, int submitY)
{
    // Rows sit at y 20, 70, 120 and 170, each 40 high with 10 between; submitY places the button
    // below them, so 230 leaves a 20 px gap under the last row.
    CodeForm f {};
    setBackground(screen);
    f.myView = makeScrollView(screen, QSize(320, 568));
    QWidget* form = content(f.myView);
    makeLabel(form, QStringLiteral("手机号"), QRect(8, 20, 62, 40));
    f.phoneNumText
        = makeField(form, QStringLiteral("phoneNumText"), QStringLiteral("请输入手机号"), QRect(72, 20, 141, 40));
    // The code button starts with the same idle title the countdown restores at its end, so it
    // reads the same before and after a countdown.
    f.checkBtn = makeButton(form, QStringLiteral("checkBtn"), SmsCodeCountdown::kIdleTitle, QRect(218, 20, 90, 40));
    makeLabel(form, QStringLiteral("验证码"), QRect(8, 70, 62, 40));
    f.authCodeText
        = makeField(form, QStringLiteral("authCodeText"), QStringLiteral("请输入验证码"), QRect(72, 70, 230, 40));
    makeLabel(form, QStringLiteral("密码"), QRect(8, 120, 62, 40));
    f.passWordText = makeField(form, QStringLiteral("passWordText"), QStringLiteral("6-16位字母、数字或下划线"),
        QRect(72, 120, 230, 40), true);
    makeLabel(form, QStringLiteral("确认密码"), QRect(8, 170, 62, 40));
    f.confirmPasswordText = makeField(
        form, QStringLiteral("confirmPasswordText"), QStringLiteral("请再次输入密码"), QRect(72, 170, 230, 40), true);
    f.subBtn = makeButton(form, QStringLiteral("subBtn"), submitTitle, QRect(15, submitY, 290, 40));
    // The countdown's QObject parent is checkBtn, so it is deleted with the button and CodeForm
    // need not delete it.
    f.countdown = new SmsCodeCountdown(f.checkBtn);
    WindowHost::setSubmitButton(form, f.subBtn);
    return f;
}

// Returns the message of the first failing check, or an empty text when all pass; the order
// decides which message shows when several entries are wrong, so a bad phone number hides a
// missing code.
QString firstProblem(const CodeForm& form, const QString& patternToast, const std::function<QString()>& numberCheck)
{
    auto& check = RegularTool::sharedRegularTool();
    const QString password = form.passWordText->text();
    if (!check.validateMobile(form.phoneNumText->text()))
        return QStringLiteral("请输入正确的手机号码格式");
    // numberCheck may be empty; an empty text from it means the number passed.
    if (numberCheck) {
        if (QString problem = numberCheck(); !problem.isEmpty())
            return problem;
    }
    if (!check.validatePassword(password))
        return patternToast;
    if (form.authCodeText->text().isEmpty())
        return QStringLiteral("请输入验证码");
    // Compared exactly and only after the pattern check, so a mismatch is reported only for a
    // password that fits the pattern.
    if (password != form.confirmPasswordText->text())
        return QStringLiteral("两次密码输入不一致");
    return {};
}

QString findLosePasswordUrl(const CodeForm& form, const QString& sentPassword, bool trade)
{
    // The password is the one passed in, not read from the field, so the caller chooses the text
    // sent; type is "1" for trade and "0" otherwise.
    return RequestUrl::service(QStringLiteral("findLosePassword.json"),
        { { QStringLiteral("mobile"), form.phoneNumText->text() }, { QStringLiteral("password"), sentPassword },
            { QStringLiteral("verify"), form.authCodeText->text() },
            { QStringLiteral("type"), trade ? QStringLiteral("1") : QStringLiteral("0") } });
}

void requestSmsCode(QObject* observer, const QString& mobile, const QString& type, const QString& sentToast,
    SmsCodeCountdown* countdown, NumberCheck check)
{
    // With NumberCheck::Check a malformed number stops with a toast and no request; otherwise the
    // number is sent as typed.
    if (check == NumberCheck::Check && !RegularTool::sharedRegularTool().validateMobile(mobile)) {
        ToastCenter::instance().showToast(QStringLiteral("请输入正确的手机号码格式"));
        return;
    }
    const QString url = RequestUrl::service(
        QStringLiteral("getVerify.json"), { { QStringLiteral("mobile"), mobile }, { QStringLiteral("type"), type } });
    // The countdown may be deleted with its button before the reply arrives; the QPointer then
    // reads null and the start is skipped.
    QPointer<SmsCodeCountdown> guard(countdown);
    Request::get(observer, url, 3, [guard, sentToast](const QVariant& result) {
        const CodeModel reply = result.value<CodeModel>();
        // A failed reply shows the server's message and leaves the button as it was, ready for
        // another tap.
        if (!reply.isSuccess()) {
            ReplyToast::showMessage(reply);
            return;
        }
        ToastCenter::instance().showToast(sentToast);
        // start stops any running countdown and restarts from 60.
        if (guard)
            guard->start();
    });
}

} // namespace AccessForm
