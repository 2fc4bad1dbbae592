#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// Opens URLs in other apps: the work-side app (its scheme carries an
// encrypted record whose Base64 text must arrive byte for byte), store pages
// and "tel:" links. URLs go in and out as raw text, never through a QUrl,
// which would normalise them (a lower-cased host breaks the record).
class UrlOpener : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static UrlOpener& instance();
    // Installs `opener` as the app's opener; nullptr restores the real one.
    static void setInstance(UrlOpener* opener);

    virtual bool canOpenURL(const QString& url) const = 0;
    virtual bool openURL(const QString& url) = 0;

    // The scheme of `url` ("lb.ob.app" of "lb.ob.app://..."), lower case;
    // empty when the text does not start with a well-formed scheme.
    static QString schemeOf(const QString& url);
};

// The desktop: web and telephone links always; another scheme when an
// installed application declares itself its handler. Opening hands the text
// to xdg-open as one argument, with no shell in between.
class DesktopUrlOpener : public UrlOpener
{
    Q_OBJECT
public:
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit DesktopUrlOpener(QObject* parent = nullptr);
    bool canOpenURL(const QString& url) const override;
    bool openURL(const QString& url) override;

    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }

private:
    Launcher m_launcher;
};

// Records what it is asked to open; schemes in `openable` can be opened.
class FakeUrlOpener : public UrlOpener
{
    Q_OBJECT
public:
    using UrlOpener::UrlOpener;
    bool canOpenURL(const QString& url) const override;
    bool openURL(const QString& url) override;

    QStringList openable;
    QStringList opened;
    mutable QStringList asked;
};
