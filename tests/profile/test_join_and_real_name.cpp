/*
 * Tests joining a group by its number and the real-name form, against a stubbed server.
 * JoinJigouTest pushes the join screen onto a navigation stack and records every "join"
 * notification. It then checks the lookup, the consent alert and the join requests, along with
 * their toasts. RealNameTest opens the real-name screen and waits for the person record it loads.
 * It checks how the form is filled, how the identity number is validated and turned into a
 * birthday and a sex, and how both card photos are uploaded. Alerts, popup menus and file dialogs
 * are reached through their last-open accessors and clicked as a user would.
 */
#include "foundation/net/PictureAddress.h"
#include "foundation/widgets/myTextFiledView.h"
#include "platform/AlertView.h"
#include "platform/ImageLoader.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/PopupMenu.h"
#include "profile/JoinJigouViewController.h"
#include "profile/ProfileText.h"
#include "profile/RealyNameViewController.h"
#include "tests/profile/ProfileTestSupport.h"

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

class JoinJigouTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        signIn();
        auto* root = new MyViewController;
        // The join screen sits above a root, so whether it has left can be seen through top().
        nav = std::make_unique<NavigationController>(root);
        nav->resize(320, 568);
        nav->show();
        screen = new JoinJigouViewController;
        nav->pushViewController(screen, false);
        // Each announced join is kept as text. Tests can then check what was sent and that
        // refusals announce nothing.
        NotificationCenter::defaultCenter().addObserver(
            &observer, "join", [this](const QVariant& v) { joins << v.toString(); });
    }
    JoinJigouViewController* screen = nullptr;
    QObject observer;
    QStringList joins;
};

TEST_F(JoinJigouTest, LookupConsentAndJoinSendExactRequestsAndAnnounceTheJoin)
{
    // The name holds %1, %@ and a bare %, so any placeholder substitution would show. The alert
    // must show the name verbatim four times, as plain text.
    const QString name = QStringLiteral("安达%1公估%@ 100%");
    server->setJson("queryGroup.json",
        QJsonDocument(QJsonObject { { "code", "success" }, { "message", name }, { "groupId", "30&01" } })
            .toJson(QJsonDocument::Compact));
    server->setJson("joinGroup.json", R"({"code":"success","message":"加入机构成功"})");
    // Space, & and = in the typed number must be percent-encoded in groupNo.
    type(screen->my(), QStringLiteral("ZT 8&8=中"));
    screen->saveItem()->click();
    waitForReply("queryGroup.json");
    EXPECT_EQ(
        sentAfterRoot("queryGroup.json"), QStringLiteral("queryGroup.json?&userId=42&groupNo=ZT%208%268%3D%E4%B8%AD"));
    AlertView* alert = AlertView::lastOpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("提示"));
    EXPECT_EQ(alert->messageLabel()->text(), ProfileText::consentText(name));
    EXPECT_EQ(alert->messageLabel()->text().count(name), 4);
    EXPECT_EQ(alert->messageLabel()->textFormat(), Qt::PlainText);

    // Button 1 accepts the consent and sends the join.
    alert->clickButton(1);
    waitForReply("joinGroup.json");
    // The join sends the groupId from the lookup reply, not the typed number, with its & encoded.
    EXPECT_EQ(sentAfterRoot("joinGroup.json"), QStringLiteral("joinGroup.json?&userId=42&groupId=30%2601"));
    EXPECT_EQ(lastToast(), QStringLiteral("加入机构成功"));
    EXPECT_EQ(joins, QStringList { "success" });
    EXPECT_NE(top(), screen) << "the join screen goes";
}

TEST_F(JoinJigouTest, RefusalsShowTheirTextsAndKeepTheScreen)
{
    const struct {
        const char* lookup;
        const char* join; // null: no consent asked
        bool consent;
        const char* toast;
    } cases[] = {
        { R"({"code":"fail","message":""})", nullptr, false, "获取机构信息失败" },
        { R"({"code":"fail","message":"机构不存在"})", nullptr, false, "机构不存在" },
        { R"({"message":"x"})", nullptr, false, "x" },
        { R"({"code":"success","message":"安达","groupId":"1"})", R"({"code":"fail","message":""})", true,
            "亲,网络不给力哦" },
        { R"({"code":"success","message":"安达","groupId":"1"})", R"({"code":"fail","message":"已有机构"})", true,
            "已有机构" },
    };
    int lookups = 0;
    int joinsSent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookup);
        server->setJson("queryGroup.json", c.lookup);
        if (c.join)
            server->setJson("joinGroup.json", c.join);
        type(screen->my(), QString::number(lookups));
        screen->saveItem()->click();
        // The server's counts run across rounds, so the waits take running totals.
        waitForReply("queryGroup.json", ++lookups);
        AlertView* alert = AlertView::lastOpenAlert();
        EXPECT_EQ(alert != nullptr, c.consent);
        if (alert) {
            alert->clickButton(1);
            waitForReply("joinGroup.json", ++joinsSent);
        }
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.toast));
        EXPECT_EQ(top(), screen);
    }
    EXPECT_TRUE(joins.isEmpty());

    // 取消 in the consent sends nothing.
    screen->saveItem()->click();
    // The lookup reply is still the last success case, so the consent alert opens again; button 0
    // cancels it.
    waitForReply("queryGroup.json", ++lookups);
    AlertView::lastOpenAlert()->clickButton(0);
    advance(100);
    EXPECT_EQ(server->count("joinGroup.json"), joinsSent);
}

class RealNameTest : public ProfileTest
{
protected:
    RealyNameViewController* openRealName(const QString& chkStat = "0")
    {
        signIn();
        screen = new RealyNameViewController;
        screen->setTitleStr(QStringLiteral("加盟认证"));
        screen->setChkStat(chkStat);
        open(screen);
        // The form fills from this reply, so every test waits for it.
        waitForReply("getPersonInfo.json");
        return screen;
    }
    RealyNameViewController* screen = nullptr;
};

TEST_F(RealNameTest, TheRecordFillsTheFormAndItsHolder)
{
    openRealName();
    EXPECT_EQ(sentAfterRoot("getPersonInfo.json"), QStringLiteral("getPersonInfo.json?userId=42"));
    EXPECT_EQ(screen->realNameText()->textField()->text(), QStringLiteral("张"));
    EXPECT_EQ(screen->realMingText()->textField()->text(), QStringLiteral("伟"));
    EXPECT_EQ(screen->IdentifyText()->textField()->text(), QStringLiteral("110101198001010011"));
    EXPECT_EQ(screen->birthdayText()->text(), QStringLiteral("1980-01-01"));
    EXPECT_EQ(screen->sexText()->text(), QStringLiteral("男"));

    ZTUserInfoModel other;
    // A lastname of "(null)" and a too-short pin must clear the names. They must also clear the
    // birthday and sex derived from the earlier record.
    other.lastname = "(null)";
    other.pin = "123";
    screen->uiconfig(other);
    EXPECT_EQ(screen->realNameText()->textField()->text(), QString());
    EXPECT_EQ(screen->realMingText()->textField()->text(), QString());
    EXPECT_EQ(screen->birthdayText()->text(), QString()) << "no birthday left from the earlier record";
    EXPECT_EQ(screen->sexText()->text(), QString());
}

TEST_F(RealNameTest, SubmitChecksInOrderAndDerivesFromTheNumberSent)
{
    server->setJson("updateUserInfo.json", R"({"code":"success","message":"提交成功"})");
    // Checks run in this order: chkStat 2 refuses first, then a missing surname, a missing given
    // name and a badly formed number. A 17-digit number, a 15-character one ending in X and
    // full-width digits all fail.
    const struct {
        const char* chkStat;
        const char* lastname;
        const char* firstname;
        const char* pin;
        const char* toast;
        const char* birthday; // null: nothing sent
        const char* sex;
    } cases[] = {
        { "2", "张", "伟", "110101198001010031", "您已经通过实名认证，请勿重复提交", nullptr, nullptr },
        { "0", "", "伟", "110101198001010031", "请输入姓", nullptr, nullptr },
        { "0", "张", "", "110101198001010031", "请输入名", nullptr, nullptr },
        { "0", "张", "伟", "11010119800101003", "请输入正确的身份证号格式", nullptr, nullptr },
        { "0", "张", "伟", "11010180010103X", "请输入正确的身份证号格式", nullptr, nullptr },
        { "0", "张", "伟", "１１０１０１１９８００１０１００３１", "请输入正确的身份证号格式", nullptr, nullptr },
        { "1", "张", "伟", "110101198001010031", "提交成功", "1980-01-01", "0" },
        { "3", "张", "伟", "110101198001010041", "提交成功", "1980-01-01", "1" },
        { "0", "欧阳", "娜 娜", "44030419991231124X", "提交成功", "1999-12-31", "1" },
        { "0", "张", "伟", "110101800101031", "提交成功", "1980-01-01", "0" },
        { "0", "张", "伟", "110101051231002", "提交成功", "1905-12-31", "1" },
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin);
        // screen is null only on the first round, so the form opens once, after the update reply
        // is set.
        if (!screen)
            openRealName();
        screen->setChkStat(QString::fromLatin1(c.chkStat));
        // The labels still show the record's holder: the submit must not use them.
        type(screen->realNameText(), QString::fromUtf8(c.lastname));
        type(screen->realMingText(), QString::fromUtf8(c.firstname));
        type(screen->IdentifyText(), QString::fromUtf8(c.pin));
        screen->subBtn()->click();
        // From 18 digits, the birthday is digits 7 to 14, and sex is 0 for an odd 17th digit and 1
        // for an even one: ...0031 gives 1980-01-01 and 0. From 15 digits, the year gets 19 in
        // front and the last digit decides: 110101051231002 gives 1905-12-31 and 1.
        if (c.birthday) {
            waitForReply("updateUserInfo.json", ++sent);
            const RecordedRequest r = server->last("updateUserInfo.json");
            // The keys must come in exactly this order.
            EXPECT_EQ(r.queryKeys(), (QStringList { "userId", "firstname", "lastname", "pin", "birthday", "sex" }));
            EXPECT_EQ(r.queryValue("userId"), QStringLiteral("42"));
            EXPECT_EQ(r.queryValue("firstname"), QString::fromUtf8(c.firstname));
            EXPECT_EQ(r.queryValue("lastname"), QString::fromUtf8(c.lastname));
            EXPECT_EQ(r.queryValue("pin"), QString::fromUtf8(c.pin));
            EXPECT_EQ(r.queryValue("birthday"), QString::fromUtf8(c.birthday));
            EXPECT_EQ(r.queryValue("sex"), QString::fromUtf8(c.sex));
            EXPECT_EQ(screen->birthdayText()->text(), QString::fromUtf8(c.birthday));
        }
        EXPECT_EQ(server->count("updateUserInfo.json"), sent);
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.toast));
    }

    // The names keep the last case's values. A refused update with an empty message shows the
    // network toast and keeps the screen.
    server->setJson("updateUserInfo.json", R"({"code":"fail","message":""})");
    screen->setChkStat("0");
    type(screen->IdentifyText(), "110101198001010031");
    screen->subBtn()->click();
    waitForReply("updateUserInfo.json", ++sent);
    EXPECT_EQ(lastToast(), QStringLiteral("亲,网络不给力哦"));
    EXPECT_EQ(top(), screen);
}

TEST_F(RealNameTest, LeavingTheNumberFieldChecksItAndShowsItsHolder)
{
    openRealName();
    const struct {
        const char* pin;
        const char* toast;
        const char* birthday;
        const char* sex;
    } cases[] = {
        { "12345", "请输入正确的身份证号格式", "1980-01-01", "男" },
        { "44030419991231124X", "", "1999-12-31", "女" },
        { "110101851231003", "", "1985-12-31", "男" },
    };
    nav->activateWindow();
    // Focus changes take effect only in the active window.
    QApplication::setActiveWindow(nav.get());
    QLineEdit* field = screen->IdentifyText()->textField();
    QLineEdit* other = screen->realNameText()->textField();
    // Focus moves as a user's would: into the field, then to the surname field.
    const auto leave = [&] {
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->hasFocus());
        other->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(other->hasFocus());
    };
    for (const auto& c : cases) {
        ToastCenter::instance().clearHistory();
        field->setFocus(Qt::MouseFocusReason);
        // Text is set while the field has focus, so moving focus away runs the check.
        field->setText(QString::fromUtf8(c.pin));
        other->setFocus(Qt::MouseFocusReason);
        // After clearHistory, an empty lastToast means a valid number raised nothing. A bad number
        // leaves the birthday and sex from the record.
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.toast)) << c.pin;
        EXPECT_EQ(screen->birthdayText()->text(), QString::fromUtf8(c.birthday)) << c.pin;
        EXPECT_EQ(screen->sexText()->text(), QString::fromUtf8(c.sex)) << c.pin;
    }
    // A wrong number left unchanged warns again at every focus-out.
    field->setText(QStringLiteral("12345"));
    ToastCenter::instance().clearHistory();
    for (int i = 0; i < 3; ++i)
        leave();
    EXPECT_EQ(ToastCenter::instance().history(), QStringList(3, QStringLiteral("请输入正确的身份证号格式")));
    // A picked date shows as yyyy-MM-dd.
    screen->showDate(QDate(2001, 2, 3));
    EXPECT_EQ(screen->birthdayText()->text(), QStringLiteral("2001-02-03"));
}

TEST_F(RealNameTest, AVerifiedCheckIsToldSoBeforeAnyPhotoIsPicked)
{
    openRealName("2");
    for (QPushButton* side : { screen->subZhengMianBtn(), screen->subFanMian() }) {
        ToastCenter::instance().clearHistory();
        side->click();
        // A verified check (chkStat 2) toasts instead of opening the picture menu.
        EXPECT_EQ(PopupMenu::openMenu(), nullptr);
        EXPECT_EQ(lastToast(), QStringLiteral("您已经通过实名认证，请勿重复提交"));
    }
    EXPECT_EQ(server->count("upLoadImg.json"), 0);
    // Under review, the photos can be replaced.
    screen->setChkStat("1");
    screen->subZhengMianBtn()->click();
    QMenu* menu = PopupMenu::openMenu();
    ASSERT_NE(menu, nullptr);
    menu->close();
}

TEST_F(RealNameTest, BothCardSidesGoUpWithTheirCodesAndPrefixes)
{
    server->setJson("upLoadImg.json", R"({"code":"success","message":"上传成功"})");
    openRealName();
    // A real PNG file on disk, so the picker has something to load.
    QTemporaryDir dir;
    const QString path = dir.filePath("card.png");
    QImage photo(90, 60, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(path));

    const struct {
        QPushButton* button;
        bool front;
        const char* code;
    } sides[] = { { screen->subZhengMianBtn(), true, "sfzz" }, { screen->subFanMian(), false, "sfzf" } };
    int uploads = 0;
    for (const auto& side : sides) {
        SCOPED_TRACE(side.code);
        side.button->click();
        EXPECT_EQ(screen->isZhengMian(), side.front);
        QMenu* menu = PopupMenu::openMenu();
        ASSERT_NE(menu, nullptr);
        // The second menu action opens the file dialog.
        menu->actions()[1]->trigger();
        QFileDialog* dialog = PhotoPicker::openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        // QFileDialog makes accept protected, so it is called through QDialog, where it is public;
        // the call still dispatches to the dialog's override.
        static_cast<QDialog*>(dialog)->accept();
        // The picked image shows on the button before the upload is confirmed.
        EXPECT_FALSE(ImageLoader::buttonImage(side.button).isNull());
        AlertView* confirm = AlertView::lastOpenAlert();
        ASSERT_NE(confirm, nullptr);
        confirm->clickButton(1);
        waitForReply("upLoadImg.json", ++uploads);
        // The upload record is read from the JSON request body.
        const QJsonObject record = QJsonDocument::fromJson(server->last("upLoadImg.json").body).object();
        EXPECT_EQ(record.value("type").toString(), QString::fromLatin1(side.code));
        EXPECT_EQ(record.value("userId").toString(), QStringLiteral("42"));
        // The file name begins with the side's code followed by the user id.
        EXPECT_TRUE(record.value("fileName").toString().startsWith(QString::fromLatin1(side.code) + "42"));
        EXPECT_EQ(lastToast(), QStringLiteral("上传成功"));
    }
}
