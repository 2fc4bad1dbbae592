// Fills the grab list with 1,000 and 10,000 rows and scrolls it, in a shown
// 320 x 568 window (offscreen unless a platform is given). For each size it
// prints, as medians of paired rounds on process CPU time:
// - fill: handing the parsed page-1 reply to the list, as the request
//   manager does, up to the end of the first paint, against parsing the same
//   reply into models, timed after one untimed parse as in bench_parse
//   (goal: at most 2x);
// - memory: heap held after filling and scrolling through every row, above
//   what the parsed models themselves hold (goal: under 20 MB);
// - scroll: one frame (scroll by a step, lay out, paint) at 10,000 rows
//   (goal: under 4 ms).
// Every request goes to this program's own fake server on a free loopback
// port, which also serves the 10,000-row list once through the request
// manager, as a user would get it.
//   bench_list [rounds]   (default 15)
#include "bench/BenchClock.h"
#include "bench/OrderListReply.h"
#include "foundation/model/GrabModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/ReplyParsers.h"
#include "orders/ZTGrabTableViewController.h"
#include "platform/ImageLoader.h"
#include "platform/NotificationCenter.h"
#include "platform/Storage.h"
#include "platform/TableView.h"
#include "tests/support/FakeServer.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <malloc.h>
#include <time.h>
#include <vector>

namespace
{
constexpr int kDefaultRounds = 15;
constexpr int kFramesPerRound = 200;
constexpr int kScrollStep = 23; // points per frame: a brisk flick at 60 frames a second
constexpr int kBuyers = 20; // distinct avatars among the rows
constexpr int kWaitMs = 30000; // for the fake server's side of a request
const QString kListOperation = QStringLiteral("queryOrder.json");

// Bytes the allocator has handed out (small blocks and mapped ones).
qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs the event loop until `done` holds; false after kWaitMs.
template <class F> bool waitFor(F done)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

[[noreturn]] void fail(const QString& what)
{
    QTextStream(stderr) << "bench_list: " << what << "\n";
    std::exit(1);
}

class Bench
{
public:
    explicit Bench(FakeServer& server)
        : m_server(server)
    {
        ZTUser user;
        user.userId = QStringLiteral("2000001");
        UsersTool::sharedUsersTool().setCurrentUserModel(user);
        // The buyers' avatars are in the picture cache, as after a first visit.
        Storage::ensurePrivateDir(ImageLoader::diskCacheDirectory());
        for (int buyer = 0; buyer < kBuyers; ++buyer) {
            QImage avatar(106, 112, QImage::Format_RGB32);
            avatar.fill(QColor::fromHsv(buyer * 360 / kBuyers, 120, 220));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            avatar.save(&buffer, "PNG");
            const QString url = PictureAddress::url(
                QStringLiteral("30000%1").arg(buyer, 2, 10, QLatin1Char('0')), PictureAddress::kIcon);
            Storage::writeFileAtomically(ImageLoader::diskCachePath(url), png);
        }
        m_window.resize(320, 568);
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_screen = new ZTGrabTableViewController(&m_window);
        layout->addWidget(m_screen);
        m_window.show();
        qApp->installEventFilter(&m_paints);
        reload(orderListReply(0, kBuyers));
        settle();
    }

    TableView* table() const { return m_screen->tableView(); }

    static QString url() { return ZTGrabTableViewController::pageUrl(QStringLiteral("2000001"), 1); }

    // The list loads page 1 from the server, which answers `body`; returns
    // the rows shown afterwards.
    int reload(const QByteArray& body)
    {
        auto& manager = QFHttpManager::sharedManager();
        manager.removeTask(url()); // no kept reply: a request of its own
        m_server.setJson(kListOperation, body);
        m_screen->requestUrl2222();
        if (!waitFor([&] { return !manager.isPending(url()); }))
            fail(QStringLiteral("the server did not answer the list"));
        settle();
        manager.removeTask(url());
        return table()->numberOfRows();
    }

    // The list asks for page 1 again; the server holds the request, so
    // nothing is on the wire while the fill is timed.
    QString ask()
    {
        QFHttpManager::sharedManager().removeTask(url());
        const int held = m_server.heldCount();
        m_server.hold(kListOperation);
        m_screen->requestUrl2222();
        if (!waitFor([&] { return m_server.heldCount() > held; }))
            fail(QStringLiteral("the list's request did not reach the server"));
        // Its reply is the one filled by hand.
        QFHttpManager::sharedManager().removeTask(url());
        return url();
    }

    // The held request is let go; its client side has gone already.
    void dropHeld()
    {
        settle();
        m_server.releaseHeld();
        settle();
    }

    // What the request manager does with a parsed reply, then the frame.
    void fill(const QString& url, const QVariant& parsed)
    {
        auto& manager = QFHttpManager::sharedManager();
        manager.setObject(parsed, url);
        NotificationCenter::defaultCenter().post(url);
        manager.removeTask(url);
        m_window.repaint();
    }

    // One frame of scrolling: the scroll, the events it posted, the paint.
    void frame(int value)
    {
        table()->verticalScrollBar()->setValue(value);
        QCoreApplication::processEvents();
        // The platform's frame tick, now: paints only what the scroll left dirty.
        QEvent tick(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&m_window, &tick);
    }
    int paints() const { return m_paints.count; }

private:
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } m_paints;
    FakeServer& m_server;
    QWidget m_window;
    ZTGrabTableViewController* m_screen;
};

struct Figures {
    double parseMs = 0;
    double fillMs = 0;
    double ratio = 0;
    double modelsMb = 0;
    double aboveMb = 0;
    int widgets = 0;
    double frameMs = 0;
    double frameP95Ms = 0;
    double frameMaxMs = 0;
};

Figures run(Bench& bench, int rows, int rounds, bool scroll)
{
    const QByteArray body = orderListReply(rows, kBuyers);
    std::vector<double> parses, fills, ratios, models, above, frames;
    int widgets = 0;
    for (int round = 0; round < rounds; ++round) {
        bench.reload(orderListReply(0, kBuyers)); // an empty list to start from
        const QString url = bench.ask();
        // Read once untimed, as bench_parse does, on a heap left as a running
        // app leaves it: a parse timed right after handing the heap back to
        // the system (malloc_trim) paid for mapping its pages again, 2-4x
        // its time in bench_parse.
        ReplyParsers::parse(110, body);
        const qint64 heapBefore = heapBytes();
        std::optional<QVariant> parsed;
        const qint64 parse = timed([&] { parsed = ReplyParsers::parse(110, body); });
        const qint64 heapModels = heapBytes();
        const qint64 fill = timed([&] { bench.fill(url, parsed.value_or(QVariant())); });
        if (bench.table()->numberOfRows() != rows) {
            QTextStream(stderr) << "the list shows " << bench.table()->numberOfRows() << " rows, not " << rows << "\n";
            std::exit(1);
        }
        parses.push_back(parse / 1e6);
        fills.push_back(fill / 1e6);
        ratios.push_back(double(fill) / double(parse));

        // Every row shown once, top to bottom, a screen at a time.
        QScrollBar* bar = bench.table()->verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += bench.table()->viewport()->height())
            bench.frame(value);
        bench.frame(bar->maximum());
        if (scroll) {
            // Frames of a steady scroll, from a different place each round.
            const int start = int(qint64(bar->maximum()) * round / std::max(1, rounds));
            for (int i = 0; i < kFramesPerRound; ++i) {
                const int value = std::min(bar->maximum(), start + i * kScrollStep);
                const int painted = bench.paints();
                frames.push_back(timed([&] { bench.frame(value); }) / 1e6);
                if (bench.paints() == painted && qEnvironmentVariableIsSet("BENCH_DEBUG"))
                    QTextStream(stderr) << "frame without a paint at " << value << "\n";
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The parsed reply is the list's own now (shared, not copied): what
        // the heap holds beyond the models is the list's.
        parsed.reset();
        const qint64 heapAfter = heapBytes();
        models.push_back((heapModels - heapBefore) / 1048576.0);
        above.push_back((heapAfter - heapModels) / 1048576.0);
        widgets = bench.table()->cellWidgetCount();
        bench.dropHeld();
    }
    Figures f;
    f.parseMs = median(parses);
    f.fillMs = median(fills);
    f.ratio = median(ratios);
    f.modelsMb = median(models);
    f.aboveMb = median(above);
    f.widgets = widgets;
    f.frameMs = median(frames);
    f.frameP95Ms = percentile(frames, 0.95);
    f.frameMaxMs = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(kDefaultRounds, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0);
    QTemporaryDir storage;
    Storage::setRoot(storage.path());
    FakeServer server;
    if (!server.listenLocal()) {
        QTextStream(stderr) << "bench_list: cannot listen on loopback\n";
        return 1;
    }
    server.installAsServiceRoot();

    Bench bench(server);
    QTextStream out(stdout);
    out << "grab list, 320 x 568 window, medians of " << rounds << " paired rounds, process CPU time\n";
    bool met = true;
    for (const int rows : { 1000, 10000 }) {
        const Figures f = run(bench, rows, rounds, rows == 10000);
        out << "\n" << rows << " rows\n";
        out << "  parse into models:     " << QString::number(f.parseMs, 'f', 2) << " ms ("
            << QString::number(f.modelsMb, 'f', 1) << " MB of models)\n";
        out << "  fill to first paint:   " << QString::number(f.fillMs, 'f', 2) << " ms\n";
        out << "  ratio fill/parse:      " << QString::number(f.ratio, 'f', 3) << " (goal: at most 2)\n";
        out << "  heap above the models: " << QString::number(f.aboveMb, 'f', 2) << " MB after every row was shown, "
            << f.widgets << " row widgets held (goal: under 20 MB)\n";
        met = met && f.ratio <= 2 && f.aboveMb < 20;
        if (rows == 10000) {
            out << "  scroll frame:          " << QString::number(f.frameMs, 'f', 3) << " ms median, "
                << QString::number(f.frameP95Ms, 'f', 3) << " ms p95, " << QString::number(f.frameMaxMs, 'f', 3)
                << " ms max, step " << kScrollStep << " pt (goal: under 4 ms)\n";
            met = met && f.frameMs < 4;
        }
        out.flush();
    }
    // The largest list through the whole path: request, reply, parse, fill.
    bench.reload(orderListReply(0, kBuyers));
    const int shown = bench.reload(orderListReply(10000, kBuyers));
    out << "\n10,000 rows (" << QString::number(orderListReply(10000, kBuyers).size() / 1048576.0, 'f', 1)
        << " MB) from the server through the request manager: " << shown << " rows shown"
        << (shown == 10000 ? "" : " (MISSED: the reply was refused)") << "\n";
    met = met && shown == 10000;
    out << "\n" << (met ? "all goals met" : "a goal was missed") << "\n";
    return 0;
}
