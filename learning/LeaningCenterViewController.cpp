/*
 * Builds the help section: a search bar above a two-tab slide switch, whose pages m_vc1 and m_vc2
 * are served through numberOfTab and viewOfTab. The tabs reach it only through NotificationCenter
 * names. kPushViewControllerText and kPushViewControllerTitle push a text viewer or a question
 * list onto the navigation stack. kPushViewControllerURL records the path that is awaited, and
 * downLoadFinish previews that path once the download is done. Searches are rebroadcast as
 * queryQuestion for the tabs to handle.
 */
#include "learning/LeaningCenterViewController.h"
#include "foundation/model/LeaningModel.h"
#include "foundation/util/StretchableImage.h"
#include "learning/DocumentPreview.h"
#include "learning/NewLearnViewController.h"
#include "learning/QuestionListViewController.h"
#include "learning/QuestionViewController.h"
#include "learning/TextViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/SearchBar.h"
#include <QFileInfo>
#include <QVBoxLayout>

LeaningCenterViewController::LeaningCenterViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("LeaningCenterViewController"));
}

void LeaningCenterViewController::viewDidLoad()
{
    m_serchView = new SearchBar(this);
    m_serchView->setObjectName(QStringLiteral("serchView"));
    m_slideSwitchView = new SUNSlideSwitchView(this);
    m_slideSwitchView->setObjectName(QStringLiteral("slideSwitchView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_serchView);
    layout->addWidget(m_slideSwitchView, 1);

    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    m_slideSwitchView->setTabItemNormalColor(Qt::black);
    m_slideSwitchView->setTabItemSelectedColor(QColor::fromRgbF(0.31, 0.56, 0.76, 1.0));
    m_slideSwitchView->setShadowImage(resizedImage(QStringLiteral("01bg.png"), 59, 0));
    // Both pages exist before buildUI, so viewOfTab never returns null for tab 0 or 1 once the
    // switch is built.
    m_vc1 = new NewLearnViewController;
    m_vc1->setWindowTitle(QStringLiteral("新手教学"));
    m_vc1->setTitleStr(QStringLiteral("新手教学"));
    m_vc2 = new QuestionViewController;
    m_vc2->setWindowTitle(QStringLiteral("常见问题"));
    m_vc2->setTitleStr(QStringLiteral("常见问题"));
    m_slideSwitchView->buildUI();

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(
        this, QStringLiteral("kPushViewControllerText"), [this](const QVariant& file) { pushController(file); });
    center.addObserver(this, QStringLiteral("kPushViewControllerTitle"),
        [this](const QVariant& title) { pushControllerTitle(title); });
    // Only the path is stored; a preview opens on a later downLoadFinish.
    center.addObserver(
        this, QStringLiteral("kPushViewControllerURL"), [this](const QVariant& path) { m_downURL = path.toString(); });
    center.addObserver(this, QStringLiteral("downLoadFinish"), [this](const QVariant& path) { downLoadFinish(path); });

    connect(
        m_serchView, &SearchBar::searchButtonClicked, this, &LeaningCenterViewController::searchBarSearchButtonClicked);
    // Cancel only drops the keyboard focus; nothing is posted, so the tabs keep their last query.
    connect(m_serchView, &SearchBar::cancelButtonClicked, m_serchView, &SearchBar::resignFirstResponder);
}

int LeaningCenterViewController::numberOfTab(SUNSlideSwitchView* view)
{
    Q_UNUSED(view);
    // Fixed at two, matching the pages viewOfTab returns; any other index gives null.
    return 2;
}

QWidget* LeaningCenterViewController::viewOfTab(SUNSlideSwitchView* view, int number)
{
    Q_UNUSED(view);
    if (number == 0)
        return m_vc1;
    if (number == 1)
        return m_vc2;
    return nullptr;
}

void LeaningCenterViewController::searchBarSearchButtonClicked()
{
    // Posted even when the text is empty, in which case NewLearnViewController reloads with an
    // empty keyword.
    NotificationCenter::defaultCenter().post(QStringLiteral("queryQuestion"), m_serchView->text());
    m_serchView->resignFirstResponder();
}

void LeaningCenterViewController::pushController(const QVariant& file)
{
    NavigationController* navigation = navigationController();
    // A payload that is not a LeaningModel, or a page outside a navigation stack, is ignored.
    if (!navigation || !file.canConvert<LeaningModel>())
        return;
    auto* viewer = new TextViewController;
    viewer->setTitleStr(QStringLiteral("学习资料"));
    viewer->setLearnModel(file.value<LeaningModel>());
    navigation->pushViewController(viewer);
}

void LeaningCenterViewController::pushControllerTitle(const QVariant& title)
{
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // The same title goes to the list's constructor and becomes its heading.
    auto* list = new QuestionListViewController(title.toString());
    list->setTitleStr(title.toString());
    navigation->pushViewController(list);
}

void LeaningCenterViewController::downLoadFinish(const QVariant& path)
{
    // Only the document asked for last is shown: another download that
    // finishes later is not, nor a path with no file behind it.
    const QString announced = path.toString();
    // An empty announcement counts as the current request, while a non-empty path must match
    // exactly. E.g. after asking for a.pdf and then b.pdf, a finish for a.pdf is dropped and
    // b.pdf's opens.
    if (!announced.isEmpty() && announced != m_downURL)
        return;
    // This also covers a withdrawn request: NewLearnViewController posts an empty path when its
    // fetch is refused, which leaves m_downURL empty.
    if (m_downURL.isEmpty() || !QFileInfo(m_downURL).isFile())
        return;
    // m_preview is a QPointer, so a preview already closed and deleted reads as null; one still
    // open is closed before the next appears.
    if (m_preview)
        m_preview->close();
    // Null when the file went to the URL opener; otherwise a sheet over the top-level window.
    m_preview = DocumentPreview::openDocument(m_downURL, window());
}
