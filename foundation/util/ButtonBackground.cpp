/*
 * Keeps at most one background object per button. It is a child QObject, found again by its object
 * name, that filters the button's paint events and paints the stored image over the whole button
 * rectangle before the button paints itself. set() creates, replaces or deletes it, and deleting
 * it restores the flat state the button had when the background was first made.
 */
#include "foundation/util/ButtonBackground.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace
{
const char* const kObjectName = "normalStateBackground";

ButtonBackground* find(const QAbstractButton* button)
{
    // Only direct children are searched, so a background belonging to a nested button is not taken
    // for this one's.
    return button->findChild<ButtonBackground*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}
} // namespace

ButtonBackground::ButtonBackground(QAbstractButton* button)
    : QObject(button)
    , m_button(button)
{
    setObjectName(QLatin1String(kObjectName));
    // Flatness is recorded before setFlat(true) overwrites it. Buttons that are neither push nor
    // tool buttons keep m_wasFlat false, and setFlat leaves them untouched.
    if (auto* push = qobject_cast<QPushButton*>(button))
        m_wasFlat = push->isFlat();
    else if (auto* tool = qobject_cast<QToolButton*>(button))
        m_wasFlat = tool->autoRaise();
    setFlat(true);
    // The button is also the QObject parent, so the background and its filter are deleted together
    // with the button.
    button->installEventFilter(this);
}

void ButtonBackground::setFlat(bool flat)
{
    if (auto* push = qobject_cast<QPushButton*>(m_button))
        push->setFlat(flat);
    else if (auto* tool = qobject_cast<QToolButton*>(m_button))
        tool->setAutoRaise(flat);
}

void ButtonBackground::set(QAbstractButton* button, const StretchableImage& image)
{
    if (!button)
        return;
    ButtonBackground* background = find(button);
    if (image.isNull()) {
        if (background) {
            // The old flat state is restored before deletion, while m_button is still reachable
            // through this object.
            background->setFlat(background->m_wasFlat);
            delete background;
        }
        button->update();
        return;
    }
    if (!background)
        background = new ButtonBackground(button);
    background->m_image = image;
    button->update();
}

StretchableImage ButtonBackground::of(const QAbstractButton* button)
{
    const ButtonBackground* background = button ? find(button) : nullptr;
    return background ? background->m_image : StretchableImage {};
}

bool ButtonBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // A pressed or checked button gets no image, which leaves those states to the button's
        // style.
        if (button && !button->isDown() && !button->isChecked()) {
            // The paint event is under way, so the button may be painted on.
            QPainter painter(button);
            m_image.paint(painter, QRectF(button->rect()));
        }
    }
    // Returning false lets the paint event go on to the button, which draws its own content on top
    // of the image.
    return false;
}

QSize setAllStateBg(QAbstractButton* button, const QString& name)
{
    const StretchableImage image = stretchImageWithName(name);
    ButtonBackground::set(button, image);
    return image.isNull() ? QSize(0, 0) : image.size();
}
