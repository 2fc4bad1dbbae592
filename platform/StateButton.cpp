#include "platform/StateButton.h"

#include <QFile>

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

void StateButton::setFallbackMarks(const QString& normal, const QString& selected)
{
    m_normalMark = normal;
    m_selectedMark = selected;
    restyle();
}

void StateButton::restyle()
{
    const QString name = backgroundImageName();
    const bool hasImage = !name.isEmpty() && QFile::exists(QStringLiteral(":/images/") + name);
    if (!m_normalMark.isEmpty() || !m_selectedMark.isEmpty())
        setText(hasImage ? QString() : (m_selected ? m_selectedMark : m_normalMark));
    if (name.isEmpty() && m_normalBg.isEmpty() && m_selectedBg.isEmpty())
        return;
    // Names are the app's own bundle names, never outside text.
    setStyleSheet(hasImage ? QStringLiteral("QPushButton { border-image: url(:/images/%1); }").arg(name)
                           : QStringLiteral("QPushButton { border: none; background: transparent; }"));
}
