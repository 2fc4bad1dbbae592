#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// The usual road of a request: observe the URL's notification (replacing an
// earlier observation of the same URL by the same observer), queue the URL
// with its type, hand the result to `handler` and stop observing.
// Observing comes first so that a URL queued again while its reply is still
// held hands that reply over at once instead of leaving the screen waiting.
namespace Request
{

using Handler = std::function<void(const QVariant& result)>;

void get(QObject* observer, const QString& url, int type, Handler handler);
// A POST of a JSON body.
void post(QObject* observer, const QString& url, int type, const QByteArray& body, Handler handler);

} // namespace Request
