#include "foundation/widgets/myTextFiledView.h"

#include "foundation/widgets/SolidView.h"
#include "foundation/widgets/WidgetStyle.h"

#include <QEvent>
#include <QPalette>
#include <QStyle>

namespace
{
QWidget* makeLine(QWidget* parent, const char* name, const QRect& frame, const QColor& colour)
{
    auto* line = new SolidView(colour, frame, parent);
    line->setObjectName(QLatin1String(name));
    return line;
}
} // namespace

QColor myTextFiledView::lightBlue()
{
    return QColor::fromRgbF(0.6f, 0.78f, 0.9f);
}

QColor myTextFiledView::darkBlue()
{
    return QColor::fromRgbF(0.21f, 0.56f, 0.8f);
}

myTextFiledView::myTextFiledView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    m_lines = {
        makeLine(this, "_view", QRect(0, h - 2, w, 1), lightBlue()),
        makeLine(this, "_view2", QRect(0, h - 1, w, 1), darkBlue()),
        makeLine(this, "_view3", QRect(1, h - 5, 1, 5), darkBlue()),
        makeLine(this, "_view4", QRect(0, h - 5, 1, 5), lightBlue()),
        makeLine(this, "_view5", QRect(w - 2, h - 5, 1, 5), darkBlue()),
        makeLine(this, "_view6", QRect(w - 1, h - 5, 1, 5), lightBlue()),
    };

    // Added last so the text lies in front of the lines.
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setGeometry(7, 0, w - 14, h);
    m_textField->setFrame(false);
    // The clear button shows only while editing.
    m_textField->installEventFilter(this);
    connect(m_textField, &QLineEdit::textChanged, this, &myTextFiledView::updateClearButton);
    m_textField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textField->setFont(WidgetStyle::systemFont(13));
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Text, WidgetStyle::textColour());
    palette.setColor(QPalette::PlaceholderText, WidgetStyle::textGrey());
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textField->setPalette(palette);
}

void myTextFiledView::setViewIsHidden(bool hidden)
{
    m_viewIsHidden = hidden;
    for (QWidget* line : m_lines)
        line->setVisible(!hidden);
}

bool myTextFiledView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textField
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut || event->type() == QEvent::FontChange
            || event->type() == QEvent::Resize))
        updateClearButton();
    return QWidget::eventFilter(watched, event);
}

void myTextFiledView::updateClearButton()
{
    // A read-only field is never edited, so it never offers to clear.
    if (!m_textField->hasFocus() || m_textField->isReadOnly()) {
        m_textField->setClearButtonEnabled(false);
        return;
    }
    // What a line edit keeps beside its text: 2 pixels of margin on each
    // side and the cursor; the clear button takes its icon, 6 pixels and a
    // quarter icon of spacing.
    const int icon = m_textField->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_textField);
    const QMargins margins = m_textField->textMargins();
    const int room = m_textField->width() - margins.left() - margins.right() - 2 * 2 - 1 - (icon + 6 + icon / 4);
    m_textField->setClearButtonEnabled(m_textField->fontMetrics().horizontalAdvance(m_textField->text()) <= room);
}
