/*
 * Builds the shared pieces of the money forms: underlined fields, plain-text captions and columns
 * of captions. Each piece is created as a child of the given parent, which owns it from then on.
 */
#include "money/MoneyForm.h"

#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/myTextFiledView.h"

#include <QLabel>
#include <QLineEdit>

namespace MoneyForm
{

myTextFiledView* field(QWidget* parent, const QRect& frame, const QString& name, Qt::Alignment alignment, int pixels)
{
    auto* view = new myTextFiledView(frame, parent);
    view->setObjectName(name);
    // The caller's horizontal alignment is kept and vertical centring is always added, so the text
    // sits midway in the frame's height.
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

void captions(QWidget* parent, int width, std::initializer_list<std::pair<int, const char*>> lines)
{
    // Each pair is a top and a UTF-8 caption. The labels get no object name and are not returned.
    for (const auto& [y, text] : lines)
        caption(parent, QRect(10, y, width, 30), QString::fromUtf8(text));
}

} // namespace MoneyForm
