#pragma once

#include "platform/ViewController.h"

class QLineEdit;
class QPushButton;
class QScrollArea;
class StateButton;

// Sign-in: a mobile number and a password (sent as its salted digest) make
// the signed-in user, kept in the archive when remember-me is on and in
// memory only otherwise; then the window switches to "Main".
class LoginViewController : public ViewController
{
    Q_OBJECT
public:
    explicit LoginViewController(QWidget* parent = nullptr);

    // The initial screen of "Login": this screen in a navigation controller.
    static QWidget* makeLoginStoryboard();

    void changeName(const QVariant& mobile);
    void login();
    void forgetClick();
    void registerClick();
    void saveBtnclick();

protected:
    void viewDidLoad() override;

private:
    void uiconfig();
    void updateData(const QVariant& result);

    QLineEdit* phoneNumText = nullptr;
    QLineEdit* passWordText = nullptr;
    QPushButton* loginBtn = nullptr;
    QPushButton* registerBtn = nullptr;
    QPushButton* forgetBtn = nullptr;
    QScrollArea* myView = nullptr;
    StateButton* saveBtn = nullptr;
};
