/*
 * Fetches pictures by address for widgets and callers, letting requests for the same address share
 * one read. A request goes through get, which queues the handler under a wait key and, for the
 * first waiter only, reads the disk copy or starts a network request. The bytes go to decode,
 * which decodes on the thread pool and then, back on the loader's thread, fills the caches or
 * records a miss before deliver hands the result to every waiter. Misses stay in m_misses until
 * clearMemoryCache or forget, and while they stay, requests for that address are answered at once
 * with a null image.
 */
#include "platform/ImageLoader.h"

#include "platform/Log.h"
#include "platform/Storage.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

namespace
{
// Dynamic property holding the last picture set on a button or label, which buttonImage and
// labelImage read back.
const char* const kImageProperty = "ztImage";
// Dynamic property holding the address most recently asked for a widget; showOn's handler checks
// it, so a slow earlier reply cannot replace a newer picture.
const char* const kUrlProperty = "ztImageUrl";

// Keeps cached and uncached requests in separate waiting lists, since a load may be answered from
// disk while a fetch must go to the network: load of u waits under "c:u", fetch of u under "d:u".
QString waitKey(bool cached, const QString& url)
{
    return (cached ? QStringLiteral("c:") : QStringLiteral("d:")) + url;
}

// The format that a picture's first bytes name, among those a server sends;
// empty for any other.
QByteArray formatOf(const QByteArray& bytes)
{
    static const struct {
        const char* signature;
        const char* format;
    } kSignatures[] = {
        { "\x89PNG\r\n\x1a\n", "png" },
        { "\xff\xd8\xff", "jpeg" },
        { "GIF87a", "gif" },
        { "GIF89a", "gif" },
        { "BM", "bmp" },
    };
    // The first signature the bytes start with wins; a buffer shorter than every signature matches
    // none and gets the empty format.
    for (const auto& s : kSignatures)
        if (bytes.startsWith(s.signature))
            return s.format;
    return {};
}

// Read by the reader of the format the bytes name: left to find one by
// itself, Qt would load every picture-format plugin to ask each of them
// first. Bytes of any other format are still recognised by their content.
QImage decodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = formatOf(bytes);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    // A null image when the bytes are not a readable picture; decode counts that as a miss only
    // for bytes from the network.
    return reader.read();
}
} // namespace

ImageLoader& ImageLoader::instance()
{
    // Created on first call and never deleted, so the reference stays valid until the process
    // exits.
    static ImageLoader* loader = new ImageLoader;
    return *loader;
}

// A QCache with total cost 200 and inserts at the default cost of 1 holds up to 200 pictures,
// dropping the least recently used.
ImageLoader::ImageLoader()
    : m_network(new QNetworkAccessManager(this))
    , m_memory(200)
{
}

QString ImageLoader::diskCacheDirectory()
{
    return Storage::temporaryDirectory() + QStringLiteral("/ImageCache");
}

QString ImageLoader::diskCachePath(const QString& url)
{
    // The hex SHA-1 of the UTF-8 address is always 40 characters with no separators, whatever the
    // address holds, so it is usable as a file name.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return diskCacheDirectory() + QLatin1Char('/') + QString::fromLatin1(hash);
}

// Skips both caches and stores nothing it receives, because decode only caches when cached is
// true; recorded misses still apply.
void ImageLoader::fetch(const QString& url, QObject* context, Handler handler)
{
    get(url, false, context, std::move(handler));
}

void ImageLoader::load(const QString& url, QObject* context, Handler handler)
{
    // A memory hit calls the handler synchronously, before load returns, so a handler may run
    // inside the call that requested it.
    if (const QImage* hit = m_memory.object(url)) {
        if (handler)
            handler(*hit);
        return;
    }
    get(url, true, context, std::move(handler));
}

void ImageLoader::get(const QString& url, bool cached, QObject* context, Handler handler)
{
    // A known miss is answered at once with a null image, without queuing and without any request.
    if (m_misses.contains(url)) {
        if (handler)
            handler({});
        return;
    }
    const QString key = waitKey(cached, url);
    const bool inFlight = m_waiting.contains(key);
    // Queued before any work starts, so a result that finishes later finds this waiter. hasContext
    // tells "no context given" apart from "context destroyed since", which a null QPointer alone
    // cannot.
    m_waiting[key].append({ context, context != nullptr, std::move(handler) });
    // A later request for the same key only waits for the read already under way.
    if (inFlight)
        return;

    if (cached) {
        // A disk copy is decoded with fromNetwork false, so it is not written again, and if it
        // does not decode it gives a null image without becoming a miss.
        if (auto bytes = Storage::readFile(diskCachePath(url))) {
            decode(url, *bytes, true, false);
            return;
        }
    }
    const QUrl address(url);
    // An address without a scheme, such as a bare path, is answered null but not recorded as a
    // miss.
    if (!address.isValid() || address.scheme().isEmpty()) {
        deliver(url, cached, {});
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    // The reply is the connection's context, so this check ends with the reply. Aborting finishes
    // the reply, and the property tells the finished handler why it stopped.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, cached] {
        // deleteLater rather than delete, because the reply is still inside its finished signal.
        reply->deleteLater();
        // Past the cap whether it was stopped on the way or had all arrived
        // already: the last progress report comes once the reply has
        // finished, too late for the abort.
        if (reply->property("tooLarge").toBool() || reply->bytesAvailable() > kMaxBytes) {
            miss(url, cached, "too large");
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            // Only the server's own refusal is remembered: a transfer that
            // broke (no answer, a time-out, a body cut off after its status)
            // is asked again next time, so pictures come back with the server.
            if (status >= 400)
                miss(url, cached, "not fetched");
            else
                deliver(url, cached, {});
            return;
        }
        decode(url, reply->readAll(), cached, true);
    });
}

void ImageLoader::decode(const QString& url, const QByteArray& bytes, bool cached, bool fromNetwork)
{
    // Both the pool task and the queued call check this guard, so neither touches a loader that no
    // longer exists.
    QPointer<ImageLoader> self(this);
    QThreadPool::globalInstance()->start([self, url, bytes, cached, fromNetwork] {
        const QImage image = decodePicture(bytes);
        if (!self)
            return;
        // Decoding ran on a pool thread, but caches and handlers belong to the loader's thread;
        // the queued call posts the result back there.
        QMetaObject::invokeMethod(
            self.data(),
            [self, url, bytes, cached, fromNetwork, image] {
                if (!self)
                    return;
                // Only network bytes that fail to decode become a miss; a bad disk copy just
                // delivers null.
                if (image.isNull() && fromNetwork) {
                    self->miss(url, cached, "not a picture");
                    return;
                }
                // Only a load caches. The image goes to memory, and network bytes go to disk
                // exactly as received, not re-encoded.
                if (cached && !image.isNull()) {
                    self->m_memory.insert(url, new QImage(image));
                    if (fromNetwork) {
                        Storage::ensurePrivateDir(diskCacheDirectory());
                        Storage::writeFileAtomically(diskCachePath(url), bytes);
                    }
                }
                self->deliver(url, cached, image);
            },
            Qt::QueuedConnection);
    });
}

void ImageLoader::deliver(const QString& url, bool cached, const QImage& image)
{
    // take removes the list before any handler runs, so a handler that asks for the same address
    // again starts a fresh request instead of joining a list already being served.
    const QList<Waiter> waiters = m_waiting.take(waitKey(cached, url));
    for (const Waiter& waiter : waiters) {
        // A waiter whose context was given and has since been destroyed is skipped; one given no
        // context is always called.
        if (waiter.hasContext && !waiter.context)
            continue;
        if (waiter.handler)
            waiter.handler(image);
    }
}

void ImageLoader::miss(const QString& url, bool cached, const char* why)
{
    // Keyed by the bare address, so a miss found by fetch also stops later loads, and a miss found
    // by load also stops later fetches.
    m_misses.insert(url);
    // The log leaves the query out, so addresses of one servlet read alike:
    // one line for them all.
    const QString line = QStringLiteral("picture %1 (not asked again this session): %2")
                             .arg(QLatin1String(why), Log::withoutQuery(url));
    // Each distinct line is logged once, however often the same address fails for the same reason.
    if (!m_logged.contains(line)) {
        m_logged.insert(line);
        qCInfo(lcNet).noquote() << line;
    }
    deliver(url, cached, {});
}

void ImageLoader::clearMemoryCache()
{
    // The files on disk stay; only memory pictures, misses and the record of logged lines are
    // cleared.
    m_memory.clear();
    m_misses.clear();
    m_logged.clear();
}

void ImageLoader::forget(const QString& url)
{
    m_misses.remove(url);
    m_memory.remove(url);
    // Also deletes the disk copy; requests already waiting for this address are not cancelled.
    QFile::remove(diskCachePath(url));
}

void ImageLoader::showOn(
    QWidget* target, const QString& url, const QImage& placeholder, bool cached, void (*set)(QWidget*, const QImage&))
{
    if (!target)
        return;
    // The address is stamped before the placeholder is shown, so from here on any earlier reply
    // for this widget fails the address check.
    target->setProperty(kUrlProperty, url);
    set(target, placeholder);
    QPointer<QWidget> guard(target);
    auto show = [guard, url, set](const QImage& image) {
        // Only the latest address asked for this widget may replace its picture.
        if (guard && !image.isNull() && guard->property(kUrlProperty).toString() == url)
            set(guard, image);
    };
    // The widget is the context, so the handler is dropped if the widget is destroyed before the
    // picture arrives.
    if (cached)
        load(url, target, show);
    else
        fetch(url, target, show);
}

void ImageLoader::showOnButton(QAbstractButton* button, const QString& url, const QImage& placeholder, bool cached)
{
    showOn(button, url, placeholder, cached,
        [](QWidget* w, const QImage& image) { setButtonImage(static_cast<QAbstractButton*>(w), image); });
}

void ImageLoader::showOnLabel(QLabel* label, const QString& url, const QImage& placeholder, bool cached)
{
    showOn(label, url, placeholder, cached,
        [](QWidget* w, const QImage& image) { setLabelImage(static_cast<QLabel*>(w), image); });
}

void ImageLoader::setButtonImage(QAbstractButton* button, const QImage& image)
{
    button->setProperty(kImageProperty, image);
    button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    // The icon takes the button's size at this moment; a later resize does not change it.
    button->setIconSize(button->size());
}

QImage ImageLoader::buttonImage(const QAbstractButton* button)
{
    return button->property(kImageProperty).value<QImage>();
}

void ImageLoader::setLabelImage(QLabel* label, const QImage& image)
{
    label->setProperty(kImageProperty, image);
    label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    // Scaled contents stretch the picture to fill the label, whatever its proportions.
    label->setScaledContents(true);
}

QImage ImageLoader::labelImage(const QLabel* label)
{
    return label->property(kImageProperty).value<QImage>();
}
