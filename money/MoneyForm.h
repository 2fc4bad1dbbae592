#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class myTextFiledView;

// The look shared by the withdrawal and card-binding forms.
namespace MoneyForm
{
// An underlined field with grey text in the system font.
myTextFiledView* field(QWidget* parent, const QRect& frame, const QString& name, Qt::Alignment alignment, int pixels);
// A caption in front of a field.
QLabel* caption(QWidget* parent, const QRect& frame, const QString& text);
// A filled submit button with rounded corners.
QPushButton* submitButton(QWidget* parent, const QRect& frame, const QString& title, const QString& name);
// A tap on the form ends editing in its fields.
void endEditing(QWidget* form);
} // namespace MoneyForm
