// Renders every gallery page offscreen to <output folder>/<page>.png.
//   gallery <output folder> [page ...]    only the named pages when given
//   gallery --list                        prints the page names
#include "platform/Scheduler.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextStream>
#include <memory>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 568;
// Long enough for every fade and slide to finish.
constexpr int kSettleMs = 2000;

QString fileNameFor(const QString& page)
{
    QString name = page;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return name + QStringLiteral(".png");
}

bool renderPage(const GalleryRegistry::Page& page, const QDir& out, ManualClock& clock, QTextStream& err)
{
    auto window = std::make_unique<QWidget>();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->setFixedSize(kWidth, kHeight);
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
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("assessor-gallery"));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(15);
    QApplication::setFont(font);

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    const auto pages = GalleryRegistry::pages();
    if (args.value(0) == QStringLiteral("--list")) {
        for (const auto& page : pages)
            out << page.name << "\n";
        return 0;
    }
    if (args.isEmpty()) {
        err << "usage: gallery <output folder> [page ...] | gallery --list\n";
        return 2;
    }
    const QDir dir(args.takeFirst());
    if (!QDir().mkpath(dir.absolutePath())) {
        err << "gallery: cannot create " << dir.absolutePath() << "\n";
        return 1;
    }
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC")))
        err << "gallery: the font Noto Sans CJK SC is missing; Chinese text may not render\n";

    // Fades and slides run on a manual clock, so every picture shows the settled state.
    ScopedManualClock clock;
    int failures = 0;
    int rendered = 0;
    for (const auto& page : pages) {
        if (!args.isEmpty() && !args.contains(page.name))
            continue;
        if (renderPage(page, dir, clock.clock, err)) {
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
