#include "platform/UrlOpener.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/ToastCenter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

namespace
{
UrlOpener* g_installedOpener = nullptr;

const QStringList kAlwaysOpenable
    = { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("tel"), QStringLiteral("mailto") };

bool isSchemeChar(QChar c, bool first)
{
    if (c.unicode() >= 0x80)
        return false;
    if (c.isLetter())
        return true;
    return !first && (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'));
}

bool hasControlCharacter(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// Whether a desktop entry in the applications folders declares `scheme`.
bool hasSchemeHandler(const QString& scheme)
{
    const QByteArray mime = "x-scheme-handler/" + scheme.toLatin1();
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : folders) {
        QDirIterator it(folder, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> lines = file.readAll().split('\n');
            for (const QByteArray& line : lines) {
                if (!line.startsWith("MimeType="))
                    continue;
                const QList<QByteArray> types = line.mid(int(qstrlen("MimeType="))).trimmed().split(';');
                for (const QByteArray& type : types) {
                    if (type.trimmed().toLower() == mime)
                        return true;
                }
            }
        }
    }
    return false;
}
} // namespace

UrlOpener& UrlOpener::instance()
{
    if (g_installedOpener)
        return *g_installedOpener;
    static auto* real = new DesktopUrlOpener;
    return *real;
}

void UrlOpener::setInstance(UrlOpener* opener)
{
    g_installedOpener = opener;
}

QString UrlOpener::schemeOf(const QString& url)
{
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {};
    for (qsizetype i = 0; i < colon; ++i) {
        if (!isSchemeChar(url.at(i), i == 0))
            return {};
    }
    return url.left(colon).toLower();
}

DesktopUrlOpener::DesktopUrlOpener(QObject* parent)
    : UrlOpener(parent)
    , m_launcher(&DesktopUrlOpener::launch)
{
}

void DesktopUrlOpener::launch(const QString& program, const QStringList& arguments, Done done)
{
    // Not detached: only its exit status tells that nothing could open the
    // link. Its outputs go nowhere, so a browser it runs in the foreground
    // never blocks on a full pipe nor writes on the app's console; the
    // process object is left to itself when the app ends, which leaves that
    // browser running.
    auto* process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, done](int exitCode, QProcess::ExitStatus status) {
        QString failure;
        if (status != QProcess::NormalExit)
            failure = process->program() + QStringLiteral(" crashed");
        else if (exitCode != 0)
            failure = process->program() + QStringLiteral(" ended with status ") + QString::number(exitCode);
        process->deleteLater();
        done(failure);
    });
    process->start(program, arguments);
    // A program that cannot start is known here, within a fork's time.
    if (!process->waitForStarted()) {
        const QString failure = program + QStringLiteral(" could not start: ") + process->errorString();
        delete process;
        done(failure);
    }
}

bool DesktopUrlOpener::canOpenURL(const QString& url) const
{
    const QString scheme = schemeOf(url);
    if (scheme.isEmpty())
        return false;
    return kAlwaysOpenable.contains(scheme) || hasSchemeHandler(scheme);
}

bool DesktopUrlOpener::openURL(const QString& url)
{
    // A well-formed scheme first means the text can never read as an option.
    if (schemeOf(url).isEmpty() || hasControlCharacter(url)) {
        qCWarning(lcApp) << "url: refused to open a malformed link";
        return false;
    }
    const QString scheme = schemeOf(url);
    qCInfo(lcApp).noquote() << "url: opening a" << scheme << "link";
    // Whether the launcher failed before it returned, the only failure the caller can know of.
    struct Handing {
        bool returned = false;
        bool failedAtOnce = false;
    };
    auto handing = std::make_shared<Handing>();
    // Not the wall clock, which a time sync may step in between.
    const qint64 started = Scheduler::instance().monotonicMs();
    m_launcher(QStringLiteral("xdg-open"), { url }, [scheme, handing, started](const QString& failure) {
        if (failure.isNull())
            return;
        if (!handing->returned)
            handing->failedAtOnce = true;
        // The link itself may carry a hand-over record: only its scheme is logged.
        qCWarning(lcApp).noquote() << "url: nothing could open the" << scheme << "link:" << failure;
        if (Scheduler::instance().monotonicMs() - started <= kToastWindowMs)
            ToastCenter::instance().showToast(kCannotOpenToast);
    });
    handing->returned = true;
    return !handing->failedAtOnce;
}

bool FakeUrlOpener::canOpenURL(const QString& url) const
{
    asked.append(url);
    return openable.contains(schemeOf(url));
}

bool FakeUrlOpener::openURL(const QString& url)
{
    opened.append(url);
    return !schemeOf(url).isEmpty();
}
