#pragma once

#include <QObject>

class QAbstractScrollArea;

// Lets a tap on a scroll view's content end text editing on its screen: a
// mouse press that reaches the viewport takes the focus from the window's
// focused line edit or text edit. The press itself goes on to the scroll
// view as usual.
class ScrollTouchForwarder : public QObject
{
    Q_OBJECT

public:
    // Installs the forwarder on the area's viewport, which owns it; once
    // per area.
    static ScrollTouchForwarder* install(QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScrollTouchForwarder(QWidget* viewport);
};
