#pragma once

#include "foundation/model/cpeListModel.h"
#include "frame/MyViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

class QPushButton;
class XLDatePickerView;
class myTextFiledView;

// Adds or removes one work-history entry. It works on its own copy of the
// form's list and hands every change back by "kGetWork", addressed to the
// form that opened it. Set `titleStr` and `dic` before the push.
class WorkingExperienceViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit WorkingExperienceViewController(QWidget* parent = nullptr);

    void setDic(const QVariantMap& dic) { m_dic = dic; }
    const QVariantMap& dic() const { return m_dic; }
    const QList<cpeListModel>& cpArray() const { return m_cpArray; }
    int tag() const { return m_tag; }

    myTextFiledView* nameText() const { return m_nameText; }
    myTextFiledView* startTimeLabel() const { return m_startTimeLabel; }
    myTextFiledView* endTimeLabel() const { return m_endTimeLabel; }
    QPushButton* saveBtn() const { return m_saveBtn; }
    QPushButton* deleClick() const { return m_deleClick; }
    QPushButton* addButton() const { return m_addButton; }
    XLDatePickerView* datePickerView() const { return m_datePickerView; }

    void addWorkExprice();
    void saveBtnClick();
    void dele();
    void startTap();
    void endTap();
    void showDate(const QDate& date);

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void uiconfig();
    bool appendEntry();
    void openDatePanel(bool isEnd);
    void postWork();

    QVariantMap m_dic;
    QList<cpeListModel> m_cpArray;
    QPointer<QObject> m_form;
    int m_tag = 0;
    bool m_isEnd = false;
    myTextFiledView* m_nameText = nullptr;
    myTextFiledView* m_startTimeLabel = nullptr;
    myTextFiledView* m_endTimeLabel = nullptr;
    QPushButton* m_saveBtn = nullptr;
    QPushButton* m_deleClick = nullptr;
    QPushButton* m_addButton = nullptr;
    XLDatePickerView* m_datePickerView = nullptr;
};
