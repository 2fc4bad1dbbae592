#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class NavigationController;
class QLabel;
class QHBoxLayout;

// What a screen shows in the navigation bar while it is on top: items from
// the left edge, items from the right edge inwards, and a centred title.
// The bar row is owned here and lent to the navigation bar.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);
    ~NavigationItem() override;

    // Items are widgets (buttons, labels); setting a list replaces the old
    // one, whose widgets are deleted.
    void setLeftItems(const QList<QWidget*>& items);
    void setRightItems(const QList<QWidget*>& items);
    QList<QWidget*> leftItems() const;
    QList<QWidget*> rightItems() const;
    bool hasLeftItems() const { return !m_left.isEmpty(); }

    void setTitle(const QString& title);
    QString title() const;

    // The bar row with the items, made on first use.
    QWidget* row();

private:
    void rebuild();

    QPointer<QWidget> m_row;
    QLabel* m_title = nullptr;
    QList<QPointer<QWidget>> m_left;
    QList<QPointer<QWidget>> m_right;
    QString m_titleText;
};

// The base of every screen that lives in a navigation controller: a widget
// with its bar items and a hook run each time it is about to appear.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    explicit ViewController(QWidget* parent = nullptr);

    NavigationItem* navigationItem() const { return m_item; }
    // The controller whose stack holds this screen, or null.
    NavigationController* navigationController() const;
    // Pushes `screen` above this one; without a navigation controller the
    // screen is deleted.
    void push(ViewController* screen);
    // Pops this screen when it is on top of its stack.
    void pop();

    // Builds the screen once, from the properties set before it is shown;
    // the navigation controller calls it when the screen enters its stack.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // Run before the screen appears: its first showing, the return to it
    // from a screen pushed above, and the return to its section.
    virtual void viewWillAppear() { }

protected:
    virtual void viewDidLoad() { }

private:
    friend class NavigationController;
    NavigationItem* m_item;
    QPointer<NavigationController> m_navigation;
    bool m_loaded = false;
};
