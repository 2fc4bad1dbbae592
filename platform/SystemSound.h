#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QSoundEffect;

// Short sounds of the bundle (":/sounds/<name>"), named by their exact,
// case-sensitive file name with its extension. A missing file or a machine
// without an audio output plays nothing.
class SystemSound : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static SystemSound& instance();
    // Installs `player` as the app's player; nullptr restores the real one.
    static void setInstance(SystemSound* player);

    // Returns whether the bundle holds the file (and so a sound was started
    // when an audio output exists).
    virtual bool play(const QString& fileName) = 0;
    // The same at a volume from 0 (silent) to 1 (full).
    virtual bool playAtVolume(const QString& fileName, qreal volume);

    static QString resourcePath(const QString& fileName);
    static bool exists(const QString& fileName);
};

// QSoundEffect, one object per file name, reused for every later play.
class EffectSystemSound : public SystemSound
{
    Q_OBJECT
public:
    using SystemSound::SystemSound;
    bool play(const QString& fileName) override;
    bool playAtVolume(const QString& fileName, qreal volume) override;
    int effectCount() const { return int(m_effects.size()); }

private:
    QHash<QString, QSoundEffect*> m_effects;
};

// Records the names it is asked to play; never makes a sound.
class FakeSystemSound : public SystemSound
{
    Q_OBJECT
public:
    using SystemSound::SystemSound;
    bool play(const QString& fileName) override;
    bool playAtVolume(const QString& fileName, qreal volume) override;
    QStringList played;
    QList<qreal> volumes; // one per play, 1 for play()
};
