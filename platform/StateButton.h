#pragma once

#include <QPushButton>
#include <QString>

// A button with a "selected" state of its own (a switch, a tick box, the
// busy logo): separate images for the normal and the selected state, and
// a selection that only code changes (a tap does not flip it by itself).
// Image names are bundle picture names (BundleImage).
class StateButton : public QPushButton
{
    Q_OBJECT
public:
    explicit StateButton(QWidget* parent = nullptr);
    explicit StateButton(const QString& text, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The background image of each state, stretched over the button.
    void setBackgroundImage(const QString& normal, const QString& selected = {});
    QString backgroundImageName() const; // of the current state

    // Texts shown instead when the bundle lacks the state's image (a tick
    // box stays readable without its pictures).
    void setFallbackMarks(const QString& normal, const QString& selected);

Q_SIGNALS:
    void selectedChanged(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    bool m_selected = false;
    QString m_normalBg;
    QString m_selectedBg;
    QString m_normalMark;
    QString m_selectedMark;
};
