#pragma once

class QWidget;

// The app's key window: the active window, else the first visible top-level
// widget; may be null (tests without a window).
namespace WindowHost
{
QWidget* keyWindow();
}
