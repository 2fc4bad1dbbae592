/*
 * Looks up an organisation by the account number typed in, asks for consent, then sends the join.
 * save() sends the lookup with the signed-in user's id. showLookup() keeps the reply in
 * m_jigouModel and opens the consent alert on success. join() sends the kept groupId, and its
 * reply pops the screen and posts the notification. m_user is read once in viewDidLoad, so a later
 * sign-in or sign-out is not seen; with no user, both requests carry an empty user id.
 */
#include "profile/JoinJigouViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/util/BarButtonItem.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"
#include "profile/ProfileLook.h"
#include "profile/ProfileText.h"
#include "profile/ProfileUrls.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace
{
}

JoinJigouViewController::JoinJigouViewController(QWidget* parent)
    : MyViewController(parent)
{
    // The palette's Window colour is painted only with autoFillBackground on, so both are needed
    // for the white background.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    ProfileLook::label(this, QRect(5, 20, 100, 20), QStringLiteral("机构账号"), 15);
    m_my = new myTextFiledView(QRect(70, 10, WindowHost::kWidth - 100, 30), this);
    m_my->setObjectName(QStringLiteral("my"));
    m_my->textField()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_saveItem
        = barButtonItemWithBg(QStringLiteral("01bg.png"), QStringLiteral("保存"), QSize(56, 30), [this] { save(); });
    m_saveItem->setObjectName(QStringLiteral("save"));
    m_saveItem->setFont(WidgetStyle::systemFont(15));
    navigationItem()->setRightItems({ m_saveItem });
    WindowHost::setSubmitButton(this, m_saveItem);
}

void JoinJigouViewController::viewDidLoad()
{
    m_user = UsersTool::signedInUser();
}

void JoinJigouViewController::save()
{
    // Focus leaves the field before the request, as it does on a tap elsewhere in mousePressEvent.
    m_my->textField()->clearFocus();
    const QString userId = m_user ? m_user->userId.text() : QString();
    // An empty account number is sent too; the server answers it.
    Request::get(this, ProfileUrls::queryGroup(userId, m_my->textField()->text()), ProfileUrls::kGroupLookupType,
        [this](const QVariant& result) { updatePersonInfo(result); });
}

void JoinJigouViewController::updatePersonInfo(const QVariant& result)
{
    showLookup(result.value<jigouModel>());
}

void JoinJigouViewController::showLookup(const jigouModel& lookup)
{
    m_jigouModel = lookup;
    // The code must equal "success" exactly; on any other code, the reply's message (or a fixed
    // text when it has none) is shown and no consent appears.
    if (!(m_jigouModel.code == "success")) {
        ToastCenter::instance().showToast(
            m_jigouModel.message.isEmpty() ? QStringLiteral("获取机构信息失败") : m_jigouModel.message.text());
        return;
    }
    // The consent text is built from the lookup's message; only button index 1 goes on to join,
    // and any other answer leaves the screen as it is.
    AlertView::show(
        this, QStringLiteral("提示"), ProfileText::consentText(m_jigouModel.message.text()), 0, [this](int index) {
            if (index == 1)
                join();
        });
}

void JoinJigouViewController::join()
{
    const QString userId = m_user ? m_user->userId.text() : QString();
    // The group id comes from the last lookup that reached the consent, kept in m_jigouModel.
    Request::get(this, ProfileUrls::joinGroup(userId, m_jigouModel.groupId.text()), ProfileUrls::kPlainType,
        [this](const QVariant& result) { updatePersonInfo2222(result); });
}

void JoinJigouViewController::updatePersonInfo2222(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    ToastCenter::instance().showToast(reply.message.text());
    // The pop is requested before "join" is posted with "success", and only after a successful
    // reply.
    pop();
    NotificationCenter::defaultCenter().post(QStringLiteral("join"), QStringLiteral("success"));
}

void JoinJigouViewController::mousePressEvent(QMouseEvent* event)
{
    // A tap anywhere on the screen takes focus from the account field, then the base class handles
    // the press.
    m_my->textField()->clearFocus();
    MyViewController::mousePressEvent(event);
}
