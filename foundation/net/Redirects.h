#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QUrl>

// The redirects of one exchange, followed by hand: each hop is a request of
// its own, sent only to the origin (scheme, host and port) the exchange
// started at, at most kMaxRedirects times. Requests and downloads both ask
// here what a 3xx reply leads to.
class Redirects
{
public:
    static constexpr int kMaxRedirects = 5;
    // Why a redirect ended an exchange, as logged and reported.
    static constexpr QLatin1String kTooManyRedirects { "too many redirects" };
    static constexpr QLatin1String kRefused { "redirect to another server refused" };
    static constexpr QLatin1String kUnreadable { "unreadable redirect address" };

    // Where a redirect leads: the next hop, or why the exchange ends.
    struct Hop {
        QUrl url;
        bool asGet = false; // the hop is a GET without a body; else method and body are kept
        QString failure; // non-empty: not followed
    };

    explicit Redirects(const QUrl& start = QUrl());

    // Whether a reply with this status and Location header is a redirect
    // (followed or refused); any other reply is the exchange's answer.
    static bool isRedirect(int status, const QByteArray& location);
    // The hop a redirect at the current address leads to, for a request
    // that is a GET (or not); a followed hop becomes the current address.
    Hop next(int status, const QByteArray& location, bool isGet);

private:
    QUrl m_current;
    int m_followed = 0;
};
