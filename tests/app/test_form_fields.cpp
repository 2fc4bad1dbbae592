// Every form with a submit button: Enter in a field presses the button of
// its own form, as a tap would; typed text is in the app's text colour and
// placeholders are grey, as the field paints them.
#include "foundation/model/UsersTool.h"
#include "foundation/util/MyMD5.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/MyViewController.h"
#include "frame/account_access/LoginViewController.h"
#include "frame/account_access/MotificatioPwdViewController.h"
#include "frame/account_access/RegisterViewController.h"
#include "money/AccountCashController.h"
#include "money/YinHangCardViewController.h"
#include "platform/NavigationController.h"
#include "profile/DataViewController.h"
#include "profile/JoinJigouViewController.h"
#include "profile/RealyNameViewController.h"
#include "profile/WorkingExperienceViewController.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

namespace
{
// One form on one screen. make builds a fresh screen, and prepare, when set, brings the form into
// view first.
struct FormCase {
    const char* what;
    std::function<ViewController*()> make;
    // Names below the window; "a/b" is b below a.
    QString field;
    QString button;
    // Enter in field must never press this button; both password forms on the password-change
    // screen name each other here.
    QString otherButton; // a button of another form on the same screen, if any
    std::function<void(ViewController*)> prepare = {};
};

// Walks the '/'-separated names. Each step searches all descendants of the widget found so far,
// not only direct children, and takes the first one with that object name that is visible relative
// to root. Hidden copies are skipped. For "tlalertView/sureBtn" it finds the visible tlalertView,
// then the visible sureBtn below it. It returns null at the first name with no visible match.
QWidget* findPath(QWidget* root, const QString& path)
{
    QWidget* at = root;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        QWidget* next = nullptr;
        for (QWidget* w : at->findChildren<QWidget*>(name)) {
            if (w->isVisibleTo(root)) {
                next = w;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

// Accepts a bare QLineEdit or the underlined wrapper, whose inner field it returns. Anything else
// gives null, which the tests' ASSERT_NE reports along with the path.
QLineEdit* lineEdit(QWidget* w)
{
    if (auto* field = qobject_cast<QLineEdit*>(w))
        return field;
    if (auto* underlined = qobject_cast<myTextFiledView*>(w))
        return underlined->textField();
    return nullptr;
}

// The darkest grey level among the pixels that `text` changes in the field,
// typed or as the placeholder: what the eye takes for the text's colour.
int darkestInk(QLineEdit* field, const QString& text, bool asPlaceholder)
{
    const QString keptText = field->text();
    const QString keptPlaceholder = field->placeholderText();
    const bool keptClear = field->isClearButtonEnabled();
    // Without focus no caret is drawn, so the caret cannot make the two grabs differ.
    field->clearFocus();
    // A clear button would appear along with the text and be counted as ink.
    field->setClearButtonEnabled(false);
    field->setText(QString());
    field->setPlaceholderText(QString());
    const QImage blank = field->grab().toImage();
    if (asPlaceholder)
        field->setPlaceholderText(text);
    else
        field->setText(text);
    const QImage inked = field->grab().toImage();
    // Puts the field back the way it was, so the next check and the form itself see it unchanged.
    field->setText(keptText);
    field->setPlaceholderText(keptPlaceholder);
    field->setClearButtonEnabled(keptClear);
    // 256 is above every grey level (0–255). If no pixel changed it stays 256, and the
    // placeholder's upper bound then fails.
    int darkest = 256;
    for (int y = 0; y < inked.height(); ++y)
        for (int x = 0; x < inked.width(); ++x)
            if (inked.pixel(x, y) != blank.pixel(x, y))
                darkest = qMin(darkest, qGray(inked.pixel(x, y)));
    return darkest;
}

// An account with 500.00 available and bankChkStat "1", the value the money-flow server sends once
// a card is bound. The pay-password case needs this so that its cash button can proceed.
AccountModel account()
{
    AccountModel model;
    model.availableMoney = "500.00";
    model.lastname = "张";
    model.firstname = "三";
    model.bank = "中国银行";
    model.branch = "西湖支行";
    model.bankNo = "6222020200112233445";
    model.bankChkStat = "1";
    return model;
}

class FormFieldsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ZTUser user;
        user.userId = "42";
        user.loginName = "13800138000";
        user.mobile = "13800138000";
        user.lastname = "张";
        user.firstname = "三";
        // The stored payPwd is the trade digest of 654321, not the plain password.
        user.payPwd = MyMD5::tradeDigest(QStringLiteral("654321"));
        UsersTool::sharedUsersTool().setCurrentUserModel(user);
    }
    void TearDown() override
    {
        // Screens are destroyed before AppTest tears down the environment they were built in.
        nav.reset();
        AppTest::TearDown();
    }
    ViewController* open(ViewController* screen)
    {
        // Each call replaces nav, so the previous case's stack and screen are destroyed here. The
        // screen goes on top of a MyViewController root at phone size.
        nav = std::make_unique<NavigationController>(new MyViewController);
        nav->resize(320, 568);
        nav->show();
        nav->pushViewController(screen, false);
        return screen;
    }

    std::unique_ptr<NavigationController> nav;
};

const QList<FormCase>& forms()
{
    // Built once on first call. The password-change screen and the cash screen each appear in two
    // cases, one per form.
    static const QList<FormCase> all {
        { "sign-in", [] { return new LoginViewController; }, "phoneNumText", "loginBtn", {} },
        { "registration", [] { return new RegisterViewController; }, "authCodeText", "subBtn", {} },
        { "sign-in password change", [] { return new MotificatioPwdViewController; }, "oldPwdTextFieldText", "subBtn",
            "jiaoyiSubBtn" },
        { "trade password change", [] { return new MotificatioPwdViewController; }, "jiaoyiNewPwdText", "jiaoyiSubBtn",
            "subBtn" },
        { "withdrawal", [] { return new AccountCashController; }, "moneyNum", "cashBtn", {} },
        { "pay password", [] { return new AccountCashController; }, "tlalertView/textField", "tlalertView/sureBtn",
            "cashBtn",
            [](ViewController* screen) {
                auto* form = static_cast<AccountCashController*>(screen);
                form->setModel(account());
                form->moneyNum()->textField()->setText(QStringLiteral("100"));
                // Clicking cash with 100 typed opens the pay-password dialog; its textField and
                // sureBtn become the form under test, and cashBtn becomes the other form's button.
                form->cashBtn()->click();
            } },
        { "bank card", [] { return new YinHangCardViewController; }, "bankNo", "cashBtn", "verifyBtn" },
        { "real name", [] { return new RealyNameViewController; }, "IdentifyText", "subBtn", {} },
        { "employment data", [] { return new DataViewController; }, "schoolText", "subBtn", {} },
        { "work history", [] { return new WorkingExperienceViewController; }, "nameText", "saveBtn", "deleClick" },
        { "organisation", [] { return new JoinJigouViewController; }, "my", "save", {} },
    };
    return all;
}
} // namespace

TEST_F(FormFieldsTest, EnterInAFieldPressesTheButtonOfItsOwnFormOnly)
{
    for (const FormCase& form : forms()) {
        SCOPED_TRACE(form.what);
        ViewController* screen = open(form.make());
        if (form.prepare)
            form.prepare(screen);
        QLineEdit* field = lineEdit(findPath(nav.get(), form.field));
        auto* button = qobject_cast<QAbstractButton*>(findPath(nav.get(), form.button));
        ASSERT_NE(field, nullptr) << form.field.toStdString();
        ASSERT_NE(button, nullptr) << form.button.toStdString();
        int presses = 0;
        // The counters are plain locals; sendEvent is synchronous, so they can be checked right
        // after the keys are sent.
        QObject::connect(button, &QAbstractButton::clicked, [&presses] { ++presses; });
        int otherPresses = 0;
        if (!form.otherButton.isEmpty()) {
            auto* other = qobject_cast<QAbstractButton*>(findPath(nav.get(), form.otherButton));
            ASSERT_NE(other, nullptr) << form.otherButton.toStdString();
            QObject::connect(other, &QAbstractButton::clicked, [&otherPresses] { ++otherPresses; });
        }
        field->setFocus();
        // Both Return and Enter (keypad) must submit, so one of each gives two presses.
        for (int key : { int(Qt::Key_Return), int(Qt::Key_Enter) }) {
            // Carries "\r" as its text, as a real key press would.
            QKeyEvent enter(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(field, &enter);
        }
        EXPECT_EQ(presses, 2);
        EXPECT_EQ(otherPresses, 0);

        // Not while the button cannot be pressed.
        button->setEnabled(false);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(field, &enter);
        EXPECT_EQ(presses, 2);
        button->setEnabled(true);
        // Lets any requests the presses started settle before the next case replaces the screen.
        settleRequests();
    }
}

TEST_F(FormFieldsTest, TypedTextIsInTheTextColourAndPlaceholdersAreGrey)
{
    // Example: black text gives textGrey 0, so typed ink must be at most 48 (0x30), while a
    // placeholder must lie between 112 (0x70) and 223.
    const int textGrey = qGray(QApplication::palette().color(QPalette::Text).rgb());
    for (const FormCase& form : forms()) {
        SCOPED_TRACE(form.what);
        ViewController* screen = open(form.make());
        if (form.prepare)
            form.prepare(screen);
        QLineEdit* field = lineEdit(findPath(nav.get(), form.field));
        ASSERT_NE(field, nullptr) << form.field.toStdString();
        const int typed = darkestInk(field, QStringLiteral("8888"), false);
        const int placeholder = darkestInk(field, QStringLiteral("8888"), true);
        EXPECT_LE(typed, textGrey + 0x30) << "typed text too light: " << typed;
        EXPECT_GE(placeholder, 0x70) << "placeholder too dark: " << placeholder;
        EXPECT_LT(placeholder, 0xE0) << "placeholder invisible: " << placeholder;
        settleRequests();
    }
}
