#include "platform/AlertView.h"

#include "platform/WindowHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QList<QPointer<AlertView>>& registry()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}
} // namespace

AlertView::AlertView(QWidget* parent, QObject* context, int tag, Handler handler)
    : QDialog(parent)
    , m_tag(tag)
    , m_context(context)
    , m_hasContext(context != nullptr)
    , m_handler(std::move(handler))
{
}

AlertView* AlertView::show(QObject* context, const QString& title, const QString& message, int tag, Handler handler,
    const QString& cancelTitle, const QString& otherTitle)
{
    auto* alert = new AlertView(WindowHost::keyWindow(), context, tag, std::move(handler));
    alert->setObjectName(QStringLiteral("alertView"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(title);
    alert->setModal(true);

    auto* layout = new QVBoxLayout(alert);
    alert->m_title = new QLabel(title, alert);
    alert->m_title->setObjectName(QStringLiteral("alertTitle"));
    alert->m_message = new QLabel(message, alert);
    alert->m_message->setObjectName(QStringLiteral("alertMessage"));
    for (QLabel* label : { alert->m_title, alert->m_message }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    QFont bold = alert->m_title->font();
    bold.setBold(true);
    alert->m_title->setFont(bold);
    alert->m_title->setVisible(!title.isEmpty());
    alert->m_message->setVisible(!message.isEmpty());

    auto* buttons = new QHBoxLayout;
    QStringList titles { cancelTitle };
    if (!otherTitle.isEmpty())
        titles << otherTitle;
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles[i], alert);
        button->setObjectName(i == 0 ? QStringLiteral("alertCancelButton") : QStringLiteral("alertOtherButton"));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, alert, [alert, i] { alert->clickButton(i); });
        buttons->addWidget(button);
        alert->m_buttons << button;
    }
    layout->addLayout(buttons);

    registry() << alert;
    alert->open();
    return alert;
}

QPushButton* AlertView::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void AlertView::clickButton(int index)
{
    if (!button(index))
        return;
    Handler handler = std::move(m_handler);
    m_handler = nullptr;
    const bool contextGone = m_hasContext && !m_context;
    registry().removeAll(this);
    m_closing = true;
    close();
    if (handler && !contextGone)
        handler(index);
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

void AlertView::reject()
{
    // Escape and the window's close box count as the cancel button.
    if (m_closing)
        QDialog::reject();
    else
        clickButton(0);
}
