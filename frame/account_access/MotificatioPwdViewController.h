#pragma once

#include "frame/MyViewController.h"

class QPushButton;
class QScrollArea;
class myTextFiledView;

// Changes the sign-in password or the trade password knowing the old one;
// without a trade password yet, the trade form asks only for the new one.
class MotificatioPwdViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit MotificatioPwdViewController(QWidget* parent = nullptr);

    void subBtnClick();
    void jiaoyiSubBtnClick();
    void forgetBtnClick();
    void back();

    static constexpr int kReturnToLoginMs = 500;
    // No trade password yet: empty, absent or the text "(null)".
    static bool hasNoTradePassword(const QString& payPwd);

protected:
    void viewDidLoad() override;

private:
    myTextFiledView* makeField(QWidget* parent, const QString& name, int x, int y);
    void updateData(const QVariant& result);
    void updateData2222(const QVariant& result, const QString& newPassword);

    myTextFiledView* oldPwdTextField = nullptr;
    myTextFiledView* theNewPwdTextField = nullptr;
    myTextFiledView* ageenPwdTextField = nullptr;
    myTextFiledView* jiaoyiOldPwd = nullptr;
    myTextFiledView* jiaoyiNewPwd = nullptr;
    myTextFiledView* jiaoyiAggenPwd = nullptr;
    QPushButton* subBtn = nullptr;
    QPushButton* jiaoyiSubBtn = nullptr;
    QPushButton* PwdCancleBtn = nullptr;
    QPushButton* PwdCanclleBtnJIAOYI = nullptr;
    QPushButton* forgetBtn = nullptr;
    QWidget* jiaoyiOldView = nullptr;
    QWidget* jiaoyiNewView = nullptr;
    QWidget* jiaoyiPwdAggenView = nullptr;
    QScrollArea* myView = nullptr;
};
