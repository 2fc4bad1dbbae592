#pragma once

#include "foundation/model/ZTUser.h"
#include "foundation/model/ZTUserInfoModel.h"
#include "frame/MyViewController.h"

#include <optional>

class PhotoUpload;
class QLabel;
class QPushButton;
class QScrollArea;
class myTextFiledView;

// The real-name check: surname, given name and identity-card number, the
// birthday and sex they imply, and photos of both sides of the card. The
// joining screen pushes it with the check's state, which it never changes.
class RealyNameViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit RealyNameViewController(QWidget* parent = nullptr);

    // "0" not submitted, "1" under review, "2" verified, "3" rejected.
    void setChkStat(const QString& state) { m_chkStat = state; }
    QString chkStat() const { return m_chkStat; }

    myTextFiledView* realNameText() const { return m_realNameText; }
    myTextFiledView* realMingText() const { return m_realMingText; }
    myTextFiledView* IdentifyText() const { return m_IdentifyText; }
    QLabel* birthdayText() const { return m_birthdayText; }
    QLabel* sexText() const { return m_sexText; }
    QPushButton* subZhengMianBtn() const { return m_subZhengMianBtn; }
    QPushButton* subFanMian() const { return m_subFanMian; }
    QPushButton* subBtn() const { return m_subBtn; }
    PhotoUpload* photoUpload() const { return m_photoUpload; }
    // Whether the last picked photo is for the card's front.
    bool isZhengMian() const;

    // Shows a record; fields are set anew each time.
    void uiconfig(const ZTUserInfoModel& model);

    void tijiaoClick();
    void textFieldDidEndEditing();
    // A date picker's choice.
    void showDate(const QDate& date);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isVerified() const;
    void showHolder(const QString& number);
    void updatePersonInfo(const QVariant& result);

    QString m_chkStat;
    std::optional<ZTUser> m_ztUser;
    QScrollArea* m_myView = nullptr;
    myTextFiledView* m_realNameText = nullptr;
    myTextFiledView* m_realMingText = nullptr;
    myTextFiledView* m_IdentifyText = nullptr;
    QLabel* m_birthdayText = nullptr;
    QLabel* m_sexText = nullptr;
    QPushButton* m_subZhengMianBtn = nullptr;
    QPushButton* m_subFanMian = nullptr;
    QPushButton* m_subBtn = nullptr;
    PhotoUpload* m_photoUpload = nullptr;
};
