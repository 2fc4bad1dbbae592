/*
 * Tests PhotoUpload: it attaches to buttons, lets the user pick a picture through a menu, file
 * dialog and confirmation alert, shows the picture on the button and posts it to upLoadImg.json as
 * a JSON record. The fixture saves a 120 by 80 photo, keeps its square crop as the expected
 * picture and shows a window. pickAndConfirm walks the user's path, and expectUploadedPhoto checks
 * the posted content. The static helpers are checked directly. The screen tests cover every
 * picture code, cancelling, the avatar variant that also stores a file and name, a redirect, a
 * failed upload followed by another screen's, an upload refused while one is in flight, and user
 * ids that could leave the documents folder.
 */
#include "foundation/model/UsersTool.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/QFHttpManager.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/ImageLoader.h"
#include "platform/PhotoPicker.h"
#include "platform/PopupMenu.h"
#include "platform/Storage.h"
#include "platform/ToastCenter.h"
#include "profile/PhotoUpload.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>

namespace
{
// Success reply whose message is the toast the tests expect.
const QByteArray kOk = R"({"code":"success","message":"上传成功"})";

// A user with the given id and a fixed login name; each caller chooses whether it is stored with
// addUser or only made current.
ZTUser user(const char* id)
{
    ZTUser u;
    u.userId = id;
    u.loginName = "13800138000";
    return u;
}
} // namespace

class PhotoUploadTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QImage photo(120, 80, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        photoPath = dir.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(photo.save(photoPath));
        // The photo is wider than tall, so comparing sizes with picked also checks the square
        // crop.
        picked = PhotoPicker::squareCrop(photo);
        window.resize(320, 568);
        window.show();
    }

    // What the server gets: one line of padded Base64 of a JPEG at quality
    // 0.3 that decodes to the picked picture.
    // Signed in without remember-me (memory only), an avatar picked on
    // `button` and confirmed: the name it was stored under, once stored.
    QString uploadAvatar(QPushButton* button, PhotoUpload& upload)
    {
        UsersTool::sharedUsersTool().setCurrentUserModel(user("42"));
        upload.setAvatar(true);
        upload.addButton(button, PictureAddress::kIcon);
        QString stored;
        QObject listening; // disconnects on return
        // The name arrives through avatarStored; the wait below ends once it is non-empty.
        QObject::connect(&upload, &PhotoUpload::avatarStored, &listening, [&](const QString& name) { stored = name; });
        pickAndConfirm(button);
        EXPECT_TRUE(waitUntil([&] { return !stored.isEmpty(); }));
        return stored;
    }
    void expectUploadedPhoto(const QString& content)
    {
        // AbortOnBase64DecodingErrors rejects characters outside Base64, line breaks included,
        // which holds the content to one line.
        const auto decoded
            = QByteArray::fromBase64Encoding(content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_TRUE(decoded) << content.left(40).toStdString();
        EXPECT_EQ(content.size() % 4, 0) << "padded to whole groups";
        const QByteArray jpeg = *decoded;
        // The content must begin with the JPEG start-of-image marker.
        EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
        // The first entry of the first quantisation table: 16 scaled by
        // 5000 / 30 / 100 at quality 30 (8 at the default 75, 10 at 50).
        const int dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
        ASSERT_GE(dqt, 0);
        ASSERT_LT(dqt + 5, jpeg.size());
        // Offset 5 skips the two marker bytes, the two length bytes and the precision and table-id
        // byte.
        EXPECT_EQ(int(quint8(jpeg.at(dqt + 5))), 27);
        const QImage image = QImage::fromData(jpeg, "JPEG");
        ASSERT_EQ(image.size(), picked.size());
        // Three sample points must agree within a summed channel difference of 12, allowing for
        // JPEG loss.
        for (const QPoint& at : { QPoint(0, 0), image.rect().center(), image.rect().bottomRight() }) {
            const QColor seen = image.pixelColor(at);
            const QColor want = picked.pixelColor(at);
            EXPECT_LE(std::abs(seen.red() - want.red()) + std::abs(seen.green() - want.green())
                    + std::abs(seen.blue() - want.blue()),
                12)
                << seen.name().toStdString() << " for " << want.name().toStdString();
        }
    }

    // The user's road: the button, the menu's library item, the file, the
    // confirmation's button.
    void pickAndConfirm(QPushButton* button, int alertButton = 1)
    {
        button->click();
        QMenu* menu = PopupMenu::openMenu();
        ASSERT_NE(menu, nullptr);
        // Exactly two items: the camera item first, then the library item, checked here only by
        // its text length of 30.
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("拍照"));
        EXPECT_EQ(menu->actions()[1]->text().size(), 30);
        menu->actions()[1]->trigger();
        QFileDialog* dialog = PhotoPicker::openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(photoPath);
        static_cast<QDialog*>(dialog)->accept();
        AlertView* alert = AlertView::lastOpenAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), 6000);
        EXPECT_EQ(alert->messageLabel()->text(), QStringLiteral("确定要上传这张照片吗"));
        // Button 1 confirms; button 0 cancels, as CancelKeepsThePickedPicture uses.
        alert->button(alertButton)->click();
    }

    // The fake clock's seconds since the epoch, the timestamp part of every expected file name.
    QString seconds() const { return QString::number(clock->clock.now().toSecsSinceEpoch()); }
    QStringList documents() const { return QDir(Storage::documentsDirectory()).entryList(QDir::Files); }

    QTemporaryDir dir;
    QString photoPath;
    QImage picked;
    QWidget window;
};

TEST_F(PhotoUploadTest, FileNamesAndTheRecordTextAreExactWithEscaping)
{
    // The name joins prefix, user id and seconds before .jpg: 1234 and 1400000000 give
    // 12341400000000.jpg, with sfzz in front when it is given.
    EXPECT_EQ(PhotoUpload::fileName({}, QStringLiteral("1234"), 1400000000), QStringLiteral("12341400000000.jpg"));
    EXPECT_EQ(PhotoUpload::fileName(QStringLiteral("sfzz"), QStringLiteral("1234"), 1400000000),
        QStringLiteral("sfzz12341400000000.jpg"));

    // The user id's quote, backslash and newline come back escaped, the fields keep a fixed order
    // and fileType is always jpg; parsing recovers the id unchanged.
    const QByteArray record = PhotoUpload::uploadRecord(
        QStringLiteral("a.jpg"), QStringLiteral("4\"2\\\n"), QStringLiteral("QUJD+/=="), QStringLiteral("icon"));
    EXPECT_EQ(record,
        QByteArray(
            R"({"fileName":"a.jpg","userId":"4\"2\\\n","fileContent":"QUJD+/==","type":"icon","fileType":"jpg"})"));
    const QJsonObject parsed = QJsonDocument::fromJson(record).object();
    EXPECT_EQ(parsed.value(QStringLiteral("userId")).toString(), QStringLiteral("4\"2\\\n"));

    // Both certificate codes share one placeholder.
    const QList<std::pair<QString, QString>> placeholders { { PictureAddress::kIcon, QStringLiteral("pot01.png") },
        { PictureAddress::kCardFront, QStringLiteral("pot05.png") },
        { PictureAddress::kCardBack, QStringLiteral("pot06.png") },
        { PictureAddress::kFirstCertificate, QStringLiteral("pot11.png") },
        { PictureAddress::kSecondCertificate, QStringLiteral("pot11.png") } };
    for (const auto& [code, name] : placeholders)
        EXPECT_EQ(PictureAddress::placeholderName(code), name);

    // The user id is percent-encoded, so "4 2&picCode=x/" stays one userId value and cannot add a
    // second picCode.
    AppSettings::instance().servletRoot = QStringLiteral("http://pics/servlet/");
    EXPECT_EQ(PictureAddress::url(QStringLiteral("1234"), PictureAddress::kCardFront),
        QStringLiteral("http://pics/servlet/DownPicServet?userId=1234&picCode=sfzz"));
    EXPECT_EQ(PictureAddress::url(QStringLiteral("4 2&picCode=x/"), PictureAddress::kIcon),
        QStringLiteral("http://pics/servlet/DownPicServet?userId=4%202%26picCode%3Dx%2F&picCode=icon"));
}

// For each code and prefix, one pick on a fresh screen must post exactly one record with the right
// fields and photo, toast the reply and leave the device unchanged.
TEST_F(PhotoUploadTest, EachPictureCodeSendsItsExactRecordAndShowsTheReply)
{
    UsersTool::sharedUsersTool().addUser(user("42"));
    server->setJson(QStringLiteral("upLoadImg.json"), kOk);
    const QList<std::pair<QString, QString>> codes {
        { QStringLiteral("icon"), QString() },
        { QStringLiteral("sfzz"), QStringLiteral("sfzz") },
        { QStringLiteral("sfzf"), QStringLiteral("sfzf") },
        { QStringLiteral("ggzs"), QString() },
        { QStringLiteral("jszs"), QString() },
    };
    for (const auto& [code, prefix] : codes) {
        SCOPED_TRACE(code.toStdString());
        // Each row runs a second later than the one before, so it gets its own timestamp.
        advance(1000);
        ToastCenter::instance().clearHistory();
        server->clearLog();
        auto* screen = new QWidget(&window);
        screen->show();
        auto* button = new QPushButton(screen);
        auto* upload = new PhotoUpload(screen);
        upload->addButton(button, code, prefix);
        pickAndConfirm(button);
        EXPECT_EQ(ImageLoader::buttonImage(button), picked);
        ASSERT_TRUE(waitUntil([] { return !ToastCenter::instance().history().isEmpty(); }));

        const RecordedRequest sent = server->last(QStringLiteral("upLoadImg.json"));
        EXPECT_EQ(sent.method, QByteArray("POST"));
        // The record travels in the POST body and the query string stays empty.
        EXPECT_TRUE(sent.rawQuery.isEmpty());
        // The record's fields in their order, the photo as one line of Base64.
        const QString body = QString::fromUtf8(sent.body);
        // The expected file name is prefix, user id, seconds and .jpg; the icon, ggzs and jszs
        // rows have no prefix.
        const QString head = QStringLiteral(R"({"fileName":"%1","userId":"42","fileContent":")")
                                 .arg(prefix + QStringLiteral("42") + seconds() + QStringLiteral(".jpg"));
        const QString tail = QStringLiteral(R"(","type":"%1","fileType":"jpg"})").arg(code);
        ASSERT_TRUE(body.startsWith(head)) << body.left(120).toStdString();
        ASSERT_TRUE(body.endsWith(tail)) << body.right(60).toStdString();
        const QString content = body.mid(head.size(), body.size() - head.size() - tail.size());
        expectUploadedPhoto(content);
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("上传成功") });
        // Only the avatar variant keeps anything on the device.
        EXPECT_TRUE(documents().isEmpty());
        // attName stays absent: only the avatar variant records a name.
        EXPECT_TRUE(UsersTool::sharedUsersTool().getUser()->attName.isAbsent());
        delete screen;
    }
}

// Alert button 0 cancels: the picture still shows on the button and in image(), yet even after a
// second no request reaches the server.
TEST_F(PhotoUploadTest, CancelKeepsThePickedPictureAndSendsNothing)
{
    UsersTool::sharedUsersTool().addUser(user("42"));
    auto* button = new QPushButton(&window);
    PhotoUpload upload(&window);
    upload.addButton(button, PictureAddress::kIcon);
    pickAndConfirm(button, 0);
    advance(1000);
    EXPECT_EQ(ImageLoader::buttonImage(button), picked);
    EXPECT_EQ(upload.image(), picked);
    EXPECT_TRUE(server->requests().isEmpty());
}

// The avatar variant writes the JPEG into the documents folder under the uploaded name and sets
// attName on the current user, but a user that is not remembered never creates the archive file.
TEST_F(PhotoUploadTest, AvatarSuccessKeepsTheFileAndNameWithoutRememberingAForgottenUser)
{
    server->setJson(QStringLiteral("upLoadImg.json"), kOk);
    auto* button = new QPushButton(&window);
    PhotoUpload upload(&window);
    const QString stored = uploadAvatar(button, upload);

    const QString name = QStringLiteral("42") + seconds() + QStringLiteral(".jpg");
    EXPECT_EQ(stored, name);
    EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->attName, name);
    EXPECT_FALSE(QFile::exists(UsersTool::archivePath()));
    EXPECT_EQ(documents(), QStringList { name });
    const QImage kept(Storage::documentsDirectory() + QLatin1Char('/') + name, "JPEG");
    EXPECT_EQ(kept.size(), picked.size());
    EXPECT_EQ(ImageLoader::buttonImage(button), picked);
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("上传成功") });
}

// A 307 redirect keeps the POST and its body, so the moved endpoint receives the same record and
// its reply is the one toasted.
TEST_F(PhotoUploadTest, AnUploadThroughARedirectShowsTheReplyAtItsEnd)
{
    server->setReply(QStringLiteral("upLoadImg.json"),
        CannedReply::redirect("/webservice/nonsec_rest/ztAppService/upLoadImgMoved.json", 307));
    server->setJson(QStringLiteral("upLoadImgMoved.json"), kOk);
    auto* button = new QPushButton(&window);
    PhotoUpload upload(&window);
    const QString stored = uploadAvatar(button, upload);

    EXPECT_EQ(stored, QStringLiteral("42") + seconds() + QStringLiteral(".jpg"));
    EXPECT_EQ(
        server->last(QStringLiteral("upLoadImgMoved.json")).body, server->last(QStringLiteral("upLoadImg.json")).body);
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("上传成功") });
}

// The avatar upload is dropped and ends with the network toast. A later card upload on another
// screen succeeds, and its reply must not be taken as the avatar's: no avatarStored, no attName
// and no file.
TEST_F(PhotoUploadTest, AFailedAvatarUploadIgnoresAnotherScreensLaterReply)
{
    UsersTool::sharedUsersTool().addUser(user("42"));
    CannedReply dropped;
    dropped.drop = true;
    server->setReply(QStringLiteral("upLoadImg.json"), dropped);

    auto* avatarScreen = new QWidget(&window);
    avatarScreen->show();
    auto* iconBtn = new QPushButton(avatarScreen);
    PhotoUpload avatar(avatarScreen);
    avatar.setAvatar(true);
    avatar.addButton(iconBtn, PictureAddress::kIcon);
    int avatarStored = 0;
    QObject::connect(&avatar, &PhotoUpload::avatarStored, [&] { ++avatarStored; });
    pickAndConfirm(iconBtn);
    ASSERT_TRUE(waitUntil([&] { return !avatar.isUploading(); }));
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("亲,网络不给力哦！") });
    advance(1000);

    ToastCenter::instance().clearHistory();
    server->setJson(QStringLiteral("upLoadImg.json"), kOk);
    auto* cardScreen = new QWidget(&window);
    cardScreen->show();
    auto* front = new QPushButton(cardScreen);
    PhotoUpload card(cardScreen);
    card.addButton(front, PictureAddress::kCardFront, QStringLiteral("sfzz"));
    bool cardDone = false;
    QObject::connect(&card, &PhotoUpload::uploadFinished, [&] { cardDone = true; });
    pickAndConfirm(front);
    ASSERT_TRUE(waitUntil([&] { return cardDone; }));

    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("上传成功") });
    EXPECT_EQ(avatarStored, 0);
    EXPECT_TRUE(UsersTool::sharedUsersTool().getUser()->attName.isAbsent());
    EXPECT_TRUE(UsersTool::sharedUsersTool().currentUserModel()->attName.isAbsent());
    EXPECT_TRUE(documents().isEmpty());
}

// hold keeps the first request unanswered. While it is in flight the second PhotoUpload refuses to
// send and toasts the network message; releasing the hold lets the first finish, with one request
// counted.
TEST_F(PhotoUploadTest, ASecondUploadWhileOneIsInFlightIsNotSent)
{
    UsersTool::sharedUsersTool().addUser(user("42"));
    server->hold(QStringLiteral("upLoadImg.json"));
    server->setJson(QStringLiteral("upLoadImg.json"), kOk);
    auto* first = new QPushButton(&window);
    auto* second = new QPushButton(&window);
    PhotoUpload a(&window);
    PhotoUpload b(&window);
    a.addButton(first, PictureAddress::kFirstCertificate);
    b.addButton(second, PictureAddress::kSecondCertificate);
    pickAndConfirm(first);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    pickAndConfirm(second);
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("亲,网络不给力哦") });
    EXPECT_FALSE(b.isUploading());

    bool aDone = false;
    QObject::connect(&a, &PhotoUpload::uploadFinished, [&] { aDone = true; });
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return aDone; }));
    EXPECT_EQ(server->count(QStringLiteral("upLoadImg.json")), 1);
    EXPECT_EQ(ToastCenter::instance().history().last(), QStringLiteral("上传成功"));
}

TEST_F(PhotoUploadTest, AnAvatarForAUserIdThatCouldLeaveTheFolderIsNotKept)
{
    // avatarPath gives no path for an id with a parent step, a slash, or no text, and does give
    // one for a plain id.
    for (const char* id : { "../42", "a/b", "" }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(PhotoUpload::avatarPath(QString::fromUtf8(id), QStringLiteral("x.jpg")).has_value());
    }
    EXPECT_TRUE(PhotoUpload::avatarPath(QStringLiteral("42"), QStringLiteral("421.jpg")).has_value());

    // With such an id the upload still sends the id unchanged, but no .jpg is written to the
    // documents folder or under Storage::root(), and attName stays absent.
    UsersTool::sharedUsersTool().addUser(user("../../evil"));
    server->setJson(QStringLiteral("upLoadImg.json"), kOk);
    auto* button = new QPushButton(&window);
    PhotoUpload upload(&window);
    upload.setAvatar(true);
    upload.addButton(button, PictureAddress::kIcon);
    bool done = false;
    QObject::connect(&upload, &PhotoUpload::uploadFinished, [&] { done = true; });
    pickAndConfirm(button);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const QJsonObject sent = QJsonDocument::fromJson(server->last(QStringLiteral("upLoadImg.json")).body).object();
    EXPECT_EQ(sent.value(QStringLiteral("userId")).toString(), QStringLiteral("../../evil"));
    EXPECT_TRUE(documents().isEmpty());
    EXPECT_TRUE(QDir(Storage::root()).entryList({ QStringLiteral("*.jpg") }, QDir::Files).isEmpty());
    EXPECT_TRUE(UsersTool::sharedUsersTool().getUser()->attName.isAbsent());
}
