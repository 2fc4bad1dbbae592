#include "StateButton.h"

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
    return m_selected && !m_selectedBg.isEmpty() ? m_selectedBg : m_normalBg;
}

void StateButton::restyle()
{
    const QString name = backgroundImageName();
    if (name.isEmpty() && m_normalBg.isEmpty() && m_selectedBg.isEmpty())
        return;
    // Names are the app's own bundle names, never outside text.
    setStyleSheet(
        name.isEmpty() ? QString() : QStringLiteral("QPushButton { border-image: url(:/images/%1); }").arg(name));
}
