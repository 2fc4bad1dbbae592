/*
 * Keeps, for each notification name, a list of registrations (id, guarded observer pointer,
 * handler) and calls them synchronously in the order they were added. Each observer is watched
 * once through its destroyed signal, so when it dies all its registrations under every name go
 * with it. Removals also sweep out registrations whose observer pointer has already become null.
 * Ids only grow from m_nextId, which lets post find a registration again after handlers have
 * changed the lists.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::watch(QObject* observer)
{
    // One destroyed connection per observer: adding it under a second name reuses the first
    // connection, and only removeObserver(observer) drops it.
    if (m_watched.contains(observer))
        return;
    m_watched.insert(
        observer, connect(observer, &QObject::destroyed, this, [this, observer] { removeObserver(observer); }));
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler)
{
    if (!observer || !handler)
        return;
    watch(observer);
    m_registrations[name].push_back({ m_nextId++, observer, std::move(handler) });
}

void NotificationCenter::setObserver(QObject* observer, const QString& name, Handler handler)
{
    if (!observer)
        return;
    auto it = m_registrations.find(name);
    // Only this observer's registrations for this name are erased; its registrations for other
    // names and its destroyed connection stay.
    if (it != m_registrations.end())
        std::erase_if(*it, [observer](const Registration& r) { return r.observer == observer; });
    addObserver(observer, name, std::move(handler));
}

void NotificationCenter::removeObserver(QObject* observer, const QString& name)
{
    auto it = m_registrations.find(name);
    if (it == m_registrations.end())
        return;
    // The connection in m_watched is kept here, since the observer may still be registered under
    // other names; an emptied list is erased so the hash holds only names in use.
    std::erase_if(*it, [observer](const Registration& r) { return r.observer == observer || r.observer.isNull(); });
    if (it->empty())
        m_registrations.erase(it);
}

void NotificationCenter::removeObserver(QObject* observer)
{
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        std::erase_if(*it, [observer](const Registration& r) { return r.observer == observer || r.observer.isNull(); });
        // erase already returns the following iterator, so it is not advanced again on that path.
        it = it->empty() ? m_registrations.erase(it) : std::next(it);
    }
    // For an observer that was never watched, take returns a default Connection, which tests
    // false.
    const auto connection = m_watched.take(observer);
    if (connection)
        disconnect(connection);
}

void NotificationCenter::post(const QString& name, const QVariant& payload)
{
    const auto it = m_registrations.constFind(name);
    if (it == m_registrations.constEnd())
        return;
    // Deliver to the registrations present at the start of the post, skipping
    // any that were removed by an earlier handler of the same post.
    std::vector<quint64> ids;
    ids.reserve(it->size());
    for (const auto& r : *it)
        ids.push_back(r.id);
    for (const quint64 id : ids) {
        // The name is looked up again for each id because a handler may add or remove
        // registrations, which can reallocate the vector or erase the name entirely. Example: ids
        // 4 and 7; if 4's handler removes 7, find_if fails and 7 is skipped. A registration added
        // during the post gets an id not in the list, so it waits for the next post.
        const auto current = m_registrations.constFind(name);
        if (current == m_registrations.constEnd())
            return;
        const auto reg
            = std::find_if(current->begin(), current->end(), [id](const Registration& r) { return r.id == id; });
        if (reg == current->end() || reg->observer.isNull())
            continue;
        const Handler handler = reg->handler; // the handler may remove its own registration
        handler(payload);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    const auto it = m_registrations.constFind(name);
    if (it == m_registrations.constEnd())
        return 0;
    // Registrations whose observer is destroyed but not yet swept are not counted.
    return int(std::count_if(it->begin(), it->end(), [](const Registration& r) { return !r.observer.isNull(); }));
}

bool NotificationCenter::isObserving(const QObject* observer, const QString& name) const
{
    const auto it = m_registrations.constFind(name);
    if (it == m_registrations.constEnd())
        return false;
    return std::any_of(it->begin(), it->end(), [observer](const Registration& r) { return r.observer == observer; });
}
