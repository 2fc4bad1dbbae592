#pragma once

#include "foundation/model/GrabModel.h"
#include "foundation/model/ZTUser.h"
#include "frame/EmptyListNotice.h"
#include "frame/MyViewController.h"
#include "frame/PagedList.h"
#include "platform/TableView.h"

#include <QPointer>
#include <optional>

class TaskCell;
class TLShenSuView;

// The task list: the assessor's own orders with their states, twenty to a
// page; a tap hands a task to the work-side app, a long press cancels it
// with a reason.
class ZTTaskTableViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 91;
    static constexpr int kListType = 110;
    // Posted to have the task list load its first page again.
    static inline const QString kTaskRequest = QStringLiteral("kTaskRequest");
    static constexpr int kPageSize = 20;
    static constexpr int kMinReason = 20;
    static constexpr int kMaxReason = 500;
    // Fixed tags: the order in question travels with each alert itself.
    static constexpr int kConfirmTag = 1000;
    static constexpr int kResultTag = 2000;
    static constexpr int kCallTag = 3000;

    explicit ZTTaskTableViewController(QWidget* parent = nullptr);

    TableView* tableView() const { return m_table; }
    const PagedList<GrabModel>& list() const { return *m_list; }
    TLShenSuView* tlalertView() const { return m_tlalertView; }
    bool isShowingNoData() const { return m_noData.isShown(); }
    QString phoneNo() const { return m_phoneNo; }

    // Page 1 again; also the answer to "kTaskRequest".
    void requestUrl();
    // Opens the cancellation pop-up for the order shown at `row`.
    void LongPressClick(int row);
    // Hands the order shown at `row` to the work-side app.
    void didSelectRow(int row);

    // Opens "tel:" with the number's digits, "+" and "-".
    static void callPhone(const QString& number);

    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;
    static void fillData(const GrabModel& model, TaskCell* cell);

    static QString pageUrl(const QString& userId, int page);
    static QString cancelUrl(const QString& userId, const GrabModel& order, const QString& reason);
    // The tasks sent back ("06" and "08").
    static int sentBackCount(const QList<GrabModel>& rows);

private:
    void sureClick();
    void pushController(const GrabModel& order, const QString& reason);
    void updateData5555(const QVariant& result, const QString& phone);

    TableView* m_table;
    PagedList<GrabModel>* m_list;
    EmptyListNotice m_noData;
    TLShenSuView* m_tlalertView;
    std::optional<ZTUser> m_user;
    // The order the pop-up is about, taken when the long press began.
    std::optional<GrabModel> m_cancelling;
    QString m_phoneNo;
};
