/*
 * Shows the assessor's joining state and lets them apply. viewDidLoad builds every widget and
 * wires its taps once, with the application controls and the app-download panel hidden. Each
 * viewWillAppear fetches the state for the signed-in user; updateData stores it and calls
 * uiconfig, which shows the status, switches between the application controls with the remark and
 * the download panel, and fills the prerequisite rows. applyJoinClick needs a stored state and
 * checks the prerequisites and the tick box through JoinState; on a successful reply,
 * updateDataApplyJoin marks the state locally until the next fetch. Row taps push the real-name,
 * agreement or exam screens.
 */
#include "profile/joinViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/util/SizeLabelHelp.h"
#include "foundation/util/StretchableImage.h"
#include "foundation/widgets/WidgetStyle.h"
#include "frame/WorkSideHandOver.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/JoinTextViewController.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/ShortText.h"
#include "platform/StateButton.h"
#include "platform/TapRecognizer.h"
#include "platform/ToastCenter.h"
#include "profile/ExamViewController.h"
#include "profile/JoinState.h"
#include "profile/RealyNameViewController.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace
{
// A state's word beside its row's caption, 140 points.
constexpr int kStateChars = 20;

void setColour(QLabel* label, const QColor& colour)
{
    // The colour goes through a style sheet as #rrggbb, so each call replaces any style sheet the
    // label had.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexRgb)));
}

QLabel* rule(QWidget* parent, const QRect& frame)
{
    // A filled label serves as a solid line; the light grey is 93% of each channel.
    auto* line = new QLabel(parent);
    line->setGeometry(frame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.93f, 0.93f, 0.93f, 1.0f));
    line->setPalette(palette);
    return line;
}
} // namespace

joinViewController::joinViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("joinViewController"));
    AccessForm::setBackground(this);
}

QWidget* joinViewController::makeRow(const QString& name, const QString& caption, int y, QLabel** value)
{
    auto* row = new QWidget(this);
    row->setObjectName(name);
    row->setGeometry(0, y, 320, 44);
    row->setAttribute(Qt::WA_StyledBackground);
    // The #name selector limits the white background and bottom border to the row itself, so its
    // child labels do not draw their own.
    row->setStyleSheet(QStringLiteral("#%1 { background: white; border-bottom: 1px solid #e3e3e3; }").arg(name));
    // The caption comes first, then the value label, which is handed back through the
    // out-parameter so the caller keeps a pointer to it for later updates.
    AccessForm::makeLabel(row, caption, QRect(20, 7, 120, 30));
    *value = AccessForm::makeLabel(row, QString(), QRect(140, 7, 140, 30));
    (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* disclosure = new QLabel(QStringLiteral("›"), row);
    disclosure->setGeometry(290, 7, 20, 30);
    disclosure->setStyleSheet(QStringLiteral("color: #c7c7cc; font-size: 22px;"));
    return row;
}

void joinViewController::viewDidLoad()
{
    AccessForm::makeLabel(this, QStringLiteral("加盟状态:"), QRect(20, 15, 100, 30));
    // Blank until a state arrives: an assessor whose state is not known yet
    // (on its way, or not readable offline) is not told 未加盟 or 未认证.
    m_statusLabel = AccessForm::makeLabel(this, QString(), QRect(120, 15, 180, 30));
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_realyNameView = makeRow(QStringLiteral("realyNameView"), QStringLiteral("实名认证"), 55, &m_realyNameLabel);
    m_zhuanyeView = makeRow(QStringLiteral("zhuanyeView"), QStringLiteral("从业资质"), 99, &m_zhuanyeLabel);
    m_kaoshiView = makeRow(QStringLiteral("kaoshiView"), QStringLiteral("在线考试"), 143, &m_kaoshiLabel);
    m_realyNameLabel->setObjectName(QStringLiteral("realyNameLabel"));
    m_zhuanyeLabel->setObjectName(QStringLiteral("zhuanyeLabel"));
    m_kaoshiLabel->setObjectName(QStringLiteral("kaoshiLabel"));

    // Starts with zero height; uiconfig sizes it to the remark text it receives.
    m_footerLabel = AccessForm::makeLabel(this, QString(), QRect(20, 286, 280, 0));
    m_footerLabel->setObjectName(QStringLiteral("footerLabel"));
    m_footerLabel->setWordWrap(true);
    m_footerLabel->setFont(WidgetStyle::systemFont(14));

    // The tick box of registration's agreement, drawn by the same artwork.
    m_selectedBtn = new StateButton(this);
    m_selectedBtn->setObjectName(QStringLiteral("selectedBtn"));
    m_selectedBtn->setGeometry(20, 200, 22, 22);
    m_selectedBtn->setBackgroundImage(QStringLiteral("checkbox.png"), QStringLiteral("checkbox_selected.png"));
    m_selectedBtn->setFallbackMarks(QStringLiteral("☐"), QStringLiteral("☑"));
    m_xieyiLabel = AccessForm::makeLabel(this, QStringLiteral("我已阅读并同意《加盟协议》"), QRect(50, 196, 250, 30));
    m_xieyiLabel->setObjectName(QStringLiteral("xieyiLabel"));
    m_xieyiLabel->setStyleSheet(QStringLiteral("color: #4f8fc2;"));
    m_joinBtn
        = AccessForm::makeButton(this, QStringLiteral("joinBtn"), QStringLiteral("申请加盟"), QRect(20, 236, 280, 40));

    // Starting colours, kept until uiconfig applies the ones from the state.
    setColour(m_statusLabel, JoinState::red());
    setColour(m_realyNameLabel, JoinState::blue());
    setColour(m_kaoshiLabel, WidgetStyle::textGrey());
    setColour(m_zhuanyeLabel, WidgetStyle::textGrey());

    // Wired once, however often the screen appears.
    TapRecognizer::install(m_realyNameView, [this] { realyNameTapClick(); });
    TapRecognizer::install(m_zhuanyeView, [this] { zhuanyeTapClick(); });
    TapRecognizer::install(m_kaoshiView, [this] { kaoshiTapClick(); });
    TapRecognizer::install(m_xieyiLabel, [this] { tapClick(); });
    connect(m_selectedBtn, &QPushButton::clicked, this, &joinViewController::statusChangeClick);
    connect(m_joinBtn, &QPushButton::clicked, this, &joinViewController::applyJoinClick);
    // The application is offered once the state says the assessor has not joined.
    for (QWidget* offer : std::initializer_list<QWidget*> { m_joinBtn, m_selectedBtn, m_xieyiLabel })
        offer->hide();

    createAPPDownLoadView();
}

void joinViewController::createAPPDownLoadView()
{
    m_bgView = new QWidget(this);
    m_bgView->setObjectName(QStringLiteral("bgView"));
    m_bgView->setGeometry(0, 210, 320, 80);
    // Four rules frame the panel: the top, bottom, left and right edges.
    for (const QRect& frame :
        { QRect(10, 0, 300, 1), QRect(10, 80, 300, 1), QRect(10, 0, 1, 80), QRect(310, 0, 1, 80) })
        rule(m_bgView, frame);
    QLabel* caption = AccessForm::makeLabel(m_bgView, QStringLiteral("作业端APP下载"), QRect(20, 30, 150, 20));
    caption->setFont(WidgetStyle::systemFont(15));
    m_serveBtn = new QPushButton(m_bgView);
    m_serveBtn->setObjectName(QStringLiteral("serveBtn"));
    m_serveBtn->setGeometry(260, 10, 40, 40);
    // Checkable, so that the Off and On icon pixmaps, or the :checked style, show whether the
    // work-side app is installed.
    m_serveBtn->setCheckable(true);
    // "zuoye_app_befor.jpg" before installation, "zuoye_app_after.jpg" after;
    // plain colours stand in while the bundle lacks them.
    const QPixmap before = imageWithName(QStringLiteral("zuoye_app_befor.jpg"));
    const QPixmap after = imageWithName(QStringLiteral("zuoye_app_after.jpg"));
    if (!before.isNull() && !after.isNull()) {
        QIcon icon;
        icon.addPixmap(before, QIcon::Normal, QIcon::Off);
        icon.addPixmap(after, QIcon::Normal, QIcon::On);
        m_serveBtn->setIcon(icon);
        m_serveBtn->setIconSize(QSize(40, 40));
        m_serveBtn->setFlat(true);
    } else {
        m_serveBtn->setStyleSheet(QStringLiteral("QPushButton { border-radius: 8px; background: #b8c4cf; } "
                                                 "QPushButton:checked { background: #4f8fc2; }"));
    }
    connect(m_serveBtn, &QPushButton::clicked, this, &joinViewController::serveBtnClick);
    QLabel* service = AccessForm::makeLabel(m_bgView, QStringLiteral("公估服务"), QRect(250, 55, 60, 20));
    service->setFont(WidgetStyle::systemFont(12));
    service->setAlignment(Qt::AlignCenter);
    // Set from the install check when the panel is built; serveBtnClick sets it again on each
    // click.
    m_serveBtn->setChecked(WorkSideHandOver::isInstalled());
    m_bgView->hide();
}

void joinViewController::viewWillAppear()
{
    // The user is re-read at each appearance and kept for applyJoinClick. With nobody signed in,
    // the state request goes out with an empty user id.
    m_user = UsersTool::signedInUser();
    const QString userId = m_user ? m_user->userId.text() : QString();
    Request::get(this, JoinState::stateUrl(userId), JoinState::kStateType,
        [this](const QVariant& result) { updateData(result); });
}

void joinViewController::updateData(const QVariant& result)
{
    // Stored before uiconfig runs, so that applyJoinClick and realyNameTapClick see the latest
    // state.
    m_applyModel = result.value<ApplyServiceStateModel>();
    uiconfig(*m_applyModel);
}

void joinViewController::uiconfig(const ApplyServiceStateModel& model)
{
    const JoinState::Shown shown = JoinState::describe(model);
    m_statusLabel->setText(shown.status.text);
    setColour(m_statusLabel, shown.status.colour);
    // Not joined: the application controls and the remark show. Joined: only the download panel
    // shows.
    for (QWidget* offer : std::initializer_list<QWidget*> { m_joinBtn, m_selectedBtn, m_xieyiLabel })
        offer->setVisible(!shown.joined);
    m_footerLabel->setVisible(!shown.joined);
    m_bgView->setVisible(shown.joined);
    // An empty text from describe leaves the row's previous text and colour as they were.
    if (!shown.realName.text.isEmpty()) {
        m_realyNameLabel->setText(shown.realName.text);
        setColour(m_realyNameLabel, shown.realName.colour);
    }
    if (!shown.qualifications.text.isEmpty()) {
        m_zhuanyeLabel->setText(shown.qualifications.text);
        setColour(m_zhuanyeLabel, shown.qualifications.colour);
    }
    // The exam row keeps its previous text when describe gives no exam value; its colour is never
    // changed here.
    if (shown.exam)
        m_kaoshiLabel->setText(ShortText::cut(*shown.exam, 1, kStateChars));
    // Cut to at most 10 lines of 280 / 14 = 20 characters each, the room left under the controls.
    const QString remark = ShortText::cut(model.auditDesc.text(), kRemarkLines, kRemarkCharsPerLine);
    m_footerLabel->setText(remark);
    // The height is measured for a 280-point width with a 2000-point cap, so the label grows to
    // fit the cut remark.
    const int height
        = SizeLabelHelp::sizeFromString(Field(remark), QSize(280, 2000), WidgetStyle::systemFont(14)).height();
    // Below the application controls, so the remark never covers them.
    m_footerLabel->setGeometry(20, 286, 280, height);
}

void joinViewController::statusChangeClick()
{
    // Only flips the tick box state; joinProblem reads it when the application is sent.
    m_selectedBtn->setSelected(!m_selectedBtn->isSelected());
}

void joinViewController::applyJoinClick()
{
    // Nothing read yet (the state is on its way, or its request failed and
    // said so): no prerequisite can be told to hold or to fail.
    if (!m_applyModel)
        return;
    // joinProblem gets the stored state and the tick box state. Any problem it returns is toasted,
    // and no request is sent.
    if (const auto problem = JoinState::joinProblem(*m_applyModel, m_selectedBtn->isSelected())) {
        ToastCenter::instance().showToast(*problem);
        return;
    }
    const QString userId = m_user ? m_user->userId.text() : QString();
    Request::get(this, JoinState::joinUrl(userId), JoinState::kJoinType,
        [this](const QVariant& result) { updateDataApplyJoin(result); });
}

void joinViewController::updateDataApplyJoin(const QVariant& result)
{
    // A failed reply shows its message through ReplyToast and changes nothing on screen.
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    // Success updates the status locally instead of fetching again; the stored state's serviceStat
    // is set to "2" as well.
    m_statusLabel->setText(QStringLiteral("待审核"));
    setColour(m_statusLabel, JoinState::red());
    if (m_applyModel)
        m_applyModel->serviceStat = "2";
    // The remark was the server's word on the state before the application
    // (often what was still missing): it no longer holds. The next reading
    // of the state brings the new one.
    if (m_applyModel)
        m_applyModel->auditDesc = Field();
    m_footerLabel->clear();
    // Back to zero height, as before any remark was shown.
    m_footerLabel->resize(m_footerLabel->width(), 0);
    ToastCenter::instance().showToast(reply.message.text());
}

void joinViewController::tapClick()
{
    // Each tap pushes a new screen; the agreement screen is given the type "join".
    auto* text = new JoinTextViewController;
    text->setTitleStr(QStringLiteral("加盟协议"));
    text->setType(QStringLiteral("join"));
    push(text);
}

void joinViewController::realyNameTapClick()
{
    auto* realName = new RealyNameViewController;
    realName->setTitleStr(QStringLiteral("加盟认证"));
    // With no state read yet, the real-name screen gets an empty check state.
    realName->setChkStat(m_applyModel ? m_applyModel->chkStat.text() : QString());
    push(realName);
}

void joinViewController::openQualifications(int index)
{
    auto* container = new ExamViewController;
    container->setIndex(index);
    container->setTitleStr(QStringLiteral("加盟认证"));
    push(container);
}

void joinViewController::zhuanyeTapClick()
{
    // Both rows open the same exam container; only the index differs, 1 here and 0 for the exam
    // row.
    openQualifications(1);
}

void joinViewController::kaoshiTapClick()
{
    openQualifications(0);
}

void joinViewController::serveBtnClick()
{
    // A click on a checkable button has already toggled it, so the checked state is reset from the
    // install check rather than from the click.
    const bool installed = WorkSideHandOver::isInstalled();
    m_serveBtn->setChecked(installed);
    if (installed)
        ToastCenter::instance().showToast(QStringLiteral("已安装ZentrelAPP作业端"));
    else
        WorkSideHandOver::showNotInstalledPrompt(this);
}
