#pragma once

#include "frame/MyNavigationViewController.h"
#include "frame/MyViewController.h"
#include "platform/LongPressRecognizer.h"
#include "platform/PopupMenu.h"
#include "platform/StateButton.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>

class BusySwitch;

// The root container after sign-in: eight root sections, each the first
// screen of its own navigation controller, one shown at a time. It owns the
// section menu and the share menu, builds the bar of pushed screens, and at
// load signs the user in again silently, starts position reporting and
// checks for a newer version.
class MainViewController : public MyViewController
{
    Q_OBJECT
public:
    static constexpr int kSectionCount = 8;
    static constexpr int kVersionAlertTag = 1000;
    static constexpr int kSilentLoginType = 21;
    static constexpr int kVersionType = 300;
    static constexpr int kAvatarSize = 50;
    // Where both menus open: under the bar's right end.
    static QRect menuAnchor();

    explicit MainViewController(QWidget* parent = nullptr);

    MyNavigationViewController* selectedViewController() const { return m_selectedViewController; }
    int selectedIndex() const;
    // The section's navigation, made with its first screen on first use.
    MyNavigationViewController* section(int index);
    bool isSectionBuilt(int index) const;
    static QString sectionTitle(int index);
    // Empty until the menu is first opened.
    const QList<PopupMenuItem>& menuItems() const { return m_menuItems; }
    const QList<PopupMenuItem>& shareItems() const { return m_shareItems; }
    // The logo buttons of the first screens built so far, in section order.
    QList<StateButton*> array() const;
    // The logo of the screen most recently pushed in any section.
    StateButton* logoBtn() const { return m_logoBtn; }
    BusySwitch* busySwitch() const { return m_busySwitch; }
    QString idBusy() const;

    // Shows a section; the one shown already, or a number out of range,
    // changes nothing.
    void selectedViewControllerAtIndex(int index);
    void backToHome();
    void showMenu();
    // Shows the section of the item's title.
    void pushMenuItem(const PopupMenuItem& item);
    void pushMenuItemShare();
    void share(const PopupMenuItem& item);
    void pushOrder(const QVariant& keyWords);
    void turnStatusNoti(const QVariant& value);

    // The bar of pushed screens.
    void navigationControllerWillShow(MyNavigationViewController* navigation, ViewController* screen);
    void backPop();
    void logoClick();
    // The long press on a pushed screen's logo: the busy switch.
    void handleLongpressGesture(LongPressRecognizer::State state);

    void login();
    void sendLogin();
    void requestUrlgetVersion();

    // The text the share sheet offers.
    static QString invitationText();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MyViewController* makeFirstScreen(int index);
    void buildMenuItems();
    void buildShareItems();
    void fetchAvatar();
    void setAvatar(const QImage& image);
    void updateData(const QVariant& result);
    void updateDataApplyJoin(const QVariant& result);

    QList<MyNavigationViewController*> m_sections;
    QPointer<MyNavigationViewController> m_selectedViewController;
    QList<PopupMenuItem> m_menuItems;
    QList<PopupMenuItem> m_shareItems;
    QPixmap m_avatar; // drawn at kAvatarSize; null until it arrives
    QList<StateButton*> m_array; // by section; null until the section is made
    QString m_turnStatus;
    QPointer<StateButton> m_logoBtn;
    BusySwitch* m_busySwitch = nullptr;
};
