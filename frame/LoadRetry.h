#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class EmptyListNotice;
class SUNSlideSwitchView;
class QWidget;

// A screen's read that got no reply: the screen is asked to read again the
// next time its view is shown, or its tab selected again on a tab strip
// (tab pages stay visible side by side, so only the selection tells). Until
// then an empty view may say why it is empty: the failure text on a notice.
// Once a reply has arrived nothing is read again just for being shown.
class LoadRetry : public QObject
{
    Q_OBJECT
public:
    using Load = std::function<void()>;
    using IsEmpty = std::function<bool()>;

    // `load` queues the read again. With `isEmpty`, a failure while it holds
    // shows the failure text over `view` (on `notice`, or on a notice of its
    // own when none is set).
    LoadRetry(Load load, IsEmpty isEmpty = {}, QObject* parent = nullptr);
    ~LoadRetry() override;

    // The view whose showing or tab selection reads again.
    void watch(QWidget* view);
    void setNotice(EmptyListNotice* notice) { m_notice = notice; }
    EmptyListNotice* notice() const { return m_notice; }
    bool ownsNotice() const { return m_ownNotice != nullptr; }

    // The read was queued under `url`.
    void started(const QString& url);
    // Its reply arrived (any reply: the server answered). A notice of its
    // own goes away.
    void arrived();
    // The last read got no reply and none arrived since.
    bool hasFailed() const { return m_failed; }

Q_SIGNALS:
    void failed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestFailed(const QString& url);
    void watchTabs();
    void retry();

    Load m_load;
    IsEmpty m_isEmpty;
    QPointer<QWidget> m_view;
    QPointer<SUNSlideSwitchView> m_tabs;
    EmptyListNotice* m_notice = nullptr;
    std::unique_ptr<EmptyListNotice> m_ownNotice;
    QString m_url;
    bool m_awaiting = false;
    bool m_failed = false;
};
