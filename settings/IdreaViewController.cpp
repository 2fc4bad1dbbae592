/*
 * Lets the signed-in user type feedback and send it to the server. The constructor builds an
 * orange-bordered text box and a "保存" button in the navigation bar, and the box takes focus when
 * the view loads and again as it appears. save checks the length, builds the request with
 * feedbackUrl and hands the reply to updateData. On success updateData shows the server's message
 * as a toast and clears the box.
 */
#include "settings/IdreaViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/BarButtonItem.h"
#include "foundation/util/StringExtras.h"
#include "foundation/widgets/WidgetStyle.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/ToastCenter.h"

#include <QPlainTextEdit>
#include <QPushButton>

IdreaViewController::IdreaViewController(QWidget* parent)
    : MyViewController(parent)
    , m_textView(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("IdreaViewController"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFont(WidgetStyle::systemFont(15));
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 2px solid orange; background: white; }"));

    // The button's only action is save; there is no separate confirmation.
    m_save = barButtonItemWithBg(QStringLiteral("01bg.png"), QStringLiteral("保存"), QSize(56, 30), [this] { save(); });
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setFont(WidgetStyle::systemFont(15));
    navigationItem()->setRightItems({ m_save });
}

void IdreaViewController::viewDidLoad()
{
    m_textView->setFocus();
}

void IdreaViewController::viewWillAppear()
{
    // The box is hidden while the view loads, so it takes the keyboard once
    // it is on screen.
    m_textView->setFocus();
}

void IdreaViewController::resizeEvent(QResizeEvent* event)
{
    MyViewController::resizeEvent(event);
    // For a width of 375 the box sits at x 20 and is 335 wide and 80 high; any width under 40
    // gives it zero width.
    m_textView->setGeometry(20, 20, qMax(0, width() - 40), 80);
}

QString IdreaViewController::feedbackUrl(const QString& userId, const QString& text)
{
    return RequestUrl::service(QStringLiteral("submitMyIdea.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("ideaContent"), text },
            { QStringLiteral("title"), QStringLiteral("意见反馈") } });
}

void IdreaViewController::save()
{
    // Dropping focus first hides the keyboard before the length check and the request.
    m_textView->clearFocus();
    const QString text = m_textView->toPlainText();
    // 200 visible characters pass and 201 are refused. A refused text stays in the box for
    // editing.
    if (visibleLength(text) > kMaxLength) {
        ToastCenter::instance().showToast(QStringLiteral("意见反馈字数限制在200以内"));
        return;
    }
    const auto user = UsersTool::signedInUser();
    // With no signed-in user the request still goes out, with an empty userId.
    Request::get(this, feedbackUrl(user ? user->userId.text() : QString(), text), kRequestType,
        [this](const QVariant& result) { updateData(result); });
}

void IdreaViewController::updateData(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    if (reply.isSuccess()) {
        ToastCenter::instance().showToast(reply.message.text());
        // Sent: the box is ready for the next one. A refused text stays.
        m_textView->clear();
    } else
        ReplyToast::showMessage(reply);
}

void IdreaViewController::mousePressEvent(QMouseEvent* event)
{
    // A tap anywhere outside the box drops its focus before the base class handles the press.
    m_textView->clearFocus();
    MyViewController::mousePressEvent(event);
}
