#pragma once
#include <QLabel>

// A 40-point row of the learning lists: one line of grey-brown text.
class LearnTextCell : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    // The Chinese-wide characters of 15-point text its line holds between
    // its margins.
    static constexpr int kChars = (320 - 2 * 15) / 15;
    explicit LearnTextCell(QWidget* parent = nullptr);

    // A selected row keeps the grey of a tapped row.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

private:
    bool m_selected = false;
};
