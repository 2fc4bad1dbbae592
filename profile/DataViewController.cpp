/*
 * Builds the qualification form in a fixed-size scroll area, loads the saved employment record and
 * sends the edited one back. viewDidLoad places the widgets, requests the record and watches the
 * work-history and region notifications. updateData fills the fields, region map and history list,
 * and addLabel lays out one label per history entry and moves the footer below them. Other screens
 * are asked for by posting notifications that carry the form, and their replies are matched back
 * to it by the same object. subBtnClick gathers the fields, stops at the first problem
 * EmploymentData finds, and sends the update; a success may lock the referee fields.
 */
#include "profile/DataViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/model/emimModel.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/Request.h"
#include "foundation/util/SizeLabelHelp.h"
#include "foundation/widgets/WheelPickerView.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/XLPickerView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/BundleImage.h"
#include "platform/ImageLoader.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "platform/TapRecognizer.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"
#include "profile/EmploymentData.h"
#include "profile/PhotoUpload.h"
#include "profile/RegionChoice.h"
#include "profile/WorkHistory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <utility>

const QString DataViewController::kPushWork = QStringLiteral("kPushViewControllerWork");
const QString DataViewController::kPushSerVice = QStringLiteral("kPushViewControllerSerVice");
const QString DataViewController::kPushPicker = QStringLiteral("kPushViewControllerPicker");
const QString DataViewController::kDisPicker = QStringLiteral("kDisViewControllerPicker");

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 568;
// A work-history line wraps in 13-point text 180 points wide, the next line
// placed under it; the service region shows one line of 15-point text 186
// points wide.
constexpr int kWorkLines = 4;
// Integer division: 180 / 13 gives 13 characters per history line, and 186 / 15 gives 12 for the
// region line.
constexpr int kWorkCharsPerLine = 180 / 13;
constexpr int kServiceAreaChars = 186 / 15;
const QString kNoWork = QStringLiteral("请选择工作经历");
const QString kNoRegion = QStringLiteral("请选择服务区域");

// Every text field of the form is made here: a named myTextFiledView at `frame` inside `parent`,
// its text right-aligned in 15-point system font.
myTextFiledView* field(QWidget* parent, const QString& name, const QRect& frame)
{
    auto* view = new myTextFiledView(frame, parent);
    view->setObjectName(name);
    QLineEdit* text = view->textField();
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setFont(WidgetStyle::systemFont(15));
    return view;
}

// A style sheet that sets the text colour to WidgetStyle's grey, as the hex RGB name of that
// colour.
QString grey()
{
    return QStringLiteral("color: %1;").arg(WidgetStyle::textGrey().name(QColor::HexRgb));
}

// Used for referee fields that already hold a value on load or have just been submitted, so they
// can no longer be typed into.
void setReadOnly(myTextFiledView* view)
{
    view->textField()->setReadOnly(true);
    view->setViewIsHidden(true);
}

// The height a 13-point text needs when wrapped at `width`, never below 21 points, so an empty or
// one-line entry still gets that height.
int wrappedHeight(const QString& text, int width)
{
    return std::max(
        21, SizeLabelHelp::sizeFromString(Field(text), QSize(width, 0), WidgetStyle::systemFont(13)).height());
}
} // namespace

DataViewController::DataViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("DataViewController"));
    AccessForm::setBackground(this);
}

void DataViewController::viewDidLoad()
{
    // The user is read only here; the load, the submit and the self-referee checks all use this
    // copy.
    m_ztUser = UsersTool::signedInUser();
    m_myView = AccessForm::makeScrollView(this, QSize(kWidth, kHeight));
    m_myView->setObjectName(QStringLiteral("myView"));
    m_myView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = AccessForm::content(m_myView);

    // Fixed captions by their y position; the work-history caption at 255 lines up with the first
    // history label, which starts at the same y.
    for (const auto& [y, text] : { std::pair { 27, "资格证号:" }, { 115, "学历:" }, { 159, "毕业院校:" },
             { 203, "专业:" }, { 255, "从业经历:" } })
        AccessForm::makeLabel(m_content, QString::fromUtf8(text), QRect(20, y, 90, 30));

    m_workingExperienceLabel = new QLabel(kNoWork, m_content);
    m_workingExperienceLabel->setObjectName(QStringLiteral("WorkingExperienceLabel"));
    m_workingExperienceLabel->setTextFormat(Qt::PlainText);
    m_workingExperienceLabel->setWordWrap(true);
    m_workingExperienceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_workingExperienceLabel->setFont(WidgetStyle::systemFont(13));
    m_workingExperienceLabel->setStyleSheet(grey());
    m_workingExperienceLabel->setGeometry(113, 255, 180, 30);

    // The footer starts at 300 here, but addLabel moves it under the last history label each time
    // the list changes.
    m_footerView = new QWidget(m_content);
    m_footerView->setObjectName(QStringLiteral("footerView"));
    m_footerView->setGeometry(0, 300, kWidth, 274);
    AccessForm::makeLabel(m_footerView, QStringLiteral("服务区域:"), QRect(20, 10, 90, 30));
    m_serviceArea = new QLabel(kNoRegion, m_footerView);
    m_serviceArea->setObjectName(QStringLiteral("serviceArea"));
    m_serviceArea->setTextFormat(Qt::PlainText);
    m_serviceArea->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_serviceArea->setStyleSheet(grey());
    m_serviceArea->setGeometry(113, 10, 186, 30);
    AccessForm::makeLabel(m_footerView, QStringLiteral("推荐人:"), QRect(20, 60, 110, 30));
    AccessForm::makeLabel(m_footerView, QStringLiteral("推荐人手机:"), QRect(20, 110, 110, 30));

    m_valetBtn = new QPushButton(m_footerView);
    m_valetBtn->setObjectName(QStringLiteral("valetBtn"));
    m_valetBtn->setGeometry(30, 150, 120, 66);
    m_drivingBtn = new QPushButton(m_footerView);
    m_drivingBtn->setObjectName(QStringLiteral("drivingBtn"));
    m_drivingBtn->setGeometry(170, 150, 120, 66);
    // The picture fills its button, so the name goes on a caption along the
    // bottom edge: as the button's own text it shared the width with the
    // picture and was cut to "公估…".
    for (const auto& [photo, caption] : { std::pair { m_valetBtn, QStringLiteral("公估资格证") },
             std::pair { m_drivingBtn, QStringLiteral("驾驶证") } }) {
        // Runs after setGeometry, so the icon takes the full 120 x 66 of the button.
        photo->setIconSize(photo->size());
        photo->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px dashed #b0b0b0; }"));
        auto* label = new QLabel(caption, photo);
        label->setObjectName(photo->objectName() + QStringLiteral("Caption"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(WidgetStyle::systemFont(12));
        // The caption lets mouse events through, so a press on it still reaches the button
        // underneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A 20-point strip along the bottom edge: for a 66-point button it starts at y = 66 - 20 =
        // 46.
        label->setGeometry(0, photo->height() - 20, photo->width(), 20);
    }

    m_subBtn = AccessForm::makeButton(
        m_footerView, QStringLiteral("subBtn"), QStringLiteral("提交"), QRect(20, 226, 280, 40));
    connect(m_subBtn, &QPushButton::clicked, this, &DataViewController::subBtnClick);
    // Enter in any text field of the content presses submit, going through the same checks as a
    // tap.
    WindowHost::setSubmitButton(m_content, m_subBtn);

    // With no signed-in user the load is requested with an empty user id.
    const QString userId = m_ztUser ? m_ztUser->userId.text() : QString();
    Request::get(this, EmploymentData::loadUrl(userId), EmploymentData::kLoadType,
        [this](const QVariant& result) { updateData(result); });

    makeFields();
    // This tap covers the first history label only; labels made later get their own taps in
    // addLabel.
    TapRecognizer::install(m_workingExperienceLabel, [this] { openWork(WorkHistory::kFirstTag); });
    TapRecognizer::install(m_serviceArea, [this] { openRegion(); });
    auto& center = NotificationCenter::defaultCenter();
    // Both observers are keyed to this form: getWork drops editor replies meant for another form,
    // and getSerVice drops choices whose sender is another object.
    center.setObserver(this, WorkHistory::kGetWork, [this](const QVariant& payload) { getWork(payload); });
    center.setObserver(this, RegionChoice::kGetSerVice, [this](const QVariant& payload) { getSerVice(payload); });

    m_photoUpload = new PhotoUpload(this);
    m_photoUpload->addButton(m_valetBtn, PictureAddress::kFirstCertificate);
    m_photoUpload->addButton(m_drivingBtn, PictureAddress::kSecondCertificate);
    // Instead of showing a picker itself, the upload helper posts kPushPicker with the form under
    // "form" and the source as an int; once a photo is picked, kDisPicker is posted with the form.
    m_photoUpload->setPresenter([this](PhotoPicker::Source source) {
        NotificationCenter::defaultCenter().post(kPushPicker,
            QVariantMap { { QStringLiteral("form"), QVariant::fromValue<QObject*>(this) },
                { QStringLiteral("source"), int(source) } });
    });
    connect(m_photoUpload, &PhotoUpload::picked, this,
        [this] { NotificationCenter::defaultCenter().post(kDisPicker, QVariant::fromValue<QObject*>(this)); });
}

void DataViewController::makeFields()
{
    m_ggzhLabel = field(m_content, QStringLiteral("ggzhLabel"), QRect(101, 27, 129, 30));
    m_educationText = field(m_content, QStringLiteral("educationText"), QRect(137, 115, 162, 30));
    m_schoolText = field(m_content, QStringLiteral("schoolText"), QRect(137, 159, 162, 30));
    m_specialtyText = field(m_content, QStringLiteral("specialtyText"), QRect(137, 203, 162, 30));
    m_recommendNameText = field(m_footerView, QStringLiteral("recommendNameText"), QRect(137, 60, 162, 30));
    m_recommendMobileText = field(m_footerView, QStringLiteral("recommendMobileText"), QRect(137, 110, 162, 30));
    // Education is never typed: the line edit takes no mouse or focus, and a tap on the whole view
    // opens the picker, whose choice writes the text.
    m_educationText->textField()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_educationText->textField()->setFocusPolicy(Qt::NoFocus);
    m_educationText->textField()->setPlaceholderText(QStringLiteral("请选择"));
    TapRecognizer::install(m_educationText, [this] { openEducationPicker(); });
}

void DataViewController::updateData(const QVariant& result)
{
    // A reply that does not hold an emimModel yields a default-constructed record, so every field
    // is filled from empty values.
    const emimModel record = result.value<emimModel>();
    m_cpArray = record.cpArray;
    m_ggzhLabel->textField()->setText(WorkHistory::serverText(record.valetNo));
    const QString name = WorkHistory::serverText(record.recommendName);
    const QString mobile = WorkHistory::serverText(record.recommendMobile);
    // A referee already on record is shown read-only; an empty one stays editable.
    if (!name.isEmpty())
        setReadOnly(m_recommendNameText);
    if (!mobile.isEmpty())
        setReadOnly(m_recommendMobileText);
    m_recommendNameText->textField()->setText(name);
    m_recommendMobileText->textField()->setText(mobile);
    // A code that is not a plain number from 1 to 8 leaves the education field as it was.
    if (const auto education = EmploymentData::educationName(record.education.text()))
        m_educationText->textField()->setText(*education);
    m_schoolText->textField()->setText(WorkHistory::serverText(record.school));
    m_specialtyText->textField()->setText(WorkHistory::serverText(record.major));

    using namespace RegionChoice;
    // Only non-empty server values enter the region map, and nothing is removed, so a part the
    // server leaves empty keeps whatever the map already held.
    auto keep = [this](const QString& key, const Field& value) {
        const QString text = WorkHistory::serverText(value);
        if (!text.isEmpty())
            m_areaDic.insert(key, text);
    };
    keep(kProvName, record.provDesc);
    keep(kCityName, record.cityDesc);
    keep(kAreaName, record.areaDesc);
    keep(kProvCode, record.provCode);
    keep(kCityCode, record.cityCode);
    keep(kAreaCode, record.areaCode);
    // Province, city and district names are joined with no separator and cut to one line of
    // kServiceAreaChars; with all three empty the prompt is shown instead.
    const QString line = WorkHistory::serverText(record.provDesc) + WorkHistory::serverText(record.cityDesc)
        + WorkHistory::serverText(record.areaDesc);
    m_serviceArea->setText(line.isEmpty() ? kNoRegion : ShortText::cut(line, 1, kServiceAreaChars));
    addLabel();

    const QString userId = m_ztUser ? m_ztUser->userId.text() : QString();
    // Each certificate button shows this user's stored picture for its code, falling back to the
    // bundled placeholder named for that code.
    for (const auto& [button, code] : { std::pair { m_valetBtn, PictureAddress::kFirstCertificate },
             std::pair { m_drivingBtn, PictureAddress::kSecondCertificate } })
        PictureAddress::showOnButton(button, userId, code, BundleImage::image(PictureAddress::placeholderName(code)));
}

void DataViewController::addLabel()
{
    // Starts at 1 because entry 0 is the permanent first label, which is reused rather than
    // deleted; deleteLater frees the others once control returns to the event loop.
    for (int i = 1; i < m_labelArray.size(); ++i)
        m_labelArray.at(i)->deleteLater();
    m_labelArray = { m_workingExperienceLabel };
    QLabel* currentLabel = m_workingExperienceLabel;
    // Tags run from kFirstTag in list order, so a label's tag minus kFirstTag is its history
    // index.
    WidgetStyle::setTag(m_workingExperienceLabel, WorkHistory::kFirstTag);
    if (m_cpArray.isEmpty()) {
        m_workingExperienceLabel->setText(kNoWork);
        // With no history the first label goes back to its prompt text and its 30-point starting
        // frame.
        m_workingExperienceLabel->setGeometry(113, 255, 180, 30);
    } else {
        for (int i = 0; i < m_cpArray.size(); ++i) {
            const QString text = ShortText::cut(WorkHistory::lineText(m_cpArray.at(i)), kWorkLines, kWorkCharsPerLine);
            QLabel* label = m_workingExperienceLabel;
            if (i == 0) {
                label->setText(text);
                // Entry 0 reuses the first label and takes the height its text needs at 180 points
                // wide.
                label->setGeometry(113, 255, 180, wrappedHeight(text, 180));
            } else {
                label = new QLabel(text, m_content);
                label->setObjectName(QStringLiteral("workLine%1").arg(i));
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                label->setFont(WidgetStyle::systemFont(13));
                label->setStyleSheet(grey());
                // Each later label starts 10 points under the previous one: geometry().bottom() is
                // top + height - 1, so with a first label at 255 and 34 high the second starts at
                // 255 + 34 + 10 = 299.
                label->setGeometry(113, currentLabel->geometry().bottom() + 1 + 10, 180, wrappedHeight(text, 170));
                // A label added after its parent is shown stays hidden until show() is called.
                label->show();
                const int tag = WorkHistory::kFirstTag + i;
                // The tag is captured by value, so each label opens the editor at its own entry.
                TapRecognizer::install(label, [this, tag] { openWork(tag); });
                m_labelArray.append(label);
            }
            WidgetStyle::setTag(label, WorkHistory::kFirstTag + i);
            currentLabel = label;
        }
    }
    // The footer sits 15 points under the last label. The content then takes the larger of 568
    // plus 40 per entry and the footer's bottom: with no history the footer spans 300 to 573, so
    // the height is max(568, 574) = 574.
    m_footerView->setGeometry(0, currentLabel->geometry().bottom() + 1 + 15, kWidth, 274);
    // The content is made at a fixed size, which a plain resize leaves as it was.
    m_content->setFixedSize(
        kWidth, std::max<int>(kHeight + 40 * int(m_cpArray.size()), m_footerView->geometry().bottom() + 1));
}

void DataViewController::openWork(int tag)
{
    // editorDic packs the tag, the current list and the form; a reply under WorkHistory::kGetWork
    // is handled by getWork.
    NotificationCenter::defaultCenter().post(kPushWork, WorkHistory::editorDic(tag, m_cpArray, this));
}

void DataViewController::openRegion()
{
    // The payload is the form alone; a choice posted under RegionChoice::kGetSerVice is handled by
    // getSerVice.
    NotificationCenter::defaultCenter().post(kPushSerVice, QVariant::fromValue<QObject*>(this));
}

void DataViewController::getWork(const QVariant& payload)
{
    const QVariantMap dic = payload.toMap();
    // Only the editor this form opened speaks for its list.
    if (WorkHistory::formOf(dic) != this)
        return;
    // The whole list is replaced by the editor's, and the labels are rebuilt from it.
    m_cpArray = WorkHistory::historyOf(dic);
    addLabel();
}

void DataViewController::getSerVice(const QVariant& payload)
{
    const QVariantMap map = payload.toMap();
    QObject* opener = RegionChoice::senderOf(map);
    // A choice with no sender is still taken; only one sent for another object is dropped.
    if (opener && opener != this)
        return;
    // The region map is replaced wholesale, minus the sender entry, so submit sends exactly this
    // choice.
    m_areaDic = RegionChoice::withoutSender(map);
    m_serviceArea->setText(ShortText::cut(RegionChoice::regionLine(m_areaDic), 1, kServiceAreaChars));
}

void DataViewController::openEducationPicker()
{
    // Focus is cleared first so no text field stays in editing while the picker is up.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (!m_pickerView) {
        m_pickerView = new XLPickerView(this);
        m_pickerView->setObjectName(QStringLiteral("pickerView"));
        WheelPickerView* wheel = m_pickerView->pickerView();
        // Both callbacks read the name list on every call, so the wheel always shows the current
        // list.
        wheel->setDataSource(
            this, [] { return int(EmploymentData::educationNames().size()); },
            [](int row) { return EmploymentData::educationNames().value(row); });
        // Rows outside the list are ignored, so a bad index never writes the field.
        wheel->setDelegate(this, [this](int row) {
            if (row >= 0 && row < EmploymentData::educationNames().size())
                m_educationText->textField()->setText(EmploymentData::educationNames().at(row));
        });
    }
    // The wheel opens on the education shown, so "确定" keeps it.
    const int shown = EmploymentData::educationNames().indexOf(m_educationText->textField()->text());
    // A shown text that is not in the list, empty included, leaves the wheel on its previous row.
    if (shown >= 0)
        m_pickerView->pickerView()->selectRow(shown);
    m_pickerView->showPickderView();
}

void DataViewController::subBtnClick()
{
    EmploymentData::Input input;
    input.valetNo = m_ggzhLabel->textField()->text();
    input.education = m_educationText->textField()->text();
    input.school = m_schoolText->textField()->text();
    input.major = m_specialtyText->textField()->text();
    input.history = m_cpArray;
    input.areaDic = m_areaDic;
    input.recommendName = m_recommendNameText->textField()->text();
    input.recommendMobile = m_recommendMobileText->textField()->text();
    // Without a signed-in user the id, names and mobile stay empty and are sent that way.
    if (m_ztUser) {
        input.userId = m_ztUser->userId.text();
        input.firstname = m_ztUser->firstname.text();
        input.lastname = m_ztUser->lastname.text();
        input.mobile = m_ztUser->mobile.text();
    }
    // Only the first problem is shown, and nothing is sent.
    if (const auto problem = EmploymentData::firstProblem(input)) {
        ToastCenter::instance().showToast(*problem);
        return;
    }
    Request::get(this, EmploymentData::updateUrl(input), EmploymentData::kUpdateType,
        [this](const QVariant& result) { updateSubmit(result); });
    // The flag is set when the request goes out, before any reply, and updateSubmit reads it on
    // success.
    if (!input.recommendName.isEmpty() || !input.recommendMobile.isEmpty())
        m_isTIJIAORECOMMENT = true;
}

void DataViewController::updateSubmit(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    // A failed reply shows the server's message through ReplyToast and leaves the referee fields
    // editable.
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    ToastCenter::instance().showToast(reply.message.text());
    if (m_isTIJIAORECOMMENT)
        lockReferee();
}

void DataViewController::lockReferee()
{
    setReadOnly(m_recommendNameText);
    setReadOnly(m_recommendMobileText);
}

// A press on the form's own area ends editing in any field before the base class handles it.
void DataViewController::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    MyViewController::mousePressEvent(event);
}
