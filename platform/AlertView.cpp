/*
 * Shows a modal alert with a title, a message and one or two buttons, drawn over the key window
 * or, when there is none, as a window of its own. show() cuts the texts, builds a Card with the
 * labels and buttons, adds the alert to a registry and ties it to its context's screen. A button,
 * Escape or Enter goes through clickButton, which closes the alert once and calls the handler with
 * the index. dismiss closes without calling it, and openAlerts lists the alerts still alive.
 */
#include "platform/AlertView.h"

#include "platform/ShortText.h"
#include "platform/WindowHost.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace
{
constexpr int kCardRadius = 12;
constexpr int kPadding = 16;
constexpr int kTitlePixels = 17;
constexpr int kMessagePixels = 14;
const QColor kButtonBlue(0x00, 0x7A, 0xFF);
const QColor kHairline(0xC8, 0xC7, 0xCC);

// Alerts in the order shown; entries turn null once an alert is deleted, and openAlerts drops
// them.
QList<QPointer<AlertView>>& registry()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

// White with rounded corners and hairlines above and between the buttons.
class Card : public QWidget
{
public:
    using QWidget::QWidget;
    // Y of the hairline over the buttons, set by relayout before painting.
    int buttonsTop = 0;
    int buttonCount = 1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
        painter.fillPath(path, QColor(0xF8, 0xF8, 0xF8));
        // Lines are drawn without antialiasing so a one-pixel hairline stays sharp.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(kHairline);
        painter.drawLine(0, buttonsTop, width(), buttonsTop);
        // With two buttons, a vertical hairline splits the row at half width.
        if (buttonCount == 2)
            painter.drawLine(width() / 2, buttonsTop, width() / 2, height());
    }
};
} // namespace

// m_hasContext records that a context was given, so a context that later reads as null counts as
// gone rather than as none.
AlertView::AlertView(QWidget* host, QObject* context, int tag, Handler handler)
    : QWidget(host)
    , m_tag(tag)
    , m_context(context)
    , m_hasContext(context != nullptr)
    , m_handler(std::move(handler))
{
}

AlertView* AlertView::show(QObject* context, const QString& wholeTitle, const QString& wholeMessage, int tag,
    Handler handler, const QString& cancelTitle, const QString& otherTitle)
{
    // The same rule as the photo chooser's.
    if (WindowHost::hasLeftWindow(context))
        return nullptr;
    // The texts are cut to their line and character limits before any widget exists; an empty
    // result hides its label further down.
    const QString title = ShortText::cut(wholeTitle, kTitleLines, kTitleCharsPerLine);
    const QString message = ShortText::cut(wholeMessage, kMessageLines, kMessageCharsPerLine);
    QWidget* host = WindowHost::keyWindow();
    auto* alert = new AlertView(host, context, tag, std::move(handler));
    alert->setObjectName(QStringLiteral("alertView"));
    alert->setFocusPolicy(Qt::StrongFocus);
    if (!host) {
        // No window to draw in: the alert is a window of the app's size itself.
        alert->setWindowTitle(title);
        alert->resize(WindowHost::kWidth, WindowHost::kHeight);
    } else {
        WindowHost::coverWindow(alert, host, [alert] { alert->relayout(); });
    }

    auto* card = new Card(alert);
    card->setObjectName(QStringLiteral("alertCard"));
    alert->m_card = card;
    // An id or an address with no place to break shows its start, broken anywhere.
    alert->m_title = new ShortTextLabel(title, card);
    alert->m_title->setObjectName(QStringLiteral("alertTitle"));
    alert->m_title->setFont(WindowHost::appFont(kTitlePixels, true));
    alert->m_message = new ShortTextLabel(message, card);
    alert->m_message->setObjectName(QStringLiteral("alertMessage"));
    alert->m_message->setFont(WindowHost::appFont(kMessagePixels, false));
    for (QLabel* label : { alert->m_title, alert->m_message }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    alert->m_title->setVisible(!title.isEmpty());
    alert->m_message->setVisible(!message.isEmpty());

    // The cancel title is always button 0, even when empty. otherTitle adds button 1 only when
    // non-empty, so a handler's index 1 always means the second button.
    QStringList titles { cancelTitle };
    if (!otherTitle.isEmpty())
        titles << otherTitle;
    card->buttonCount = int(titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles[i], card);
        button->setObjectName(i == 0 ? QStringLiteral("alertCancelButton") : QStringLiteral("alertOtherButton"));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(WindowHost::appFont(kTitlePixels, false));
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }"
                                             " QPushButton:pressed { background: rgba(0, 0, 0, 25); }")
                                  .arg(kButtonBlue.name()));
        // Each button passes its own index i to clickButton.
        connect(button, &QPushButton::clicked, alert, [alert, i] { alert->clickButton(i); });
        alert->m_buttons << button;
    }

    registry() << alert;
    // Its question is the screen's: asked over another screen it would be
    // answered about something else.
    if (context)
        WindowHost::closeWithScreen(alert, context, [alert] { alert->dismiss(); });
    alert->relayout();
    alert->QWidget::show();
    WindowHost::raiseOverlay(alert);
    alert->setFocus();
    return alert;
}

void AlertView::relayout()
{
    // A worked example with kPadding 16: y starts at 20, and a 20-high title puts the message at
    // 46. A 40-high message then ends y at 92, and the gap after it brings the buttons' top to
    // 102.
    const int inner = kCardWidth - 2 * kPadding;
    int y = kPadding + 4;
    for (QLabel* label : { m_title, m_message }) {
        if (label->isHidden())
            continue;
        const int height = label->heightForWidth(inner);
        label->setGeometry(kPadding, y, inner, height);
        y += height + 6;
    }
    y += kPadding - 6;
    auto* card = static_cast<Card*>(m_card);
    card->buttonsTop = y;
    const int count = int(m_buttons.size());
    for (int i = 0; i < count; ++i) {
        // Integer bounds make the widths add up exactly to the card width; a width of 271 split in
        // two gives 0 to 135 and 135 to 271.
        const int left = kCardWidth * i / count;
        const int right = kCardWidth * (i + 1) / count;
        m_buttons[i]->setGeometry(left, y + 1, right - left, kButtonHeight - 1);
    }
    const int height = y + kButtonHeight;
    // The card is centred, but it never starts above the top when it is taller than the alert.
    m_card->setGeometry((width() - kCardWidth) / 2, std::max(0, (this->height() - height) / 2), kCardWidth, height);
    m_card->update();
}

QPushButton* AlertView::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void AlertView::clickButton(int index)
{
    // Out-of-range indices, and any click after closing, do nothing.
    if (!button(index) || m_closing)
        return;
    // The handler is taken out first, so it runs at most once, even if it opens another alert.
    Handler handler = std::move(m_handler);
    m_handler = nullptr;
    // Checked before closing: a handler whose context was given and is now gone is not called.
    const bool contextGone = m_hasContext && !m_context;
    registry().removeAll(this);
    m_closing = true;
    hide();
    deleteLater();
    // deleteLater keeps the alert alive until the event loop runs, so the handler runs while the
    // alert is still valid.
    if (handler && !contextGone)
        handler(index);
}

void AlertView::dismiss()
{
    if (m_closing)
        return;
    // Dropping the handler means an alert closed along with its screen never answers.
    m_handler = nullptr;
    registry().removeAll(this);
    m_closing = true;
    hide();
    deleteLater();
}

QList<AlertView*> AlertView::openAlerts()
{
    QList<AlertView*> out;
    auto& all = registry();
    all.removeAll(nullptr);
    for (const auto& alert : all)
        out << alert.data();
    return out;
}

AlertView* AlertView::lastOpenAlert()
{
    const auto alerts = openAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

void AlertView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints a dimmed backdrop over the whole covered area.
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
}

void AlertView::keyPressEvent(QKeyEvent* event)
{
    // Escape counts as the cancel button, Enter as the last one.
    if (event->key() == Qt::Key_Escape)
        clickButton(0);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        clickButton(int(m_buttons.size()) - 1);
    // Every key is accepted, so none reaches the screen below.
    event->accept();
}

void AlertView::mousePressEvent(QMouseEvent* event)
{
    // The backdrop takes the touch; the screen below hears nothing.
    event->accept();
}
