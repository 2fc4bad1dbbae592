// Renders every gallery page offscreen to <output folder>/<page>.png, in the
// app's own window and look.
//   gallery [--check] <output folder> [page ...]   only the named pages when given;
//                                                  --check also reports cut text
//   gallery --list                                 prints the page names
//   gallery --help                                 prints this usage
#include "platform/Scheduler.h"
#include "platform/WindowHost.h"
#include "tests/support/OfflineServer.h"
#include "tools/gallery/GalleryRegistry.h"
#include "tools/gallery/TextFit.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextStream>
#include <memory>

namespace
{
const char* const kUsage = "usage: gallery [--check] <output folder> [page ...]\n"
                           "       gallery --list\n"
                           "       gallery --help\n"
                           "Renders every page (or the named ones) to <output folder>/<page>.png;\n"
                           "--check also reports any text a user would see cut. Screens send their\n"
                           "requests to a server of the gallery's own, never to a configured one.\n";

// Long enough for every fade and slide to finish.
constexpr int kSettleMs = 2000;

QString fileNameFor(const QString& page)
{
    QString name = page;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return name + QStringLiteral(".png");
}

bool renderPage(const GalleryRegistry::Page& page, const QDir& out, ManualClock& clock, bool check, QTextStream& err)
{
    // Screens send requests as they are built: each page shows what it shows
    // with the server out of reach, and no server a person runs hears of it.
    useOwnOfflineServer();
    std::unique_ptr<QWidget> window(WindowHost::makeAppWindow());
    window->setAttribute(Qt::WA_DontShowOnScreen);
    // Pages lay out the window themselves; the app's delegate fills the layout instead.
    delete window->layout();
    // Built before the window shows, so everything the page adds is shown with it.
    QWidget* built = page.build(window.get());
    if (!built) {
        err << "gallery: page " << page.name << " built nothing\n";
        return false;
    }
    window->show();
    QCoreApplication::processEvents();
    clock.advance(kSettleMs);
    QCoreApplication::processEvents();
    const QString path = out.filePath(fileNameFor(page.name));
    const QImage image = window->grab().toImage();
    if (!image.save(path, "PNG")) {
        err << "gallery: cannot write " << path << "\n";
        return false;
    }
    if (check) {
        const QStringList faults = TextFit::clippedTexts(window.get());
        for (const QString& fault : faults)
            err << "gallery: " << page.name << ": cut text: " << fault << "\n";
        return faults.isEmpty();
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("assessor-gallery"));
    WindowHost::applyAppLook(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    const auto pages = GalleryRegistry::pages();
    if (args.value(0) == QStringLiteral("--help") || args.value(0) == QStringLiteral("-h")) {
        out << kUsage;
        return 0;
    }
    if (args.value(0) == QStringLiteral("--list")) {
        for (const auto& page : pages)
            out << page.name << "\n";
        return 0;
    }
    const bool check = args.value(0) == QStringLiteral("--check");
    if (check)
        args.removeFirst();
    // An unknown option is refused rather than taken for the output folder.
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        if (!args.isEmpty())
            err << "gallery: unknown option " << args.first() << "\n";
        err << kUsage;
        return 2;
    }
    const QDir dir(args.takeFirst());
    if (!QDir().mkpath(dir.absolutePath())) {
        err << "gallery: cannot create " << dir.absolutePath() << "\n";
        return 1;
    }
    if (!QFontDatabase::families().contains(WindowHost::fontFamily()))
        err << "gallery: the font " << WindowHost::fontFamily() << " is missing; Chinese text may not render\n";

    // Fades and slides run on a manual clock, so every picture shows the settled state.
    ScopedManualClock clock;
    int failures = 0;
    int rendered = 0;
    for (const auto& page : pages) {
        if (!args.isEmpty() && !args.contains(page.name))
            continue;
        if (renderPage(page, dir, clock.clock, check, err)) {
            ++rendered;
            out << dir.filePath(fileNameFor(page.name)) << "\n";
        } else {
            ++failures;
        }
    }
    for (const QString& wanted : args) {
        if (std::none_of(pages.begin(), pages.end(), [&](const auto& p) { return p.name == wanted; })) {
            err << "gallery: no page named " << wanted << "\n";
            ++failures;
        }
    }
    return failures == 0 && rendered > 0 ? 0 : 1;
}
