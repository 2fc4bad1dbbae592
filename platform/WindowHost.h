#pragma once

#include <functional>

class QAbstractButton;
class QApplication;
class QFont;
class QObject;
class QString;
class QWidget;

// The app's one window and its look. The app and the gallery both start
// through applyAppLook() and makeAppWindow(), so a gallery picture is what
// the live window shows.
namespace WindowHost
{
// The window: 320 x 568 points, 1 point = 1 pixel.
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 568;
// The app's font and its size where a screen gives none.
QString fontFamily();
inline constexpr int kFontPixels = 15;
// The application font at a size in pixels (1 point = 1 pixel).
QFont appFont(int pixels, bool bold = false);

// The app font, style and palette for the whole application; called once at
// start, before any widget is made.
void applyAppLook(QApplication& app);

// Makes the app window (white, fixed size, an empty vertical layout for the
// root screen) and remembers it as the key window's first choice.
QWidget* makeAppWindow();

// Puts an overlay (alert, menu, pop-up) in front of its siblings, yet under
// the widgets kept on top (the toast), which stay above everything.
void raiseOverlay(QWidget* overlay);
void keepOnTop(QWidget* widget);
// Lays `overlay` over the whole of `host` and keeps it there while the host
// is resized, calling `relayout` after each resize, until the overlay goes.
void coverWindow(QWidget* overlay, QWidget* host, std::function<void()> relayout = {});

// The pop-ups of a screen (alerts, pickers) go with it. The screen of
// `owner` is owner itself when it is a widget, else the nearest widget among
// its parents (a screen's helper object); null when there is none.
QWidget* screenOf(QObject* owner);
// Whether that screen is out of the window: a screen that is not showing
// (another section or root shown, a screen pushed over it, taken off its
// stack), or a root hidden and let go of by the window. A screen of a
// minimised window has not left it.
bool hasLeftWindow(QObject* owner);
// Calls `close` once, when the screen of `owner` leaves its window (hidden,
// though not by the window's own minimising) or is destroyed. The watch ends
// with `popup`.
void closeWithScreen(QObject* popup, QObject* owner, std::function<void()> close);

// Enter in a text field inside `form` presses `button`, as a tap on it
// would (nothing while it is disabled or hidden). Works once applyAppLook()
// has run.
void setSubmitButton(QWidget* form, QAbstractButton* button);

// The app's key window: the window made by makeAppWindow() while it
// lives, else the active window, else the first visible top-level widget;
// may be null (tests without a window).
QWidget* keyWindow();
} // namespace WindowHost
