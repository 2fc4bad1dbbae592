/*
 * A line edit and a cancel button in a row. An event filter on the field turns focus in and out
 * into the editing state, which shows or hides the cancel button. Another filter, on the line
 * edit's built-in clear button, clears the text on press. Return in the field and a click on
 * cancel are only forwarded as signals.
 */
#include "platform/SearchBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

SearchBar::SearchBar(QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("searchBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("SearchBar { background: #C9C9CE; }"
                                 "#searchField { background: white; border: none; border-radius: 5px;"
                                 " padding: 0 8px; color: #373737; }"
                                 "#cancelButton { border: none; color: #007AFF; background: transparent; }"));
    setFixedHeight(kHeight);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFixedHeight(28);
    m_field->setClearButtonEnabled(true);
    // setClearButtonEnabled creates a QToolButton child; if none is found, the press-time clearing
    // is skipped.
    m_clear = m_field->findChild<QToolButton*>();
    if (m_clear)
        m_clear->installEventFilter(this);
    // Editing starts with a tap, not with the window taking the keyboard.
    m_field->setFocusPolicy(Qt::ClickFocus);
    m_field->installEventFilter(this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // If the cancel button took focus, the field's FocusOut would hide the button in the middle of
    // the click.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_cancel);

    connect(m_field, &QLineEdit::returnPressed, this, &SearchBar::searchButtonClicked);
    connect(m_cancel, &QPushButton::clicked, this, &SearchBar::cancelButtonClicked);
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setPlaceholder(const QString& text)
{
    m_field->setPlaceholderText(text);
}

void SearchBar::resignFirstResponder()
{
    // clearFocus() sends FocusOut only when the field had focus; the explicit setEditing(false)
    // also covers the case where it did not.
    m_field->clearFocus();
    setEditing(false);
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_clear && event->type() == QEvent::MouseButtonPress) {
        // A press that starts editing brings the cancel button, which narrows
        // the field: the clear button would move away from under the finger
        // before the release. Clear at the press instead.
        m_field->clear();
        m_field->setFocus(Qt::MouseFocusReason);
        // Consuming the press keeps the clear button from acting on it a second time.
        return true;
    }
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn)
            setEditing(true);
        else if (event->type() == QEvent::FocusOut)
            setEditing(false);
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::setEditing(bool editing)
{
    m_editing = editing;
    m_cancel->setVisible(editing);
}
