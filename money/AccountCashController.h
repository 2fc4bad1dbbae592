#pragma once

#include "foundation/model/AccountModel.h"
#include "foundation/widgets/TLTianXianView.h"
#include "frame/MyViewController.h"

#include <QPointer>

class QLabel;
class QPushButton;

class myTextFiledView;

// The withdrawal form: the money available, the amount to withdraw and the
// payee lines of the bound card. Submitting asks for the pay password and
// sends its digest with the request.
class AccountCashController : public MyViewController
{
    Q_OBJECT
public:
    // The pay-password pop-up's confirm button keeps this tag.
    static constexpr int kPayPasswordTag = 0;

    explicit AccountCashController(QWidget* parent = nullptr);

    // Set by the opener before the screen is shown.
    void setModel(const AccountModel& model);
    const AccountModel& model() const { return m_model; }

    myTextFiledView* moneyNum() const { return m_moneyNum; }
    myTextFiledView* nameF() const { return m_nameF; }
    myTextFiledView* accountF() const { return m_accountF; }
    myTextFiledView* branch() const { return m_branch; }
    myTextFiledView* accountNumF() const { return m_accountNumF; }
    QPushButton* cashBtn() const { return m_cashBtn; }
    // The available money: whole part with its point, fraction digits.
    QLabel* availableLabel() const { return m_availableLabel; }
    QLabel* availableFractionLabel() const { return m_availableFraction; }
    TLTianXianView* tlalertView() const { return m_tlalertView; }

    void clickCash();
    void buttonClick(const QVariant& tag);
    void forgetBtnClick();
    void tapClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fillFromModel();
    // Ends editing in the form's fields.
    void endEditing();
    void requestUrl(const QString& url);
    void updateData(const QVariant& result);
    void openCardBinding();

    AccountModel m_model;
    myTextFiledView* m_moneyNum;
    myTextFiledView* m_nameF;
    myTextFiledView* m_accountF;
    myTextFiledView* m_branch;
    myTextFiledView* m_accountNumF;
    QPushButton* m_cashBtn;
    QLabel* m_moneyLab;
    QLabel* m_yuanLab;
    QLabel* m_statsLabel;
    QLabel* m_availableLabel;
    QLabel* m_availableFraction;
    QPointer<TLTianXianView> m_tlalertView;
    // From the pop-up's showing until whatever closes it.
    bool m_askingPassword = false;
};
