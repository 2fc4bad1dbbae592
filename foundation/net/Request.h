#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// The usual road of a request: queue the URL with its type, observe its
// notification (replacing an earlier observation of the same URL by the same
// observer), hand the result to `handler` and stop observing.
namespace Request
{

using Handler = std::function<void(const QVariant& result)>;

void get(QObject* observer, const QString& url, int type, Handler handler);
// A POST of a JSON body: observed first, then queued.
void post(QObject* observer, const QString& url, int type, const QByteArray& body, Handler handler);

} // namespace Request
