#pragma once

#include "frame/MyViewController.h"
#include "frame/SUNSlideSwitchView.h"

#include <QPointer>

// The home page, root section 0: the grab list, the task list and the
// messages on a tab strip. The task and message lists are made, and told to
// load, the first time their tab is chosen.
class ZTCenterViewController : public MyViewController, public SUNSlideSwitchViewDelegate
{
    Q_OBJECT
public:
    explicit ZTCenterViewController(QWidget* parent = nullptr);

    SUNSlideSwitchView* slideSwitchView() const { return m_slideSwitchView; }
    MyViewController* vc1() const { return m_vc1; }
    // The task and message lists, made on first use.
    MyViewController* vc2();
    MyViewController* vc3();
    int num_two() const { return m_numTwo; }
    int num_three() const { return m_numThree; }

    int numberOfTab(SUNSlideSwitchView* view) override;
    QWidget* viewOfTab(SUNSlideSwitchView* view, int number) override;
    void didselectTab(SUNSlideSwitchView* view, int number) override;

    // Observer of "kPushMessage": opens the message on the home page's stack.
    void pushControllerMessage(const QVariant& message);

protected:
    void viewDidLoad() override;

private:
    // Puts `screen` into its tab's page.
    MyViewController* place(int tab, MyViewController* screen, const QString& title);

    SUNSlideSwitchView* m_slideSwitchView = nullptr;
    QWidget* m_pages[3] = {};
    MyViewController* m_vc1 = nullptr;
    MyViewController* m_vc2 = nullptr;
    MyViewController* m_vc3 = nullptr;
    int m_numTwo = 1;
    int m_numThree = 1;
};
