#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// App-wide named notifications, delivered synchronously on the main thread.
// Observers are QObjects: a destroyed observer is dropped automatically, and
// removing registrations takes effect at once, even during a delivery.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariant& payload)>;

    static NotificationCenter& defaultCenter();

    // Adds a registration; each registration is called once per post.
    void addObserver(QObject* observer, const QString& name, Handler handler);
    // Replaces every registration of `observer` for `name` by this one.
    void setObserver(QObject* observer, const QString& name, Handler handler);
    void removeObserver(QObject* observer, const QString& name);
    void removeObserver(QObject* observer);

    void post(const QString& name, const QVariant& payload = {});

    int observerCount(const QString& name) const;
    bool isObserving(const QObject* observer, const QString& name) const;

private:
    struct Registration {
        quint64 id;
        QPointer<QObject> observer;
        Handler handler;
    };
    void watch(QObject* observer);

    QHash<QString, std::vector<Registration>> m_registrations;
    QHash<const QObject*, QMetaObject::Connection> m_watched;
    quint64 m_nextId = 1;
};
