#pragma once

#include "foundation/util/UIColor_Hex.h"
#include "platform/WindowHost.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariant>

// Colours, fonts and view tags shared by the app's own widgets.
namespace WidgetStyle
{
inline QColor textGrey()
{
    return UIColor_Hex::colorWithHex(0x8F8F8F);
}
// What the user types; placeholders stay grey.
inline QColor textColour()
{
    return Qt::black;
}
// Captions and button titles of the pop-ups.
inline QColor titleBlue()
{
    return QColor::fromRgbF(0.31f, 0.56f, 0.76f);
}
// Separator lines of the pop-ups.
inline QColor lineGrey()
{
    return QColor::fromRgbF(0.79f, 0.79f, 0.79f);
}

// The system font at a size in points (1 point = 1 device-independent pixel).
inline QFont systemFont(int points)
{
    return WindowHost::appFont(points);
}
inline QFont boldSystemFont(int points)
{
    return WindowHost::appFont(points, true);
}

// Numeric tags by which observers tell views apart (the button of a pop-up
// that posted "today", the alert that answered).
inline constexpr const char* kTagProperty = "tag";
inline void setTag(QObject* view, int tag)
{
    view->setProperty(kTagProperty, tag);
}
inline int tag(const QObject* view)
{
    return view ? view->property(kTagProperty).toInt() : 0;
}
} // namespace WidgetStyle
