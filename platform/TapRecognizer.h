#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// A tap on a plain view (a label): a left press and its release inside the
// view run the handler once. Owned by the view.
class TapRecognizer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    static TapRecognizer* install(QWidget* view, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TapRecognizer(QWidget* view, Handler handler);

    QPointer<QWidget> m_view;
    Handler m_handler;
    bool m_pressed = false;
};
