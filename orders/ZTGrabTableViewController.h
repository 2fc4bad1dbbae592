#pragma once

#include "foundation/model/GrabModel.h"
#include "foundation/model/ZTUser.h"
#include "frame/EmptyListNotice.h"
#include "frame/MyViewController.h"
#include "frame/PagedList.h"
#include "platform/TableView.h"

#include <optional>

// The grab list: the orders the platform offers, twenty to a page, and the
// acceptance of one of them.
class ZTGrabTableViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 71;
    static constexpr int kListType = 110;
    static constexpr int kPageSize = 20;
    static constexpr int kConfirmTag = 6000;
    static constexpr int kResultTag = 1000;

    explicit ZTGrabTableViewController(QWidget* parent = nullptr);

    TableView* tableView() const { return m_table; }
    const PagedList<GrabModel>& list() const { return *m_list; }
    bool isShowingNoData() const { return m_noData.isShown(); }
    QString phoneNo() const { return m_phoneNo; }
    // The order last asked about.
    const std::optional<GrabModel>& grabModel() const { return m_grabModel; }

    // Page 1 again; also the answer to "kGrabRequest".
    void requestUrl2222();
    // Asks whether to accept the order shown at `row`.
    void pushController(int row);

    // Opens "tel:" with the number's digits, "+" and "-".
    static void callPhone(const QString& number);

    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

    static QString pageUrl(const QString& userId, int page);
    static QString grabUrl(const QString& userId, const GrabModel& order);

private:
    void requestUrl5555(const GrabModel& order);
    void updateData5555(const QVariant& result, const QString& phone);
    void showNoData(bool shown);

    TableView* m_table;
    PagedList<GrabModel>* m_list;
    EmptyListNotice m_noData;
    std::optional<ZTUser> m_user;
    std::optional<GrabModel> m_grabModel;
    QString m_phoneNo;
};
