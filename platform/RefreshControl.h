#pragma once

#include <QWidget>

class QLabel;

// The pull-down header or pull-up footer of a table view. The table moves it
// through its states while the user pulls; `refreshingStarted` tells the list
// to load, and the list ends the refreshing state when it wants to.
class RefreshControl : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Header, Footer };
    enum class State { Idle, Pulling, WillRefresh, Refreshing };

    static constexpr int kHeight = 54;
    // How far a pull must go before letting go starts the refreshing.
    static constexpr int kTriggerDistance = 54;

    explicit RefreshControl(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    QString text() const;

    // Enters the refreshing state and announces it (once per refreshing).
    void beginRefreshing();
    void endRefreshing();
    // The distance of the pull in progress (0: none).
    void setPullDistance(int distance);

Q_SIGNALS:
    void refreshingStarted();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setState(State state);

    Kind m_kind;
    State m_state = State::Idle;
    QLabel* m_label;
};
