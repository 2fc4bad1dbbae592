/*
 * A push button whose "selected" flag is set only by code, drawn with a per-state background
 * picture from the bundle. When that picture is missing, a text mark stands in. Each setter stores
 * its value and calls restyle(), which updates the fallback text and drops the style's frame once
 * any background is configured. paintEvent() stretches the current picture over the button and
 * draws the label on top, or paints a normal button when there is no picture.
 */
#include "platform/StateButton.h"

#include "platform/BundleImage.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

StateButton::StateButton(QWidget* parent)
    : QPushButton(parent)
{
}

StateButton::StateButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

void StateButton::setSelected(bool selected)
{
    // Returning early means selectedChanged fires only on a real change.
    if (m_selected == selected)
        return;
    m_selected = selected;
    restyle();
    Q_EMIT selectedChanged(selected);
}

void StateButton::setBackgroundImage(const QString& normal, const QString& selected)
{
    m_normalBg = normal;
    m_selectedBg = selected;
    restyle();
}

QString StateButton::backgroundImageName() const
{
    // With no selected image, the normal one is used in both states.
    return m_selected && !m_selectedBg.isEmpty() ? m_selectedBg : m_normalBg;
}

void StateButton::setFallbackMarks(const QString& normal, const QString& selected)
{
    m_normalMark = normal;
    m_selectedMark = selected;
    restyle();
}

void StateButton::restyle()
{
    const QString name = backgroundImageName();
    const bool hasImage = !BundleImage::path(name).isEmpty();
    // The text is touched only once a mark is set, so a plain button's own text is kept.
    if (!m_normalMark.isEmpty() || !m_selectedMark.isEmpty())
        setText(hasImage ? QString() : (m_selected ? m_selectedMark : m_normalMark));
    // With no background configured, the button keeps its own style sheet.
    if (name.isEmpty() && m_normalBg.isEmpty() && m_selectedBg.isEmpty())
        return;
    // The picture is painted over the whole button (paintEvent); the style draws no frame.
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    update();
}

void StateButton::paintEvent(QPaintEvent* event)
{
    const QPixmap background = BundleImage::pixmap(backgroundImageName());
    if (background.isNull()) {
        // Without a picture, the style draws a regular button, including its frame.
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), background);
    if (!text().isEmpty() || !icon().isNull()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        // Only the label is drawn, so no bevel covers the picture.
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
    }
}
