/*
 * Looks up bundle sounds under ":/sounds/" and plays them through one app-wide player that tests
 * can replace. instance() returns the installed player when one is set, otherwise a real player
 * made on first use. The real player keeps one QSoundEffect per name and reuses it; the fake
 * player only records names and volumes. Both report whether the bundle holds the file.
 */
#include "platform/SystemSound.h"

#include "platform/Log.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>

namespace
{
SystemSound* g_installedSound = nullptr;
}

SystemSound& SystemSound::instance()
{
    if (g_installedSound)
        return *g_installedSound;
    // Made on the first call and kept for the rest of the program; setInstance(nullptr) falls back
    // to it.
    static auto* real = new EffectSystemSound;
    return *real;
}

void SystemSound::setInstance(SystemSound* player)
{
    g_installedSound = player;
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

bool SystemSound::playAtVolume(const QString& fileName, qreal volume)
{
    // Any positive volume plays through play(); a volume of zero or below plays nothing but still
    // reports whether the file exists.
    return volume > 0 ? play(fileName) : exists(fileName);
}

bool EffectSystemSound::play(const QString& fileName)
{
    return playAtVolume(fileName, 1.0);
}

bool EffectSystemSound::playAtVolume(const QString& fileName, qreal volume)
{
    if (!exists(fileName)) {
        qCInfo(lcApp) << "sound: no bundle file" << fileName;
        return false;
    }
    // A reference into the hash: an unknown name inserts a null entry, which is filled just below.
    QSoundEffect*& effect = m_effects[fileName];
    if (!effect) {
        effect = new QSoundEffect(this);
        QUrl source;
        source.setScheme(QStringLiteral("qrc"));
        source.setPath(QStringLiteral("/sounds/") + fileName, QUrl::DecodedMode);
        effect->setSource(source);
    }
    effect->setVolume(std::clamp<qreal>(volume, 0.0, 1.0));
    // With no audio output, the effect is still made and its volume set, and the call reports
    // success without playing.
    if (QMediaDevices::audioOutputs().isEmpty())
        return true;
    effect->play();
    return true;
}

bool FakeSystemSound::play(const QString& fileName)
{
    return playAtVolume(fileName, 1.0);
}

bool FakeSystemSound::playAtVolume(const QString& fileName, qreal volume)
{
    played.append(fileName);
    volumes.append(volume);
    return exists(fileName);
}
