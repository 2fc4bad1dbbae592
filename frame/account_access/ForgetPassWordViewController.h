#pragma once

#include <MyViewController.h>

class QLineEdit;
class QPushButton;
class QScrollArea;
class SmsCodeCountdown;

// The second password-reset form: the countdown starts as soon as a code is
// asked for, the new password goes as its sign-in digest, and the reply is
// only shown. No screen of the app opens it.
class ForgetPassWordViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit ForgetPassWordViewController(QWidget* parent = nullptr);

    bool isJiaoyi() const { return m_isJiaoyi; }
    void setIsJiaoyi(bool isJiaoyi) { m_isJiaoyi = isJiaoyi; }

    void cancel();
    void getVerify();
    void subMit();

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_isJiaoyi = false;
    QLineEdit* phoneNumText = nullptr;
    QLineEdit* authCodeText = nullptr;
    QLineEdit* passWordText = nullptr;
    QLineEdit* confirmPasswordText = nullptr;
    QPushButton* checkBtn = nullptr;
    QPushButton* subBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    QScrollArea* myView = nullptr;
    SmsCodeCountdown* m_countdown = nullptr;
};
