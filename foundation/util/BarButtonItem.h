#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

// Buttons for the navigation bar. Each calls `action` when clicked (released
// inside the button); the caller names it and puts it in the bar.

// Title in a 16 px font over the named image, scaled whole, as the
// normal-state background; fixed to `size`.
QPushButton* barButtonItemWithBg(const QString& bgName, const QString& title, const QSize& size,
    std::function<void()> action, QWidget* parent = nullptr);
// Left-aligned title in a 16 px font; fixed to `size`.
QPushButton* barButtonItemWithTitle(
    const QString& title, const QSize& size, std::function<void()> action, QWidget* parent = nullptr);
// The named icon as normal-state background (setAllStateBg), fixed to the
// icon's size.
QPushButton* barButtonItemWithIcon(const QString& iconName, std::function<void()> action, QWidget* parent = nullptr);
