/*
 * Builds and runs the assessor's personal-centre screen: a scrolling column with a header (avatar
 * button, name, join-service button), six caption rows, a rank footer and a save button. On load
 * it reads the signed-in user and asks for the personal-information record through LoadRetry; the
 * reply goes updateData → showRecord → uiconfig, which stores the record in m_ztUserModel and
 * m_modelDic and then fills every label. QQ and e-mail are edited in two TLAlertView pop-ups that
 * write straight into their labels, and saveBtnClick sends those label texts back. The
 * notifications "KGetSerViceOne" and "join" from other screens update the region label and the
 * organisation state. Taps on the organisation row branch on auditStat and isGroup to a toast, a
 * leave confirmation or the join screen.
 */
#include "profile/UserCenterViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/Request.h"
#include "foundation/util/ButtonBackground.h"
#include "foundation/util/NumberText.h"
#include "foundation/util/RegularTool.h"
#include "foundation/util/ScrollTouchForwarder.h"
#include "foundation/widgets/TLAlertView.h"
#include "foundation/widgets/WidgetStyle.h"
#include "frame/LoadRetry.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/AlertView.h"
#include "platform/BundleImage.h"
#include "platform/ImageLoader.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "platform/TapRecognizer.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"
#include "profile/JoinJigouViewController.h"
#include "profile/MobileChange.h"
#include "profile/PhotoUpload.h"
#include "profile/ProfileLook.h"
#include "profile/ProfileText.h"
#include "profile/ProfileUrls.h"
#include "profile/SerViceViewController.h"
#include "profile/WorkCardViewController.h"
#include "profile/joinViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace
{
// The row block starts 5 below the 90-high header.
constexpr int kRowTop = 95;
// Captions, separators and the region and card buttons all sit at multiples of this; for example,
// the card button's y is 44 * 5 + 7 = 227.
constexpr int kRowHeight = 44;
// One line of text in each label: the name in 17 points, 215 wide; the rows'
// values in 15 points, 205 wide (the region 150), a number in digits half as
// wide as a Chinese character.
constexpr int kCentreNameChars = 215 / 17;
// Digits count as half a character, so twice as many fit: 2 * 205 / 15 = 27 in integer division.
// The name gets 215 / 17 = 12, the region 150 / 15 = 10 and the organisation 205 / 15 = 13.
constexpr int kCentreMobileChars = 2 * 205 / 15;
constexpr int kCentreRegionChars = 150 / 15;
constexpr int kCentreOrgChars = 205 / 15;
// The longest e-mail address there is.
constexpr int kCentreContactChars = 256;

// Each rank picture has a filled image and an empty one (the "Layout" names); setRank picks
// between them per position.
const QString kServiceRankImage = QStringLiteral("xin.png");
const QString kServiceRankLayout = QStringLiteral("xin_empty.png");
const QString kReviewRankImage = QStringLiteral("xing1.png");
const QString kReviewRankLayout = QStringLiteral("xing_empty.png");
// uiconfig shows kJoinedImage on the join-service button only when auditStat is "0", and
// kJoinLayoutImage otherwise.
const QString kJoinedImage = QStringLiteral("55.png");
const QString kJoinLayoutImage = QStringLiteral("ggfw.png");

// A bare 100x100 widget given to each TLAlertView; the text is read from the pop-up's own text
// field, not from this widget.
QWidget* placeholderView()
{
    auto* view = new QWidget;
    view->resize(100, 100);
    return view;
}

// Reads one key of the notification's map as a string and passes it through ProfileText::shown; a
// missing key yields an empty QString before shown.
QString mapText(const QVariant& choice, const char* key)
{
    return ProfileText::shown(choice.toMap().value(QString::fromLatin1(key)).toString());
}
} // namespace

// These prompts double as markers: saveBtnClick treats a label that holds exactly one of them as
// empty.
const QString UserCenterViewController::kNoQQ = QStringLiteral("请填写QQ号");
const QString UserCenterViewController::kNoEmail = QStringLiteral("请填写邮箱");

UserCenterViewController::UserCenterViewController(QWidget* parent)
    : MyViewController(parent)
{
    // The whole layout exists from construction; the user, the record request, the observers and
    // the pop-ups wait for viewDidLoad.
    buildLayout();
}

void UserCenterViewController::buildLayout()
{
    AccessForm::setBackground(this);
    m_myView = AccessForm::makeScrollView(this, QSize(WindowHost::kWidth, WindowHost::kHeight));
    QWidget* content = AccessForm::content(m_myView);

    auto* header = ProfileLook::line(content, QRect(0, 0, WindowHost::kWidth, 90), Qt::white);
    m_iconBtn = new QPushButton(header);
    m_iconBtn->setObjectName(QStringLiteral("iconBtn"));
    m_iconBtn->setGeometry(15, 10, 70, 70);
    m_iconBtn->setFlat(true);
    m_iconBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    ImageLoader::setButtonImage(m_iconBtn, BundleImage::image(PictureAddress::placeholderName(PictureAddress::kIcon)));
    m_nameLabel = ProfileLook::label(header, QRect(95, 14, 215, 25), QString(), 17);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_ggfwButton = new QPushButton(QStringLiteral("加盟服务"), header);
    m_ggfwButton->setObjectName(QStringLiteral("ggfwButton"));
    m_ggfwButton->setGeometry(95, 48, 90, 30);
    m_ggfwButton->setFont(WidgetStyle::systemFont(14));
    m_ggfwButton->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; }"));
    // Starts with the not-joined image; uiconfig swaps it once a record says otherwise.
    setAllStateBg(m_ggfwButton, kJoinLayoutImage);
    connect(m_ggfwButton, &QPushButton::clicked, this, &UserCenterViewController::ggfwClick);

    // Six rows of 44 make the block 264 high.
    auto* rows = ProfileLook::line(content, QRect(0, kRowTop, WindowHost::kWidth, kRowHeight * 6), Qt::white);
    const char* captions[] = { "手机号码", "机构归属", "服务区域", "QQ", "邮箱", "电子工牌" };
    QList<QLabel*> values;
    // Every row gets a caption, and every row but the first gets a separator along its top. Only
    // rows 0 to 4 get a value label; row 5 (电子工牌) has just the 查看 button. The region value is 150
    // wide so that it ends at 250, before the 选择 button at x 255.
    for (int i = 0; i < 6; ++i) {
        const int y = kRowHeight * i;
        ProfileLook::label(rows, QRect(15, y + 12, 80, 20), QString::fromUtf8(captions[i]), 15);
        if (i > 0)
            ProfileLook::line(rows, QRect(15, y, WindowHost::kWidth - 15, 1), WidgetStyle::lineGrey());
        if (i < 5)
            values.append(ProfileLook::label(
                rows, QRect(100, y + 7, i == 2 ? 150 : 205, 30), QString(), 15, ProfileLook::grey()));
    }
    // The value labels follow the caption order: mobile, organisation, region, QQ, e-mail.
    m_phoneNum = values[0];
    m_jigouGuiShuLabel = values[1];
    m_serverLabel = values[2];
    m_qqLabel = values[3];
    m_emailLabel = values[4];
    m_phoneNum->setObjectName(QStringLiteral("phoneNum"));
    m_jigouGuiShuLabel->setObjectName(QStringLiteral("jigouGuiShuLabel"));
    m_serverLabel->setObjectName(QStringLiteral("serverLabel"));
    m_qqLabel->setObjectName(QStringLiteral("qqLabel"));
    m_emailLabel->setObjectName(QStringLiteral("emailLabel"));

    m_regionBtn = ProfileLook::imageButton(
        rows, QStringLiteral("serVertapClick"), QStringLiteral("选择"), QRect(255, kRowHeight * 2 + 7, 55, 30));
    connect(m_regionBtn, &QPushButton::clicked, this, &UserCenterViewController::serVertapClick);
    m_cardBtn = ProfileLook::imageButton(
        rows, QStringLiteral("chakan"), QStringLiteral("查看"), QRect(255, kRowHeight * 5 + 7, 55, 30));
    connect(m_cardBtn, &QPushButton::clicked, this, &UserCenterViewController::chakan);

    // serverTapClick has an empty body, so a tap on the region label does nothing; the region is
    // chosen through the 选择 button.
    TapRecognizer::install(m_phoneNum, [this] { phoneTapClick(); });
    TapRecognizer::install(m_jigouGuiShuLabel, [this] { jigouTapClick(); });
    TapRecognizer::install(m_serverLabel, [this] { serverTapClick(); });
    TapRecognizer::install(m_qqLabel, [this] { qqTapClick(); });
    TapRecognizer::install(m_emailLabel, [this] { emailTapClick(); });

    m_footerView = new QWidget(content);
    m_footerView->setObjectName(QStringLiteral("footerView"));
    // The footer starts at 95 + 264 + 10 = 369 and is 80 high.
    m_footerView->setGeometry(10, kRowTop + kRowHeight * 6 + 10, 300, 80);
    m_footerView->setAttribute(Qt::WA_StyledBackground);
    m_footerView->setStyleSheet(QStringLiteral("#footerView { background: white; border: 0.5px solid %1; }")
                                    .arg(QColor::fromRgbF(0.76f, 0.76f, 0.76f).name(QColor::HexRgb)));
    ProfileLook::label(m_footerView, QRect(10, 10, 75, 22), QStringLiteral("服务等级"), 15);
    ProfileLook::label(m_footerView, QRect(10, 46, 75, 22), QStringLiteral("评价等级"), 15);
    // Five hearts and five stars at x = 95 + 26 * i, which spans 95 to 199, all starting empty.
    for (int i = 0; i < kRankCount; ++i) {
        auto* heart = new QLabel(m_footerView);
        heart->setObjectName(QStringLiteral("xin%1").arg(i));
        heart->setGeometry(95 + 26 * i, 12, 18, 18);
        ProfileLook::setPicture(heart, kServiceRankLayout);
        m_xin.append(heart);
        auto* star = new QLabel(m_footerView);
        star->setObjectName(QStringLiteral("xing%1").arg(i));
        star->setGeometry(95 + 26 * i, 48, 18, 18);
        ProfileLook::setPicture(star, kReviewRankLayout);
        m_xing.append(star);
        // The rank rows show with the record.
        heart->hide();
        star->hide();
    }

    // QRect::bottom() is top + height - 1 = 448, so the button's y is 468.
    m_saveBtn = ProfileLook::imageButton(content, QStringLiteral("saveBtn"), QStringLiteral("保存"),
        QRect(20, m_footerView->geometry().bottom() + 20, 280, 40));
    connect(m_saveBtn, &QPushButton::clicked, this, &UserCenterViewController::saveBtnClick);

    m_photoUpload = new PhotoUpload(this);
    m_photoUpload->setAvatar(true);
    m_photoUpload->addButton(m_iconBtn, PictureAddress::kIcon);
    // The stored avatar name is only kept in m_imageName, where imageName() exposes it.
    connect(m_photoUpload, &PhotoUpload::avatarStored, this, [this](const QString& name) { m_imageName = name; });

    m_mobileChange = new MobileChange(this, m_phoneNum);
    // The record keeps up with a changed number, so the work card shows it.
    connect(m_mobileChange, &MobileChange::mobileChanged, this, [this](const QString& mobile) {
        m_ztUserModel.mobile = mobile;
        // m_modelDic is updated only when a record has already arrived, so a number change before
        // then does not create a record.
        if (m_modelDic)
            m_modelDic->mobile = mobile;
    });
}

void UserCenterViewController::viewDidLoad()
{
    // Read once: every later userId on this screen comes from this copy, or is an empty string
    // when no user is signed in. chakan alone reads the user afresh.
    m_ztuser = UsersTool::signedInUser();
    // Read once; only a read that got no reply is made again on showing.
    m_retry = new LoadRetry([this] { requestPersonInfo(); }, {}, this);
    m_retry->watch(this);
    requestPersonInfo();

    auto& center = NotificationCenter::defaultCenter();
    // The region picker posts "KGetSerViceOne" from its confirm button; "join" carries the outcome
    // of a join request.
    center.setObserver(this, QStringLiteral("KGetSerViceOne"), [this](const QVariant& choice) { getSerVice(choice); });
    center.setObserver(this, QStringLiteral("join"), [this](const QVariant& status) { joinJIgouStatus(status); });

    // Each pop-up's own 确定 is the only thing that takes its text: "today"
    // from other screens' pop-ups, or a pop-up closed by 取消, changes nothing.
    m_tlalertViewQQ = new TLAlertView(this, placeholderView());
    m_tlalertViewQQ->setObjectName(QStringLiteral("tlalertViewQQ"));
    m_tlalertViewEmail = new TLAlertView(this, placeholderView());
    m_tlalertViewEmail->setObjectName(QStringLiteral("tlalertViewEmail"));
    // The pop-ups are created here rather than in buildLayout, so qqTapClick and emailTapClick
    // return early if they are tapped before the view loads.
    connect(m_tlalertViewQQ->sureBtn(), &QPushButton::clicked, this, [this] {
        m_qqLabel->setText(m_tlalertViewQQ->textField()->textField()->text());
        m_tlalertViewQQ->dismiss();
    });
    connect(m_tlalertViewEmail->sureBtn(), &QPushButton::clicked, this, [this] {
        m_emailLabel->setText(m_tlalertViewEmail->textField()->textField()->text());
        m_tlalertViewEmail->dismiss();
    });
}

void UserCenterViewController::requestPersonInfo()
{
    // An empty userId still produces a request URL.
    const QString userId = m_ztuser ? m_ztuser->userId.text() : QString();
    const QString url = ProfileUrls::personInfo(userId);
    // This must come before Request::get so that the retry sees the request before any reply can
    // arrive.
    m_retry->started(url);
    Request::get(this, url, ProfileUrls::kPersonInfoType, [this](const QVariant& result) { updateData(result); });
}

void UserCenterViewController::updateData(const QVariant& result)
{
    // The read is marked as answered before showing it, whatever the reply holds.
    m_retry->arrived();
    // Whatever record the parser made is shown; the code is not tested.
    showRecord(result.value<ZTUserInfoModel>());
}

void UserCenterViewController::showRecord(const ZTUserInfoModel& model)
{
    // Two copies are kept: m_ztUserModel is what the taps read and what the join status edits;
    // m_modelDic goes to the work card and, by being set, marks that a record has arrived.
    m_ztUserModel = model;
    m_modelDic = model;
    uiconfig(model);
}

void UserCenterViewController::setRank(
    const QList<QLabel*>& row, const Field& rank, const QString& image, const QString& layoutImage)
{
    // The rank text becomes a number clamped to 0..5. For example, "3" fills the first three with
    // the image and the last two with the empty picture, "9" fills all five, and a negative value
    // fills none.
    const int filled = qBound(0, NumberText::intValue(rank), int(row.size()));
    for (int i = 0; i < row.size(); ++i) {
        ProfileLook::setPicture(row[i], i < filled ? image : layoutImage);
        // show() is called because the rank rows are hidden until the first record arrives.
        row[i]->show();
    }
}

void UserCenterViewController::uiconfig(const ZTUserInfoModel& model)
{
    using ProfileText::shown;
    setRank(m_xin, model.serviceRank, kServiceRankImage, kServiceRankLayout);
    setRank(m_xing, model.reviewRank, kReviewRankImage, kReviewRankLayout);
    m_phoneNum->setText(ShortText::cut(shown(model.mobile), 1, kCentreMobileChars));
    // Saving sends these labels' texts back: any address the server could
    // hold stays whole.
    const QString qq = ShortText::cut(shown(model.qq), 1, kCentreContactChars);
    m_qqLabel->setText(qq.isEmpty() ? kNoQQ : qq);
    const QString email = ShortText::cut(shown(model.email), 1, kCentreContactChars);
    m_emailLabel->setText(email.isEmpty() ? kNoEmail : email);
    const QString name = ShortText::cut(ProfileText::fullName(model.lastname, model.firstname), 1, kCentreNameChars);
    // An empty full name is shown as 未实名认证.
    m_nameLabel->setText(name.isEmpty() ? QStringLiteral("未实名认证") : name);
    const QString userId = m_ztuser ? m_ztuser->userId.text() : QString();
    PictureAddress::showOnButton(m_iconBtn, userId, PictureAddress::kIcon,
        BundleImage::image(PictureAddress::placeholderName(PictureAddress::kIcon)));
    m_serverLabel->setText(
        ShortText::cut(shown(model.provDesc) + shown(model.cityDesc) + shown(model.areaDesc), 1, kCentreRegionChars));
    // isGroup "1" shows the organisation in grey and "2" shows it with the pending suffix. Any
    // other value, an empty one included, shows a red 加入机构 invitation.
    if (model.isGroup == "1") {
        m_jigouGuiShuLabel->setText(ShortText::cut(shown(model.orgName), 1, kCentreOrgChars));
        ProfileLook::setTextColour(m_jigouGuiShuLabel, ProfileLook::grey());
    } else if (model.isGroup == "2") {
        // The state after the name shows whole, whatever the name's characters.
        m_jigouGuiShuLabel->setText(ShortText::fit(shown(model.orgName), m_jigouGuiShuLabel->fontMetrics(),
            m_jigouGuiShuLabel->contentsRect().width(), QStringLiteral("(待审核)")));
        ProfileLook::setTextColour(m_jigouGuiShuLabel, ProfileLook::grey());
    } else {
        m_jigouGuiShuLabel->setText(QStringLiteral("加入机构"));
        ProfileLook::setTextColour(m_jigouGuiShuLabel, Qt::red);
    }
    setAllStateBg(m_ggfwButton, model.auditStat == "0" ? kJoinedImage : kJoinLayoutImage);
}

void UserCenterViewController::phoneTapClick()
{
    m_mobileChange->phoneTapClick();
}

void UserCenterViewController::qqTapClick()
{
    if (!m_tlalertViewQQ)
        return;
    // The sure button's tag is set on every tap; the field is limited to digits through the
    // input-method hint.
    m_tlalertViewQQ->titleLabel()->setText(QStringLiteral("修改QQ"));
    WidgetStyle::setTag(m_tlalertViewQQ->sureBtn(), kQQTag);
    QLineEdit* field = m_tlalertViewQQ->textField()->textField();
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_tlalertViewQQ->show();
    field->setFocus();
}

void UserCenterViewController::emailTapClick()
{
    if (!m_tlalertViewEmail)
        return;
    m_tlalertViewEmail->titleLabel()->setText(QStringLiteral("修改邮箱"));
    WidgetStyle::setTag(m_tlalertViewEmail->sureBtn(), kEmailTag);
    m_tlalertViewEmail->show();
    m_tlalertViewEmail->textField()->textField()->setFocus();
}

void UserCenterViewController::saveBtnClick()
{
    const QString qqText = m_qqLabel->text();
    const QString emailText = m_emailLabel->text();
    const bool hasEmail = !emailText.isEmpty() && emailText != kNoEmail;
    // For example, QQ "12345" with the e-mail prompt passes, sending qq "12345" and an empty
    // e-mail. Both prompts stop here with the first toast.
    if (!hasEmail && (qqText.isEmpty() || qqText == kNoQQ)) {
        ToastCenter::instance().showToast(QStringLiteral("请输入QQ或正确的邮箱格式"));
        return;
    }
    // An e-mail that is present must validate even when a QQ number is filled in.
    if (hasEmail && !RegularTool::sharedRegularTool().validateEmail(emailText)) {
        ToastCenter::instance().showToast(QStringLiteral("请输入正确的邮箱格式"));
        return;
    }
    const QString qq = qqText == kNoQQ ? QString() : qqText;
    const QString email = emailText == kNoEmail ? QString() : emailText;
    const QString userId = m_ztuser ? m_ztuser->userId.text() : QString();
    Request::get(this, ProfileUrls::saveContact(userId, qq, email), ProfileUrls::kUpdateType,
        [this](const QVariant& result) { updatePersonInfo(result); });
}

void UserCenterViewController::updatePersonInfo(const QVariant& result)
{
    // The labels keep what was typed whatever the outcome.
    ReplyToast::showMessage(result.value<CodeModel>());
}

void UserCenterViewController::getSerVice(const QVariant& choice)
{
    // The whole choice is kept in m_areaDic and only the label changes; m_ztUserModel's region
    // fields keep their old values.
    m_areaDic = choice.toMap();
    m_serverLabel->setText(
        ShortText::cut(mapText(choice, "provName") + mapText(choice, "cityName") + mapText(choice, "areaName"), 1,
            kCentreRegionChars));
}

void UserCenterViewController::joinJIgouStatus(const QVariant& status)
{
    // Only "success" marks the record as pending ("2"). The label is not redrawn, but the next tap
    // on the organisation row gets the pending toast.
    if (status.toString() == QLatin1String("success"))
        m_ztUserModel.isGroup = QStringLiteral("2");
}

void UserCenterViewController::jigouTapClick()
{
    // No record yet (on its way, or its read failed and said so): whether the
    // assessor has joined is not known.
    if (!m_modelDic)
        return;
    // The checks run in order: not joined to the service gives a toast, then pending gives a
    // toast, then a member is offered leaving, and anyone else goes to the join screen.
    if (!(m_ztUserModel.auditStat == "0")) {
        ToastCenter::instance().showToast(QStringLiteral("请先加盟服务，才能加入机构"));
        return;
    }
    if (m_ztUserModel.isGroup == "2") {
        ToastCenter::instance().showToast(QStringLiteral("您的申请正在审批，请耐心等待！"));
        return;
    }
    if (m_ztUserModel.isGroup == "1") {
        AlertView::show(this, QStringLiteral("确定要脱离机构吗？"), QString(), kLeaveTag, [this](int index) {
            // Only button index 1 sends the leave request; the reply goes to the same toast
            // handler as saving.
            if (index != 1)
                return;
            const QString userId = m_ztuser ? m_ztuser->userId.text() : QString();
            Request::get(this, ProfileUrls::leaveGroup(userId), ProfileUrls::kUpdateType,
                [this](const QVariant& result) { updatePersonInfo(result); });
        });
        return;
    }
    auto* join = new JoinJigouViewController;
    join->setTitleStr(QStringLiteral("加入机构"));
    push(join);
}

void UserCenterViewController::serVertapClick()
{
    push(new SerViceViewController);
}

void UserCenterViewController::chakan()
{
    auto* card = new WorkCardViewController;
    // Unlike the rest of the screen, this reads the signed-in user afresh rather than using
    // m_ztuser.
    const auto user = UsersTool::signedInUser();
    card->setUserId(user ? user->userId.text() : QString());
    card->setTitleStr(QStringLiteral("电子工牌"));
    // The card gets the avatar as the button currently shows it, placeholder included.
    card->setIconImage(ImageLoader::buttonImage(m_iconBtn));
    // m_modelDic is passed as it is, and it can be empty while the record is still on its way.
    card->setModel(m_modelDic);
    // The record itself stays out of the log: it holds the identity number.
    qCDebug(lcApp) << "work card opened, record" << (m_modelDic ? "present" : "not loaded yet");
    push(card);
}

void UserCenterViewController::ggfwClick()
{
    // The join-service screen is pushed whatever auditStat says.
    auto* join = new joinViewController;
    join->setTitleStr(QStringLiteral("加盟"));
    push(join);
}
