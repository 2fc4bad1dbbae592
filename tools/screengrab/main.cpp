// Saves what an X display shows as a PNG file, for tools/screenshots.sh:
//   screengrab OUT.png [X Y WIDTH HEIGHT]   the whole screen, or that part of it
// It reads the root window, so menus and pop-ups outside the app's window
// are in the picture too.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The display's own contents, never an offscreen stand-in.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() != 1 && args.size() != 5) {
        err << "usage: screengrab OUT.png [X Y WIDTH HEIGHT]\n";
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "screengrab: no screen\n";
        return 1;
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
