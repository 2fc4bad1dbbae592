/*
 * Paints its whole rect in the one colour fixed at construction, placed at the given frame.
 */
#include "foundation/widgets/SolidView.h"

#include <QPainter>

SolidView::SolidView(const QColor& colour, const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setGeometry(frame);
}

void SolidView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_colour);
}
