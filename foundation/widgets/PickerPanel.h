#pragma once

#include "foundation/widgets/StepAnimation.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

// A bottom panel of the picker family: a 44-point toolbar whose only button,
// "确定", slides the panel away, over the picker the subclass puts under it.
// "确定" also takes the value the picker shows when nothing was taken since
// the panel was shown: a one-row list cannot be turned at all, and a date the
// user saw must not be dropped. The panel goes on its owner's window (the key
// window without an owner) when first shown, stays there between uses and is
// deleted with its owner; shown, it stands wholly inside that window.
class PickerPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kToolBarHeight = 44;
    static constexpr int kPickerHeight = 280;
    static constexpr int kHideMs = 300;

    QWidget* toolBar() const { return m_toolBar; }
    QPushButton* sureBtn() const { return m_sureBtn; }
    // Shown and not sliding away.
    bool isShown() const { return m_shown; }

    // Where the panel stands when shown (cut to the window's bottom edge), and
    // where it slides to when hidden, on a window of the given size.
    static QRect shownFrame(const QSize& screen);
    QRect hiddenFrame(const QSize& screen) const;

protected:
    // `hiddenWidth` is the width of the collapsed frame, or -1 for the screen's.
    PickerPanel(QWidget* owner, int hiddenWidth);
    // The picker under the toolbar.
    void setPicker(QWidget* picker);
    void showPanel();
    void hidePanel();
    // The picker reported a value (the user turned it).
    void noteTaken() { m_taken = true; }
    // Reports the value the picker shows, as a turn to it would.
    virtual void takeShownValue() = 0;
    // "确定": takes the value shown unless one was taken, then hides.
    void confirm();
    // The toolbar and the picker take the panel's width, whatever it was at
    // construction (a screen may build the panel before it is in the window).
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize screenSize() const;

    QWidget* m_picker = nullptr;
    QPointer<QWidget> m_owner;
    int m_hiddenWidth = -1;
    QWidget* m_toolBar = nullptr;
    QPushButton* m_sureBtn = nullptr;
    bool m_shown = false;
    bool m_taken = false;
    StepAnimation m_slide;
};
