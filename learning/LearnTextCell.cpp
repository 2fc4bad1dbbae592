/*
 * Styles a list row label: plain text at 15 pixels with 15-pixel side margins, vertically centred,
 * in a fixed grey-brown. setSelected stores a flag and fills a light grey background only while
 * the row is selected.
 */
#include "learning/LearnTextCell.h"

LearnTextCell::LearnTextCell(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(15, 0, 15, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgbF(0.47f, 0.42f, 0.42f, 1.0f));
    setPalette(pal);
}

void LearnTextCell::setSelected(bool selected)
{
    m_selected = selected;
    setAutoFillBackground(selected);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xD9, 0xD9, 0xD9));
    setPalette(pal);
}
