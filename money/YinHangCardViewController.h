#pragma once

#include "foundation/model/AccountModel.h"
#include "frame/MyViewController.h"

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class SmsCodeCountdown;
class myTextFiledView;

// Binds the bank card that withdrawals are paid to: an SMS code to the
// user's mobile, the bank (picked or typed), the branch and the card number
// twice. The card holder is the signed-in user under the name on record.
class YinHangCardViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit YinHangCardViewController(QWidget* parent = nullptr);

    // Set by the opener before the screen is shown; may be none.
    void setModel(const std::optional<AccountModel>& model);
    const std::optional<AccountModel>& model() const { return m_model; }

    myTextFiledView* verifyText() const { return m_verifyText; }
    myTextFiledView* accountF() const { return m_accountF; }
    myTextFiledView* bankMaster() const { return m_bankMaster; }
    myTextFiledView* bankNo() const { return m_bankNo; }
    myTextFiledView* confirmBankNo() const { return m_confirmBankNo; }
    QLabel* kaihuName() const { return m_kaihuName; }
    QLabel* mobile() const { return m_mobile; }
    QPushButton* verifyBtn() const { return m_verifyBtn; }
    QPushButton* cashBtn() const { return m_cashBtn; }
    SmsCodeCountdown* countdown() const { return m_countdown; }

    static const QString kNoRealName; // "未实名认证"

    void bingingBtn();
    void verifyClick();
    void cashClick();

private:
    void uiconfig();
    void fillFromModel();
    void updateData(const QVariant& result);

    std::optional<AccountModel> m_model;
    QScrollArea* m_myView = nullptr;
    QWidget* m_form = nullptr;
    myTextFiledView* m_verifyText = nullptr;
    myTextFiledView* m_accountF = nullptr;
    myTextFiledView* m_bankMaster = nullptr;
    myTextFiledView* m_bankNo = nullptr;
    myTextFiledView* m_confirmBankNo = nullptr;
    QLabel* m_kaihuName = nullptr;
    QLabel* m_mobile = nullptr;
    QLabel* m_statsLabel = nullptr;
    QPushButton* m_verifyBtn = nullptr;
    QPushButton* m_cashBtn = nullptr;
    QPushButton* m_bingingBtn = nullptr;
    SmsCodeCountdown* m_countdown = nullptr;
};
