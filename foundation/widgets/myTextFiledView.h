#pragma once

#include <QLineEdit>
#include <QRect>
#include <QWidget>
#include <array>

// The app's entry field: a borderless text field over a thin two-tone
// underline that turns up into short ticks at both ends. The lines are placed
// once from the frame given at construction. The inner field's look is set
// through its palette (clear background, grey text), which a catch-all style
// sheet on a parent would override, as anywhere in Qt.
class myTextFiledView : public QWidget
{
    Q_OBJECT
public:
    explicit myTextFiledView(const QRect& frame, QWidget* parent = nullptr);

    QLineEdit* textField() const { return m_textField; }

    // Hides or shows the underline and ticks; the text field is left as it is.
    void setViewIsHidden(bool hidden);
    bool viewIsHidden() const { return m_viewIsHidden; }

    static QColor lightBlue();
    static QColor darkBlue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The clear button shows while editing, as long as the text leaves it
    // room: a mobile or identity number is never pushed out of sight by it.
    void updateClearButton();

    QLineEdit* m_textField = nullptr;
    std::array<QWidget*, 6> m_lines {};
    bool m_viewIsHidden = false;
};
