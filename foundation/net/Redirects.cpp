#include "foundation/net/Redirects.h"

namespace
{
int defaultPort(const QString& scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

// The same origin: http or https, the same scheme, host and port (an
// explicit default port is that port), and no user information.
bool isSameOrigin(const QUrl& from, const QUrl& to)
{
    const QString scheme = to.scheme().toLower();
    if (!to.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // Credentials in a Location would be sent on as the client's own.
    if (!to.userInfo().isEmpty())
        return false;
    if (to.host().isEmpty() || from.host().compare(to.host(), Qt::CaseInsensitive) != 0)
        return false;
    return from.scheme().toLower() == scheme && from.port(defaultPort(scheme)) == to.port(defaultPort(scheme));
}
} // namespace

Redirects::Redirects(const QUrl& start)
    : m_current(start)
{
}

bool Redirects::isRedirect(int status, const QByteArray& location)
{
    const bool redirectStatus = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return redirectStatus && !location.trimmed().isEmpty();
}

Redirects::Hop Redirects::next(int status, const QByteArray& location, bool isGet)
{
    Hop hop;
    if (m_followed >= kMaxRedirects) {
        hop.failure = kTooManyRedirects;
        return hop;
    }
    // A relative Location is resolved against the address that answered.
    const QUrl target = QUrl::fromEncoded(location.trimmed(), QUrl::TolerantMode);
    // Nothing can be told of where an address that does not parse leads:
    // not the same server, nor another one.
    if (!target.isValid()) {
        hop.failure = kUnreadable;
        return hop;
    }
    hop.url = m_current.resolved(target);
    if (!isSameOrigin(m_current, hop.url)) {
        hop.failure = kRefused;
        return hop;
    }
    // 303 asks for a GET; a POST through 301 or 302 becomes one too, as
    // browsers do; 307 and 308 keep the method and its body.
    hop.asGet = isGet || (status != 307 && status != 308);
    ++m_followed;
    m_current = hop.url;
    return hop;
}
