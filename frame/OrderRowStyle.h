#pragma once

#include "foundation/model/Field.h"

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// What the order rows of the lists share: their grey background, their
// labels (plain text, 14 points) and the subject cut to its first two characters.
// Colours go through palettes: a style sheet per row would be parsed for every
// row widget.
namespace OrderRowStyle
{

inline const QString kSubjectColour = QStringLiteral("#4f8fc2"); // red 0.31, green 0.56, blue 0.76
inline const QString kGreyText = QStringLiteral("#8f8f8f");

void paintBackground(QWidget* row);
// A label named `name`; an empty colour keeps the default text colour.
QLabel* label(QWidget* row, const char* name, const QRect& frame, const QString& colour = QString());
void setTextColour(QWidget* widget, const QColor& colour);
QLabel* imageView(QWidget* row, const char* name, const QRect& frame);
QString shortSubject(const Field& subjectName);

} // namespace OrderRowStyle
