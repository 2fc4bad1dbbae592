#pragma once

#include <QRect>
#include <QString>
#include <initializer_list>
#include <utility>

class QLabel;
class QWidget;
class myTextFiledView;

// The look shared by the withdrawal and card-binding forms.
namespace MoneyForm
{
// An underlined field with grey text in the system font.
myTextFiledView* field(QWidget* parent, const QRect& frame, const QString& name, Qt::Alignment alignment, int pixels);
// A caption in front of a field.
QLabel* caption(QWidget* parent, const QRect& frame, const QString& text);
// A column of captions at x 10, `width` wide and 30 high, at the given tops.
void captions(QWidget* parent, int width, std::initializer_list<std::pair<int, const char*>> lines);
} // namespace MoneyForm
