/*
 * A label-only widget whose text follows four states. The owner feeds pull distances and ends
 * refreshing; beginRefreshing(), reached from the owner or from a click on the footer, is the only
 * place refreshingStarted is emitted. While refreshing, pull distances are ignored until
 * endRefreshing() returns the control to Idle.
 */
#include "platform/RefreshControl.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

RefreshControl::RefreshControl(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_label(new QLabel(this))
{
    setObjectName(kind == Kind::Header ? QStringLiteral("refreshHeader") : QStringLiteral("refreshFooter"));
    m_label->setObjectName(QStringLiteral("refreshText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x8F, 0x8F, 0x8F));
    m_label->setPalette(palette);
    QFont font = m_label->font();
    font.setPixelSize(13);
    m_label->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    // m_state already starts as Idle; the call is needed to set the first text.
    setState(State::Idle);
}

QString RefreshControl::text() const
{
    return m_label->text();
}

void RefreshControl::beginRefreshing()
{
    // The guard stops a second signal, for instance from a footer click while loading is already
    // under way.
    if (m_state == State::Refreshing)
        return;
    setState(State::Refreshing);
    Q_EMIT refreshingStarted();
}

void RefreshControl::endRefreshing()
{
    setState(State::Idle);
}

void RefreshControl::setPullDistance(int distance)
{
    if (m_state == State::Refreshing)
        return;
    // With kTriggerDistance 54, a distance of 0 gives Idle, 30 gives Pulling, and 54 or more gives
    // WillRefresh.
    if (distance <= 0)
        setState(State::Idle);
    else
        setState(distance >= kTriggerDistance ? State::WillRefresh : State::Pulling);
}

void RefreshControl::mousePressEvent(QMouseEvent* event)
{
    // The footer doubles as a "load more" button for a mouse without a drag.
    if (m_kind == Kind::Footer)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void RefreshControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release inside the footer counts, so dragging off before letting go cancels the load.
    if (m_kind == Kind::Footer && rect().contains(event->position().toPoint())) {
        event->accept();
        beginRefreshing();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RefreshControl::setState(State state)
{
    m_state = state;
    const bool header = m_kind == Kind::Header;
    switch (state) {
    case State::Idle:
    case State::Pulling:
        // Idle and Pulling share one text; only the state tells them apart.
        m_label->setText(header ? QStringLiteral("下拉可以刷新") : QStringLiteral("上拉可以加载更多数据"));
        break;
    case State::WillRefresh:
        m_label->setText(header ? QStringLiteral("松开立即刷新") : QStringLiteral("松开立即加载更多数据"));
        break;
    case State::Refreshing:
        m_label->setText(header ? QStringLiteral("正在帮你刷新中...") : QStringLiteral("正在帮你加载中..."));
        break;
    }
}
