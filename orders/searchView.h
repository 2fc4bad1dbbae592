#pragma once

#include <QWidget>

class myTextFiledView;

// The order search overlay over a section's navigation bar: one field, and
// a search button that posts "pushOrder" with the typed text and closes.
class searchView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;

    searchView(const QRect& frame, QWidget* parent = nullptr);

    myTextFiledView* textFiled() const { return m_textFiled; }

    void searchClick();
    // Closes: the overlay leaves its parent.
    void dissmiss();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The field takes the keyboard at once.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_bar;
    QWidget* m_dimView;
    myTextFiledView* m_textFiled;
};
