/*
 * Declares the settings list controller, its row indexes, and the request type and alert tags it
 * passes on.
 */
#pragma once

#include "frame/MyViewController.h"
#include "platform/StateButton.h"
#include "platform/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>

class BusySwitch;

// Root section "设置": feedback, the busy switch, the password change, the
// parts library of the work-side app, the order sound, the version check
// and sign-out.
class SetTableViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    // These index both m_data and the table rows, in the same order. RowCount is 7, the number of
    // titles viewDidLoad sets.
    enum Row { Feedback, Busy, Password, PartsLibrary, Sound, Version, SignOutRow, RowCount };
    static constexpr int kRowHeight = 44;
    // The request type sent with the version request. The tags below go to AlertView, one per
    // alert.
    static constexpr int kVersionType = 300;
    static constexpr int kVersionAlertTag = 1000;
    static constexpr int kSignOutTag = 3000;
    static constexpr int kPartsLibraryTag = 6000;

    explicit SetTableViewController(QWidget* parent = nullptr);

    TableView* tableView() const { return m_tableView; }
    StateButton* stateBtn() const { return m_stateBtn; }
    QString idBusy() const;
    const QStringList& data() const { return m_data; }

    void viewWillAppear() override;
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;
    void didSelectRow(int row);

    void btnClick();
    void requestUrlgetVersion();
    void updateDataApplyJoin(const QVariant& result);
    void changeStatus();

protected:
    void viewDidLoad() override;

private:
    void offerPartsLibrary();
    void confirmSignOut();

    QStringList m_data;
    TableView* m_tableView;
    // A guarded pointer, because the switch lives in a cell and is deleted whenever that row gets
    // a new accessory.
    QPointer<StateButton> m_stateBtn;
    // Made in the constructor with this controller as parent, for the busy row.
    BusySwitch* m_busy;
};
