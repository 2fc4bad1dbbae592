#pragma once

class QObject;
class QWidget;

// Where pop-ups and picker panels go and who they live with. An overlay stands
// on its owner's window (the key window when it has no owner) and is deleted
// with its owner, so a screen that goes never leaves its overlay behind.
namespace OverlayHost
{
// The owner's window, or the key window when there is no owner; may be null.
QWidget* hostFor(const QWidget* owner);
// Deletes `overlay` as soon as `owner` is destroyed (nothing when owner is null).
void bindToOwner(QWidget* overlay, QObject* owner);
// Puts `overlay` on `host` as its front-most child and shows it.
void putOnTop(QWidget* overlay, QWidget* host);
// Hides `overlay` and takes it off its window.
void takeOff(QWidget* overlay);
// The main screen's height: the host's, or the app window's 568 points when
// there is no window yet.
int screenHeight(const QWidget* host);
int screenWidth(const QWidget* host);
} // namespace OverlayHost
