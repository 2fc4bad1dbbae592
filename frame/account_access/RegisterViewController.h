#pragma once

#include <ViewController.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class SmsCodeCountdown;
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
    SmsCodeCountdown* countdown() const { return m_countdown; }

    void back();
    void seletedBtnCLick();
    void tapClick();
    void getVerify();
    void subMit();

    static constexpr int kSuccessAlertTag = 1000;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateData(const QVariant& result, const QString& mobile);

    QLineEdit* phoneNumText = nullptr;
    QLineEdit* authCodeText = nullptr;
    QLineEdit* passWordText = nullptr;
    QLineEdit* confirmPasswordText = nullptr;
    QPushButton* checkBtn = nullptr;
    QPushButton* subBtn = nullptr;
    QScrollArea* myView = nullptr;
    StateButton* seletedBtn = nullptr;
    QLabel* statusLabel = nullptr;
    SmsCodeCountdown* m_countdown = nullptr;
};
