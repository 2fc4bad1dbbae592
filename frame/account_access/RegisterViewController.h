#pragma once

#include "frame/account_access/AccessForm.h"
#include "platform/ViewController.h"

class QLabel;
class StateButton;

// Registration: a mobile number, an SMS code and a password (sent
// triple-DES encrypted) make an account; the number goes back to the
// sign-in screen.
class RegisterViewController : public ViewController
{
    Q_OBJECT
public:
    explicit RegisterViewController(QWidget* parent = nullptr);

    int count() const;
    SmsCodeCountdown* countdown() const { return m_form.countdown; }

    void back();
    void seletedBtnCLick();
    void tapClick();
    void getVerify();
    void subMit();

    static constexpr int kSuccessAlertTag = 1000;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateData(const QVariant& result, const QString& mobile);

    // The outlets phoneNumText, authCodeText, passWordText,
    // confirmPasswordText, checkBtn, subBtn and myView.
    AccessForm::CodeForm m_form {};
    StateButton* seletedBtn = nullptr;
    QLabel* statusLabel = nullptr;
};
