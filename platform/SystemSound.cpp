#include "platform/SystemSound.h"

#include "platform/Log.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace
{
SystemSound* g_installed = nullptr;
}

SystemSound& SystemSound::instance()
{
    if (g_installed)
        return *g_installed;
    static auto* real = new EffectSystemSound;
    return *real;
}

void SystemSound::setInstance(SystemSound* player)
{
    g_installed = player;
}

QString SystemSound::resourcePath(const QString& fileName)
{
    return QStringLiteral(":/sounds/") + fileName;
}

bool SystemSound::exists(const QString& fileName)
{
    // A bare file name only: the sounds folder is the whole bundle for sounds.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return false;
    return QFile::exists(resourcePath(fileName));
}

bool EffectSystemSound::play(const QString& fileName)
{
    if (!exists(fileName)) {
        qCInfo(lcApp) << "sound: no bundle file" << fileName;
        return false;
    }
    QSoundEffect*& effect = m_effects[fileName];
    if (!effect) {
        effect = new QSoundEffect(this);
        QUrl source;
        source.setScheme(QStringLiteral("qrc"));
        source.setPath(QStringLiteral("/sounds/") + fileName, QUrl::DecodedMode);
        effect->setSource(source);
    }
    if (QMediaDevices::audioOutputs().isEmpty())
        return true;
    effect->play();
    return true;
}

bool FakeSystemSound::play(const QString& fileName)
{
    played.append(fileName);
    return exists(fileName);
}
