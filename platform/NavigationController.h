#pragma once

#include "platform/ViewController.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

// A stack of screens under one 44-point navigation bar. Pushing shows the
// new screen with its bar items; popping deletes the screens taken off.
// A pushed screen without left items gets a back button.
class NavigationController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;

    explicit NavigationController(ViewController* root = nullptr, QWidget* parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController* screen, bool animated = true);
    // Pops the top screen; the root is never popped. Returns the screen taken
    // off (deleted later), or null.
    ViewController* popViewController(bool animated = true);
    // Pops down to the screen at `index` (0 is the root).
    void popToViewControllerAtIndex(int index, bool animated = true);
    void popToRootViewController(bool animated = true);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* rootViewController() const;

    QWidget* navigationBar() const { return m_bar; }
    QStackedWidget* barStack() const { return m_barStack; }
    QStackedWidget* contentStack() const { return m_content; }

Q_SIGNALS:
    // Before a screen becomes the top screen (after its items are placed).
    void willShowViewController(ViewController* screen, bool animated);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTop(bool animated);
    void addBackButtonIfNeeded(ViewController* screen);
    void takeOff(ViewController* screen);

    QWidget* m_bar;
    QStackedWidget* m_barStack;
    QStackedWidget* m_content;
    QList<QPointer<ViewController>> m_stack;
};
