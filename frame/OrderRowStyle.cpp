/*
 * Builds the shared pieces of order rows: a light-grey filled background, plain-text labels at a
 * 14-pixel font and bare labels for images. All text and background colours go through the widget
 * palette.
 */
#include "frame/OrderRowStyle.h"

#include <QLabel>

namespace OrderRowStyle
{

void paintBackground(QWidget* row)
{
    // Without autoFillBackground the palette's Window colour would not be painted behind the row.
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.97f, 0.97f, 0.97f));
    row->setPalette(palette);
}

QLabel* label(QWidget* row, const char* name, const QRect& frame, const QString& colour)
{
    auto* label = new QLabel(row);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    if (!colour.isEmpty())
        setTextColour(label, QColor::fromString(colour));
    return label;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QLabel* imageView(QWidget* row, const char* name, const QRect& frame)
{
    auto* view = new QLabel(row);
    view->setObjectName(QLatin1String(name));
    view->setGeometry(frame);
    return view;
}

QString shortSubject(const Field& subjectName)
{
    // When the Field's length is two or more the first two characters of its text are returned,
    // e.g. "ABC" gives "AB"; shorter subjects come back whole.
    return subjectName.length() >= 2 ? subjectName.text().left(2) : subjectName.text();
}

} // namespace OrderRowStyle
