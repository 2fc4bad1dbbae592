/*
 * Exercises the ImageLoader singleton against the test server's canned replies for the
 * DownPicServet address. Each test sets a reply, calls showOnButton, showOnLabel, fetch or load,
 * spins with waitUntil until a handler or widget changes, then checks the decoded image and the
 * server's request log. Direct fetch and cached load are told apart by request counts and by the
 * disk copy at diskCachePath. Misses (refusals, oversize or undecodable bodies) are expected to be
 * answered at once afterwards with no new request, while dropped or cut-off transfers are asked
 * again.
 */
#include "platform/ImageLoader.h"
#include "platform/Storage.h"
#include "tests/platform/FormatProbe.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

namespace
{

// Labels every body as image/png, even HTML or error text, so the tests show that the content type
// alone does not make a body a picture; status defaults to 200.
CannedReply picture(const QByteArray& bytes, int status = 200)
{
    CannedReply reply;
    reply.status = status;
    reply.body = bytes;
    reply.contentType = "image/png";
    return reply;
}
} // namespace

class ImageLoaderTest : public AppTest
{
protected:
    // The loader is one instance for the whole run, so its memory cache is emptied before each
    // test to keep earlier pictures from answering this one.
    void SetUp() override
    {
        AppTest::SetUp();
        ImageLoader::instance().clearMemoryCache();
    }
    // Only picCode varies here; userId stays 7, so two codes give two distinct addresses and one
    // code always gives the same one.
    QString address(const QString& code) const
    {
        return server->servletRoot() + QStringLiteral("DownPicServet?userId=7&picCode=") + code;
    }
};

TEST_F(ImageLoaderTest, ButtonShowsThePlaceholderUntilAPictureArrivesAndKeepsItOtherwise)
{
    // Compared by whole-image equality, so any change to the widget's image shows the picture
    // replaced it.
    QImage placeholder(4, 4, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    struct Case {
        const char* name;
        CannedReply reply;
        bool arrives;
    };
    // Only the first case is a 200 with decodable bytes; the HTML body, the 500 and the dropped
    // connection must all leave the placeholder in place.
    const QList<Case> cases {
        { "picture", picture(pngBytes(Qt::green)), true },
        { "not a picture", picture("<html>error</html>"), false },
        { "server error", picture(pngBytes(Qt::green), 500), false },
        { "dropped",
            [] {
                CannedReply r;
                r.drop = true;
                return r;
            }(),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's miss is remembered for the session.
        ImageLoader::instance().clearMemoryCache();
        server->setReply(QStringLiteral("DownPicServet"), c.reply);
        server->clearLog();
        QPushButton button;
        // The placeholder is set before any reply, which the next check confirms with the server
        // not yet answered.
        ImageLoader::instance().showOnButton(&button, address(QStringLiteral("icon")), placeholder, false);
        EXPECT_EQ(ImageLoader::buttonImage(&button), placeholder);
        // Waiting for the request to reach the server first means the later fetch for the same
        // address is asked while the button's request has already been made.
        ASSERT_TRUE(waitUntil([&] { return server->count(QStringLiteral("DownPicServet")) >= 1; }));
        if (c.arrives) {
            ASSERT_TRUE(waitUntil([&] { return ImageLoader::buttonImage(&button) != placeholder; }));
            EXPECT_EQ(ImageLoader::buttonImage(&button).pixelColor(1, 1), QColor(Qt::green));
        } else {
            // Let the reply land and be decoded; the placeholder stays.
            bool done = false;
            // Its handler is used only as a signal that the address has been answered, so after it
            // the button's own outcome is settled and can be checked.
            ImageLoader::instance().fetch(
                address(QStringLiteral("icon")), nullptr, [&](const QImage&) { done = true; });
            ASSERT_TRUE(waitUntil([&] { return done; }));
            EXPECT_EQ(ImageLoader::buttonImage(&button), placeholder);
        }
        // A plain GET: none of the service headers.
        const RecordedRequest request = server->last(QStringLiteral("DownPicServet"));
        EXPECT_FALSE(request.hasHeader("user_id"));
        EXPECT_FALSE(request.hasHeader("app_key"));
        EXPECT_EQ(request.queryValue(QStringLiteral("picCode")), QStringLiteral("icon"));
    }
}

TEST_F(ImageLoaderTest, DirectFetchReadsEveryTimeWhileCachedLoadsKeepMemoryAndDiskCopies)
{
    server->setReply(QStringLiteral("DownPicServet"), picture(pngBytes(Qt::blue)));
    const QString url = address(QStringLiteral("icon"));
    // Runs either a cached load or a direct fetch for the same address and waits for its handler,
    // returning a null image on failure.
    auto fetchOnce = [&](bool cached) {
        QImage got;
        bool done = false;
        auto handler = [&](const QImage& image) {
            got = image;
            done = true;
        };
        if (cached)
            ImageLoader::instance().load(url, nullptr, handler);
        else
            ImageLoader::instance().fetch(url, nullptr, handler);
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return got;
    };
    EXPECT_FALSE(fetchOnce(false).isNull());
    EXPECT_FALSE(fetchOnce(false).isNull());
    EXPECT_EQ(server->count(QStringLiteral("DownPicServet")), 2);
    // Two direct fetches made two requests and left no file at the disk cache path.
    EXPECT_FALSE(QFile::exists(ImageLoader::diskCachePath(url)));

    // The first cached load makes the third request and stores the picture; the second is answered
    // from memory, so the count stays at 3.
    EXPECT_EQ(fetchOnce(true).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(fetchOnce(true).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(server->count(QStringLiteral("DownPicServet")), 3);
    EXPECT_TRUE(QFile::exists(ImageLoader::diskCachePath(url)));
    EXPECT_TRUE(ImageLoader::diskCachePath(url).startsWith(Storage::root()));

    // A fresh memory cache still finds the disk copy.
    ImageLoader::instance().clearMemoryCache();
    // With memory cleared, the picture comes from the disk copy and the count stays at 3.
    EXPECT_EQ(fetchOnce(true).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(server->count(QStringLiteral("DownPicServet")), 3);
}

TEST_F(ImageLoaderTest, AHandlerWhoseContextIsGoneIsDropped)
{
    server->setReply(QStringLiteral("DownPicServet"), picture(pngBytes(Qt::red)));
    int calls = 0;
    // The context is deleted while the request is in flight; the handler tied to it must never run
    // even though the reply arrives.
    auto* context = new QObject;
    ImageLoader::instance().fetch(address(QStringLiteral("sfzz")), context, [&](const QImage&) { ++calls; });
    bool last = false;
    // Same address, so this waiter joins the first request; when it fires, the first handler would
    // have fired too.
    ImageLoader::instance().fetch(address(QStringLiteral("sfzz")), nullptr, [&](const QImage&) { last = true; });
    delete context;
    ASSERT_TRUE(waitUntil([&] { return last; }));
    EXPECT_EQ(calls, 0);
    // Two waiters for one address share one request.
    EXPECT_EQ(server->count(QStringLiteral("DownPicServet")), 1);
}

TEST_F(ImageLoaderTest, AMissIsRememberedForTheSessionLoggedOnceAndForgottenWhenAPictureIsPutThere)
{
    // Static because the message handler is a capture-less lambda and can only reach storage that
    // outlives it.
    static QStringList lines;
    lines.clear();
    // The miss is an info line, off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("zt.net.info=true"));
    // The returned handler is kept and restored after the loop so later tests log normally.
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
        if (msg.contains(QStringLiteral("picture")))
            lines << msg;
    });
    server->setReply(QStringLiteral("DownPicServet"), picture("not found", 404));
    const QString first = address(QStringLiteral("icon"));
    // Differs from first only in userId, so it is a separate address with its own miss.
    const QString second = server->servletRoot() + QStringLiteral("DownPicServet?userId=8&picCode=icon");
    QImage placeholder(4, 4, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    // Rows scrolling into view ask again and again, cached and direct.
    for (int round = 0; round < 3; ++round) {
        for (const QString& url : { first, second }) {
            int answers = 0;
            ImageLoader::instance().load(url, nullptr, [&](const QImage& image) {
                EXPECT_TRUE(image.isNull());
                ++answers;
            });
            ImageLoader::instance().fetch(url, nullptr, [&](const QImage& image) {
                EXPECT_TRUE(image.isNull());
                ++answers;
            });
            QLabel label;
            ImageLoader::instance().showOnLabel(&label, url, placeholder, true);
            ASSERT_TRUE(waitUntil([&] { return answers == 2; }));
            EXPECT_EQ(ImageLoader::labelImage(&label), placeholder);
        }
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // One request per address and way (the first round's direct and cached asks
    // were both in flight at once), none after the first answer.
    EXPECT_EQ(server->count(QStringLiteral("DownPicServet")), 4);
    const int asked = server->count(QStringLiteral("DownPicServet"));
    EXPECT_TRUE(ImageLoader::instance().isMiss(first));
    EXPECT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    // The single miss line must not contain the query string.
    EXPECT_FALSE(lines.value(0).contains(QStringLiteral("userId"))) << "queries stay out of the log";

    // An upload put a picture there: asked anew, and shown.
    server->setReply(QStringLiteral("DownPicServet"), picture(pngBytes(Qt::green)));
    // Clears the miss for first only; the next fetch makes exactly one new request.
    ImageLoader::instance().forget(first);
    QImage got;
    ImageLoader::instance().fetch(first, nullptr, [&](const QImage& image) { got = image; });
    ASSERT_TRUE(waitUntil([&] { return !got.isNull(); }));
    EXPECT_EQ(server->count(QStringLiteral("DownPicServet")), asked + 1);
    // The other address is still a miss.
    bool answered = false;
    ImageLoader::instance().fetch(second, nullptr, [&](const QImage&) { answered = true; });
    // Checked with no wait: a remembered miss runs the handler before fetch returns.
    EXPECT_TRUE(answered) << "a miss is answered at once";
    EXPECT_EQ(server->count(QStringLiteral("DownPicServet")), asked + 1);
}

// Only the server's own refusal is remembered as a miss: a transfer that
// broke, before its status or after it, is asked again at the next display.
TEST_F(ImageLoaderTest, ATransferThatBrokeIsNoMissThePictureShowsOnceTheServerIsBack)
{
    CannedReply dropped;
    dropped.drop = true;
    CannedReply cutOff = picture(pngBytes(Qt::red));
    // The 200 status and headers are sent, then the body stops after 10 bytes.
    cutOff.dropAfterBytes = 10;
    const struct {
        const char* name;
        CannedReply reply;
    } cases[] = { { "no answer", dropped }, { "cut off after its 200", cutOff } };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->setReply(QStringLiteral("DownPicServet"), c.reply);
        // ++n gives each case its own code, so a cached state from the previous case cannot answer
        // this one.
        const QString url = address(QStringLiteral("icon") + QString::number(++n));
        QImage placeholder(4, 4, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);
        bool answered = false;
        ImageLoader::instance().fetch(url, nullptr, [&](const QImage& image) {
            EXPECT_TRUE(image.isNull());
            answered = true;
        });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        // A broken transfer must not be recorded as a miss.
        EXPECT_FALSE(ImageLoader::instance().isMiss(url));

        // The server is back: the next screen to show the picture gets it.
        server->setReply(QStringLiteral("DownPicServet"), picture(pngBytes(Qt::green)));
        QLabel label;
        // Because no miss was recorded, this display makes a new request and gets the green
        // picture.
        ImageLoader::instance().showOnLabel(&label, url, placeholder, true);
        ASSERT_TRUE(waitUntil([&] { return ImageLoader::labelImage(&label) != placeholder; }));
        EXPECT_EQ(ImageLoader::labelImage(&label).pixelColor(0, 0), QColor(Qt::green));
    }
}

// A body the server will give again, one past the size cap or one that is no
// picture, is a miss like a refusal: the next display of the address is
// answered at once, with nothing more sent.
TEST_F(ImageLoaderTest, AnOversizeBodyOrOneThatIsNoPictureIsAskedOnlyOnce)
{
    const struct {
        const char* name;
        CannedReply reply;
    } cases[] = {
        { "past the size cap", picture(pngBytes(Qt::red) + QByteArray(ImageLoader::kMaxBytes, '\0')) },
        { "no picture", picture("<html><body>Service busy</body></html>") },
    };
    QImage placeholder(4, 4, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->setReply(QStringLiteral("DownPicServet"), c.reply);
        // Clearing the log per case makes a count of 1 mean one request over both displays.
        server->clearLog();
        const QString url = address(QStringLiteral("miss") + QString::number(++n));
        for (int display = 1; display <= 2; ++display) {
            SCOPED_TRACE(display);
            QLabel label;
            ImageLoader::instance().showOnLabel(&label, url, placeholder, true);
            bool answered = false;
            ImageLoader::instance().load(url, nullptr, [&](const QImage& image) {
                EXPECT_TRUE(image.isNull());
                answered = true;
            });
            // The longer timeout allows for the oversize body, which is larger than the cap, to be
            // sent.
            ASSERT_TRUE(waitUntil([&] { return answered; }, 30000));
            EXPECT_EQ(ImageLoader::labelImage(&label), placeholder);
            // On the second display the count stays at 1: the miss is answered without asking
            // again.
            EXPECT_EQ(server->count(QStringLiteral("DownPicServet")), 1);
        }
    }
}

TEST_F(ImageLoaderTest, APictureIsReadByTheFormatItsBytesNameWithoutAskingEveryFormatPlugin)
{
    // Renders an 8x8 red image into bytes of the given format through an in-memory buffer.
    const auto encoded = [](const char* format) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    // One red pixel.
    const QByteArray gif = QByteArray::fromHex("474946383961010001008000"
                                               "00ff0000000000"
                                               "2c000000000100010000"
                                               "0202440100"
                                               "3b");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool byContent;
    };
    // byContent is true only for PPM; the other formats must be read without the probe's
    // content-based check being asked.
    const QList<Case> cases {
        { "png", pngBytes(Qt::red), false },
        { "jpeg", encoded("JPEG"), false },
        { "gif", gif, false },
        { "bmp", encoded("BMP"), false },
        // No server sends these; still shown, found by their content.
        { "ppm", encoded("PPM"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageLoader::instance().clearMemoryCache();
        server->setReply(QStringLiteral("DownPicServet"), picture(c.bytes));
        // The probe's counter is taken before the fetch so only this case's content checks are
        // compared.
        const int asked = FormatProbe::askedByContent();
        QImage got;
        bool done = false;
        ImageLoader::instance().fetch(address(QStringLiteral("icon")), nullptr, [&](const QImage& image) {
            got = image;
            done = true;
        });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_FALSE(got.isNull());
        // Thresholds rather than exact red, since JPEG encoding is lossy.
        EXPECT_GT(got.pixelColor(0, 0).red(), 200);
        EXPECT_LT(got.pixelColor(0, 0).green(), 60);
        EXPECT_EQ(FormatProbe::askedByContent() > asked, c.byContent);
    }
}
