#pragma once

#include "foundation/model/ZTUser.h"
#include "foundation/model/ZTUserInfoModel.h"
#include "frame/MyViewController.h"

#include <QList>
#include <QVariantMap>
#include <optional>

class LoadRetry;
class MobileChange;
class PhotoUpload;
class QLabel;
class QPushButton;
class QScrollArea;
class TLAlertView;

// The assessor's own record (root section "个人中心"): avatar, name, mobile
// number, organisation, service region, QQ, e-mail and the two rank rows,
// from the personal-information record. QQ and e-mail are edited in
// pop-ups and saved together; the avatar, the mobile number and the
// organisation have flows of their own. Until a record arrives nothing is
// claimed of the assessor (no "请填写QQ号", no "加入机构"); a record that could
// not be read is read again when the screen is shown again.
class UserCenterViewController : public MyViewController
{
    Q_OBJECT
public:
    static constexpr int kRankCount = 5;
    static constexpr int kQQTag = 1003;
    static constexpr int kEmailTag = 1004;
    static constexpr int kLeaveTag = 1000;
    static const QString kNoQQ; // "请填写QQ号"
    static const QString kNoEmail; // "请填写邮箱"

    explicit UserCenterViewController(QWidget* parent = nullptr);

    QPushButton* iconBtn() const { return m_iconBtn; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* phoneNum() const { return m_phoneNum; }
    QLabel* jigouGuiShuLabel() const { return m_jigouGuiShuLabel; }
    QLabel* serverLabel() const { return m_serverLabel; }
    QLabel* qqLabel() const { return m_qqLabel; }
    QLabel* emailLabel() const { return m_emailLabel; }
    const QList<QLabel*>& xin() const { return m_xin; }
    const QList<QLabel*>& xing() const { return m_xing; }
    QPushButton* saveBtn() const { return m_saveBtn; }
    QPushButton* ggfwButton() const { return m_ggfwButton; }
    TLAlertView* tlalertViewQQ() const { return m_tlalertViewQQ; }
    TLAlertView* tlalertViewEmail() const { return m_tlalertViewEmail; }
    MobileChange* mobileChange() const { return m_mobileChange; }
    PhotoUpload* photoUpload() const { return m_photoUpload; }
    const ZTUserInfoModel& ztUserModel() const { return m_ztUserModel; }
    // The record kept for the work card, once one has arrived.
    const std::optional<ZTUserInfoModel>& modelDic() const { return m_modelDic; }
    // The signed-in user as read when the view loaded.
    const std::optional<ZTUser>& ztuser() const { return m_ztuser; }
    const QVariantMap& areaDic() const { return m_areaDic; }
    QString imageName() const { return m_imageName; }

    // Takes a record as the screen's own (kept for the taps and the work
    // card) and shows it.
    void showRecord(const ZTUserInfoModel& model);
    // Shows a record: every element is set anew, so nothing of an earlier
    // record stays behind.
    void uiconfig(const ZTUserInfoModel& model);

    // Actions.
    void phoneTapClick();
    void jigouTapClick();
    void qqTapClick();
    void emailTapClick();
    void serverTapClick() { }
    void serVertapClick();
    void saveBtnClick();
    void chakan();
    void ggfwClick();

protected:
    void viewDidLoad() override;

private:
    void buildLayout();
    void requestPersonInfo();
    void updateData(const QVariant& result);
    void updatePersonInfo(const QVariant& result);
    void getSerVice(const QVariant& choice);
    void joinJIgouStatus(const QVariant& status);
    void setRank(const QList<QLabel*>& row, const Field& rank, const QString& image, const QString& layoutImage);

    std::optional<ZTUser> m_ztuser;
    ZTUserInfoModel m_ztUserModel;
    std::optional<ZTUserInfoModel> m_modelDic;
    QVariantMap m_areaDic;
    QString m_imageName;

    QScrollArea* m_myView = nullptr;
    QPushButton* m_iconBtn = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_phoneNum = nullptr;
    QLabel* m_jigouGuiShuLabel = nullptr;
    QLabel* m_serverLabel = nullptr;
    QLabel* m_qqLabel = nullptr;
    QLabel* m_emailLabel = nullptr;
    QWidget* m_footerView = nullptr;
    QList<QLabel*> m_xin;
    QList<QLabel*> m_xing;
    QPushButton* m_saveBtn = nullptr;
    QPushButton* m_ggfwButton = nullptr;
    QPushButton* m_regionBtn = nullptr;
    QPushButton* m_cardBtn = nullptr;
    TLAlertView* m_tlalertViewQQ = nullptr;
    TLAlertView* m_tlalertViewEmail = nullptr;
    MobileChange* m_mobileChange = nullptr;
    PhotoUpload* m_photoUpload = nullptr;
    LoadRetry* m_retry = nullptr;
};
