#include "platform/ViewController.h"

#include "platform/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>

NavigationItem::NavigationItem(QObject* parent)
    : QObject(parent)
{
}

NavigationItem::~NavigationItem()
{
    delete m_row.data();
}

QWidget* NavigationItem::row()
{
    if (!m_row) {
        m_row = new QWidget(qobject_cast<QWidget*>(parent()));
        m_row->setObjectName(QStringLiteral("navigationItemRow"));
        m_row->hide();
        auto* layout = new QHBoxLayout(m_row);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->setSpacing(6);
        m_title = new QLabel(m_row);
        m_title->setObjectName(QStringLiteral("navigationTitle"));
        m_title->setTextFormat(Qt::PlainText);
        m_title->setAlignment(Qt::AlignCenter);
        m_title->setText(m_titleText);
        rebuild();
    }
    return m_row;
}

void NavigationItem::rebuild()
{
    if (!m_row)
        return;
    auto* layout = static_cast<QHBoxLayout*>(m_row->layout());
    while (QLayoutItem* item = layout->takeAt(0))
        delete item;
    for (const auto& w : std::as_const(m_left))
        if (w)
            layout->addWidget(w);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addStretch(1);
    // Right items are listed from the right edge inwards.
    for (auto it = m_right.crbegin(); it != m_right.crend(); ++it)
        if (*it)
            layout->addWidget(*it);
    for (const auto& w : std::as_const(m_left))
        if (w)
            w->show();
    for (const auto& w : std::as_const(m_right))
        if (w)
            w->show();
}

static void replaceItems(QList<QPointer<QWidget>>& list, const QList<QWidget*>& items)
{
    for (const auto& old : std::as_const(list))
        if (old && !items.contains(old.data()))
            old->deleteLater();
    list.clear();
    for (QWidget* w : items)
        list << w;
}

void NavigationItem::setLeftItems(const QList<QWidget*>& items)
{
    row();
    replaceItems(m_left, items);
    rebuild();
}

void NavigationItem::setRightItems(const QList<QWidget*>& items)
{
    row();
    replaceItems(m_right, items);
    rebuild();
}

static QList<QWidget*> alive(const QList<QPointer<QWidget>>& list)
{
    QList<QWidget*> out;
    for (const auto& w : list)
        if (w)
            out << w.data();
    return out;
}

QList<QWidget*> NavigationItem::leftItems() const
{
    return alive(m_left);
}

QList<QWidget*> NavigationItem::rightItems() const
{
    return alive(m_right);
}

void NavigationItem::setTitle(const QString& title)
{
    m_titleText = title;
    if (m_title)
        m_title->setText(title);
}

QString NavigationItem::title() const
{
    return m_titleText;
}

ViewController::ViewController(QWidget* parent)
    : QWidget(parent)
    , m_item(new NavigationItem(this))
{
}

NavigationController* ViewController::navigationController() const
{
    return m_navigation;
}

void ViewController::push(ViewController* screen)
{
    if (m_navigation)
        m_navigation->pushViewController(screen);
    else
        delete screen;
}

void ViewController::pop()
{
    if (m_navigation && m_navigation->topViewController() == this)
        m_navigation->popViewController();
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}
