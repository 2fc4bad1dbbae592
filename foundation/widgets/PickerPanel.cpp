/*
 * Holds a caller's picker under a toolbar with a confirm button, as an overlay that is deleted
 * with its owner. showPanel parents it to the host window at a fixed top taken from the screen
 * height. hidePanel slides it below the screen and hides it at the end. confirm calls
 * takeShownValue only while the panel is shown and m_taken is still false since the last
 * showPanel. screenSize prefers the current parent over the owner's host.
 */
#include "foundation/widgets/PickerPanel.h"

#include "foundation/widgets/OverlayHost.h"
#include "foundation/widgets/WidgetStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

namespace
{
// The default bar style: light grey with a hairline at the top.
class ToolBarView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF7, 0xF7, 0xF7));
        painter.setPen(QColor(0xB2, 0xB2, 0xB2));
        painter.drawLine(0, 0, width(), 0);
    }
};
} // namespace

PickerPanel::PickerPanel(QWidget* owner, int hiddenWidth)
    : QWidget(nullptr)
    , m_owner(owner)
    , m_hiddenWidth(hiddenWidth)
{
    // The panel is later parented to the window, not the owner, so binding it to the owner's
    // destruction keeps it from outliving that screen.
    OverlayHost::bindToOwner(this, owner);
    // No parent exists yet, so this width comes from the owner's host, or 320 when there is none.
    const int width = screenSize().width();

    m_toolBar = new ToolBarView(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setGeometry(0, 0, width, kToolBarHeight);
    auto* layout = new QHBoxLayout(m_toolBar);
    layout->setContentsMargins(20, 0, 8, 0);
    layout->addStretch();
    m_sureBtn = new QPushButton(QStringLiteral("确定"), m_toolBar);
    m_sureBtn->setObjectName(QStringLiteral("sureBtn"));
    m_sureBtn->setFont(WidgetStyle::systemFont(17));
    m_sureBtn->setFocusPolicy(Qt::NoFocus);
    m_sureBtn->setCursor(Qt::PointingHandCursor);
    m_sureBtn->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 5px; padding: 4px 12px;"
                                            " color: %1; background: transparent; }"
                                            " QPushButton:pressed { background: rgba(0, 122, 255, 30); }")
                                 .arg(QColor(0x00, 0x7A, 0xFF).name()));
    layout->addWidget(m_sureBtn);

    // The frame stays empty until the panel is first shown.
    setGeometry(QRect());
}

QSize PickerPanel::screenSize() const
{
    const QWidget* host = parentWidget() ? parentWidget() : OverlayHost::hostFor(m_owner);
    return { OverlayHost::screenWidth(host), OverlayHost::screenHeight(host) };
}

QRect PickerPanel::shownFrame(const QSize& screen)
{
    // A 480-high screen puts the panel at 220 and any other at 310; on 568 that leaves 258 before
    // the clamp to the toolbar and picker heights.
    const int top = screen.height() == 480 ? 220 : 310;
    return QRect(0, top, screen.width(), std::clamp(screen.height() - top, kToolBarHeight, kPickerHeight));
}

QRect PickerPanel::hiddenFrame(const QSize& screen) const
{
    // The hidden frame starts 344 below the screen's bottom with zero height; a negative
    // m_hiddenWidth means the full screen width.
    return QRect(0, screen.height() + 344, m_hiddenWidth < 0 ? screen.width() : m_hiddenWidth, 0);
}

void PickerPanel::setPicker(QWidget* picker)
{
    // Reparenting makes the panel own the picker, and raising the toolbar keeps it above the
    // picker.
    picker->setParent(this);
    m_picker = picker;
    picker->setGeometry(0, kToolBarHeight, screenSize().width(), kPickerHeight - kToolBarHeight);
    m_toolBar->raise();
}

void PickerPanel::showPanel()
{
    QWidget* host = parentWidget() ? parentWidget() : OverlayHost::hostFor(m_owner);
    if (!host)
        return;
    // Stopping a running slide keeps its finish step from collapsing and hiding the panel that is
    // being shown.
    m_slide.stop();
    m_shown = true;
    // Each showing clears the taken flag, so confirm can take a value again.
    m_taken = false;
    setGeometry(shownFrame(host->size()));
    OverlayHost::putOnTop(this, host);
}

void PickerPanel::confirm()
{
    // On a hidden panel, or once a value was taken this showing, confirm only hides.
    if (m_shown && !m_taken)
        takeShownValue();
    hidePanel();
}

void PickerPanel::hidePanel()
{
    // The panel is marked hidden at once, so a confirm during the slide takes nothing.
    m_shown = false;
    const QRect from = geometry();
    const QRect to = hiddenFrame(screenSize());
    // Slides down whole and collapses at the end.
    m_slide.start(
        this, kHideMs,
        [this, from, to](qreal p) {
            // Steps before the end only move the panel; from y 310 to 912 at p 0.5 it moves by 301
            // to y 611 and keeps its size.
            if (p < 1.0)
                setGeometry(from.translated(0, qRound((to.y() - from.y()) * p)));
        },
        [this, to] {
            // The zero-height frame leads to resizeEvent, which then returns early and leaves the
            // content as it was.
            setGeometry(to);
            hide();
        });
}

void PickerPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A collapsed panel keeps its content as it was, so it slides away whole.
    if (width() <= 0 || height() <= 0)
        return;
    // The toolbar and picker follow the panel's width whenever it has a real size.
    m_toolBar->setGeometry(0, 0, width(), kToolBarHeight);
    // The picker takes what is left under the toolbar.
    if (m_picker)
        m_picker->setGeometry(0, kToolBarHeight, width(), std::max(0, height() - kToolBarHeight));
}
