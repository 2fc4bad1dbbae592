#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The look shared by the profile screens.
namespace ProfileLook
{
QColor grey(); // 0x8F8F8F
// A plain-text label in the system font; `colour` through its palette.
QLabel* label(QWidget* parent, const QRect& frame, const QString& text, int points, const QColor& colour = Qt::black);
void setTextColour(QLabel* label, const QColor& colour);
QColor textColour(const QLabel* label);
// A button on "01bg.png" with a white title and corners of radius 4.
QPushButton* imageButton(QWidget* parent, const QString& name, const QString& title, const QRect& frame);
// A thin rule.
QWidget* line(QWidget* parent, const QRect& frame, const QColor& colour);
// A picture view showing the bundle image `name`; the name stays on the
// view as its "imageName" property.
void setPicture(QLabel* view, const QString& name);
QString pictureName(const QLabel* view);
} // namespace ProfileLook
