#pragma once

#include "foundation/model/GrabModel.h"
#include "foundation/model/ZTUser.h"
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "frame/EmptyListNotice.h"
#include "frame/MyViewController.h"
#include "frame/PagedList.h"
#include "platform/TableView.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <optional>

class QLabel;
class QPushButton;

// Root section 3, "我的订单": the assessor's orders, twenty to a page,
// filtered by state and by a range of send dates; a tap hands the order to
// the work-side app.
class OrderCenterViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 71;
    static constexpr int kPageSize = 20;
    static constexpr int kListType = 110;
    static constexpr int kBarHeight = 44;

    explicit OrderCenterViewController(QWidget* parent = nullptr);

    // "全部", then the labels of "00" to "09".
    static QStringList statusArray();
    // The status code of a row of the status picker; empty for "全部".
    static QString statusCode(int row);
    static QString pageUrl(
        const QString& userId, int page, const QString& orderStat, const QString& startTime, const QString& endTime);
    // Whether a range may be asked for: refused only when both dates are
    // chosen and the start lies after the end (whole calendar days).
    static bool isRangeAccepted(const QString& startTime, const QString& endTime);

    TableView* tableView() const { return m_table; }
    const PagedList<GrabModel>& list() const { return *m_list; }
    bool isShowingNoData() const { return m_noData.isShown(); }
    QLabel* choseLabel() const { return m_choseLabel; }
    QLabel* startTime() const { return m_startTime; }
    QLabel* endTime() const { return m_endTime; }
    QString orderStat() const { return m_orderStat; }
    bool isEnd() const { return m_isEnd; }
    // Null until first opened.
    XLPickerView* pickerView() const { return m_pickerView; }
    XLDatePickerView* datePickerView() const { return m_datePickerView; }

    // Page 1 with the current filter.
    void requestUrl();
    void choseClick();
    void startViewClick();
    void startViewClick2();
    void showDate(const QDate& date);
    void BtnClick();
    // The pull-down header and the pull-up footer.
    void headRereshing();
    void footerRereshing();
    // Both picker panels go with the screen.
    void viewWillDisappear();

    void viewWillAppear() override;
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

protected:
    void viewDidLoad() override;
    // The screen going away (another screen pushed, another section shown).
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void uiconfig();
    void openDatePicker(bool isEnd);
    void hidePickers();
    void didSelectStatus(int row);
    void didSelectRow(int row);
    QString userId() const;

    QWidget* m_dateBar = nullptr;
    QWidget* m_statusBar = nullptr;
    QLabel* m_startTime = nullptr;
    QLabel* m_endTime = nullptr;
    QLabel* m_choseLabel = nullptr;
    TableView* m_table;
    PagedList<GrabModel>* m_list = nullptr;
    EmptyListNotice m_noData;
    QPointer<XLPickerView> m_pickerView;
    QPointer<XLDatePickerView> m_datePickerView;
    QStringList m_statusArray;
    QString m_orderStat;
    bool m_isEnd = false;
    bool m_firstPageAsked = false;
    std::optional<ZTUser> m_user;
};
