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

namespace
{
// The bundle file of an image name: the file itself, else the drawing of the
// same name (a ".png" or ".jpg" name whose artwork is kept as SVG).
QString bundlePath(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString path = QStringLiteral(":/images/") + name;
    if (QFile::exists(path))
        return path;
    QString stem = name;
    for (const char* suffix : { ".png", ".jpg", "@2x" })
        if (stem.endsWith(QLatin1String(suffix)))
            stem.chop(int(qstrlen(suffix)));
    const QString drawing = QStringLiteral(":/images/") + stem + QStringLiteral(".svg");
    return QFile::exists(drawing) ? drawing : QString();
}
} // namespace

void StateButton::restyle()
{
    const QString name = backgroundImageName();
    const QString path = bundlePath(name);
    const bool hasImage = !path.isEmpty();
    if (!m_normalMark.isEmpty() || !m_selectedMark.isEmpty())
        setText(hasImage ? QString() : (m_selected ? m_selectedMark : m_normalMark));
    if (name.isEmpty() && m_normalBg.isEmpty() && m_selectedBg.isEmpty())
        return;
    // Names are the app's own bundle names, never outside text.
    setStyleSheet(hasImage ? QStringLiteral("QPushButton { border-image: url(%1); }").arg(path)
                           : QStringLiteral("QPushButton { border: none; background: transparent; }"));
}
