/*
 * Shows a modal-looking sheet inside the app window: a dimmed backdrop with a bottom panel holding
 * a title, the text, one button per choice and a cancel button. open() builds the widgets, lays
 * them out and shows the sheet, either over `host` or as a window of its own. Every way out ends
 * in finish(): a choice button, the cancel button, a backdrop press and Escape. finish() runs at
 * most one callback per sheet, then schedules deletion. relayout() sizes the panel from its
 * contents and pins it to the bottom; it runs again whenever the covered window asks for it.
 */
#include "platform/ShareSheet.h"

#include "platform/WindowHost.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace
{
constexpr int kGap = 12;
constexpr int kTitlePixels = 16;
constexpr int kTextPixels = 14;

// Sets both text roles, so the colour applies whether the widget draws as a label or as a button.
void setInk(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}
} // namespace

ShareSheet::ShareSheet(QWidget* host, std::function<void()> cancelled)
    : QWidget(host)
    , m_cancelled(std::move(cancelled))
{
}

ShareSheet* ShareSheet::open(QWidget* host, const QString& title, const QString& text, const QList<Choice>& choices,
    std::function<void()> cancelled)
{
    auto* sheet = new ShareSheet(host, std::move(cancelled));
    sheet->setObjectName(QStringLiteral("shareSheet"));
    sheet->setFocusPolicy(Qt::StrongFocus);
    if (host) {
        // The sheet's size follows the host, so relayout is handed over to run again whenever the
        // host changes.
        WindowHost::coverWindow(sheet, host, [sheet] { sheet->relayout(); });
    } else {
        // With no host, nothing else owns the sheet; closing the window is what deletes it.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowTitle(title);
        sheet->resize(WindowHost::kWidth, WindowHost::kHeight);
    }

    auto* panel = new QWidget(sheet);
    panel->setObjectName(QStringLiteral("sharePanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // A tap on the panel itself is no tap on the backdrop.
    panel->setAttribute(Qt::WA_NoMousePropagation);
    panel->setStyleSheet(QStringLiteral("#sharePanel { background: #f4f5f6; }"));
    sheet->m_panel = panel;

    sheet->m_title = new QLabel(title, panel);
    sheet->m_title->setObjectName(QStringLiteral("shareTitle"));
    sheet->m_title->setFont(WindowHost::appFont(kTitlePixels, true));
    // An empty title is hidden, and relayout() skips hidden labels, so no gap is left for it.
    sheet->m_title->setVisible(!title.isEmpty());
    sheet->m_text = new QLabel(text, panel);
    sheet->m_text->setObjectName(QStringLiteral("shareText"));
    sheet->m_text->setFont(WindowHost::appFont(kTextPixels));
    for (QLabel* label : { sheet->m_title, sheet->m_text }) {
        // Plain text, so markup in a shared message shows as typed and is never rendered.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        setInk(label, QColor(0x33, 0x33, 0x33));
    }

    const QString buttonStyle
        = QStringLiteral("QPushButton { background: white; border: 1px solid #d5d9dd; border-radius: 6px; color: %1; }"
                         " QPushButton:pressed { background: #e6eaed; }");
    for (const Choice& choice : choices) {
        auto* button = new QPushButton(choice.title, panel);
        button->setObjectName(choice.objectName);
        button->setFont(WindowHost::appFont(15));
        button->setStyleSheet(buttonStyle.arg(QStringLiteral("#2f6c9f")));
        // The buttons never take focus, so the sheet keeps it and Escape keeps reaching
        // keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        // A copy of the callback, so each lambda holds its own and nothing points back into
        // `choices` after open() returns.
        const std::function<void()> chosen = choice.chosen;
        connect(button, &QPushButton::clicked, sheet, [sheet, chosen] { sheet->finish(chosen); });
        sheet->m_services << button;
    }
    sheet->m_cancel = new QPushButton(QStringLiteral("取消"), panel);
    sheet->m_cancel->setObjectName(QStringLiteral("shareCancel"));
    sheet->m_cancel->setFont(WindowHost::appFont(16));
    sheet->m_cancel->setStyleSheet(buttonStyle.arg(QStringLiteral("#333333")));
    sheet->m_cancel->setFocusPolicy(Qt::NoFocus);
    sheet->m_cancel->setCursor(Qt::PointingHandCursor);
    connect(sheet->m_cancel, &QPushButton::clicked, sheet, &ShareSheet::cancel);

    sheet->relayout();
    sheet->show();
    if (host)
        WindowHost::raiseOverlay(sheet);
    // Focus goes to the sheet so Escape reaches it straight away.
    sheet->setFocus();
    return sheet;
}

void ShareSheet::relayout()
{
    const int inner = width() - 2 * kPadding;
    int y = kPadding;
    for (QLabel* label : { m_title, m_text }) {
        if (label->isHidden())
            continue;
        const int height = label->heightForWidth(inner);
        label->setGeometry(kPadding, y, inner, height);
        y += height + kGap;
    }
    // The services share one row; the row wraps only if there were many.
    const int count = int(m_services.size());
    if (count > 0) {
        // Buttons are laid out in rows of up to three. For example, with inner 345 and four
        // services, perRow is 3 and each button is (345 - 24) / 3 = 107 wide. The buttons take 2
        // rows, the second holding one button.
        const int perRow = std::min(count, 3);
        const int buttonWidth = (inner - (perRow - 1) * kGap) / perRow;
        for (int i = 0; i < count; ++i) {
            const int row = i / perRow;
            const int column = i % perRow;
            m_services[i]->setGeometry(
                kPadding + column * (buttonWidth + kGap), y + row * (kButtonHeight + kGap), buttonWidth, kButtonHeight);
        }
        y += ((count + perRow - 1) / perRow) * (kButtonHeight + kGap);
    }
    m_cancel->setGeometry(kPadding, y, inner, kButtonHeight);
    y += kButtonHeight + kPadding;
    // The panel hugs the bottom edge. If it is taller than the sheet, its top is clamped to 0 and
    // its bottom overflows instead.
    m_panel->setGeometry(0, std::max(0, height() - y), width(), y);
}

void ShareSheet::cancel()
{
    finish(m_cancelled);
}

void ShareSheet::finish(const std::function<void()>& then)
{
    // A second exit (a button click after a backdrop press, say) is ignored, so only one callback
    // ever runs per sheet.
    if (m_done)
        return;
    m_done = true;
    // The callback is taken by value, so it runs from its own storage rather than from a member of
    // a sheet that is already scheduled for deletion.
    const std::function<void()> action = then;
    hide();
    deleteLater();
    if (action)
        action();
}

void ShareSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Black at 102 of 255 alpha, about 40%, dims whatever the sheet covers.
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
}

void ShareSheet::mousePressEvent(QMouseEvent* event)
{
    // A tap on the backdrop (outside the panel) closes the sheet.
    event->accept();
    // The panel stops mouse propagation, so only presses outside it arrive here.
    cancel();
}

void ShareSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        cancel();
    // Every key is accepted, so none passes through to the covered window while the sheet is open.
    event->accept();
}
