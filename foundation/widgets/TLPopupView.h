#pragma once

#include "foundation/widgets/StepAnimation.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

class myTextFiledView;

// The skeleton of the app's pop-up dialogs: a view over the whole window with
// a dimming layer behind a white panel. `show` puts it on its window and fades
// the dimming in; `dismiss` fades it out and then takes the pop-up off the
// window, whatever happens meanwhile. Everything typed and set stays for the
// next showing. The pop-up stands on its owner's window (the key window when it
// has no owner), placed and sized from that window each time it is shown (a
// screen may build it before it is in the window), and is deleted with its owner.
class TLPopupView : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(TLPopupView*)>;

    ~TLPopupView() override;

    // The view handed in at construction: kept, never displayed.
    QWidget* customAlertView() const { return m_customAlertView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* sureBtn() const { return m_sureBtn; }
    QWidget* backgroundView() const { return m_backgroundView; }
    QWidget* alertView() const { return m_alertView; }
    // Run by `dismiss` right after the fade-out starts.
    Handler handler() const { return m_handler; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // How long the dimming takes to come and to go.
    int fadeTime() const { return m_fadeMs; }
    // The dimming layer's own opacity, 0 (clear) to 1 (black at 0.4).
    qreal dimmingAlpha() const { return m_dimmingAlpha; }
    // On a window (possibly fading out).
    bool isShown() const { return parentWidget() != nullptr && isVisible(); }

    // The main screen's height as the pop-ups place their panels by it.
    static int mainScreenHeight(const QWidget* owner);

public Q_SLOTS:
    // Puts the pop-up on its window, in front, and fades the dimming in.
    void show();
    // Fades the dimming out and then takes the pop-up off its window.
    void dismiss();

protected:
    // Where the panel stands: fixed in the window, or with its top edge a
    // given distance from the window's middle (the y of `panelFrame`).
    enum class PanelTop { Fixed, FromMiddle };

    TLPopupView(QWidget* owner, QWidget* customAlertView, Handler handler, int fadeMs, const QRect& panelFrame,
        PanelTop panelTop = PanelTop::Fixed);
    // The panel's frame in a window `screenHeight` high.
    QRect panelFrameFor(int screenHeight) const;

    // Builders for the panel's content.
    QLabel* addLabel(const QRect& frame, const QString& text, int fontPoints, const QColor& colour);
    QPushButton* addButton(const QRect& frame, const QString& title, const QString& style);
    QWidget* addLine(const QRect& frame);
    // An underlined entry field with the pop-ups' text look (15 points, left-aligned).
    myTextFiledView* addEntryField(const QRect& frame, const QString& name);
    // The caption (`titleLabel`) and the confirm button (`sureBtn`).
    QLabel* addTitleLabel(const QRect& frame, const QString& text, int fontPoints, const QColor& colour);
    QPushButton* addSureButton(const QRect& frame, const QString& title, const QString& style);
    // 取消: closes the pop-up.
    QPushButton* addCancelButton(const QRect& frame, const QString& style);
    // The frame shared by the two steps of the mobile-number change: the confirm
    // button and 取消 side by side under a separator, and 获取验证码 (`verifyBtn`).
    QPushButton* addMobileStepButtons(const QString& sureTitle, const QRect& verifyFrame);
    // The widget that takes the keyboard when the pop-up is shown, if any.
    virtual QWidget* initialFocus() const { return nullptr; }

    // The looks of the family's buttons.
    static QString imageButtonStyle();
    static QString plainButtonStyle(const QColor& title, int radius);

    // 确定 of the family's first and last member: posts "today" with the tag.
    void postToday(const QObject* button);

    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void animateDimming(qreal target);
    void setDimmingAlpha(qreal alpha);
    void removeFromWindow();

    QPointer<QWidget> m_owner;
    QWidget* m_customAlertView = nullptr;
    Handler m_handler;
    int m_fadeMs = 0;
    QRect m_panelFrame;
    PanelTop m_panelTop = PanelTop::Fixed;
    QWidget* m_backgroundView = nullptr;
    QWidget* m_alertView = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_sureBtn = nullptr;
    qreal m_dimmingAlpha = 0;
    StepAnimation m_fade;
    bool m_removalPending = false;
};
