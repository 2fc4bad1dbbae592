/*
 * Edits the work history one entry at a time, on a copy of the list taken from the map passed to
 * setDic. uiconfig runs from viewDidLoad, builds the form and reads that map, so the map must be
 * set before the view loads. A tagNum that maps to an existing index prefills the fields and is
 * the entry dele removes. Date fields are filled only through one lazily built picker. Each
 * successful add or delete posts the whole updated list, together with the opening form, under
 * kGetWork.
 */
#include "profile/WorkingExperienceViewController.h"

#include "foundation/util/ButtonBackground.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/account_access/AccessForm.h"
#include "platform/NotificationCenter.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"
#include "profile/WorkHistory.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
myTextFiledView* field(QWidget* parent, const QString& name, int y)
{
    auto* view = new myTextFiledView(QRect(107, y, 192, 30), parent);
    view->setObjectName(name);
    QLineEdit* text = view->textField();
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setFont(WidgetStyle::systemFont(15));
    return view;
}
} // namespace

WorkingExperienceViewController::WorkingExperienceViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("WorkingExperienceViewController"));
    AccessForm::setBackground(this);
}

void WorkingExperienceViewController::viewDidLoad()
{
    uiconfig();
}

void WorkingExperienceViewController::uiconfig()
{
    for (const auto& [y, text] : { std::pair { 21, "公司名称:" }, { 81, "起始时间:" }, { 141, "结束时间:" } })
        AccessForm::makeLabel(this, QString::fromUtf8(text), QRect(20, y, 85, 30));

    m_saveBtn = AccessForm::makeButton(
        this, QStringLiteral("saveBtn"), QStringLiteral("保存并继续添加"), QRect(20, 210, 280, 40));
    m_deleClick
        = AccessForm::makeButton(this, QStringLiteral("deleClick"), QStringLiteral("删除"), QRect(20, 265, 280, 40));
    m_deleClick->setStyleSheet(
        QStringLiteral("QPushButton { border-radius: 4px; background: #d9534f; color: white; }"));
    connect(m_saveBtn, &QPushButton::clicked, this, &WorkingExperienceViewController::saveBtnClick);
    WindowHost::setSubmitButton(this, m_saveBtn);
    connect(m_deleClick, &QPushButton::clicked, this, &WorkingExperienceViewController::dele);

    m_addButton = new QPushButton(QStringLiteral("添加"));
    m_addButton->setObjectName(QStringLiteral("addWorkExprice"));
    m_addButton->setFixedSize(56, 30);
    m_addButton->setFont(WidgetStyle::systemFont(15));
    // An empty result from setAllStateBg means no background art was applied, so the button gets a
    // solid colour instead of a transparent one.
    if (setAllStateBg(m_addButton, QStringLiteral("01bg.png")).isEmpty())
        m_addButton->setStyleSheet(
            QStringLiteral("QPushButton { border-radius: 6px; background: #2f7fc8; color: white; }"));
    else
        m_addButton->setStyleSheet(QStringLiteral("QPushButton { border-radius: 6px; color: white; }"));
    connect(m_addButton, &QPushButton::clicked, this, &WorkingExperienceViewController::addWorkExprice);
    navigationItem()->setRightItems({ m_addButton });

    m_nameText = field(this, QStringLiteral("nameText"), 21);
    m_startTimeLabel = field(this, QStringLiteral("startTimeLabel"), 81);
    m_endTimeLabel = field(this, QStringLiteral("endTimeLabel"), 141);
    // The date fields ignore the mouse, so clicks fall through to the transparent buttons laid
    // over them below; those open the picker instead of placing a text cursor.
    for (myTextFiledView* date : { m_startTimeLabel, m_endTimeLabel })
        date->textField()->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (const auto& [y, name] : { std::pair { 81, "startTap" }, { 141, "endTap" } }) {
        // Each button is created after the fields, so it stacks above its field; its rect sits 2
        // points inside the field's rect.
        auto* area = new QPushButton(this);
        area->setObjectName(QString::fromUtf8(name));
        area->setGeometry(109, y, 188, 28);
        area->setFlat(true);
        area->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
        const bool isEnd = y == 141;
        connect(area, &QPushButton::clicked, this, [this, isEnd] { openDatePanel(isEnd); });
    }

    m_cpArray = WorkHistory::historyOf(m_dic);
    m_form = WorkHistory::formOf(m_dic);
    // tagNum is offset by kFirstTag: 3002 selects index 2. A missing tagNum reads as 0 and gives
    // -3000, which prefills nothing and makes dele remove nothing.
    m_tag = m_dic.value(QStringLiteral("tagNum")).toString().toInt() - WorkHistory::kFirstTag;
    if (m_tag >= 0 && m_tag < m_cpArray.size()) {
        const cpeListModel& entry = m_cpArray.at(m_tag);
        m_nameText->textField()->setText(WorkHistory::serverText(entry.company));
        m_startTimeLabel->textField()->setText(WorkHistory::dateField(entry.startTime));
        m_endTimeLabel->textField()->setText(WorkHistory::dateField(entry.endTime));
    }
}

void WorkingExperienceViewController::startTap()
{
    openDatePanel(false);
}

void WorkingExperienceViewController::endTap()
{
    openDatePanel(true);
}

void WorkingExperienceViewController::openDatePanel(bool isEnd)
{
    m_isEnd = isEnd;
    // One picker is built on first use and reused for both fields. Its callback goes to showDate,
    // which reads m_isEnd at selection time, so m_isEnd is set above before the picker shows.
    if (!m_datePickerView) {
        m_datePickerView = new XLDatePickerView(this);
        m_datePickerView->setObjectName(QStringLiteral("datePickerView"));
        m_datePickerView->datePickerView()->addTarget(this, [this](const QDate& date) { showDate(date); });
    }
    // The wheel opens on the field's date, so "确定" keeps it.
    const myTextFiledView* field = isEnd ? m_endTimeLabel : m_startTimeLabel;
    const QDate shown = QDate::fromString(field->textField()->text(), QStringLiteral("yyyy-MM-dd"));
    // An empty or unparsable field leaves the wheel on whatever date it last held.
    if (shown.isValid())
        m_datePickerView->datePickerView()->setDate(shown);
    m_datePickerView->showDatePickderView();
}

void WorkingExperienceViewController::showDate(const QDate& date)
{
    myTextFiledView* target = m_isEnd ? m_endTimeLabel : m_startTimeLabel;
    target->textField()->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

bool WorkingExperienceViewController::appendEntry()
{
    const QString start = m_startTimeLabel->textField()->text();
    const QString end = m_endTimeLabel->textField()->text();
    const QString company = m_nameText->textField()->text();
    // Checks run in entryProblem's order and only the first failure is toasted; nothing is
    // appended or posted in that case.
    if (const auto problem = WorkHistory::entryProblem(start, end, company)) {
        ToastCenter::instance().showToast(*problem);
        return false;
    }
    cpeListModel entry;
    entry.company = company;
    entry.startTime = start;
    entry.endTime = end;
    // The entry is appended at the end, so m_tag still indexes the same entry for a later delete.
    m_cpArray.append(entry);
    postWork();
    return true;
}

void WorkingExperienceViewController::postWork()
{
    // The tag sent back is 0. The form comes from m_form, a QPointer, which becomes null if that
    // form has been destroyed.
    NotificationCenter::defaultCenter().post(WorkHistory::kGetWork, WorkHistory::editorDic(0, m_cpArray, m_form));
}

void WorkingExperienceViewController::addWorkExprice()
{
    // The navigation-bar button adds and leaves the screen; saveBtnClick adds and stays, with
    // cleared fields, for the next entry.
    if (appendEntry())
        pop();
}

void WorkingExperienceViewController::saveBtnClick()
{
    if (!appendEntry())
        return;
    for (myTextFiledView* field : { m_nameText, m_startTimeLabel, m_endTimeLabel })
        field->textField()->clear();
    ToastCenter::instance().showToast(QStringLiteral("添加成功"));
}

void WorkingExperienceViewController::dele()
{
    // An out-of-range tag posts nothing, but the screen still pops.
    if (m_tag >= 0 && m_tag < m_cpArray.size()) {
        m_cpArray.removeAt(m_tag);
        postWork();
    }
    pop();
}

void WorkingExperienceViewController::mousePressEvent(QMouseEvent* event)
{
    // Tapping the background takes focus from the company field, which ends its editing.
    m_nameText->textField()->clearFocus();
    MyViewController::mousePressEvent(event);
}
