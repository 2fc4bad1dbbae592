#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// A two-button alert drawn inside the app window: a rounded card centred on
// a dimmed backdrop that takes every touch meant for the screen below. It
// opens without a nested event loop. "取消" has the button index 0, the other
// button index 1. The handler hears the index of the pressed button once; it
// is dropped when its context object goes away, and the alert closes
// unanswered once the context's screen leaves the window.
class AlertView : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(int buttonIndex)>;

    static constexpr int kCardWidth = 270;
    static constexpr int kButtonHeight = 44;
    // What the card holds of a title and a message (often a server's): lines
    // of its text width at the labels' pixel sizes, the card still inside the
    // window; a longer text is cut to its start before anything lays it out.
    static constexpr int kTitleLines = 3;
    static constexpr int kTitleCharsPerLine = 14;
    static constexpr int kMessageLines = 14;
    static constexpr int kMessageCharsPerLine = 17;

    // Opens the alert over the key window. An empty `otherTitle` leaves only
    // the cancel button. Nothing opens (null) when the screen of `context`
    // has already left the window: its answer would come over another screen.
    static AlertView* show(QObject* context, const QString& title, const QString& message, int tag, Handler handler,
        const QString& cancelTitle = QStringLiteral("取消"), const QString& otherTitle = QStringLiteral("确定"));

    int tag() const { return m_tag; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    // The rounded card in the middle of the backdrop.
    QWidget* card() const { return m_card; }
    // Index 0 the cancel button, 1 the other one (null when there is none).
    QPushButton* button(int index) const;
    void clickButton(int index);
    // Sizes the card to its texts again, after a caller changed a label's
    // text or font; the message wraps.
    void relayout();

    // Alerts open now, oldest first (for tests and for closing on sign-out).
    static QList<AlertView*> openAlerts();
    static AlertView* lastOpenAlert();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    AlertView(QWidget* host, QObject* context, int tag, Handler handler);
    // Closes without an answer.
    void dismiss();

    int m_tag;
    QPointer<QObject> m_context;
    bool m_hasContext;
    bool m_closing = false;
    Handler m_handler;
    QWidget* m_card = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QList<QPushButton*> m_buttons;
};
