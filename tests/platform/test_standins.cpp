/*
 * Exercises the desktop adapters the app's platform layer uses: sound effects, the URL opener, the
 * push socket, the share sheet, NMEA location replay, termination signals and logging categories.
 * Each test drives the real class through its public calls, with the environment, PATH, XDG data
 * folders or a manual clock set up so the outcome is deterministic. ScopedEnv puts every
 * environment variable back as it was. The share sheet and toast center are singletons, so the
 * tests reset them before and after use.
 */
#include "platform/LocationClient.h"
#include "platform/Log.h"
#include "platform/PushSocket.h"
#include "platform/SharingClient.h"
#include "platform/SystemSound.h"
#include "platform/TerminationSignals.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    // Records whether the variable existed and its old value before overwriting it, so the
    // destructor can tell an unset variable from one set to an empty value.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // An unset variable is unset again rather than left as an empty string, so the environment
        // ends exactly as the scope found it.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(SystemSoundTest, OneEffectPerExactFileNameAndSilenceForMissingFiles)
{
    EffectSystemSound player;
    // Effects are cached by exact file name: the second play of the same name reuses the first
    // effect, which is why the count stays 1.
    EXPECT_TRUE(player.play(QStringLiteral("zentrel.wav")));
    EXPECT_TRUE(player.play(QStringLiteral("zentrel.wav")));
    EXPECT_EQ(player.effectCount(), 1);
    // Case changes, a missing extension, an empty name, a relative path and an unknown name all
    // fail without creating an effect; the count after the loop proves none was added.
    for (const char* name : { "ZENTREL.wav", "zentrel", "zentrel.WAV", "", "../sounds/zentrel.wav", "叮当9.wav" })
        EXPECT_FALSE(player.play(QString::fromUtf8(name))) << name;
    EXPECT_EQ(player.effectCount(), 1);
}

TEST(UrlOpenerTest, OpensTheRawTextAndRefusesMalformedLinks)
{
    DesktopUrlOpener opener;
    QList<QPair<QString, QStringList>> launched;
    // The launcher is replaced so nothing is started; the test only records what program and
    // arguments would run, and never calls the completion callback.
    opener.setLauncher([&launched](const QString& program, const QStringList& arguments, DesktopUrlOpener::Done) {
        launched.append({ program, arguments });
    });
    // Base64 with "+", "&" (for "/") and "=" and a mixed-case "host".
    const QString handOver = QStringLiteral("lb.ob.app://Ab+Cd&eF0=");
    // The hand-over link must reach xdg-open unchanged as one argument, with its "+", "&", "=" and
    // letter case intact.
    EXPECT_TRUE(opener.openURL(handOver));
    EXPECT_TRUE(opener.openURL(QStringLiteral("tel:13800138000")));
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0].first, QStringLiteral("xdg-open"));
    EXPECT_EQ(launched[0].second, QStringList { handOver });

    // Each malformed link is refused before the launcher is reached: a leading "-" that could read
    // as an option, whitespace, a scheme starting with a digit, an embedded newline, an empty
    // scheme or a non-ASCII scheme. The launch count stays at 2.
    for (const char* bad : { "", "-e://x", "--help", "lb ob://x", "1ab://x", "lb.ob.app://x\ny", "://x", "链接://x" })
        EXPECT_FALSE(opener.openURL(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(launched.size(), 2);
}

TEST(UrlOpenerTest, CanOpenTheWorkSideSchemeOnlyWithAnInstalledHandler)
{
    QTemporaryDir home;
    QTemporaryDir shared;
    // Both XDG data locations point at empty temporary folders, so the only scheme handlers
    // visible are the ones the test writes.
    ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(home.path()));
    ScopedEnv dataDirs("XDG_DATA_DIRS", QFile::encodeName(shared.path()));
    DesktopUrlOpener opener;
    // https and tel count as openable with no handler file, while the custom scheme needs one.
    EXPECT_TRUE(opener.canOpenURL(QStringLiteral("https://example.org/store")));
    EXPECT_TRUE(opener.canOpenURL(QStringLiteral("tel:10086")));
    EXPECT_FALSE(opener.canOpenURL(QStringLiteral("lb.ob.app:")));

    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("applications"))));
    QFile entry(home.filePath(QStringLiteral("applications/work-side.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // A desktop entry listing x-scheme-handler/lb.ob.app makes that scheme openable. It is matched
    // case-insensitively and as a whole scheme, so "lb.ob" still fails.
    entry.write(
        "[Desktop Entry]\nType=Application\nExec=work-side %u\nMimeType=text/plain;x-scheme-handler/lb.ob.app;\n");
    entry.close();
    EXPECT_TRUE(opener.canOpenURL(QStringLiteral("lb.ob.app:")));
    EXPECT_TRUE(opener.canOpenURL(QStringLiteral("LB.OB.APP://xyz")));
    EXPECT_FALSE(opener.canOpenURL(QStringLiteral("lb.ob:")));
}

// Every kind of link the app hands to the desktop, when nothing there can open
// it: no xdg-open at all (Debian's xdg-utils missing), or an xdg-open that
// finds no program for it. The real launcher runs; only PATH is the test's.
// A failure soon after the tap is told in a toast, one on a loaded machine
// too; one that comes later (an xdg-open that ran the browser itself and
// reports when it ends) only in the log, whatever the wall clock did
// meanwhile. Either way the log names the scheme alone.
TEST(UrlOpenerTest, ALinkNothingCanOpenEndsInAWarningAndSoonAfterTheTapInAToast)
{
    // The host, path and phone number in these links must never appear in the log, which names
    // only the scheme.
    const QStringList links { QStringLiteral("http://127.0.0.1:18080/store/work-side"),
        QStringLiteral("http://www.example.org/study?id=302"), QStringLiteral("tel:13911112222") };
    struct Case {
        const char* what;
        const char* xdgOpen; // the script's body; null: none on PATH
        int endsAtMs; // > 0: the script ends only once the clock has moved this far
        qint64 wallStepMs; // the wall clock set meanwhile
        bool warns;
        bool toasts;
    };
    // This script blocks reading one line from the fifo "$0.go" beside it and then exits 1, so its
    // failure arrives only when the test writes to the pipe.
    const char* const late = "read line <\"$0.go\"\nexit 1\n";
    const int window = DesktopUrlOpener::kToastWindowMs;
    const qint64 hour = 3600 * 1000;
    // Cases that end at 1200 ms are expected to toast, and ones ending at window + 1 are not,
    // whether the wall clock was stepped forward or back by an hour.
    for (const Case& c : {
             Case { "no xdg-open", nullptr, 0, 0, true, true },
             Case { "no program for the link", "exit 3\n", 0, 0, true, true },
             Case { "no program, found slowly on a loaded machine", late, 1200, 0, true, true },
             Case { "fails after the window", late, window + 1, 0, true, false },
             Case { "the wall clock put forward, fails slowly", late, 1200, hour, true, true },
             Case { "the wall clock put back, fails after the window", late, window + 1, -hour, true, false },
             Case { "a program opens it", "exit 0\n", 0, 0, false, false },
         }) {
        SCOPED_TRACE(c.what);
        // With a manual clock, the time that counts against the toast window is only what advance
        // adds, not how long the scripts really take.
        ScopedManualClock clock;
        QTemporaryDir bin;
        ASSERT_TRUE(bin.isValid());
        if (c.xdgOpen) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // Each run appends its argument to xdg-open.args, which is compared with the links
            // once all have ended.
            script.write(QByteArray("#!/bin/sh\nprintf '%s\\n' \"$1\" >>\"$0.args\"\n") + c.xdgOpen);
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The late script waits for a line on this pipe. Held open by the
        // test for reading and writing, it never blocks either side, and
        // closing it ends a script still waiting.
        int go = -1;
        if (c.endsAtMs > 0) {
            const QByteArray goPath = QFile::encodeName(bin.filePath(QStringLiteral("xdg-open.go")));
            ASSERT_EQ(::mkfifo(goPath.constData(), 0600), 0);
            // O_CLOEXEC keeps the write end out of the launched scripts, so closing it here really
            // leaves them at end of file.
            go = ::open(goPath.constData(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(go, 0);
        }
        // PATH holds only the temporary folder, so in the first case no xdg-open exists at all;
        // the script's shebang is an absolute path and does not depend on PATH.
        ScopedEnv path("PATH", QFile::encodeName(bin.path()));
        ToastCenter::instance().clearHistory();
        // The handler is a capture-less lambda, as qInstallMessageHandler needs a plain function
        // pointer, so it can reach the list only through static storage.
        static QStringList warnings;
        warnings.clear();
        const auto previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                  if (type == QtWarningMsg)
                      warnings << text;
              });
        DesktopUrlOpener opener;
        int ended = 0;
        // Wraps the real launch and counts each completion, so the test can wait for all three
        // links to report, whether they failed or succeeded.
        opener.setLauncher([&ended](const QString& program, const QStringList& arguments, DesktopUrlOpener::Done done) {
            DesktopUrlOpener::launch(program, arguments, [&ended, done](const QString& failure) {
                ++ended;
                done(failure);
            });
        });
        for (const QString& link : links)
            EXPECT_EQ(opener.openURL(link), c.xdgOpen != nullptr) << link.toStdString();
        if (c.endsAtMs > 0) {
            // Until the pipe is written, no late script has ended, so nothing has been reported
            // yet.
            EXPECT_EQ(ended, 0);
            // The wall clock is stepped before the monotonic clock advances; the expected toasts
            // show that only the advance decides the window.
            clock.clock.stepWallClock(c.wallStepMs);
            clock.clock.advance(c.endsAtMs);
            // One newline per link, since each of the three scripts reads exactly one line.
            const QByteArray lines(links.size(), '\n');
            EXPECT_EQ(::write(go, lines.constData(), size_t(lines.size())), lines.size());
        }
        // This waits in real time, up to 30 s, for every launch to report.
        const bool allEnded = waitUntil([&] { return ended == int(links.size()); }, 30000);
        // Closing the pipe before asserting ends any script still waiting, even when the wait
        // failed.
        if (go >= 0)
            ::close(go);
        // The previous handler is restored before any assertion can return early from the test.
        qInstallMessageHandler(previous);
        ASSERT_TRUE(allEnded);

        // Either one cannot-open toast per link, or none at all.
        EXPECT_EQ(ToastCenter::instance().history(),
            c.toasts ? QStringList(links.size(), UrlOpener::kCannotOpenToast) : QStringList {});
        const QString logged = warnings.join('\n');
        EXPECT_EQ(warnings.size(), c.warns ? links.size() : 0) << logged.toStdString();
        if (c.warns) {
            // Both http links share the first line, and the tel link gives the second.
            for (const char* line : { "nothing could open the http link: xdg-open", "nothing could open the tel link" })
                EXPECT_TRUE(logged.contains(QLatin1String(line))) << logged.toStdString();
        }
        for (const char* part : { "127.0.0.1", "study", "13911112222" })
            EXPECT_FALSE(logged.contains(QLatin1String(part))) << logged.toStdString();
        if (c.xdgOpen) {
            QFile args(bin.filePath(QStringLiteral("xdg-open.args")));
            ASSERT_TRUE(args.open(QIODevice::ReadOnly));
            // The three scripts run at the same time and may append in any order, so both lists
            // are sorted before comparing.
            QStringList received = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            received.sort();
            QStringList sorted = links;
            sorted.sort();
            EXPECT_EQ(received, sorted);
        }
    }
    // Leaves the shared toast history empty for later tests.
    ToastCenter::instance().clearHistory();
}

TEST(PushSocketTest, DeliversOneJsonObjectPerConnectionAndAnswers)
{
    SocketFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("push"));
    PushSocket socket;
    ASSERT_TRUE(socket.listen(name));
    QList<QVariantMap> received;
    QObject::connect(&socket, &PushSocket::notificationReceived,
        [&received](const QVariantMap& payload) { received.append(payload); });

    struct Case {
        const char* what;
        QByteArray message;
        bool closeAfterWrite;
        const char* answer; // null: the sender closed first
        bool delivered;
    };
    // A newline ends a message, and so does closing the connection, in which case no answer can be
    // read. Valid JSON that is not an object is answered "error", and so is a message longer than
    // kMaxMessageBytes: its filler alone is that long, before the braces and key are added.
    const Case cases[] = {
        { "an object and a newline",
            R"({"aps":{"alert":"x"}})"
            "\n",
            false, "ok", true },
        { "an object ended by closing", R"({"n":1})", true, nullptr, true },
        { "not JSON", "hello\n", false, "error", false },
        { "an array", "[1,2]\n", false, "error", false },
        { "too long", "{\"a\":\"" + QByteArray(PushSocket::kMaxMessageBytes, 'x') + "\"}\n", false, "error", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        QLocalSocket client;
        QByteArray answer;
        QObject::connect(&client, &QLocalSocket::readyRead, [&] { answer += client.readAll(); });
        client.connectToServer(name);
        client.write(c.message);
        if (c.closeAfterWrite) {
            client.disconnectFromServer();
            // No answer can arrive on a closed connection, so the test waits for the delivery
            // itself.
            ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return answer.endsWith('\n'); }));
            EXPECT_EQ(answer.trimmed(), QByteArray(c.answer));
            // Gives the socket one more event pass before counting, so a delivery that arrived
            // after the answer would still be seen.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(received.size(), c.delivered ? 1 : 0);
    }

    // A second app cannot take the name of a live one.
    PushSocket other;
    // A second listener on a live name fails, and the first keeps listening.
    EXPECT_FALSE(other.listen(name));
    EXPECT_TRUE(socket.isListening());
}

TEST(PushSocketTest, TakesOverTheNameLeftByACrashedRun)
{
    SocketFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("push"));
    // An empty file at the socket path, like one a crashed run could leave, must not stop listen
    // from succeeding.
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    PushSocket socket;
    EXPECT_TRUE(socket.listen(name));
}

namespace
{
// Sends one push to `name` and waits for the answer: whether it was "ok".
bool pushTo(const QString& name, int n)
{
    QLocalSocket client;
    QByteArray answer;
    QObject::connect(&client, &QLocalSocket::readyRead, [&] { answer += client.readAll(); });
    client.connectToServer(name);
    client.write(QByteArray(R"({"n":)") + QByteArray::number(n) + "}\n");
    // Returns false if no full answer line arrives within waitUntil's timeout, or if the answer is
    // anything but "ok".
    return waitUntil([&] { return answer.endsWith('\n'); }) && answer.trimmed() == "ok";
}
} // namespace

TEST(PushSocketTest, SurvivesAThousandIdleConnectionsAndListensAgainWhenStopped)
{
    // A manual clock, so idle closing and the listening watch move only when the test advances
    // time.
    ScopedManualClock clock;
    SocketFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("push"));
    PushSocket socket;
    ASSERT_TRUE(socket.listen(name));
    QList<QVariantMap> received;
    QObject::connect(&socket, &PushSocket::notificationReceived,
        [&received](const QVariantMap& payload) { received.append(payload); });
    const auto push = [&](int n) { return pushTo(name, n); };

    // 1,000 connections that never send anything, one after another: the
    // app holds at most its cap of them, each new one closing the oldest.
    std::list<QLocalSocket> clients;
    int closed = 0;
    for (int i = 0; i < 1000; ++i) {
        QLocalSocket& client = clients.emplace_back();
        QObject::connect(&client, &QLocalSocket::disconnected, [&closed] { ++closed; });
        client.connectToServer(name);
        const int cap = PushSocket::kMaxConnections;
        // With a cap of C, the first C connections are all held; after that each new one closes
        // the oldest. For example, with C = 16, the 20th connection (i = 19) means 20 - 16 = 4
        // have been closed.
        ASSERT_TRUE(waitUntil([&] { return i < cap ? socket.openConnections() == i + 1 : closed == i + 1 - cap; }));
        ASSERT_LE(socket.openConnections(), cap);
        // The closed ones give their descriptors back.
        clients.remove_if([](const QLocalSocket& c) { return c.state() == QLocalSocket::UnconnectedState; });
    }
    EXPECT_EQ(closed, 1000 - PushSocket::kMaxConnections);
    EXPECT_EQ(socket.openConnections(), PushSocket::kMaxConnections);
    EXPECT_EQ(int(clients.size()), PushSocket::kMaxConnections) << "the newest are the ones kept";

    // A real push gets in at once.
    ASSERT_TRUE(push(1));
    ASSERT_EQ(received.size(), 1);
    // The push's own connection also counts against the cap, so one more idle connection is
    // closed.
    EXPECT_EQ(closed, 1000 - PushSocket::kMaxConnections + 1);

    // After a few seconds the idle ones are closed, and a push goes through.
    ASSERT_TRUE(waitUntil([&] {
        // Each pass moves time by the idle limit until every idle connection has been closed and
        // deleted.
        clock.clock.advance(PushSocket::kIdleCloseMs);
        // (Deletions queued outside any event loop wait for this.)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return socket.openConnections() == 0;
    }));
    EXPECT_TRUE(socket.isListening());
    ASSERT_TRUE(push(2));
    ASSERT_EQ(received.size(), 2);

    // The server closes itself (as it does when descriptors run out): the
    // app notices, says so in the log and listens again.
    static QStringList lines;
    lines.clear();
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { lines << message; });
    // Closing the inner server directly removes the socket file. After kWatchMs the socket
    // notices, logs "stopped listening" and listens again on the same name.
    socket.findChild<QLocalServer*>()->close();
    ASSERT_FALSE(QFile::exists(name));
    clock.clock.advance(PushSocket::kWatchMs);
    // Restored before the checks, so a failing expectation cannot leave the capture handler
    // installed.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(socket.isListening());
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("stopped listening"))) << lines.join('\n').toStdString();
    ASSERT_TRUE(push(3));
    EXPECT_EQ(received.size(), 3);
}

TEST(PushSocketTest, PushesGetPastConnectionsAnotherProcessKeepsRenewing)
{
    ScopedManualClock clock;
    SocketFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("push"));
    PushSocket socket;
    ASSERT_TRUE(socket.listen(name));
    int received = 0;
    QObject::connect(&socket, &PushSocket::notificationReceived, [&received](const QVariantMap&) { ++received; });

    // More idle connections than the cap, opened anew every 2.5 s (before
    // the idle ones would be closed), with a real push in every round.
    std::list<QLocalSocket> held;
    // Each round replaces the whole batch of more than cap connections before the idle ones would
    // be closed: 15 rounds × 2500 ms. A push must still get through every time.
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        // Destroying the previous round's sockets closes their connections.
        held.clear();
        for (int i = 0; i < PushSocket::kMaxConnections + 8; ++i)
            held.emplace_back().connectToServer(name);
        // The push is sent only after every idle connection has connected or failed, so it is the
        // newest one when it arrives.
        ASSERT_TRUE(waitUntil([&] {
            return std::all_of(held.begin(), held.end(),
                [](const QLocalSocket& c) { return c.state() != QLocalSocket::ConnectingState; });
        }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(pushTo(name, round));
        EXPECT_EQ(received, round + 1);
        clock.clock.advance(2500);
    }
}

TEST(SharingClientTest, ShareSheetRecordsTheChosenServiceOrACancellation)
{
    SharingClient& client = SharingClient::sharedClient();
    // The client is a shared singleton, so its registrations and recorded shares are cleared
    // before and after use.
    client.reset();
    client.registerApp(QStringLiteral("0123456789ab"));
    client.connectWeChat(QStringLiteral("wx0123456789abcdef"));
    SharingClient::ShareContent content;
    content.content = QStringLiteral("邀请<b>你</b>");
    content.title = QStringLiteral("Zentrel网");

    QList<int> results;
    // A success is stored as 0 and a failure as its code; the cancel below yields -1.
    auto record = [&results](bool success, int code, const QString&) { results.append(success ? 0 : code); };
    QWidget* sheet = client.showShareActionSheet(nullptr, content, record);
    findWidget<QPushButton>(sheet, QStringLiteral("share_weChat"))->click();
    QCoreApplication::processEvents();
    // Tapping a service records one share, carrying that service and the exact content.
    ASSERT_EQ(client.shares().size(), 1);
    EXPECT_EQ(client.shares()[0].service, SharingClient::Service::WeChat);
    EXPECT_EQ(client.shares()[0].content.content, content.content);

    sheet = client.showShareActionSheet(nullptr, content, record);
    // Cancelling reports failure code -1 and records no share.
    findWidget<QPushButton>(sheet, QStringLiteral("shareCancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(results, (QList<int> { 0, -1 }));
    EXPECT_EQ(client.shares().size(), 1);

    // Only a URL whose scheme is the registered app id is handled.
    EXPECT_TRUE(client.handleOpenURL(QStringLiteral("wx0123456789abcdef://oauth?code=1"), nullptr));
    EXPECT_FALSE(client.handleOpenURL(QStringLiteral("other://oauth"), nullptr));
    client.reset();
}

// On the phone the sheet rises inside the screen; here it is drawn inside the
// 320-point window, with every word of the text and the services' own names.
TEST(SharingClientTest, ShareSheetStaysInsideTheWindowWithTheWholeText)
{
    SharingClient& client = SharingClient::sharedClient();
    client.reset();
    client.registerApp(QStringLiteral("0123456789ab"));
    client.connectSinaWeibo(QStringLiteral("100000001"), QStringLiteral("s"), QStringLiteral("http://127.0.0.1/"));
    client.connectTencentWeibo(QStringLiteral("100000002"), QStringLiteral("s"), QStringLiteral("http://127.0.0.1/"));
    client.connectWeChat(QStringLiteral("wx0123456789abcdef"));
    QWidget window;
    window.resize(320, 568);
    // The screen fills the window; the sheet must be placed inside it as a child widget, not
    // opened as its own top-level window.
    auto* screen = new QWidget(&window);
    screen->setGeometry(window.rect());
    window.show();
    SharingClient::ShareContent content;
    content.title = QStringLiteral("Zentrel网");
    content.content
        = QStringLiteral("以我的一技之长，我已成功加盟“Zentrel网”了！加盟“Zentrel”将是我成为“高大上”的第一步，"
                         "你呢？要不也过来看看？到Zentrel网 http://127.0.0.1:1/ "
                         "加盟成为Zentrel吧！让我们一起成为“高大上");

    QWidget* sheet = client.showShareActionSheet(screen, content, {});
    QCoreApplication::processEvents();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isWindow());
    EXPECT_EQ(sheet->window(), &window);
    const QRect inWindow(QPoint(0, 0), window.size());
    // Every visible widget of the sheet must lie wholly inside the 320×568 window.
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QRect box(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inWindow.contains(box)) << w->objectName().toStdString();
    }
    auto* text = findWidget<QLabel>(sheet, QStringLiteral("shareText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), content.content);
    // The label must be at least as tall as its text needs at its current width; otherwise wrapped
    // lines are clipped.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the text is cut";

    QStringList titles;
    for (const char* key : { "share_sinaWeibo", "share_tencentWeibo", "share_weChat" }) {
        auto* button = findWidget<QPushButton>(sheet, QLatin1String(key));
        ASSERT_NE(button, nullptr);
        titles << button->text();
        // Each button is at least as wide as its title in its own font.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << key;
    }
    EXPECT_EQ(titles, (QStringList { QStringLiteral("新浪微博"), QStringLiteral("腾讯微博"), QStringLiteral("微信") }));

    // A tap on the dimmed part closes it as 取消 does.
    QPointer<QWidget> guard(sheet);
    // A press at (160, 10) in sheet coordinates lands on the dimmed area above the panel. The
    // sheet is then deleted on the deferred-delete pass, so the guard becomes null and nothing is
    // shared.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(160, 10), sheet->mapToGlobal(QPointF(160, 10)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &press);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(client.shares().isEmpty());
    client.reset();
}

TEST(LocationClientTest, ReplaysAnNmeaLog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("route.nmea"));
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // One RMC sentence with status A. Coordinates are in ddmm.mmmm: 3113.8000 N is 31 + 13.8/60 =
    // 31.23°, and 12128.2000 E is 121 + 28.2/60 = 121.47°.
    log.write("$GPRMC,090000.00,A,3113.8000,N,12128.2000,E,0.0,0.0,150126,,,A*54\r\n");
    log.close();
    // The location source replays this file instead of a live device.
    ScopedEnv nmea("ZT_NMEA_LOG", QFile::encodeName(path));
    ASSERT_TRUE(LocationClient::startManager(QStringLiteral("key")));
    LocationClient client;
    ASSERT_NE(client.source(), nullptr);
    QList<QGeoCoordinate> fixes;
    QObject::connect(
        &client, &LocationClient::didUpdateUserLocation, [&fixes](const QGeoCoordinate& c) { fixes.append(c); });
    client.startUserLocationService();
    ASSERT_TRUE(waitUntil([&] { return !fixes.isEmpty(); }));
    EXPECT_NEAR(fixes[0].latitude(), 31.23, 1e-9);
    EXPECT_NEAR(fixes[0].longitude(), 121.47, 1e-9);
}

TEST(TerminationSignalsTest, ASignalReachesTheEventLoopAndTheDefaultComesBack)
{
    QList<int> heard;
    // install returns true when the handlers are in place; the callback receives each signal
    // number.
    ASSERT_TRUE(TerminationSignals::install([&heard](int signal) { heard << signal; }));
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    // The callback has not run right after raise, so it is not called from signal context but
    // later, from the event loop.
    EXPECT_TRUE(heard.isEmpty()) << "not from inside the signal handler";
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 2; }));
    // Both signals arrive in the order they were raised.
    EXPECT_EQ(heard, (QList<int> { SIGTERM, SIGHUP }));
    TerminationSignals::uninstall();
    struct sigaction current = {};
    ::sigaction(SIGTERM, nullptr, &current);
    // After uninstall, SIGTERM has its default disposition again.
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// A plain start shows the app's warnings only; its info and debug lines wait
// for QT_LOGGING_RULES. Qt reads the rules when the application starts, so
// each case runs in a process of its own.
TEST(LogTest, InfoAndDebugLinesWaitForTheEnvironmentsRules)
{
    using testing::HasSubstr;
    using testing::Matcher;
    using testing::Not;
    // The threadsafe style re-runs the test binary for each death test, so each child process
    // starts Qt fresh and reads QT_LOGGING_RULES as set for that case.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Setting the variable to its current value changes nothing now; at the end of the test it is
    // restored, or unset again if it was never set.
    const ScopedEnv restore("QT_LOGGING_RULES", qgetenv("QT_LOGGING_RULES"));
    struct Case {
        const char* rules; // nullptr: none given
        bool info;
        bool debug;
    };
    // With no rules only warnings show; "zt.*.info=true" adds info lines; "zt.*=true" adds debug
    // lines too.
    for (const Case& c :
        { Case { nullptr, false, false }, Case { "zt.*.info=true", true, false }, Case { "zt.*=true", true, true } }) {
        SCOPED_TRACE(c.rules ? c.rules : "no rules");
        if (c.rules)
            qputenv("QT_LOGGING_RULES", c.rules);
        else
            qunsetenv("QT_LOGGING_RULES");
        // For each category the warning line must always appear, and the info and debug lines only
        // when that case enables them.
        std::vector<Matcher<const std::string&>> console;
        for (const char* category : { "zt.net", "zt.app", "zt.storage" }) {
            const auto line = [&](const char* level) { return std::string(category) + ": probe " + level; };
            console.push_back(HasSubstr(line("warning")));
            console.push_back(
                c.info ? HasSubstr(line("info")) : Matcher<const std::string&>(Not(HasSubstr(line("info")))));
            console.push_back(
                c.debug ? HasSubstr(line("debug")) : Matcher<const std::string&>(Not(HasSubstr(line("debug")))));
        }
        // The child writes all three levels for each category, flushes stderr and leaves through
        // _Exit(0), which skips destructors and exit handlers. Its stderr must then match every
        // matcher.
        EXPECT_EXIT(
            {
                for (const QLoggingCategory* category : { &lcNet(), &lcApp(), &lcStorage() }) {
                    qCWarning(*category) << "probe warning";
                    qCInfo(*category) << "probe info";
                    qCDebug(*category) << "probe debug";
                }
                std::fflush(stderr);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), testing::AllOfArray(console));
    }
}
