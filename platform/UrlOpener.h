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

    // What the user is told when nothing on the machine can open a link.
    static inline const QString kCannotOpenToast = QStringLiteral("亲,没有能打开这个链接的程序哦！");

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
// to xdg-open as one argument, with no shell in between. When it cannot
// start, or ends in failure (no program for the link), a warning is logged;
// the user is told in a toast only when that came soon after the tap.
class DesktopUrlOpener : public UrlOpener
{
    Q_OBJECT
public:
    // Called once, at once or when the program has ended: null when it
    // opened the link, else why not.
    using Done = std::function<void(const QString& failure)>;
    using Launcher = std::function<void(const QString& program, const QStringList& arguments, Done done)>;

    // How long after the tap a failure is still told in a toast, on the
    // monotonic clock. xdg-open that finds no program for a link ends in a
    // fraction of a second, yet in over one on a loaded machine: a few times
    // that leaves room. One that runs the browser itself reports only when
    // the browser ends, maybe hours later, when a toast would land over
    // whatever screen shows.
    static constexpr int kToastWindowMs = 5000;

    explicit DesktopUrlOpener(QObject* parent = nullptr);
    bool canOpenURL(const QString& url) const override;
    // False when the link is malformed or could not be handed over at once.
    bool openURL(const QString& url) override;

    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
    // The real launcher: starts `program` and reports its end.
    static void launch(const QString& program, const QStringList& arguments, Done done);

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
