/*
 * Runs the real-name check screen. The constructor lays out fixed-position captions, three text
 * fields, two derived labels and two photo buttons, and hands the photo buttons to PhotoUpload.
 * viewDidLoad fetches the signed-in user's record, and uiconfig fills the fields and shows the
 * stored card photos. Editing the identity number refreshes birthday and sex from it. Submitting
 * validates the names and the number, then sends them with the birthday and sex derived from that
 * number. A verified state, set through setChkStat, blocks both photo picking and submission.
 */
#include "profile/RealyNameViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/Request.h"
#include "foundation/util/RegularTool.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/BundleImage.h"
#include "platform/ImageLoader.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"
#include "profile/IdentityNumber.h"
#include "profile/PhotoUpload.h"
#include "profile/ProfileLook.h"
#include "profile/ProfileText.h"
#include "profile/ProfileUrls.h"

#include <QDate>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace
{
// Shown both when a focus-out finds a malformed number and when a submission does.
const QString kBadNumber = QStringLiteral("请输入正确的身份证号格式");
const QString kVerified = QStringLiteral("您已经通过实名认证，请勿重复提交");

// The bundle image PictureAddress names for a picture code; it is shown until a stored photo
// replaces it.
QImage placeholder(const QString& picCode)
{
    return BundleImage::image(PictureAddress::placeholderName(picCode));
}

QPushButton* photoButton(QWidget* parent, const QString& name, const QRect& frame, const QString& picCode)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Starts on the placeholder; uiconfig later puts the user's stored photo over it.
    ImageLoader::setButtonImage(button, placeholder(picCode));
    return button;
}
} // namespace

RealyNameViewController::RealyNameViewController(QWidget* parent)
    : MyViewController(parent)
{
    AccessForm::setBackground(this);
    m_myView = AccessForm::makeScrollView(this, QSize(WindowHost::kWidth, WindowHost::kHeight));
    QWidget* form = AccessForm::content(m_myView);

    // Captions stand in rows 44 points apart from y 7: index 3 lands at 139 and index 4 at 183,
    // which is where the birthday and sex labels are placed.
    const char* captions[] = { "姓", "名", "身份证号", "出生日期", "性别" };
    for (int i = 0; i < 5; ++i)
        ProfileLook::label(form, QRect(15, 7 + 44 * i, 110, 30), QString::fromUtf8(captions[i]), 15);
    // Pointers to the members let the loop store each new field in its member; the three arrays
    // are read in step by index.
    myTextFiledView** fields[] = { &m_realNameText, &m_realMingText, &m_IdentifyText };
    const char* names[] = { "realNameText", "realMingText", "IdentifyText" };
    const char* placeholders[] = { "请输入姓", "请输入名", "请输入身份证号" };
    for (int i = 0; i < 3; ++i) {
        auto* field = new myTextFiledView(QRect(130, 7 + 44 * i, 170, 30), form);
        field->setObjectName(QString::fromLatin1(names[i]));
        QLineEdit* inner = field->textField();
        // Right-aligned so typed text lines up with the birthday and sex labels in the same
        // 130–300 column.
        inner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        inner->setFont(WidgetStyle::systemFont(15));
        inner->setPlaceholderText(QString::fromUtf8(placeholders[i]));
        *fields[i] = field;
    }
    // Every focus-out checks the number, changed or not (editingFinished
    // skips an unchanged text).
    m_IdentifyText->textField()->installEventFilter(this);

    // Read-only: filled from the number by showHolder or from a picked date by showDate, never
    // typed into.
    m_birthdayText = ProfileLook::label(form, QRect(130, 139, 170, 30), QString(), 15, ProfileLook::grey());
    m_birthdayText->setObjectName(QStringLiteral("birthdayText"));
    m_birthdayText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sexText = ProfileLook::label(form, QRect(130, 183, 170, 30), QString(), 15, ProfileLook::grey());
    m_sexText->setObjectName(QStringLiteral("sexText"));
    m_sexText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ProfileLook::label(form, QRect(15, 227, 290, 30), QStringLiteral("请上传身份证正反面照片"), 15);
    m_subZhengMianBtn
        = photoButton(form, QStringLiteral("subZhengMianBtn"), QRect(20, 265, 130, 85), PictureAddress::kCardFront);
    m_subFanMian = photoButton(form, QStringLiteral("subFanMian"), QRect(170, 265, 130, 85), PictureAddress::kCardBack);
    ProfileLook::label(form, QRect(20, 352, 130, 20), QStringLiteral("正面"), 13, ProfileLook::grey())
        ->setAlignment(Qt::AlignCenter);
    ProfileLook::label(form, QRect(170, 352, 130, 20), QStringLiteral("反面"), 13, ProfileLook::grey())
        ->setAlignment(Qt::AlignCenter);

    m_subBtn
        = ProfileLook::imageButton(form, QStringLiteral("subBtn"), QStringLiteral("提交"), QRect(20, 395, 280, 40));
    connect(m_subBtn, &QPushButton::clicked, this, &RealyNameViewController::tijiaoClick);
    WindowHost::setSubmitButton(form, m_subBtn);

    // PhotoUpload does the picking and uploading; each button is registered with its picture code
    // and an upload key.
    m_photoUpload = new PhotoUpload(this);
    m_photoUpload->addButton(m_subZhengMianBtn, PictureAddress::kCardFront, QStringLiteral("sfzz"));
    m_photoUpload->addButton(m_subFanMian, PictureAddress::kCardBack, QStringLiteral("sfzf"));
    // A verified check is told so at the first photo, not after both went up.
    m_photoUpload->setMayPick([this] {
        // Returning false stops the pick, so a verified user never gets as far as choosing a
        // photo.
        if (!isVerified())
            return true;
        ToastCenter::instance().showToast(kVerified);
        return false;
    });
}

bool RealyNameViewController::isZhengMian() const
{
    // Compares against the button PhotoUpload last worked on; it is false for the back button or
    // when none has been used.
    return m_photoUpload->currentButton() == m_subZhengMianBtn;
}

void RealyNameViewController::viewDidLoad()
{
    // The user is kept for later requests; with nobody signed in, every request goes out with an
    // empty userId.
    m_ztUser = UsersTool::signedInUser();
    const QString userId = m_ztUser ? m_ztUser->userId.text() : QString();
    Request::get(this, ProfileUrls::personInfo(userId), ProfileUrls::kPersonInfoType,
        [this](const QVariant& result) { uiconfig(result.value<ZTUserInfoModel>()); });
}

void RealyNameViewController::uiconfig(const ZTUserInfoModel& model)
{
    // lastname fills the surname field and firstname the given-name field; shown turns "(null)"
    // into empty.
    m_realNameText->textField()->setText(ProfileText::shown(model.lastname));
    m_realMingText->textField()->setText(ProfileText::shown(model.firstname));
    const QString pin = ProfileText::shown(model.pin);
    m_IdentifyText->textField()->setText(pin);
    // Cleared first so a record without a readable number does not keep an earlier birthday and
    // sex; showHolder only writes when the number parses.
    m_birthdayText->clear();
    m_sexText->clear();
    showHolder(pin);
    const QString userId = m_ztUser ? m_ztUser->userId.text() : QString();
    // Stored photos are looked up by userId, with the placeholder shown when there is none.
    PictureAddress::showOnButton(
        m_subZhengMianBtn, userId, PictureAddress::kCardFront, placeholder(PictureAddress::kCardFront));
    PictureAddress::showOnButton(
        m_subFanMian, userId, PictureAddress::kCardBack, placeholder(PictureAddress::kCardBack));
}

void RealyNameViewController::showHolder(const QString& number)
{
    // holder gives nothing for a number it cannot read, and the labels then keep what they showed.
    const auto holder = IdentityNumber::holder(number);
    if (!holder)
        return;
    m_birthdayText->setText(holder->birthday);
    m_sexText->setText(IdentityNumber::sexText(holder->male));
}

void RealyNameViewController::textFieldDidEndEditing()
{
    const QString number = m_IdentifyText->textField()->text();
    // A malformed number only toasts; the birthday and sex labels are left as they were.
    if (!RegularTool::sharedRegularTool().validateIdentityCard(number)) {
        ToastCenter::instance().showToast(kBadNumber);
        return;
    }
    showHolder(number);
}

void RealyNameViewController::showDate(const QDate& date)
{
    // Example: 5 March 1990 shows as 1990-03-05.
    m_birthdayText->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    ProfileLook::setTextColour(m_birthdayText, ProfileLook::grey());
}

bool RealyNameViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus-outs of the number's inner line edit count; every other event passes straight on.
    if (watched == m_IdentifyText->textField() && event->type() == QEvent::FocusOut) {
        // Leaving the window or opening a menu does not end the editing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            textFieldDidEndEditing();
    }
    // The event is always passed on, so the line edit still loses focus normally.
    return MyViewController::eventFilter(watched, event);
}

bool RealyNameViewController::isVerified() const
{
    // Only "2" counts as verified; an unset state is empty and allows both picking and submitting.
    return m_chkStat == QLatin1String("2");
}

void RealyNameViewController::tijiaoClick()
{
    auto& toasts = ToastCenter::instance();
    // Checked before any field, so a verified user gets the same message here as at the photo
    // buttons.
    if (isVerified()) {
        toasts.showToast(kVerified);
        return;
    }
    const QString lastname = m_realNameText->textField()->text();
    const QString firstname = m_realMingText->textField()->text();
    const QString pin = m_IdentifyText->textField()->text();
    // Checks run surname, given name, then number, and only the first failure is toasted.
    if (lastname.isEmpty()) {
        toasts.showToast(QStringLiteral("请输入姓"));
        return;
    }
    if (firstname.isEmpty()) {
        toasts.showToast(QStringLiteral("请输入名"));
        return;
    }
    // Birthday and sex come from the number actually sent, never from what
    // the labels were left showing.
    const auto holder
        = RegularTool::sharedRegularTool().validateIdentityCard(pin) ? IdentityNumber::holder(pin) : std::nullopt;
    if (!holder) {
        toasts.showToast(kBadNumber);
        return;
    }
    // Brings the labels in line with what is about to be sent.
    showHolder(pin);
    const QString userId = m_ztUser ? m_ztUser->userId.text() : QString();
    // Sex is turned into the word by sexText and then into the sent code by sexCode.
    const QString url = ProfileUrls::realName(userId, firstname, lastname, pin, holder->birthday,
        IdentityNumber::sexCode(IdentityNumber::sexText(holder->male)));
    // The reply goes to updatePersonInfo as a CodeModel.
    Request::get(this, url, ProfileUrls::kUpdateType, [this](const QVariant& result) { updatePersonInfo(result); });
}

void RealyNameViewController::updatePersonInfo(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    // Success shows the server's own message; a failure is left to ReplyToast to word.
    if (reply.isSuccess())
        ToastCenter::instance().showToast(reply.message.text());
    else
        ReplyToast::showMessage(reply);
}
