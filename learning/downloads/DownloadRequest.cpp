#include "learning/downloads/DownloadRequest.h"

#include "foundation/net/Redirects.h"
#include "platform/Log.h"
#include "platform/Storage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace
{
constexpr qsizetype kSliceBytes = 256 * 1024;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct ContentRange {
    qint64 first = -1;
    qint64 total = -1; // -1 for "*"
};

// "bytes 100-199/1000", "bytes */1000" (a 416's form).
std::optional<ContentRange> parseContentRange(const QByteArray& header)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(?:(\\d+)-(\\d+)|\\*)/(\\d+|\\*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range;
    if (match.capturedLength(1) > 0)
        range.first = match.captured(1).toLongLong();
    if (match.captured(3) != QLatin1String("*"))
        range.total = match.captured(3).toLongLong();
    return range;
}
} // namespace

DownloadRequest::DownloadRequest(QNetworkAccessManager* network, const QString& url, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_url(url)
{
}

DownloadRequest::~DownloadRequest()
{
    delegate = nullptr;
    dropReply();
    // With nobody to write the record, bytes beside it never replace the
    // partial file.
    dropBeside();
}

QByteArray DownloadRequest::validatorOf(const QByteArray& etag, const QByteArray& lastModified)
{
    const QByteArray tag = etag.trimmed();
    if (tag.size() >= 2 && tag.startsWith('"') && tag.endsWith('"') && isHeaderText(tag))
        return tag;
    const QByteArray date = lastModified.trimmed();
    return isHeaderText(date) ? date : QByteArray();
}

bool DownloadRequest::isHeaderText(const QByteArray& value)
{
    // Sent back as a header: no control character may end the line early.
    return std::all_of(value.begin(), value.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) != 0x7f; });
}

QString DownloadRequest::besideFolder(const QString& partialsFolder)
{
    // Outside the partials' folder, where every name may be a file's, and
    // one per partials' folder, named after its path.
    const QByteArray folder = QDir::cleanPath(QFileInfo(partialsFolder).absoluteFilePath()).toUtf8();
    const QByteArray key = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return Storage::temporaryDirectory() + QStringLiteral("/incoming/") + QString::fromLatin1(key);
}

QString DownloadRequest::besidePath(const QString& partialPath)
{
    const QFileInfo partial(partialPath);
    return besideFolder(partial.path()) + QLatin1Char('/') + partial.fileName();
}

qint64 DownloadRequest::partialSize() const
{
    return Storage::fileSize(temporaryFileDownloadPath);
}

qint64 DownloadRequest::receivedBytes() const
{
    const qint64 reply = m_offset + std::max(m_overlap, m_bodyReceived);
    return m_beside ? std::max(m_partialBeside, reply) : reply;
}

qint64 DownloadRequest::resumeOffset() const
{
    if (!allowResumeForFileDownloads || m_partialSetAside)
        return 0;
    return partialSize();
}

void DownloadRequest::startAsynchronous()
{
    if (m_phase != Phase::Idle)
        return;
    m_phase = Phase::Running;
    if (delegate)
        delegate->requestStarted(this);
    if (m_phase != Phase::Running)
        return;
    // Before the first request: nothing is read, written or deleted behind
    // a link, so a partial or finished files' folder that is one, or lies
    // behind one, ends the transfer here. The folder of whole replies is the
    // app's alone: a link in its place goes.
    Storage::removeLinksInTemporaryFolder(besideFolder(QFileInfo(temporaryFileDownloadPath).path()));
    for (const QString& path : { temporaryFileDownloadPath, downloadDestinationPath }) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!Storage::ensurePrivateDir(folder)) {
            const QString name = QFileInfo(folder).fileName();
            fail(Failure::File,
                Storage::linkOnTheWay(folder)
                    ? QStringLiteral("the download folder %1 is a link or lies behind one: nothing is read or "
                                     "written through it")
                          .arg(name)
                    : QStringLiteral("could not make the download folder %1").arg(name));
            return;
        }
    }
    if (!allowResumeForFileDownloads)
        Storage::removeFile(temporaryFileDownloadPath);
    // One that cannot be sent back names no version a range may use, nor
    // does a weak ETag (an older record may hold one): If-Range takes none.
    if (!isHeaderText(validator) || validator.toUpper().startsWith("W/"))
        validator.clear();
    send(resumeOffset());
}

void DownloadRequest::send(qint64 resumeAt, const QUrl& hop)
{
    // Without a validator, the resume proves the partial file by its end.
    m_overlap = validator.isEmpty() ? std::min(resumeAt, kOverlapBytes) : 0;
    m_overlapTail.clear();
    if (m_overlap > 0) {
        QFile partial(temporaryFileDownloadPath);
        if (Storage::openFile(partial, QIODevice::ReadOnly) && partial.seek(resumeAt - m_overlap))
            m_overlapTail = partial.read(m_overlap);
        if (m_overlapTail.size() != m_overlap) {
            m_overlap = 0;
            m_overlapTail.clear();
            resumeAt = 0;
        }
    }
    m_offset = resumeAt - m_overlap;
    m_expectedBody = -1;
    m_bodyReceived = 0;
    m_status = 0;
    m_headersHandled = false;
    m_writing = false;
    m_beside = false;
    m_responseValidator.clear();

    QNetworkRequest request(hop.isEmpty() ? QUrl::fromEncoded(m_url.toUtf8(), QUrl::TolerantMode) : hop);
    if (hop.isEmpty())
        m_redirects = Redirects(request.url());
    // Ranges count the bytes of the file itself, never of a compressed body.
    request.setRawHeader("Accept-Encoding", "identity");
    if (resumeAt > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
        if (!validator.isEmpty())
            request.setRawHeader("If-Range", validator);
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A 3xx comes back as it is: the hops are ours to send.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &DownloadRequest::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &DownloadRequest::onFinished);
    touch();
    armTimeout(timeOutSeconds * 1000);
}

bool DownloadRequest::handleHeaders()
{
    if (m_headersHandled)
        return m_phase == Phase::Running;
    const QVariant statusAttr = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        return false; // no reply yet, or none at all: onFinished decides
    m_headersHandled = true;
    m_status = statusAttr.toInt();
    const QByteArray location = m_reply->rawHeader("Location");
    if (Redirects::isRedirect(m_status, location)) {
        followRedirect(location);
        return false;
    }
    const QByteArray lengthHeader = m_reply->rawHeader("Content-Length");
    bool lengthOk = false;
    const qint64 length = lengthHeader.trimmed().toLongLong(&lengthOk);
    m_expectedBody = lengthOk && length >= 0 ? length : -1;
    const auto range = parseContentRange(m_reply->rawHeader("Content-Range"));
    const QByteArray etag = m_reply->rawHeader("ETag");
    const QByteArray lastModified = m_reply->rawHeader("Last-Modified");
    // Whether the reply names another version than the partial file's, or
    // that very one; naming none, or only the other kind, tells neither.
    const QByteArray answered = validator.startsWith('"') ? etag.trimmed() : lastModified.trimmed();
    const bool otherVersion = !validator.isEmpty() && !answered.isEmpty() && answered != validator;
    const bool sameVersion = !validator.isEmpty() && answered == validator;
    // Naming no version is no proof of a new file: under a partial file of a
    // known version, such a reply is held to that version's total.
    const bool versionless = !validator.isEmpty() && !otherVersion && !sameVersion;
    // The partial file's end, where the file continues.
    const qint64 asked = m_offset + m_overlap;

    if (m_status == 206) {
        if (!range || range->first != m_offset || partialSize() != asked) {
            fail(Failure::RangeMismatch, QStringLiteral("range does not continue the partial file at %1").arg(asked));
            return false;
        }
        // A server that ignored If-Range names another version of the file.
        if (otherVersion) {
            startAgainOrFail(Failure::RangeMismatch, QStringLiteral("the file changed while it was fetched"));
            return false;
        }
        if (contradictsTotal(range->total, asked)) {
            // Without a version, the server's own range tells the file has
            // changed: the partial file's bytes and their total go.
            dropUnbackedTotal();
            startAgainOrFail(Failure::RangeMismatch, QStringLiteral("the range names another size of the file"),
                !sameVersion && !validator.isEmpty());
            return false;
        }
        // Bytes proved only by their overlap stay without a version.
        m_responseValidator = validator;
        m_total = range->total;
        if (m_total >= 0)
            knownTotalSize = m_total;
        if (!openPartial(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    } else if (m_status == 200) {
        // Nothing is decided on a whole reply, nor is the partial file
        // touched, before its first bytes are seen.
        const Head head = headOfWholeReply();
        if (head == Head::Undecided) {
            // Judged again when more bytes, or the reply's end, come.
            m_headersHandled = false;
            return false;
        }
        if (head != Head::File) {
            // The partial file, its record and the size known for it stay
            // as they are: such a reply tells nothing about them.
            startAgainOrFail(Failure::NotTheFile,
                head == Head::Empty ? QStringLiteral("the server answered with an empty reply, not the file "
                                                     "(perhaps a network's sign-in page)")
                                    : QStringLiteral("the server answered with a web page, not the file (perhaps a "
                                                     "network's sign-in page)"),
                true);
            return false;
        }
        // The whole file, also when a range was asked for: the file changed.
        // Under the partial file's version, though, its size is known: a
        // whole reply to a resume that names another size is no whole file,
        // nor is any reply that names that very version after the new start,
        // nor one that names no version (nothing tells it from a proxy's
        // page, with or without a version known for the partial file). Only
        // another version brings a total of its own, unknown without a length.
        const qint64 total = range && range->total >= 0 ? range->total : m_expectedBody;
        const QByteArray named = validatorOf(etag, lastModified);
        const bool sizeKnown
            = !otherVersion && (versionless || named.isEmpty() || (m_restartedFromZero ? sameVersion : asked > 0));
        if (sizeKnown && contradictsTotal(total, asked)) {
            startAgainOrFail(
                Failure::RangeMismatch, QStringLiteral("the reply names another size of the file"), !sameVersion);
            return false;
        }
        m_offset = 0;
        m_overlap = 0;
        m_overlapTail.clear();
        m_responseValidator = named;
        m_total = total >= 0 || !sizeKnown ? total : knownTotalSize;
        // A partial file that can be resumed stays until a whole reply has
        // replaced it, and so does one of a known version against a reply
        // that names none. A download that never knew a version keeps such a
        // reply's bytes for a resume, which proves them by their end.
        m_partialBeside = partialSize();
        m_beside = named.isEmpty() ? !validator.isEmpty() || m_partialBeside > 0
                                   : !validator.isEmpty() && m_partialBeside > 0;
        if (!m_beside)
            knownTotalSize = m_total;
        if (!openPartial(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    } else if (m_status == 416) {
        m_total = range && range->total >= 0 ? range->total : knownTotalSize;
        return true; // decided once the reply ends
    } else {
        fail(Failure::HttpStatus, QStringLiteral("HTTP status %1").arg(m_status));
        return false;
    }
    // A retry resumes under the version the partial file now holds.
    if (!m_beside)
        validator = m_responseValidator;

    QHash<QByteArray, QByteArray> headers;
    for (const auto& [name, value] : m_reply->rawHeaderPairs())
        headers.insert(name, value);
    if (delegate)
        delegate->didReceiveResponseHeaders(this, headers);
    return m_phase == Phase::Running;
}

DownloadRequest::Head DownloadRequest::headOfWholeReply() const
{
    // Bounded: the bytes stay in the reply's buffer until judged.
    constexpr qint64 kHeadBytes = 4096;
    const QByteArray utf8Bom = "\xEF\xBB\xBF";
    const QByteArray head = m_reply->peek(kHeadBytes);
    // One that broke off before its first byte is a lost connection, not
    // an empty reply.
    const bool ended = m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError;
    if (head.isEmpty())
        return ended || m_expectedBody == 0 ? Head::Empty : Head::Undecided;
    const QByteArray type = m_reply->rawHeader("Content-Type").split(';').first().trimmed().toLower();
    const bool labelledPage = type == "text/html" || type == "application/xhtml+xml";
    // A study file that is itself a web page comes as one.
    const QString ownName = QFileInfo(downloadDestinationPath).fileName();
    if (!labelledPage || ownName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
        || ownName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return Head::File;
    qsizetype at = head.startsWith(utf8Bom) ? utf8Bom.size() : 0;
    while (at < head.size() && QByteArrayView(" \t\r\n\f\v").contains(head.at(at)))
        ++at;
    if (at < head.size() && !(at == 0 && utf8Bom.startsWith(head)))
        return head.at(at) == '<' ? Head::WebPage : Head::File;
    // Nothing but blanks so far: no file starts so under a page's label.
    return ended || head.size() >= kHeadBytes ? Head::WebPage : Head::Undecided;
}

bool DownloadRequest::openPartial(QIODevice::OpenMode mode)
{
    const QString path = m_beside ? besidePath(temporaryFileDownloadPath) : temporaryFileDownloadPath;
    // Never written through a link: the folder must be ours (the storage
    // layer refuses a linked one on the way), the file no link.
    if (!Storage::ensurePrivateDir(QFileInfo(path).absolutePath()) || Storage::linkOnTheWay(path)) {
        // Nothing was written beside: what the path leads to is not ours to
        // take in or delete.
        m_beside = false;
        fail(Failure::File, QStringLiteral("refusing to write through a link"));
        return false;
    }
    m_file.setFileName(path);
    // Private from its first byte, also when an earlier run left it wider.
    if (!Storage::openFile(m_file, mode) || !m_file.setPermissions(kPrivateFile)) {
        fail(Failure::File, m_file.errorString());
        return false;
    }
    m_writing = true;
    if ((mode & QIODevice::Truncate) && !m_beside)
        m_partialSetAside = false;
    return true;
}

void DownloadRequest::dropBeside()
{
    if (!m_beside)
        return;
    m_beside = false;
    m_writing = false;
    m_file.close();
    Storage::removeFile(besidePath(temporaryFileDownloadPath));
}

void DownloadRequest::settleBrokenBeside()
{
    if (!m_beside)
        return;
    m_file.close();
    const QString beside = besidePath(temporaryFileDownloadPath);
    const qint64 got = Storage::fileSize(beside);
    // Resumable under the version the reply named, unless the partial file
    // holds more of that very version.
    const bool replaces
        = !m_responseValidator.isEmpty() && got > 0 && (m_responseValidator != validator || got > partialSize());
    if (!replaces) {
        dropBeside();
        return;
    }
    m_beside = false;
    m_writing = false;
    // The old bytes go before the record names the new version, and the new
    // bytes come only after: the record never names a version over bytes of
    // another.
    Storage::removeFile(temporaryFileDownloadPath);
    validator = m_responseValidator;
    knownTotalSize = m_total;
    m_partialSetAside = false;
    if (delegate)
        delegate->partialFileReplaced(this);
    if (!Storage::moveFile(beside, temporaryFileDownloadPath))
        Storage::removeFile(beside);
}

void DownloadRequest::onReadyRead()
{
    if (m_phase != Phase::Running || !m_reply || (sender() && sender() != m_reply))
        return;
    touch();
    if (!handleHeaders())
        return;
    if (!m_writing) {
        m_reply->readAll();
        return;
    }
    // Through one fixed slice: should the network layer have buffered more
    // than asked, it is never copied whole into one more array.
    if (m_slice.isEmpty())
        m_slice.resize(kSliceBytes);
    qint64 got = 0;
    while (m_reply->bytesAvailable() > 0) {
        const qint64 n = m_reply->read(m_slice.data(), m_slice.size());
        if (n <= 0)
            break;
        const qint64 repeated = std::clamp<qint64>(m_overlap - m_bodyReceived, 0, n);
        if (!matchesOverlap(m_slice.constData(), repeated))
            return;
        m_bodyReceived += repeated;
        const qint64 fresh = n - repeated;
        if (m_file.write(m_slice.constData() + repeated, fresh) != fresh) {
            fail(Failure::File, m_file.errorString());
            return;
        }
        m_bodyReceived += fresh;
        got += fresh;
    }
    if (got == 0)
        return;
    m_written += got;
    // The first report of a transfer counts what was already on disk.
    const qint64 report = m_firstReport ? receivedBytes() : got;
    m_firstReport = false;
    if (delegate)
        delegate->didReceiveBytes(this, report);
}

bool DownloadRequest::matchesOverlap(const char* data, qint64 size)
{
    if (size <= 0 || std::equal(data, data + size, m_overlapTail.constData() + m_bodyReceived))
        return true;
    // Another file where the partial file's last bytes should be.
    dropUnbackedTotal();
    startAgainOrFail(Failure::RangeMismatch, QStringLiteral("the file changed while it was fetched"));
    return false;
}

void DownloadRequest::onFinished()
{
    QNetworkReply* reply = m_reply.data();
    if (m_phase != Phase::Running || !reply || (sender() && sender() != reply))
        return;
    onReadyRead();
    // The reply may have been let go, or replaced by a restart.
    if (m_phase != Phase::Running || m_reply != reply)
        return;
    if (!m_headersHandled) {
        const QString why = m_reply->errorString();
        fail(Failure::Connection, why);
        return;
    }
    if (m_status == 416) {
        onRangeNotSatisfiable();
        return;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error != QNetworkReply::NoError) {
        fail(Failure::Connection, m_reply->errorString());
        return;
    }
    const bool cut = (m_expectedBody >= 0 && m_bodyReceived < m_expectedBody) || m_bodyReceived < m_overlap
        || (m_total >= 0 && m_offset + m_bodyReceived < m_total);
    // A whole reply without a length, short of a total that no version
    // backs, may as well be a smaller file: it is held to that total below.
    const bool smallerFile = m_status == 200 && m_expectedBody < 0 && validator.isEmpty();
    if (cut && !smallerFile) {
        fail(Failure::ShortBody, QStringLiteral("the body ended early"));
        return;
    }
    complete();
}

void DownloadRequest::onRangeNotSatisfiable()
{
    dropReply();
    const qint64 have = partialSize();
    if (!m_partialSetAside && m_total >= 0 && have == m_total) {
        complete();
        return;
    }
    // The partial file no longer fits the file on the server.
    startAgainOrFail(Failure::HttpStatus, QStringLiteral("HTTP status 416"));
}

bool DownloadRequest::contradictsTotal(qint64 total, qint64 asked) const
{
    if (total < 0)
        return false;
    // Without a known total the partial file's length is still a floor.
    return knownTotalSize >= 0 ? total != knownTotalSize : total < asked;
}

void DownloadRequest::startAgainOrFail(Failure failure, const QString& why, bool keepPartial)
{
    if (m_restartedFromZero) {
        // Refused on the new start too: a total that no version backs is not
        // held against the next attempt, so no refusal of it lasts. A page
        // in the file's place tells nothing of the file's size.
        if (failure != Failure::NotTheFile)
            dropUnbackedTotal();
        fail(failure, why);
        return;
    }
    restartFromZero(keepPartial);
}

void DownloadRequest::dropUnbackedTotal()
{
    if (validator.isEmpty())
        knownTotalSize = -1;
}

void DownloadRequest::restartFromZero(bool keepPartial)
{
    dropReply();
    m_file.close();
    m_writing = false;
    // The refused reply's bytes go, whatever it named.
    dropBeside();
    m_restartedFromZero = true;
    // A reply that does not name the partial file's version proves nothing
    // against its bytes: they stay for a later resume until a whole reply
    // is taken in their place.
    m_partialSetAside = keepPartial && QFileInfo::exists(temporaryFileDownloadPath);
    if (!keepPartial)
        Storage::removeFile(temporaryFileDownloadPath);
    send(0);
}

void DownloadRequest::followRedirect(const QByteArray& location)
{
    const Redirects::Hop hop = m_redirects.next(m_status, location, true);
    if (!hop.failure.isEmpty()) {
        qCInfo(lcNet).noquote() << "download" << hop.failure + QLatin1Char(':') << Log::withoutQuery(m_url);
        fail(Failure::Redirect, hop.failure);
        return;
    }
    // Whatever is left of the redirect's body is not waited for.
    dropReply();
    send(m_offset + m_overlap, hop.url);
}

void DownloadRequest::complete()
{
    dropReply();
    if (m_file.isOpen() && !m_file.flush()) {
        fail(Failure::File, m_file.errorString());
        return;
    }
    m_file.close();
    const bool beside = m_beside;
    const QString path = beside ? besidePath(temporaryFileDownloadPath) : temporaryFileDownloadPath;
    if (!QFileInfo::exists(path)) {
        // An empty file arrives without a single byte written.
        QFile empty(path);
        if (!Storage::openFile(empty, QIODevice::WriteOnly)) {
            fail(Failure::File, empty.errorString());
            return;
        }
    }
    // Never a file whose size disagrees with what its replies named; a
    // whole reply beside the partial file answers for its own size only.
    const qint64 have = Storage::fileSize(path);
    if ((m_total >= 0 && have != m_total) || (!beside && knownTotalSize >= 0 && have != knownTotalSize)) {
        dropBeside();
        // A whole reply refused is never resumed, wherever it was written.
        if (!beside && m_status == 200)
            Storage::removeFile(temporaryFileDownloadPath);
        startAgainOrFail(
            Failure::RangeMismatch, QStringLiteral("the file's size disagrees with its known total"), beside);
        return;
    }
    // Never moved through a link, nor into a folder behind one. An earlier
    // file in the way goes before the record is marked, so a file found
    // there under the mark can only be this one.
    const bool placed = Storage::ensurePrivateDir(QFileInfo(downloadDestinationPath).absolutePath())
        && (!QFileInfo(downloadDestinationPath).isFile() || Storage::removeFile(downloadDestinationPath));
    if (placed && delegate)
        delegate->willPlaceFile(this, have);
    if (!placed || !Storage::moveFile(path, downloadDestinationPath)) {
        dropBeside();
        fail(Failure::File, QStringLiteral("could not move the finished file"));
        return;
    }
    if (beside) {
        // Replaced whole: the partial file it stood beside is done with.
        m_beside = false;
        Storage::removeFile(temporaryFileDownloadPath);
    }
    m_phase = Phase::Ended;
    if (delegate)
        delegate->requestFinished(this);
}

void DownloadRequest::cancel()
{
    if (m_phase == Phase::Ended)
        return;
    const bool wasRunning = m_phase == Phase::Running;
    m_phase = Phase::Ended;
    m_failure = Failure::Cancelled;
    m_errorString = QStringLiteral("cancelled");
    dropReply();
    m_file.close();
    settleBrokenBeside();
    if (wasRunning && delegate)
        delegate->requestFailed(this);
}

void DownloadRequest::fail(Failure failure, const QString& why)
{
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Ended;
    m_failure = failure;
    m_errorString = why;
    dropReply();
    m_file.close();
    settleBrokenBeside();
    if (delegate)
        delegate->requestFailed(this);
}

void DownloadRequest::dropReply()
{
    if (m_timer) {
        Scheduler::instance().cancel(m_timer);
        m_timer = 0;
    }
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->disconnect(this);
        // A reply that reported an error, or whose error status Qt is still
        // to report, is only let go (its deletion ends the transfer):
        // aborting it adds a second error, which Qt warns about.
        const bool errorStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400;
        if (!reply->isFinished() && reply->error() == QNetworkReply::NoError && !errorStatus)
            reply->abort();
        reply->deleteLater();
    }
}

void DownloadRequest::touch()
{
    m_lastActivity = Scheduler::instance().now();
}

void DownloadRequest::armTimeout(int ms)
{
    if (m_timer)
        Scheduler::instance().cancel(m_timer);
    m_timer = Scheduler::instance().singleShot(ms, this, [this] {
        m_timer = 0;
        onTimeout();
    });
}

void DownloadRequest::onTimeout()
{
    if (m_phase != Phase::Running)
        return;
    const qint64 idle = m_lastActivity.msecsTo(Scheduler::instance().now());
    const qint64 limit = qint64(timeOutSeconds) * 1000;
    if (idle < limit) {
        armTimeout(int(limit - idle));
        return;
    }
    dropReply();
    m_file.close();
    settleBrokenBeside();
    if (m_retriesUsed >= numberOfTimesToRetryOnTimeout) {
        fail(Failure::TimedOut, QStringLiteral("timed out"));
        return;
    }
    ++m_retriesUsed;
    qCInfo(lcNet) << "download timed out, retrying";
    send(resumeOffset());
}
