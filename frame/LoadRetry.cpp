/*
 * Tracks one outstanding read by its URL: started arms it, arrived clears it, and the manager's
 * requestFailed signal, matched on that URL, marks it failed. A failed read is retried by calling
 * the load callback when the watched view gets a Show event, or when the tab holding the view is
 * selected on a tab strip. If the view is empty when a read fails, the failure text appears on a
 * notice. When no notice was set, one is made over the scroll area's viewport or the view itself.
 */
#include "frame/LoadRetry.h"

#include "foundation/net/QFHttpManager.h"
#include "frame/EmptyListNotice.h"
#include "frame/SUNSlideSwitchView.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

LoadRetry::LoadRetry(Load load, IsEmpty isEmpty, QObject* parent)
    : QObject(parent)
    , m_load(std::move(load))
    , m_isEmpty(std::move(isEmpty))
{
    // Every failure the manager reports reaches this object, and requestFailed keeps only its own
    // URL.
    connect(&QFHttpManager::sharedManager(), &QFHttpManager::requestFailed, this, &LoadRetry::requestFailed);
}

LoadRetry::~LoadRetry() = default;

void LoadRetry::watch(QWidget* view)
{
    // Only one view is watched at a time; the previous one stops feeding events here.
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (!view)
        return;
    view->installEventFilter(this);
    watchTabs();
}

void LoadRetry::started(const QString& url)
{
    m_url = url;
    m_awaiting = true;
    m_failed = false;
}

void LoadRetry::arrived()
{
    m_awaiting = false;
    m_failed = false;
    if (m_ownNotice)
        m_ownNotice->setShown(false);
}

void LoadRetry::requestFailed(const QString& url)
{
    // Failures for other URLs are ignored. A repeat failure after the first is ignored too,
    // because m_awaiting is cleared below.
    if (!m_awaiting || url != m_url)
        return;
    m_awaiting = false;
    m_failed = true;
    // What is shown stays; an empty view says why it is empty.
    if (m_isEmpty && m_isEmpty() && m_view) {
        if (!m_notice) {
            auto* scroll = qobject_cast<QAbstractScrollArea*>(m_view.data());
            m_ownNotice = std::make_unique<EmptyListNotice>(scroll ? scroll->viewport() : m_view.data(), QString());
            m_notice = m_ownNotice.get();
        }
        m_notice->showText(QFHttpManager::failureText());
    }
    Q_EMIT failed();
}

void LoadRetry::retry()
{
    // After a success or while a read is pending this does nothing, since only a matched failure
    // sets m_failed and started and arrived clear it.
    if (m_failed && m_load)
        m_load();
}

void LoadRetry::watchTabs()
{
    // The tab strip is an ancestor only once the screen is placed in it.
    if (m_tabs || !m_view)
        return;
    for (QWidget* w = m_view->parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<SUNSlideSwitchView*>(w)) {
            m_tabs = tabs;
            connect(tabs, &SUNSlideSwitchView::tabSelected, this, [this](int number) {
                // The page is looked up by tab number. A number out of range yields null, and
                // selecting a tab whose page does not contain the view does nothing.
                QWidget* page = m_tabs ? m_tabs->viewArray().value(number) : nullptr;
                if (page && m_view && page->isAncestorOf(m_view))
                    retry();
            });
            return;
        }
    }
}

bool LoadRetry::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: reading m_view casts, which is undefined while the
    // view is being destroyed and still sending events.
    if (event->type() == QEvent::Show && watched == m_view) {
        // Each show also searches again for a tab strip, since the view may have been placed in
        // one after watch was called.
        watchTabs();
        retry();
    }
    return QObject::eventFilter(watched, event);
}
