/*
 * Shows two tabs in a slide switch view, the exam and the "专业资质" form, and opens the screens that
 * the form asks for through notifications: the work-history editor, the province list or the photo
 * picker. Each notification carries the form that sent it, and a handler acts only when that form
 * is this screen's own form, so another instance's posts are ignored.
 */
#include "profile/ExamViewController.h"

#include "foundation/util/StretchableImage.h"
#include "platform/NotificationCenter.h"
#include "profile/DataViewController.h"
#include "profile/ExamOneViewController.h"
#include "profile/PhotoUpload.h"
#include "profile/ProTableViewController.h"
#include "profile/WorkHistory.h"
#include "profile/WorkingExperienceViewController.h"

#include <QVBoxLayout>

ExamViewController::ExamViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("ExamViewController"));
}

void ExamViewController::viewDidLoad()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Built in viewDidLoad rather than the constructor; the starting tab is set before buildUI
    // runs.
    m_slideSwitchView = new SUNSlideSwitchView(this);
    m_slideSwitchView->setObjectName(QStringLiteral("slideSwitchView"));
    layout->addWidget(m_slideSwitchView);
    m_slideSwitchView->setTabItemNormalColor(SUNSlideSwitchView::colorFromHexRGB(QStringLiteral("8F8F8F")));
    m_slideSwitchView->setTabItemSelectedColor(QColor::fromRgbF(0.31f, 0.56f, 0.76f, 1.0f));
    m_slideSwitchView->setShadowImage(resizedImage(QStringLiteral("01bg.png"), 0.5, 0));
    m_slideSwitchView->setIndex(m_index);

    m_vc1 = new ExamOneViewController;
    m_vc1->setTitleStr(QStringLiteral("考试"));
    m_vc1->setWindowTitle(QStringLiteral("考试"));
    m_vc2 = new DataViewController;
    m_vc2->setTitleStr(QStringLiteral("专业资质"));
    m_vc2->setWindowTitle(QStringLiteral("专业资质"));
    // Both child screens are loaded before the delegate is set and buildUI asks for the tab views.
    m_vc1->loadViewIfNeeded();
    m_vc2->loadViewIfNeeded();
    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    m_slideSwitchView->buildUI();

    auto& center = NotificationCenter::defaultCenter();
    // Each notification name gets one handler here. The three senders identify their form
    // differently: the work one through WorkHistory::formOf on the map, the service one as the
    // payload itself, and the picker one under "form".
    center.setObserver(this, DataViewController::kPushWork, [this](const QVariant& payload) {
        const QVariantMap dic = payload.toMap();
        if (!isOwnForm(WorkHistory::formOf(dic)))
            return;
        auto* editor = new WorkingExperienceViewController;
        editor->setTitleStr(QStringLiteral("从业经历"));
        editor->setDic(dic);
        push(editor);
    });
    center.setObserver(this, DataViewController::kPushSerVice, [this](const QVariant& payload) {
        QObject* form = payload.value<QObject*>();
        if (!isOwnForm(form))
            return;
        auto* provinces = new ProTableViewController;
        provinces->setTitleStr(QStringLiteral("选择省"));
        provinces->setOpener(form);
        push(provinces);
    });
    center.setObserver(this, DataViewController::kPushPicker, [this](const QVariant& payload) {
        const QVariantMap map = payload.toMap();
        if (!isOwnForm(map.value(QStringLiteral("form")).value<QObject*>()))
            return;
        // The source arrives as an int and is cast to PhotoPicker::Source; the form's own
        // PhotoUpload presents the picker over this screen.
        const auto source = PhotoPicker::Source(map.value(QStringLiteral("source")).toInt());
        m_vc2->photoUpload()->presentPicker(this, source);
    });
    // The picker closes itself once a picture is chosen; nothing is left to dismiss.
    center.setObserver(this, DataViewController::kDisPicker, [](const QVariant&) {});
}

bool ExamViewController::isOwnForm(QObject* form) const
{
    // Null never matches, so a payload that carries no form is ignored.
    return form && form == m_vc2;
}

int ExamViewController::numberOfTab(SUNSlideSwitchView* view)
{
    Q_UNUSED(view);
    return 2;
}

QWidget* ExamViewController::viewOfTab(SUNSlideSwitchView* view, int number)
{
    Q_UNUSED(view);
    // Tab 0 is the exam and tab 1 the form; any other index gets null.
    if (number == 0)
        return m_vc1;
    if (number == 1)
        return m_vc2;
    return nullptr;
}
