#pragma once

#include "frame/MyViewController.h"
#include "frame/account_access/AccessForm.h"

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

private:
    bool m_isJiaoyi = false;
    // The outlets phoneNumText, authCodeText, passWordText,
    // confirmPasswordText, checkBtn, subBtn and myView.
    AccessForm::CodeForm m_form {};
    QPushButton* cancelBtn = nullptr;
};
