/*
 * Holds app-wide window plumbing: the app window recorded by makeAppWindow(), a list of widgets
 * kept above overlays, the app's style, font and palette, and three event filters. SubmitOnEnter
 * watches every key press in the app. HostCover keeps an overlay sized to its host. ScreenLeave
 * runs a pop-up's close once when its screen goes. keyWindow() prefers the recorded window, so
 * toasts land there.
 */
#include "platform/WindowHost.h"

#include "platform/AppStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

namespace
{
QPointer<QWidget>& appWindow()
{
    static QPointer<QWidget> window;
    return window;
}
QList<QPointer<QWidget>>& onTop()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}
// Dynamic property name under which setSubmitButton() stores a form's button.
constexpr const char* kSubmitButton = "zt_submitButton";

// Enter in a one-line field submits its form.
class SubmitOnEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field || (key != Qt::Key_Return && key != Qt::Key_Enter))
            return false;
        // The nearest ancestor that names a button decides. The key is consumed even when that
        // button is disabled or hidden, so it never reaches an outer form. When no ancestor names
        // a button, the key goes on as usual.
        for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
            auto* button = qobject_cast<QAbstractButton*>(w->property(kSubmitButton).value<QObject*>());
            if (!button)
                continue;
            if (button->isEnabled() && button->isVisibleTo(button->window()))
                button->click();
            return true;
        }
        return false;
    }
};
// Keeps an overlay as large as its host; a child of the overlay, so the
// host stops being watched when the overlay goes.
class HostCover : public QObject
{
public:
    HostCover(QWidget* overlay, QWidget* host, std::function<void()> relayout)
        : QObject(overlay)
        , m_overlay(overlay)
        , m_host(host)
        , m_relayout(std::move(relayout))
    {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_host && event->type() == QEvent::Resize) {
            m_overlay->setGeometry(m_host->rect());
            if (m_relayout)
                m_relayout();
        }
        return false;
    }

private:
    QWidget* m_overlay;
    QPointer<QWidget> m_host;
    std::function<void()> m_relayout;
};
// Closes a pop-up once its screen leaves the window; a child of the pop-up,
// so the screen stops being watched when the pop-up goes.
class ScreenLeave : public QObject
{
public:
    ScreenLeave(QObject* popup, QWidget* screen, std::function<void()> close)
        : QObject(popup)
        , m_screen(screen)
        , m_close(std::move(close))
    {
        screen->installEventFilter(this);
        connect(screen, &QObject::destroyed, this, &ScreenLeave::fire);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous hide is the window minimised: the screen stays in it.
        if (watched == m_screen && event->type() == QEvent::Hide && !event->spontaneous())
            fire();
        return false;
    }

private:
    void fire()
    {
        if (!m_close)
            return;
        // The filter is detached before close runs, so no later event from the screen reaches this
        // object.
        if (m_screen)
            m_screen->removeEventFilter(this);
        // std::exchange empties m_close first, so close runs at most once, whether the hide, the
        // destroyed signal or both arrive. The local copy stays valid even if close deletes this
        // object.
        const std::function<void()> close = std::exchange(m_close, nullptr);
        close();
    }

    QPointer<QWidget> m_screen;
    std::function<void()> m_close;
};
} // namespace

namespace WindowHost
{
QString fontFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

QFont appFont(int pixels, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void applyAppLook(QApplication& app)
{
    QApplication::setStyle(new AppStyle);
    QFont font(fontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixels);
    QApplication::setFont(font);

    // The palette is built from the new style's palette, so only these roles differ from it.
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8F, 0x8F, 0x8F));
    QApplication::setPalette(palette);
    // The static pointer keeps a second call from installing the filter again.
    static SubmitOnEnter* submit = nullptr;
    if (!submit) {
        submit = new SubmitOnEnter(&app);
        app.installEventFilter(submit);
    }
}

void setSubmitButton(QWidget* form, QAbstractButton* button)
{
    // The button is stored as a QObject*, and SubmitOnEnter casts it back. A null button makes
    // that form skipped, so Enter goes on to an outer form.
    form->setProperty(kSubmitButton, QVariant::fromValue<QObject*>(button));
}

QWidget* makeAppWindow()
{
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("window"));
    window->setFixedSize(kWidth, kHeight);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Recorded so keyWindow() returns this window before any active one. It reads null once the
    // window is deleted.
    appWindow() = window;
    return window;
}

void raiseOverlay(QWidget* overlay)
{
    overlay->raise();
    // This drops entries whose widgets were deleted, so the loop only touches live widgets.
    onTop().removeAll(nullptr);
    for (const QPointer<QWidget>& top : onTop()) {
        // Only visible siblings of the overlay are raised back over it; widgets under other
        // parents are left alone.
        if (top != overlay && top->parentWidget() == overlay->parentWidget() && top->isVisible())
            top->raise();
    }
}

void coverWindow(QWidget* overlay, QWidget* host, std::function<void()> relayout)
{
    // The overlay is sized at once; HostCover follows later resizes and goes with the overlay.
    overlay->setGeometry(host->rect());
    new HostCover(overlay, host, std::move(relayout));
}

QWidget* screenOf(QObject* owner)
{
    for (QObject* object = owner; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<QWidget*>(object);
    }
    return nullptr;
}

bool hasLeftWindow(QObject* owner)
{
    const QWidget* screen = screenOf(owner);
    if (!screen)
        return false;
    // Hidden in its window, or in a root that was hidden, then let go of
    // until it is deleted: a window of its own, though never one to show
    // again. A window not shown yet, or minimised, is not hidden so, and its
    // screens are still in it.
    const QWidget* window = screen->window();
    if (window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return true;
    // A screen that is its own window has left only by the test above. Any other screen has left
    // when it, or an ancestor below its window, is hidden.
    return screen != window && !screen->isVisibleTo(window);
}

void closeWithScreen(QObject* popup, QObject* owner, std::function<void()> close)
{
    // An owner with no widget in its parent chain gets no watcher, so its close is never called
    // from here.
    if (QWidget* screen = screenOf(owner))
        new ScreenLeave(popup, screen, std::move(close));
}

void keepOnTop(QWidget* widget)
{
    if (!onTop().contains(widget))
        onTop() << widget;
}

QWidget* keyWindow()
{
    if (QWidget* window = appWindow())
        return window;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // As a last resort, this takes the first visible top-level that is neither a tooltip nor a
    // menu, and gives null when there is none.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isWindow() && !w->windowFlags().testFlag(Qt::ToolTip) && !w->inherits("QMenu"))
            return w;
    }
    return nullptr;
}
} // namespace WindowHost
