// Saves what an X display shows as a PNG file, for tools/screenshots.sh:
//   screengrab OUT.png [X Y WIDTH HEIGHT]   the whole screen, or that part of it
//   screengrab --marks X RRGGBB             the middle y of every run of that
//                                           colour down column X, one a line
// It reads the root window, so menus and pop-ups outside the app's window
// are in the picture too. The marks let the script find controls whose place
// depends on the content, such as the radio buttons of a scrolled list.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

namespace
{
void printMarks(const QImage& screen, int x, QRgb colour, QTextStream& out)
{
    int runStart = -1;
    for (int y = 0; y <= screen.height(); ++y) {
        const bool hit = y < screen.height() && (screen.pixel(x, y) & RGB_MASK) == (colour & RGB_MASK);
        if (hit && runStart < 0)
            runStart = y;
        if (!hit && runStart >= 0) {
            out << (runStart + y - 1) / 2 << "\n";
            runStart = -1;
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The display's own contents, never an offscreen stand-in.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    const bool marks = args.size() == 3 && args[0] == QLatin1String("--marks");
    if (!marks && args.size() != 1 && args.size() != 5) {
        err << "usage: screengrab OUT.png [X Y WIDTH HEIGHT]\n"
               "       screengrab --marks X RRGGBB\n";
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "screengrab: no screen\n";
        return 1;
    }
    if (marks) {
        const QImage picture = screen->grabWindow(0).toImage();
        bool ok = false;
        const int x = args[1].toInt(&ok);
        const QColor colour = QColor::fromString(QLatin1Char('#') + args[2]);
        if (!ok || x < 0 || x >= picture.width() || !colour.isValid()) {
            err << "screengrab: no column " << args[1] << " or no colour " << args[2] << "\n";
            return 2;
        }
        QTextStream out(stdout);
        printMarks(picture, x, colour.rgb(), out);
        return 0;
    }
    QPixmap picture = args.size() == 5
        ? screen->grabWindow(0, args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt())
        : screen->grabWindow(0);
    if (picture.isNull() || !picture.save(args[0], "PNG")) {
        err << "screengrab: cannot write " << args[0] << "\n";
        return 1;
    }
    return 0;
}
