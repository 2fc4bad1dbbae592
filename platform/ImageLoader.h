#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class QNetworkAccessManager;
class QWidget;

// Fetches pictures by address without holding up the main thread: the
// bytes arrive asynchronously and are decoded on a worker thread; the
// handler runs on the main thread with the picture, or a null image when
// nothing usable arrived. A handler whose context object is gone is dropped.
//
// `fetch` reads the address every time; `load` first asks a memory cache,
// then a disk cache in the private storage, and keeps what it fetched.
// An address that gave no picture is a miss for the rest of the session:
// logged once and answered at once with a null image, however often rows
// scrolling into view ask for it again.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QImage& image)>;
    static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;

    static ImageLoader& instance();

    void fetch(const QString& url, QObject* context, Handler handler);
    void load(const QString& url, QObject* context, Handler handler);

    // Shows `placeholder` on the button (its normal-state image) at once and
    // the picture when it arrives; a later call for the same button wins.
    void showOnButton(QAbstractButton* button, const QString& url, const QImage& placeholder, bool cached);
    void showOnLabel(QLabel* label, const QString& url, const QImage& placeholder, bool cached);

    // The picture a button or label was last given through this class.
    static void setButtonImage(QAbstractButton* button, const QImage& image);
    static QImage buttonImage(const QAbstractButton* button);
    static void setLabelImage(QLabel* label, const QImage& image);
    static QImage labelImage(const QLabel* label);

    // Forgets the pictures and the misses held in memory.
    void clearMemoryCache();
    // Forgets everything known of one address (a new picture was put there).
    void forget(const QString& url);
    bool isMiss(const QString& url) const { return m_misses.contains(url); }
    static QString diskCacheDirectory();
    static QString diskCachePath(const QString& url);

private:
    ImageLoader();
    void get(const QString& url, bool cached, QObject* context, Handler handler);
    void showOn(QWidget* target, const QString& url, const QImage& placeholder, bool cached,
        void (*set)(QWidget*, const QImage&));
    void decode(const QString& url, const QByteArray& bytes, bool cached, bool fromNetwork);
    void deliver(const QString& url, bool cached, const QImage& image);
    void miss(const QString& url, bool cached, const char* why);

    struct Waiter {
        QPointer<QObject> context;
        bool hasContext;
        Handler handler;
    };
    QNetworkAccessManager* m_network;
    QCache<QString, QImage> m_memory;
    QSet<QString> m_misses;
    QSet<QString> m_logged;
    // Handlers waiting per (cached?, url).
    QHash<QString, QList<Waiter>> m_waiting;
};
