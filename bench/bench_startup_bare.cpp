// The baseline of bench_startup: a bare Qt Widgets program that shows a
// 320 x 568 window with one line of the home page's text (so that its fonts
// load too) and ends as soon as that line has been painted the first time.
// It links Qt Widgets only.
#include "bench/FirstPaintExit.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace
{
// Ends the process right after the first paint of the watched widget: what
// follows, tearing down, is no part of a start.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QObject* watched)
        : m_watched(watched)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_watched && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] { reportPeakAndExit(); });
        }
        return false;
    }

private:
    QObject* m_watched;
    bool m_seen = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 568);
    auto* label = new QLabel(QStringLiteral("抢单    我的任务    我的消息"), &window);
    label->setGeometry(0, 0, 320, 44);
    FirstPaint watch(label);
    label->installEventFilter(&watch);
    window.show();
    return app.exec();
}
