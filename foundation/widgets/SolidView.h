#pragma once

#include <QColor>
#include <QWidget>

// A plain view filled with one colour (underlines, separator lines). It paints
// the colour itself, so a style sheet set on a parent cannot paint it over.
class SolidView : public QWidget
{
    Q_OBJECT
public:
    SolidView(const QColor& colour, const QRect& frame, QWidget* parent);

    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
