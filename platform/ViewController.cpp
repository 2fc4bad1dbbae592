/*
 * Gives each screen a navigation item and the row widget that shows that item in the bar. The item
 * keeps its left and right widgets and its title text. row() builds the row on first use with a
 * BarRowLayout and a title label, and rebuild() refills that layout from the lists whenever they
 * change. ViewController holds one item, a guarded link to its navigation controller and a flag
 * that lets viewDidLoad() run once.
 */
#include "platform/ViewController.h"

#include "platform/NavigationController.h"

#include <QLabel>
#include <QLayout>
#include <QWidgetItem>

namespace
{
// The bar's row: left items from the left edge, right items from the right
// edge, and the title centred on the whole bar as long as it clears the
// items, else moved aside just enough (a long title ends in "…").
class BarRowLayout : public QLayout
{
public:
    static constexpr int kMargin = 8;
    static constexpr int kSpacing = 6;

    using QLayout::QLayout;
    ~BarRowLayout() override { clear(); }

    // This deletes the QWidgetItem wrappers only; their widgets stay alive as children of the row.
    void clear()
    {
        for (QLayoutItem* item : std::as_const(m_left))
            delete item;
        for (QLayoutItem* item : std::as_const(m_right))
            delete item;
        delete m_title;
        m_left.clear();
        m_right.clear();
        m_title = nullptr;
    }
    void addLeft(QWidget* w) { m_left << adopt(w); }
    // Listed from the right edge inwards.
    void addRight(QWidget* w) { m_right << adopt(w); }
    void setTitle(QWidget* w)
    {
        delete m_title;
        m_title = adopt(w);
    }

    void addItem(QLayoutItem* item) override { m_left << item; }
    int count() const override { return int(m_left.size() + m_right.size()) + (m_title ? 1 : 0); }
    QLayoutItem* itemAt(int index) const override
    {
        // Index order is left items, then the title, then right items, as items() builds it.
        const QList<QLayoutItem*> all = items();
        return index >= 0 && index < all.size() ? all[index] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        QLayoutItem* item = itemAt(index);
        if (!item)
            return nullptr;
        if (item == m_title)
            m_title = nullptr;
        m_left.removeOne(item);
        m_right.removeOne(item);
        return item;
    }
    QSize sizeHint() const override
    {
        // Margins at both ends and one spacing after every item; the tallest item sets the height.
        int width = 2 * kMargin;
        int height = 0;
        for (QLayoutItem* item : items()) {
            width += item->sizeHint().width() + kSpacing;
            height = std::max(height, item->sizeHint().height());
        }
        return { width, height };
    }
    QSize minimumSize() const override { return { 2 * kMargin, 0 }; }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        int left = rect.left() + kMargin;
        for (QLayoutItem* item : std::as_const(m_left)) {
            if (item->isEmpty())
                continue;
            const int w = width(item);
            item->setGeometry(QRect(left, rect.top(), w, rect.height()));
            left += w + kSpacing;
        }
        // rect.right() is the last pixel column, so the +1 puts the edge just past it; right items
        // step leftward from there, each followed by a spacing.
        int right = rect.right() + 1 - kMargin;
        for (QLayoutItem* item : std::as_const(m_right)) {
            if (item->isEmpty())
                continue;
            const int w = width(item);
            right -= w;
            item->setGeometry(QRect(right, rect.top(), w, rect.height()));
            right -= kSpacing;
        }
        if (!m_title)
            return;
        // Example: in a bar 375 wide at x 0, one left item of 40 and one right item of 44 leave
        // left at 54 and right at 317, so room is 263. A title of 100 centres at 137, which lies
        // within 54 to 217. A title of 300 is cut to 263, and the clamp puts it at 54.
        const int room = std::max(0, right - left);
        const int w = std::min(m_title->sizeHint().width(), room);
        const int centred = rect.left() + (rect.width() - w) / 2;
        m_title->setGeometry(QRect(std::clamp(centred, left, left + room - w), rect.top(), w, rect.height()));
    }

private:
    QLayoutItem* adopt(QWidget* w)
    {
        addChildWidget(w);
        return new QWidgetItem(w);
    }
    static int width(QLayoutItem* item)
    {
        return std::clamp(item->sizeHint().width(), item->minimumSize().width(), item->maximumSize().width());
    }
    QList<QLayoutItem*> items() const
    {
        QList<QLayoutItem*> all = m_left;
        if (m_title)
            all << m_title;
        return all + m_right;
    }

    QList<QLayoutItem*> m_left;
    QList<QLayoutItem*> m_right;
    QLayoutItem* m_title = nullptr;
};
} // namespace

NavigationItem::NavigationItem(QObject* parent)
    : QObject(parent)
{
}

NavigationItem::~NavigationItem()
{
    // The row's parent is not this object, so the row is deleted here; the guard gives null once
    // the row is already gone.
    delete m_row.data();
}

QWidget* NavigationItem::row()
{
    if (!m_row) {
        // The row's parent is this item's parent when that is a widget (the screen, for a
        // ViewController's item). The row stays hidden until the bar shows it.
        m_row = new QWidget(qobject_cast<QWidget*>(parent()));
        m_row->setObjectName(QStringLiteral("navigationItemRow"));
        m_row->hide();
        new BarRowLayout(m_row);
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
    auto* layout = static_cast<BarRowLayout*>(m_row->layout());
    // Clearing and re-adding keeps the layout's lists in step with the item's lists, skipping
    // widgets that were deleted.
    layout->clear();
    for (const auto& w : std::as_const(m_left))
        if (w)
            layout->addLeft(w);
    layout->setTitle(m_title);
    // Right items are listed from the right edge inwards.
    for (const auto& w : std::as_const(m_right))
        if (w)
            layout->addRight(w);
    layout->invalidate();
    for (const auto& w : std::as_const(m_left))
        if (w)
            w->show();
    for (const auto& w : std::as_const(m_right))
        if (w)
            w->show();
}

static void replaceItems(QList<QPointer<QWidget>>& list, const QList<QWidget*>& items)
{
    // Old widgets missing from the new list are deleted later, while a widget passed again is
    // kept: setting [a, b] after [a, c] deletes only c.
    for (const auto& old : std::as_const(list))
        if (old && !items.contains(old.data()))
            old->deleteLater();
    list.clear();
    for (QWidget* w : items)
        list << w;
}

void NavigationItem::setLeftItems(const QList<QWidget*>& items)
{
    // row() makes sure the layout exists, so rebuild() does not return early.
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
    // Without a controller the pushed screen would have no owner, so it is deleted here.
    if (m_navigation)
        m_navigation->pushViewController(screen);
    else
        delete screen;
}

void ViewController::pop()
{
    // A screen that is not on top is left in place, so calling pop() from it cannot remove another
    // screen.
    if (m_navigation && m_navigation->topViewController() == this)
        m_navigation->popViewController();
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // The flag is set before viewDidLoad(), so a call made from inside it returns at once.
    m_loaded = true;
    viewDidLoad();
}
