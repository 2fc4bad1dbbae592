// The app side of bench_startup: the app's own start (AppMain::run, as its
// main does) on the storage root that the parent prepared, ended as soon as
// the home page has painted its first row of the grab list.
#include "app/AppMain.h"
#include "bench/FirstPaintExit.h"
#include "platform/Storage.h"

#include <QApplication>
#include <QTimer>

namespace
{
// A row of the grab list exists only once the list is filled from the
// server, so its first paint is the first paint of a filled home page.
class FirstFilledPaint : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->inherits("GrabTableViewCell")) {
            m_seen = true;
            // Let the paint pass finish; tearing down is no part of a start.
            QTimer::singleShot(0, [] { reportPeakAndExit(); });
        }
        return false;
    }

private:
    bool m_seen = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstFilledPaint watch;
    app.installEventFilter(&watch);
    Storage::setRoot(qEnvironmentVariable("ZT_BENCH_STORAGE"));
    return AppMain::run(app);
}
