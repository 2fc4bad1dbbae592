/*
 * Installs an event filter on a scroll area's viewport. On a mouse press or touch begin, the
 * filter clears the focus of the window's focused text editor, unless that editor contains the
 * viewport. The event is never consumed. install reuses a forwarder it finds as a direct child of
 * the viewport, so calling it again adds no second filter.
 */
#include "foundation/util/ScrollTouchForwarder.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace
{

bool isTextEditor(const QWidget* widget)
{
    // Spin boxes count along with the plain text widgets, so a tap also ends the editing of a
    // number field.
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

ScrollTouchForwarder::ScrollTouchForwarder(QWidget* viewport)
    : QObject(viewport)
{
    setObjectName(QStringLiteral("scrollTouchForwarder"));
    viewport->installEventFilter(this);
}

ScrollTouchForwarder* ScrollTouchForwarder::install(QAbstractScrollArea* area)
{
    if (!area)
        return nullptr;
    QWidget* viewport = area->viewport();
    // Only direct children are searched, so a forwarder on a nested scroll area's viewport further
    // down is not taken for this one.
    auto* existing = viewport->findChild<ScrollTouchForwarder*>(QString(), Qt::FindDirectChildrenOnly);
    return existing ? existing : new ScrollTouchForwarder(viewport);
}

bool ScrollTouchForwarder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
        auto* viewport = qobject_cast<QWidget*>(watched);
        QWidget* focused = viewport ? viewport->window()->focusWidget() : nullptr;
        // A text view's own viewport is a scroll viewport too: a press there
        // is editing, not a tap beside it.
        if (focused && isTextEditor(focused) && !focused->isAncestorOf(viewport))
            focused->clearFocus();
    }
    // Returning false lets the press reach the scroll view unchanged.
    return false;
}
