/*
 * Builds and runs the shared pop-up. The constructor lays a dimming layer and a white panel over
 * the owner's window, and subclasses fill the panel with the add builders. `show` re-lays both
 * from the window and fades the dimming in; `dismiss` fades it out and schedules one removal.
 * While on a window, the pop-up follows that window's resizes, and a press on its empty area only
 * drops keyboard focus. The fade alpha is kept between showings, so a showing started mid fade-out
 * resumes from where the dimming stands.
 */
#include "foundation/widgets/TLPopupView.h"

#include "foundation/widgets/OverlayHost.h"
#include "foundation/widgets/SolidView.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/myTextFiledView.h"
#include "platform/BundleImage.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/WindowHost.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace
{
// Black at 0.4, times its own alpha.
class DimmingView : public QWidget
{
public:
    using QWidget::QWidget;
    // This is the opacity of the dimming itself; at 1 the fill alpha is 102 of 255.
    qreal alpha = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.4 * alpha)));
    }
};

// White, with rounded corners.
class PanelView : public QWidget
{
public:
    using QWidget::QWidget;
    static constexpr qreal kCornerRadius = 11;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Antialiasing keeps the 11-point corners smooth, and the area outside them stays
        // unpainted, so the dimming shows through.
        path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(path, Qt::white);
    }
};
} // namespace

TLPopupView::TLPopupView(
    QWidget* owner, QWidget* customAlertView, Handler handler, int fadeMs, const QRect& panelFrame, PanelTop panelTop)
    : QWidget(nullptr)
    , m_owner(owner)
    , m_customAlertView(customAlertView)
    , m_handler(std::move(handler))
    , m_fadeMs(fadeMs)
    , m_panelFrame(panelFrame)
    , m_panelTop(panelTop)
{
    QWidget* host = OverlayHost::hostFor(owner);
    // With no host yet the rect is empty; `show` sizes the pop-up again from its window anyway.
    setGeometry(host ? host->rect() : QRect());
    OverlayHost::bindToOwner(this, owner);
    if (m_customAlertView) {
        // It is reparented so it goes with the pop-up, and hidden so it never shows.
        m_customAlertView->setParent(this);
        m_customAlertView->hide();
    }

    // Made before the panel, so it is stacked beneath it.
    auto* dimming = new DimmingView(this);
    dimming->setObjectName(QStringLiteral("backgroundView"));
    dimming->setGeometry(rect());
    m_backgroundView = dimming;

    m_alertView = new PanelView(this);
    m_alertView->setObjectName(QStringLiteral("alertView"));
    m_alertView->setGeometry(panelFrameFor(mainScreenHeight(owner)));
    WidgetStyle::setTag(m_alertView, 1);
}

TLPopupView::~TLPopupView() = default;

QRect TLPopupView::panelFrameFor(int screenHeight) const
{
    if (m_panelTop == PanelTop::Fixed)
        return m_panelFrame;
    // For example, a frame at y -120 in a window 568 high puts the panel's top at 284 - 120 = 164.
    return m_panelFrame.translated(0, screenHeight / 2);
}

int TLPopupView::mainScreenHeight(const QWidget* owner)
{
    return OverlayHost::screenHeight(OverlayHost::hostFor(owner));
}

QLabel* TLPopupView::addLabel(const QRect& frame, const QString& text, int fontPoints, const QColor& colour)
{
    auto* label = new QLabel(m_alertView);
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(WidgetStyle::systemFont(fontPoints));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QPushButton* TLPopupView::addButton(const QRect& frame, const QString& title, const QString& style)
{
    auto* button = new QPushButton(title, m_alertView);
    button->setGeometry(frame);
    button->setFont(WidgetStyle::systemFont(15));
    button->setStyleSheet(style);
    // NoFocus keeps a click on a button from taking the keyboard away from an entry field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* TLPopupView::addTitleLabel(const QRect& frame, const QString& text, int fontPoints, const QColor& colour)
{
    m_titleLabel = addLabel(frame, text, fontPoints, colour);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    return m_titleLabel;
}

QPushButton* TLPopupView::addSureButton(const QRect& frame, const QString& title, const QString& style)
{
    m_sureBtn = addButton(frame, title, style);
    m_sureBtn->setObjectName(QStringLiteral("sureBtn"));
    // Enter in the pop-up's fields confirms, as the button would.
    WindowHost::setSubmitButton(m_alertView, m_sureBtn);
    return m_sureBtn;
}

QPushButton* TLPopupView::addCancelButton(const QRect& frame, const QString& style)
{
    QPushButton* cancel = addButton(frame, QStringLiteral("取消"), style);
    cancel->setObjectName(QStringLiteral("dismiss"));
    connect(cancel, &QPushButton::clicked, this, &TLPopupView::dismiss);
    return cancel;
}

QPushButton* TLPopupView::addMobileStepButtons(const QString& sureTitle, const QRect& verifyFrame)
{
    const QColor blue = WidgetStyle::titleBlue();
    addSureButton(QRect(150, 115, 150, 30), sureTitle, plainButtonStyle(blue, 4));
    addCancelButton(QRect(0, 115, 150, 30), plainButtonStyle(blue, 4));
    QPushButton* verify = addButton(verifyFrame, QStringLiteral("获取验证码"), plainButtonStyle(blue, 0));
    verify->setObjectName(QStringLiteral("verifyBtn"));
    // The separators run across the 300-wide panel at y 110 and part the two bottom buttons at x
    // 150.
    addLine(QRect(0, 110, 300, 1));
    addLine(QRect(150, 110, 1, 70));
    return verify;
}

QWidget* TLPopupView::addLine(const QRect& frame)
{
    return new SolidView(WidgetStyle::lineGrey(), frame, m_alertView);
}

myTextFiledView* TLPopupView::addEntryField(const QRect& frame, const QString& name)
{
    auto* field = new myTextFiledView(frame, m_alertView);
    field->setObjectName(name);
    field->textField()->setFont(WidgetStyle::systemFont(15));
    field->textField()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

QString TLPopupView::imageButtonStyle()
{
    return QStringLiteral("QPushButton { border-image: url(%1) 0 0 0 0 stretch stretch; border: none;"
                          " border-radius: 4px; color: white; background: transparent; }"
                          " QPushButton:pressed { color: rgba(255, 255, 255, 160); }")
        .arg(BundleImage::path(QStringLiteral("01bg.png")));
}

QString TLPopupView::plainButtonStyle(const QColor& title, int radius)
{
    // `name` gives the colour as #rrggbb; for example, red with radius 4 yields border-radius:
    // 4px; color: #ff0000.
    return QStringLiteral("QPushButton { border: none; border-radius: %1px; background: transparent; color: %2; }"
                          " QPushButton:pressed { background: rgba(0, 0, 0, 20); }")
        .arg(radius)
        .arg(title.name());
}

void TLPopupView::postToday(const QObject* button)
{
    // The tag goes out as decimal text; a tag of 3 posts "3".
    NotificationCenter::defaultCenter().post(
        QStringLiteral("today"), QVariant(QString::number(WidgetStyle::tag(button))));
}

void TLPopupView::show()
{
    QWidget* host = OverlayHost::hostFor(m_owner);
    if (!host)
        return;
    // Only when the pop-up is not already on this window does it take the window's size and start
    // watching its resizes.
    if (parentWidget() != host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    OverlayHost::putOnTop(this, host);
    m_backgroundView->setGeometry(rect());
    // The panel is placed from the current window height on every showing, since the window may
    // have changed size since construction.
    m_alertView->setGeometry(panelFrameFor(OverlayHost::screenHeight(host)));
    if (QWidget* focus = initialFocus())
        focus->setFocus();
    animateDimming(1.0);
}

void TLPopupView::dismiss()
{
    animateDimming(0.0);
    // The handler runs while the fade-out is still in progress, not after the removal.
    if (m_handler)
        m_handler(this);
    // The removal comes when the fade-out ends, even when a showing interrupts it.
    if (m_fadeMs <= 0) {
        removeFromWindow();
    } else if (!m_removalPending) {
        m_removalPending = true;
        Scheduler::instance().singleShot(m_fadeMs, this, [this] { removeFromWindow(); });
    }
}

void TLPopupView::removeFromWindow()
{
    m_removalPending = false;
    // The fade is stopped first, so no late fade frame repaints after removal. Resetting the alpha
    // means the next showing fades in from clear.
    m_fade.stop();
    setDimmingAlpha(0.0);
    // The filter is removed from the current parent before takeOff takes the pop-up off it.
    if (QWidget* host = parentWidget())
        host->removeEventFilter(this);
    OverlayHost::takeOff(this);
}

void TLPopupView::animateDimming(qreal target)
{
    const qreal from = m_dimmingAlpha;
    // Interpolates linearly from the alpha at the call: from 0.25 towards 1, progress 0.5 gives
    // 0.625. With a zero fade time the target is set at once.
    m_fade.start(this, m_fadeMs, [this, from, target](qreal p) { setDimmingAlpha(from + (target - from) * p); });
}

void TLPopupView::setDimmingAlpha(qreal alpha)
{
    m_dimmingAlpha = alpha;
    // The cast holds because the background view is always the DimmingView made in the
    // constructor.
    static_cast<DimmingView*>(m_backgroundView)->alpha = alpha;
    m_backgroundView->update();
}

void TLPopupView::mousePressEvent(QMouseEvent* event)
{
    // A touch outside the buttons and fields only puts the keyboard away.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        focus = focusWidget();
    // Focus elsewhere in the app is left alone.
    if (focus && isAncestorOf(focus))
        focus->clearFocus();
    // Accepted so the press does not reach the widgets beneath the pop-up.
    event->accept();
}

bool TLPopupView::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the overlay covering the window and the panel placed by the window's new height.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_backgroundView->setGeometry(rect());
        m_alertView->setGeometry(panelFrameFor(OverlayHost::screenHeight(parentWidget())));
    }
    return QWidget::eventFilter(watched, event);
}
