#pragma once

#include "frame/MyViewController.h"
#include "frame/account_access/AccessForm.h"

// Resets the sign-in password (`isJiaoyi` false) or the trade password
// (true) with an SMS code sent to the mobile number.
class ForgetPayPwdViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit ForgetPayPwdViewController(QWidget* parent = nullptr);

    bool isJiaoyi() const { return m_isJiaoyi; }
    // Set before the screen is shown.
    void setIsJiaoyi(bool isJiaoyi) { m_isJiaoyi = isJiaoyi; }
    int count() const;

    void back();
    void getVerify();
    void subMit();

protected:
    void viewDidLoad() override;

private:
    void updateData(const QVariant& result, const QString& newPassword);

    bool m_isJiaoyi = false;
    // The outlets phoneNumText, authCodeText, passWordText,
    // confirmPasswordText, checkBtn, subBtn and myView.
    AccessForm::CodeForm m_form {};
};
