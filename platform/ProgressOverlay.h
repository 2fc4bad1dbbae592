#pragma once

#include <QDateTime>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The one modal progress indicator of the app: black at half opacity over
// the active window, with a status text, taking every touch until it goes.
// The touches are taken at once; the shade is drawn once it has been up for
// 0.2 s, so that a quick reply does not flash it. Showing it while it is up
// only changes its text, and not even that (no repaint) when the text is the
// same. Requests hold it by count: it goes up with the first hold and comes
// down after the last.
class ProgressOverlay : public QObject
{
    Q_OBJECT
public:
    static ProgressOverlay& instance();

    void show(const QString& status);
    // Takes it down at once, dropping every hold.
    void hide();
    void retain(const QString& status);
    void release();
    int holds() const { return m_holds; }
    bool isShown() const { return m_shown; }
    QString status() const { return m_status; }
    QWidget* widget() const { return m_widget; }

private:
    ProgressOverlay() = default;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void place();
    void scheduleShade(int ms);

    bool m_shown = false;
    int m_holds = 0;
    QDateTime m_upSince;
    quint64 m_shadeTimer = 0; // pending, or 0
    QString m_status;
    QPointer<QWidget> m_widget;
    QPointer<QLabel> m_label;
};
