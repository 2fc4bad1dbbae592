/*
 * Makes the navigation-bar buttons. Each factory starts from one flat button that cannot take
 * focus and runs the given action when clicked. It then adds a 16 px title and a background image
 * or a style sheet, and fixes the size. The icon variant takes its size from the image that
 * setAllStateBg installs.
 */
#include "foundation/util/BarButtonItem.h"

#include "foundation/util/ButtonBackground.h"

#include <QPushButton>

namespace
{

constexpr int kTitlePixels = 16;

QPushButton* makeButton(std::function<void()> action, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    // NoFocus keeps a click on the bar from taking keyboard focus away from the page's own
    // widgets.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        // An empty std::function is allowed, and the click then does nothing. The button is the
        // connection's context, so the connection ends with the button.
        if (action)
            action();
    });
    return button;
}

void setTitle(QPushButton* button, const QString& title)
{
    QFont font = button->font();
    font.setPixelSize(kTitlePixels);
    button->setFont(font);
    button->setText(title);
}

} // namespace

QPushButton* barButtonItemWithBg(
    const QString& bgName, const QString& title, const QSize& size, std::function<void()> action, QWidget* parent)
{
    QPushButton* button = makeButton(std::move(action), parent);
    setTitle(button, title);
    // ButtonBackground::set also makes the button flat, which it already is, and keeps the image
    // for every later paint.
    ButtonBackground::set(button, StretchableImage { imageWithName(bgName), 0, 0 });
    button->setFixedSize(size);
    return button;
}

QPushButton* barButtonItemWithTitle(
    const QString& title, const QSize& size, std::function<void()> action, QWidget* parent)
{
    QPushButton* button = makeButton(std::move(action), parent);
    setTitle(button, title);
    // No padding: the title's width is measured for its text alone.
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0px; border: none; }"));
    button->setFixedSize(size);
    return button;
}

QPushButton* barButtonItemWithIcon(const QString& iconName, std::function<void()> action, QWidget* parent)
{
    QPushButton* button = makeButton(std::move(action), parent);
    // When no image has that name, setAllStateBg returns 0 x 0 and the button is fixed at that
    // size.
    button->setFixedSize(setAllStateBg(button, iconName));
    return button;
}
