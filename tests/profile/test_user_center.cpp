/*
 * Tests the user centre screen and the work card: loading and showing the signed-in user's record,
 * recovering from a reply that never came, editing QQ and e-mail, saving with validation, the
 * organisation label's actions, the region choice, and the avatar upload. UserCenterTest builds on
 * the ProfileTest fixture's fake server, sign-in and navigation stack. openCenter signs in and
 * waits for the record. receive sets the canned record, so it must be called before the screen is
 * opened or shown again. The table tests apply each case directly through uiconfig or setModel
 * after another case, so that text left over from an earlier record would show up.
 */
#include "foundation/net/QFHttpManager.h"
#include "foundation/util/ButtonBackground.h"
#include "foundation/widgets/TLAlertView.h"
#include "foundation/widgets/WidgetStyle.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/PopupMenu.h"
#include "profile/JoinJigouViewController.h"
#include "profile/ProfileLook.h"
#include "profile/UserCenterViewController.h"
#include "profile/WorkCardViewController.h"
#include "tests/profile/ProfileTestSupport.h"

#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// A record with every field the centre shows filled, used as a member of an organisation with
// ranks 4 and 3.
ZTUserInfoModel fullRecord()
{
    ZTUserInfoModel m;
    m.mobile = "13800138000";
    m.qq = "800123456";
    m.email = "zhangwei@example.com";
    m.lastname = "张";
    m.firstname = "伟";
    m.serviceRank = "4";
    m.reviewRank = "3";
    m.isGroup = "1";
    m.orgName = "安达公估";
    m.auditStat = "0";
    m.provDesc = "北京市";
    m.cityDesc = "北京市";
    m.areaDesc = "朝阳区";
    m.pin = "110101198001010031";
    return m;
}

// Counts the labels in a rank row that show `image`; a five-label row with four "xing1.png"
// pictures gives 4.
int filled(const QList<QLabel*>& row, const QString& image)
{
    int n = 0;
    for (QLabel* view : row)
        n += ProfileLook::pictureName(view) == image ? 1 : 0;
    return n;
}

} // namespace

class UserCenterTest : public ProfileTest
{
protected:
    // Signs in first, since the request carries the signed-in user's id, then waits for the record
    // so the labels are filled on return.
    UserCenterViewController* openCenter()
    {
        signIn();
        screen = open(new UserCenterViewController);
        waitForReply("getPersonInfo.json");
        return screen;
    }
    // Shows `model` as the record the screen holds.
    void receive(const ZTUserInfoModel& model)
    {
        // Only fields that have a value are written, so a default model gives a record with the
        // keys absent rather than empty.
        QJsonObject record;
        for (const auto& spec : ZTUserInfoModel::fieldSpecs()) {
            const Field& f = model.*(spec.member);
            if (f.hasValue())
                record.insert(QString::fromLatin1(spec.jsonKey), f.text());
        }
        const QJsonObject body { { "code", "success" }, { "message", "" }, { "ztUserInfoModel", record } };
        // Becomes the reply to every later getPersonInfo request, including the ones sent when the
        // screen is shown again.
        server->setJson("getPersonInfo.json", QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    UserCenterViewController* screen = nullptr;
};

TEST_F(UserCenterTest, LoadingAsksForTheSignedInUsersRecordAndShowsIt)
{
    openCenter();
    // The query carries userId=42, the id used by signIn.
    EXPECT_EQ(sentAfterRoot("getPersonInfo.json"), QStringLiteral("getPersonInfo.json?userId=42"));
    EXPECT_EQ(screen->phoneNum()->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("张伟"));
    EXPECT_EQ(screen->qqLabel()->text(), QStringLiteral("800123456"));
    EXPECT_EQ(screen->serverLabel()->text(), QStringLiteral("北京市北京市朝阳区"));
    EXPECT_EQ(screen->jigouGuiShuLabel()->text(), QStringLiteral("加入机构"));
    EXPECT_EQ(filled(screen->xin(), "xin.png"), 5) << "a rank of 120 fills the whole row";
    EXPECT_EQ(filled(screen->xing(), "xing1.png"), 4) << "4.8 reads as 4";
    ASSERT_TRUE(screen->modelDic().has_value());
    EXPECT_EQ(screen->modelDic()->pin, "110101198001010011");
}

// A record that could not be read claims nothing of the assessor (no
// "请填写QQ号", no "加入机构", no rank row), the toast says why, and showing
// the screen again reads it; once read, it is not read again for being shown.
TEST_F(UserCenterTest, ARecordThatCouldNotBeReadClaimsNothingAndIsReadWhenShownAgain)
{
    // A dropped reply is never answered, so the screen's request fails instead of returning a
    // record.
    CannedReply dropped;
    dropped.drop = true;
    server->setReply("getPersonInfo.json", dropped);
    signIn();
    screen = open(new UserCenterViewController);
    // Collects every text the screen shows and every visible rank picture, so that an empty result
    // means the screen claims nothing.
    auto claims = [this] {
        QStringList shown;
        for (QLabel* label : { screen->nameLabel(), screen->phoneNum(), screen->jigouGuiShuLabel(),
                 screen->serverLabel(), screen->qqLabel(), screen->emailLabel() })
            if (!label->text().isEmpty())
                shown << label->text();
        for (QLabel* rank : screen->xin() + screen->xing())
            if (rank->isVisible())
                shown << rank->objectName();
        return shown;
    };
    // Waits until the dropped request has failed and nothing is pending.
    ASSERT_TRUE(waitUntil([] { return QFHttpManager::sharedManager().pendingCount() == 0; }));
    const int sent = server->count("getPersonInfo.json");
    // Shown again while the failure is still held: that is no reply either.
    nav->hide();
    nav->show();
    EXPECT_EQ(claims().join(QLatin1Char('|')).toStdString(), "") << "shown again inside the failure's hold";
    // Showing the screen again while the failure is held sends no new request.
    EXPECT_EQ(server->count("getPersonInfo.json"), sent);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(claims().join(QLatin1Char('|')).toStdString(), "");
    EXPECT_EQ(lastToast(), QStringLiteral("亲,网络不给力哦！"));
    ToastCenter::instance().clearHistory();
    // With no record, tapping the organisation label gives no toast and pushes no screen.
    tap(screen->jigouGuiShuLabel());
    EXPECT_EQ(ToastCenter::instance().history(), QStringList()) << "whether the assessor joined is not known";
    EXPECT_EQ(top(), screen);

    // From here the server answers with the full record.
    receive(fullRecord());
    const int asked = server->count("getPersonInfo.json");
    // Two showings in a row: the first reads the record and the second sends nothing, so the count
    // rises by one only.
    for (int showing = 0; showing < 2; ++showing) {
        nav->hide();
        nav->show();
        ASSERT_TRUE(settleRequests());
        EXPECT_EQ(server->count("getPersonInfo.json"), asked + 1) << "showing " << showing;
    }
    EXPECT_EQ(screen->qqLabel()->text(), QStringLiteral("800123456"));
    EXPECT_EQ(screen->jigouGuiShuLabel()->text(), QStringLiteral("安达公估"));
    // Six text labels plus every picture of both rank rows, with kRankCount pictures per row.
    EXPECT_EQ(claims().size(), 6 + 2 * UserCenterViewController::kRankCount);
}

TEST_F(UserCenterTest, EachRecordIsShownWholeWithNothingLeftFromTheOneBefore)
{
    openCenter();
    // Three ways of giving no data: fields absent, every field "", and every field "(null)"; all
    // three must show the same placeholders.
    ZTUserInfoModel absent;
    ZTUserInfoModel empty;
    ZTUserInfoModel nulls;
    for (const auto& spec : ZTUserInfoModel::fieldSpecs()) {
        empty.*(spec.member) = Field("");
        nulls.*(spec.member) = Field("(null)");
    }
    ZTUserInfoModel pending = fullRecord();
    pending.isGroup = "2";
    pending.auditStat = "1";
    ZTUserInfoModel surnameOnly;
    surnameOnly.lastname = "李";
    // Out-of-range ranks: a service rank of -2 fills no hearts and a review rank of 9 fills all
    // five stars.
    surnameOnly.serviceRank = "-2";
    surnameOnly.reviewRank = "9";
    const struct {
        const char* what;
        ZTUserInfoModel model;
        const char* name;
        const char* phone;
        const char* qq;
        const char* email;
        const char* region;
        const char* org;
        QColor orgColour;
        int hearts;
        int stars;
        const char* ggfw;
    } cases[] = {
        { "absent", absent, "未实名认证", "", "请填写QQ号", "请填写邮箱", "", "加入机构", Qt::red, 0, 0, "ggfw.png" },
        { "empty", empty, "未实名认证", "", "请填写QQ号", "请填写邮箱", "", "加入机构", Qt::red, 0, 0, "ggfw.png" },
        { "(null)", nulls, "未实名认证", "", "请填写QQ号", "请填写邮箱", "", "加入机构", Qt::red, 0, 0, "ggfw.png" },
        { "member", fullRecord(), "张伟", "13800138000", "800123456", "zhangwei@example.com", "北京市北京市朝阳区",
            "安达公估", ProfileLook::grey(), 4, 3, "55.png" },
        { "pending", pending, "张伟", "13800138000", "800123456", "zhangwei@example.com", "北京市北京市朝阳区",
            "安达公估(待审核)", ProfileLook::grey(), 4, 3, "ggfw.png" },
        { "surname only", surnameOnly, "李", "", "请填写QQ号", "请填写邮箱", "", "加入机构", Qt::red, 0, 5,
            "ggfw.png" },
    };
    // Every record after every other, so each refill starts from a different one.
    for (const auto& before : cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " after " + before.what);
            screen->uiconfig(before.model);
            screen->uiconfig(c.model);
            EXPECT_EQ(screen->nameLabel()->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(screen->phoneNum()->text(), QString::fromUtf8(c.phone));
            EXPECT_EQ(screen->qqLabel()->text(), QString::fromUtf8(c.qq));
            EXPECT_EQ(screen->emailLabel()->text(), QString::fromUtf8(c.email));
            EXPECT_EQ(screen->serverLabel()->text(), QString::fromUtf8(c.region));
            EXPECT_EQ(screen->jigouGuiShuLabel()->text(), QString::fromUtf8(c.org));
            // Red marks the offer to join; a grey colour marks an organisation the user belongs to
            // or has applied to.
            EXPECT_EQ(ProfileLook::textColour(screen->jigouGuiShuLabel()), c.orgColour);
            EXPECT_EQ(filled(screen->xin(), "xin.png"), c.hearts);
            // Pictures not filled must show the empty picture, so each row always shows five
            // pictures in total.
            EXPECT_EQ(filled(screen->xin(), "xin_empty.png"), 5 - c.hearts);
            EXPECT_EQ(filled(screen->xing(), "xing1.png"), c.stars);
            EXPECT_EQ(filled(screen->xing(), "xing_empty.png"), 5 - c.stars);
            // The expected background is set on a fresh button through the same call, so the
            // images are compared rather than file names.
            QPushButton probe;
            setAllStateBg(&probe, QString::fromUtf8(c.ggfw));
            EXPECT_EQ(ButtonBackground::of(screen->ggfwButton()).pixmap.toImage(),
                ButtonBackground::of(&probe).pixmap.toImage());
        }
    }
}

TEST_F(UserCenterTest, QQAndEMailTakeOnlyTheirOwnConfirm)
{
    openCenter();
    tap(screen->qqLabel());
    TLAlertView* qq = screen->tlalertViewQQ();
    ASSERT_TRUE(qq->isShown());
    EXPECT_EQ(qq->titleLabel()->text(), QStringLiteral("修改QQ"));
    // The QQ confirm carries tag 1003 and the e-mail confirm carries 1004, the same tags posted
    // with "today" below.
    EXPECT_EQ(WidgetStyle::tag(qq->sureBtn()), 1003);
    qq->textField()->textField()->setText("123 456");
    qq->sureBtn()->click();
    EXPECT_EQ(screen->qqLabel()->text(), QStringLiteral("123 456"));
    EXPECT_FALSE(qq->isShown());

    tap(screen->emailLabel());
    TLAlertView* email = screen->tlalertViewEmail();
    ASSERT_TRUE(email->isShown());
    EXPECT_EQ(email->titleLabel()->text(), QStringLiteral("修改邮箱"));
    EXPECT_EQ(WidgetStyle::tag(email->sureBtn()), 1004);
    email->textField()->textField()->setText("new@example.com");
    findWidget<QPushButton>(email, "dismiss")->click();
    // Lets the dismiss animation finish before the label is read.
    advance(100);
    EXPECT_EQ(screen->emailLabel()->text(), QStringLiteral("zhangwei@example.com")) << "取消 saves nothing";

    // Other screens' pop-ups post "today" too, with any tag.
    for (const char* tag : { "1003", "1004", "0", "7" })
        NotificationCenter::defaultCenter().post("today", QString::fromLatin1(tag));
    EXPECT_EQ(screen->qqLabel()->text(), QStringLiteral("123 456"));
    EXPECT_EQ(screen->emailLabel()->text(), QStringLiteral("zhangwei@example.com"));

    tap(screen->qqLabel());
    // Reopening the QQ pop-up shows the text confirmed last.
    EXPECT_EQ(qq->textField()->textField()->text(), QStringLiteral("123 456")) << "the typed text is kept";
    EXPECT_EQ(server->count("updateUserInfo.json"), 0) << "nothing is sent before 保存";
}

TEST_F(UserCenterTest, SavingChecksInOrderAndSendsExactValues)
{
    server->setJson("updateUserInfo.json", R"({"code":"success","message":"个人信息修改成功"})");
    openCenter();
    const struct {
        const char* qq;
        const char* email;
        const char* toast;
        // Checks run in order: neither a QQ nor an e-mail is refused first, then a bad e-mail
        // address.
        const char* sent; // null: nothing sent
    } cases[] = {
        { "请填写QQ号", "请填写邮箱", "请输入QQ或正确的邮箱格式", nullptr },
        { "", "", "请输入QQ或正确的邮箱格式", nullptr },
        { "", "请填写邮箱", "请输入QQ或正确的邮箱格式", nullptr },
        { "12345", "not-an-address", "请输入正确的邮箱格式", nullptr },
        { "请填写QQ号", "a b@例.cn", "请输入正确的邮箱格式", nullptr },
        { "12345", "请填写邮箱", "个人信息修改成功", "updateUserInfo.json?userId=42&qq=12345&email=" },
        { "请填写QQ号", "a.b@example.com", "个人信息修改成功",
            "updateUserInfo.json?userId=42&qq=&email=a.b%40example.com" },
        { "9 9&qq=1", "x@y.cn", "个人信息修改成功", "updateUserInfo.json?userId=42&qq=9%209%26qq%3D1&email=x%40y.cn" },
    };
    // Counts the requests expected so far; waitForReply waits for the nth one.
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qq) + " / " + c.email);
        screen->qqLabel()->setText(QString::fromUtf8(c.qq));
        screen->emailLabel()->setText(QString::fromUtf8(c.email));
        screen->saveBtn()->click();
        if (c.sent) {
            waitForReply("updateUserInfo.json", ++sent);
            EXPECT_EQ(sentAfterRoot("updateUserInfo.json"), QString::fromUtf8(c.sent));
            // The kNoQQ placeholder must reach the server as an empty qq value, and any other text
            // must arrive unchanged.
            EXPECT_EQ(server->last("updateUserInfo.json").queryValue("qq"),
                QString::fromUtf8(c.qq) == UserCenterViewController::kNoQQ ? QString("") : QString::fromUtf8(c.qq));
        }
        // Refused cases must leave the request count unchanged.
        EXPECT_EQ(server->count("updateUserInfo.json"), sent);
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.toast));
    }

    // A "fail" reply with an empty message shows the general network toast.
    server->setJson("updateUserInfo.json", R"({"code":"fail","message":""})");
    screen->qqLabel()->setText("777");
    screen->saveBtn()->click();
    waitForReply("updateUserInfo.json", ++sent);
    EXPECT_EQ(lastToast(), QStringLiteral("亲,网络不给力哦"));
    EXPECT_EQ(screen->qqLabel()->text(), QStringLiteral("777")) << "typed values stay for another try";
}

TEST_F(UserCenterTest, TheOrganisationLabelRefusesReportsOffersToLeaveOrOpensTheJoinScreen)
{
    server->setJson("leaveGroup.json", R"({"code":"success","message":"已退出机构"})");
    openCenter();
    ZTUserInfoModel notJoined = fullRecord();
    // With auditStat "1" the user has not joined the platform, so joining an organisation is
    // refused.
    notJoined.auditStat = "1";
    ZTUserInfoModel pending = fullRecord();
    pending.isGroup = "2";
    ZTUserInfoModel none = fullRecord();
    none.isGroup = "0";
    const struct {
        const char* what;
        ZTUserInfoModel model;
        const char* toast; // null: none
        bool leaveAlert;
        bool joinScreen;
    } cases[] = {
        { "not joined the platform", notJoined, "请先加盟服务，才能加入机构", false, false },
        { "pending", pending, "您的申请正在审批，请耐心等待！", false, false },
        { "member", fullRecord(), nullptr, true, false },
        { "no organisation", none, nullptr, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        receive(c.model);
        // Each case starts from an empty navigation stack and an empty toast history.
        nav.reset();
        ToastCenter::instance().clearHistory();
        screen = open(new UserCenterViewController);
        // The count is read after open, so it already includes the request this screen just sent.
        waitForReply("getPersonInfo.json", server->count("getPersonInfo.json"));
        tap(screen->jigouGuiShuLabel());
        EXPECT_EQ(lastToast(), c.toast ? QString::fromUtf8(c.toast) : QString());
        AlertView* alert = AlertView::lastOpenAlert();
        EXPECT_EQ(alert != nullptr, c.leaveAlert);
        if (alert) {
            EXPECT_EQ(alert->tag(), 1000);
            EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("确定要脱离机构吗？"));
            // Button 1 confirms leaving the organisation.
            alert->clickButton(1);
            waitForReply("leaveGroup.json");
            EXPECT_EQ(sentAfterRoot("leaveGroup.json"), QStringLiteral("leaveGroup.json?&userId=42"));
            EXPECT_EQ(lastToast(), QStringLiteral("已退出机构"));
            // The record is not reloaded after leaving, so the label still offers to leave; button
            // 0 closes that alert.
            tap(screen->jigouGuiShuLabel());
            ASSERT_NE(AlertView::lastOpenAlert(), nullptr) << "still offered until the record reloads";
            AlertView::lastOpenAlert()->clickButton(0);
        }
        auto* join = qobject_cast<JoinJigouViewController*>(top());
        EXPECT_EQ(join != nullptr, c.joinScreen);
        if (join) {
            EXPECT_EQ(join->titleStr(), QStringLiteral("加入机构"));
        }
    }

    // A join announced by the join screen marks the record pending.
    nav->popToRootViewController(false);
    nav->pushViewController(screen = new UserCenterViewController, false);
    waitForReply("getPersonInfo.json", server->count("getPersonInfo.json"));
    // The "join" notification with "success" makes the next tap report the application as pending.
    NotificationCenter::defaultCenter().post("join", QStringLiteral("success"));
    tap(screen->jigouGuiShuLabel());
    EXPECT_EQ(lastToast(), QStringLiteral("您的申请正在审批，请耐心等待！"));
}

TEST_F(UserCenterTest, TheRegionChoiceIsShownOnlyAndTheWorkCardShowsTheRecord)
{
    openCenter();
    // The region choice arrives as a notification carrying code and name pairs for province, city
    // and area.
    NotificationCenter::defaultCenter().post("KGetSerViceOne",
        QVariantMap { { "provCode", "11" }, { "provName", "北京市" }, { "cityCode", "01" }, { "cityName", "北京市" },
            { "areaCode", "05" }, { "areaName", "海淀区" } });
    EXPECT_EQ(screen->serverLabel()->text(), QStringLiteral("北京市北京市海淀区"));
    EXPECT_EQ(screen->areaDic().value("areaName").toString(), QStringLiteral("海淀区"));
    // Choosing a region only changes what is shown; nothing is sent to the server.
    EXPECT_EQ(server->count("updateUserInfo.json"), 0);

    findWidget<QPushButton>(screen, "chakan")->click();
    auto* card = qobject_cast<WorkCardViewController*>(top());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleStr(), QStringLiteral("电子工牌"));
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("姓名：张伟"));
    // The work number is the signed-in user's id.
    EXPECT_EQ(card->numLabel()->text(), QStringLiteral("工号：42"));
    EXPECT_EQ(card->teleLabel()->text(), QStringLiteral("电话：13800138000"));
    EXPECT_FALSE(card->iconImage().isNull()) << "the avatar button's picture";
}

TEST(WorkCard, NamesAndPhoneShowWithoutNullTexts)
{
    // Each case is applied after the full record, so text that is not cleared would fail the
    // check.
    const struct {
        std::optional<ZTUserInfoModel> model;
        const char* name;
        const char* tele;
    } cases[] = {
        { std::nullopt, "未实名认证", "电话：" },
        { ZTUserInfoModel {}, "未实名认证", "电话：" },
        { [] {
             ZTUserInfoModel m;
             m.lastname = "(null)";
             m.firstname = "(null)";
             m.mobile = "(null)";
             return m;
         }(),
            "未实名认证", "电话：" },
        { [] {
             ZTUserInfoModel m;
             m.lastname = "王";
             m.firstname = "(null)";
             // A "(null)" first name is dropped, so the name is the surname alone.
             m.mobile = "13800138000";
             return m;
         }(),
            "姓名：王", "电话：13800138000" },
    };
    for (const auto& c : cases) {
        WorkCardViewController card;
        card.setModel(ZTUserInfoModel { fullRecord() });
        card.setModel(c.model);
        EXPECT_EQ(card.nameLabel()->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(card.teleLabel()->text(), QString::fromUtf8(c.tele));
    }
    WorkCardViewController card;
    // The id is shown as given; "%1" stays literal text.
    card.setUserId("%1");
    EXPECT_EQ(card.numLabel()->text(), QStringLiteral("工号：%1"));
    // With no avatar set, the card shows its default picture.
    EXPECT_EQ(ProfileLook::pictureName(card.iconImageView()), QStringLiteral("pot01.png"));
}

TEST_F(UserCenterTest, TheAvatarGoesUpAsTheIconAndIsKeptForTheUser)
{
    server->setJson("upLoadImg.json", R"({"code":"success","message":"上传成功"})");
    openCenter();
    // An 80 by 80 image saved in a temporary folder is the photo to be picked.
    QTemporaryDir dir;
    const QString path = dir.filePath("face.png");
    QImage photo(80, 80, QImage::Format_RGB32);
    photo.fill(Qt::darkYellow);
    ASSERT_TRUE(photo.save(path));

    screen->iconBtn()->click();
    QMenu* menu = PopupMenu::openMenu();
    ASSERT_NE(menu, nullptr);
    // The menu's second action opens the file dialog.
    menu->actions()[1]->trigger();
    QFileDialog* dialog = PhotoPicker::openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    // Button 1 confirms the upload.
    AlertView::lastOpenAlert()->clickButton(1);
    waitForReply("upLoadImg.json");
    const QJsonObject record = QJsonDocument::fromJson(server->last("upLoadImg.json").body).object();
    EXPECT_EQ(record.value("type").toString(), QStringLiteral("icon"));
    // The uploaded file name starts with the user id, 42.
    EXPECT_TRUE(record.value("fileName").toString().startsWith("42"));
    EXPECT_EQ(screen->imageName(), record.value("fileName").toString());
    // The same name is kept on the screen and on the signed-in user.
    EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->attName, record.value("fileName").toString());
    EXPECT_EQ(lastToast(), QStringLiteral("上传成功"));
}
