#include "MoneyForm.h"

#include "TradeText.h"

#include <WidgetStyle.h>
#include <myTextFiledView.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace MoneyForm
{

myTextFiledView* field(QWidget* parent, const QRect& frame, const QString& name, Qt::Alignment alignment, int pixels)
{
    auto* view = new myTextFiledView(frame, parent);
    view->setObjectName(name);
    view->textField()->setAlignment(alignment | Qt::AlignVCenter);
    view->textField()->setFont(WidgetStyle::systemFont(pixels));
    return view;
}

QLabel* caption(QWidget* parent, const QRect& frame, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(WidgetStyle::systemFont(15));
    label->setGeometry(frame);
    return label;
}

QPushButton* submitButton(QWidget* parent, const QRect& frame, const QString& title, const QString& name)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    // Corner radius 4 with clipping.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                         "border-radius: 4px; font-size: 17px; } "
                                         "QPushButton:pressed { background: %2; }")
                              .arg(TradeText::expenseBlue().name(QColor::HexRgb),
                                  TradeText::expenseBlue().darker(120).name(QColor::HexRgb)));
    return button;
}

void endEditing(QWidget* form)
{
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        if (edit->hasFocus())
            edit->clearFocus();
    }
}

} // namespace MoneyForm
