#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class QObject;
class SmsCodeCountdown;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

// The pieces the sign-in, registration and password forms share.
namespace AccessForm
{
// Red 0.93, green 0.94, blue 0.94.
QColor background();
void setBackground(QWidget* view);

// The form's scroll view `myView`, filling `screen`, with a content of the
// given size; taps beside a field end its editing.
QScrollArea* makeScrollView(QWidget* screen, const QSize& contentSize);
QWidget* content(QScrollArea* myView);

// A text field with a clear button while editing; `secure` hides the text.
QLineEdit* makeField(
    QWidget* parent, const QString& name, const QString& placeholder, const QRect& frame, bool secure = false);
// A button with rounded corners (radius 4, clipped).
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& title, const QRect& frame);
QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& frame);

// The left bar item of the registration and reset screens: "logo.png",
// no title, 35 x 25.
QPushButton* makeLogoBackItem(std::function<void()> action);

// The form of a mobile number, its SMS code and a new password twice, with
// the SMS-code button beside the number and the submit button at `submitY`.
struct CodeForm {
    QScrollArea* myView;
    QLineEdit* phoneNumText;
    QLineEdit* authCodeText;
    QLineEdit* passWordText;
    QLineEdit* confirmPasswordText;
    QPushButton* checkBtn;
    QPushButton* subBtn;
    SmsCodeCountdown* countdown; // belongs to checkBtn
};
CodeForm makeCodeForm(QWidget* screen, const QString& submitTitle, int submitY);

// The first failing check of a code form, in the order every such form
// uses: the mobile number, `numberCheck` (a screen's own, may be empty),
// the password pattern (refused with `patternToast`), the SMS code and the
// repetition. The empty text when all pass.
QString firstProblem(
    const CodeForm& form, const QString& patternToast, const std::function<QString()>& numberCheck = {});

// The reset request ("findLosePassword.json") of the form's number and
// code with the password as it is to be sent; type "1" the trade password.
QString findLosePasswordUrl(const CodeForm& form, const QString& sentPassword, bool trade);

// The SMS-code request ("getVerify.json", request type 3) of `type` for a
// mobile number: on success `sentToast` and the countdown starts; otherwise
// the reply's toast. With NumberCheck::Check a number that fails the check
// is refused with its toast and nothing is sent; forms that show a number
// the user cannot type (the bank card's) send it as it is.
enum class NumberCheck { Check, AsShown };
void requestSmsCode(QObject* observer, const QString& mobile, const QString& type, const QString& sentToast,
    SmsCodeCountdown* countdown, NumberCheck check = NumberCheck::Check);
} // namespace AccessForm
