#pragma once

#include "foundation/model/Field.h"

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// What the order rows of the lists share: their grey background, their
// labels (plain text, 14 points) and the subject cut to its first two characters.
namespace OrderRowStyle
{

inline const QString kSubjectColour = QStringLiteral("rgb(79, 143, 194)");
inline const QString kGreyText = QStringLiteral("#8F8F8F");

void paintBackground(QWidget* row);
// A label named `name`; an empty colour keeps the default text colour.
QLabel* label(QWidget* row, const char* name, const QRect& frame, const QString& colour = QString());
QLabel* imageView(QWidget* row, const char* name, const QRect& frame);
QString shortSubject(const Field& subjectName);

} // namespace OrderRowStyle
