// Pages of the help section: the learning centre on either tab, a question
// list, the article viewer in both forms and the document preview; and of the
// download list: unfinished downloads in every state, and the finished list.
// The pages keep their files in a private folder, are handed their replies
// without a server and never start a transfer.
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/ReplyParsers.h"
#include "frame/MyNavigationViewController.h"
#include "frame/SUNSlideSwitchView.h"
#include "learning/DocumentPreview.h"
#include "learning/LeaningCenterViewController.h"
#include "learning/NewLearnViewController.h"
#include "learning/QuestionListViewController.h"
#include "learning/TextViewController.h"
#include "learning/downloads/DownloadViewController.h"
#include "learning/downloads/FilesDownManage.h"
#include "learning/downloads/PropertyList.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/Scheduler.h"
#include "platform/Storage.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfPageRenderer>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Registers gallery pages for the help section and the download list; each factory gets the host
// window and returns the widget to show. List pages get a canned first-page reply through
// deliverFirstPage, which stores the parsed object in the shared request manager under the page
// URL and posts that URL as a notification, as a finished request would. The download pages first
// point Storage at a per-process temporary root and write plist records and partial files there,
// and only then build FilesDownManage so it reads them back. Preview pages write a real PDF, PNG
// or text file into their own temporary folder before DocumentPreview opens it. Both temporary
// folders are removed when the window is destroyed. kBase is the folder name used for the files,
// for the basepath field of each record and for the manager, so all three agree.
const QString kBase = QStringLiteral("DownLoad");

// One unfinished download. name and time go into its plist record and size becomes the filesize
// field. received is both the length of the partial file written for it and the received size set
// once the list has shown. state is applied only in that later pass, except for Failed.
struct Sample {
    const char* name;
    const char* time;
    const char* size; // empty: not known yet
    qint64 received;
    FileModel::State state;
};

// One sample per state. The Failed entry has no size and no bytes, so its record has no filesize
// field and its partial file is empty.
const Sample kUnfinished[] = {
    { "公估师查勘定损实务手册.pdf", "06-19 09:12:03", "5767168", 3145728, FileModel::State::Downloading },
    { "车险理赔流程培训.ppt", "06-19 09:13:40", "2202009", 0, FileModel::State::Waiting },
    { "水淹车定损要点.doc", "06-18 17:01:22", "1048576", 262144, FileModel::State::Paused },
    { "2015年度考试大纲.xls", "06-18 16:45:10", "", 0, FileModel::State::Failed },
};

// Includes the process id, so gallery processes running at the same time get different folders. It
// is recomputed on each call, so the cleanup lambda captures nothing.
QString pageRoot()
{
    return QDir::tempPath() + QStringLiteral("/zt-gallery-downloads-%1").arg(QCoreApplication::applicationPid());
}

// Creates any missing parent folders, then truncates and writes the file. If the file cannot be
// opened, nothing is written and no error is reported.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Leaves records and partial files as an earlier run would, so the manager
// reads the downloads back (paused) without asking any server.
void leaveDownloads()
{
    // Each unfinished download gets two files under Temp: its plist record, named after the file
    // plus .plist, and the partial file itself.
    const QString folder = Storage::documentsDirectory() + QLatin1Char('/') + kBase;
    for (const Sample& s : kUnfinished) {
        const QString name = QString::fromUtf8(s.name);
        PropertyList::OrderedDict dict { { QStringLiteral("filename"), name },
            { QStringLiteral("fileurl"), QStringLiteral("http://127.0.0.1:9/servlet/DownFileServet") },
            { QStringLiteral("time"), QString::fromLatin1(s.time) }, { QStringLiteral("basepath"), kBase },
            { QStringLiteral("tarpath"), QStringLiteral("doc") } };
        // Only samples with a known size get a filesize key.
        if (*s.size)
            dict.append({ QStringLiteral("filesize"), QString::fromLatin1(s.size) });
        writeFile(folder + QStringLiteral("/Temp/") + name + QStringLiteral(".plist"), PropertyList::dictToXml(dict));
        // The partial file holds received bytes of filler. For the first sample that is 3145728 of
        // 5767168 bytes, about 55%.
        writeFile(folder + QStringLiteral("/Temp/") + name, QByteArray(int(s.received), 'x'));
    }
    // Finished downloads are kept as one array plist, not as records per file. Only the records
    // are written; no file is created at their filepath values.
    const QList<PropertyList::OrderedDict> finished {
        { { QStringLiteral("filename"), QStringLiteral("新手入门指南.pdf") },
            { QStringLiteral("time"), QStringLiteral("06-17 10:20:00") },
            { QStringLiteral("filesize"), QStringLiteral("1887436") },
            { QStringLiteral("filepath"), folder + QStringLiteral("/doc/新手入门指南.pdf") } },
        { { QStringLiteral("filename"), QStringLiteral("常见问题汇编.doc") },
            { QStringLiteral("time"), QStringLiteral("06-16 08:05:31") },
            { QStringLiteral("filesize"), QStringLiteral("356352") },
            { QStringLiteral("filepath"), folder + QStringLiteral("/doc/常见问题汇编.doc") } },
    };
    writeFile(folder + QStringLiteral("/finishPlist.plist"), PropertyList::arrayToXml(finished));
}

// Builds the download page on a fresh storage root. The old root folder is removed, Storage is
// pointed at it, the records are written, and only then is the manager created, so it finds them.
// finished chooses whether the delayed pass switches to the finished list.
QWidget* downloadList(QWidget* window, bool finished)
{
    // A private storage root for as long as the page lives.
    QDir(pageRoot()).removeRecursively();
    Storage::setRoot(pageRoot());
    leaveDownloads();
    // The manager gets the same base folder name as the records, and the window as its parent.
    auto* manager = new FilesDownManage(kBase, {}, window);
    // Only the Failed sample is marked before the view exists, so the list's first pass already
    // shows it failed while the others read back paused.
    for (const Sample& s : kUnfinished) {
        if (s.state == FileModel::State::Failed)
            manager->fileNamed(QString::fromUtf8(s.name))->setState(FileModel::State::Failed);
    }

    auto* screen = new DownloadViewController(manager);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The download screen is pushed without animation above a blank root controller, so it sits at
    // the second level of the navigation stack.
    auto* nav = new NavigationController(new ViewController, window);
    nav->navigationBar()->setStyleSheet(MyNavigationViewController::barStyleSheet());
    nav->pushViewController(screen, false);
    layout->addWidget(nav);
    // When the window is destroyed, Storage goes back to its default root before the page folder
    // is removed, so later pages do not use the deleted path.
    QObject::connect(window, &QObject::destroyed, [] {
        Storage::setRoot({});
        QDir(pageRoot()).removeRecursively();
    });

    // Once the list has appeared (its pass starts nothing, as every download
    // reads back paused), show the states of a running manager.
    Scheduler::instance().singleShot(500, screen, [manager, screen, finished] {
        // Each sample now gets its display state and its received size as text. For example, the
        // paused sample shows 262144 of 1048576 bytes, a quarter.
        for (const Sample& s : kUnfinished) {
            const FileModelPtr file = manager->fileNamed(QString::fromUtf8(s.name));
            file->setState(s.state);
            file->fileReceivedSize = QString::number(s.received);
        }
        // The table is reloaded once, after every file has changed.
        screen->ReloadDownLoadingTable();
        if (finished)
            screen->showFinished();
    });
    return nav;
}

// Hands a list the page-1 reply it asked for, as the request manager would,
// without a server: the request in flight is dropped first.
void deliverFirstPage(const QString& url, int type, const QList<QJsonObject>& rows, int pageCount)
{
    // The body has the shape {code: success, pageCount, list} and is parsed with the given parser
    // type. A failed parse stores an empty QVariant.
    QJsonArray list;
    for (const QJsonObject& row : rows)
        list.append(row);
    const QByteArray body
        = QJsonDocument(QJsonObject { { "code", "success" }, { "pageCount", pageCount }, { "list", list } }).toJson();
    auto& manager = QFHttpManager::sharedManager();
    // The task is removed before the object is stored and posted, so a request still in flight for
    // this URL cannot answer afterwards. Removing it again after the post clears any task
    // registered under the URL while observers ran.
    manager.removeTask(url);
    manager.setObject(ReplyParsers::parse(type, body).value_or(QVariant()), url);
    // The URL itself is the notification name that is posted.
    NotificationCenter::defaultCenter().post(url);
    manager.removeTask(url);
    // The request goes at once, before its refused connection can toast.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hides the shared progress overlay directly, since no network reply follows.
    ProgressOverlay::instance().hide();
}

// Every row carries all five keys; any not given are empty strings.
QJsonObject studyFile(const QString& name, const QString& style, const QString& fileUrl = {},
    const QString& fileConn = {}, const QString& fileDesc = {})
{
    return { { "fileName", name }, { "fileStyle", style }, { "fileUrl", fileUrl }, { "fileConn", fileConn },
        { "fileDesc", fileDesc } };
}

const QString kArticle = QStringLiteral(
    "<h3>定损流程</h3><p>一、查勘现场并拍照：拍摄事故全景、碰撞部位和损失细节，核对车架号与行驶证。</p>"
    "<p>二、确定损失项目：逐项列出需要更换和修复的配件。</p>"
    "<p>三、核定维修工时与配件价格：以当地 4S 店报价与市场价为参考，取其合理价格。</p>"
    "<p><b>提示：</b>定损单须经被保险人签字确认，并上传全部照片。</p>");

// Ten rows, on page one of a reply that claims three pages. Style "0" rows carry a file url ending
// in pdf, txt or png, style "1" rows a link in fileConn, and style "2" rows either the shared
// article in fileDesc or no body at all.
QList<QJsonObject> studyFiles()
{
    return {
        studyFile(QStringLiteral("机动车辆保险条款解读"), QStringLiteral("0"), QStringLiteral("upload/study/301.pdf")),
        studyFile(QStringLiteral("中国保险行业协会"), QStringLiteral("1"), {},
            QStringLiteral("http://127.0.0.1:9/links/association")),
        studyFile(QStringLiteral("车辆定损基本流程"), QStringLiteral("2"), {}, {}, kArticle),
        studyFile(QStringLiteral("现场查勘清单"), QStringLiteral("0"), QStringLiteral("upload/study/304.txt")),
        studyFile(QStringLiteral("理赔流程示意图"), QStringLiteral("0"), QStringLiteral("upload/study/305.png")),
        studyFile(QStringLiteral("水淹车定损要点"), QStringLiteral("0"), QStringLiteral("upload/study/306.pdf")),
        studyFile(QStringLiteral("新手接单指南"), QStringLiteral("2")),
        studyFile(QStringLiteral("中国银保监会"), QStringLiteral("1"), {},
            QStringLiteral("http://127.0.0.1:9/links/regulator")),
        studyFile(QStringLiteral("配件价格核定方法"), QStringLiteral("2")),
        studyFile(QStringLiteral("交通事故责任认定与保险理赔实务（2015年修订版）"), QStringLiteral("2")),
    };
}

// Every question has the same creation time, and an empty body unless one is given.
QJsonObject question(const QString& title, const QString& content = {})
{
    return { { "noticeTitle", title }, { "content", content }, { "crtTime", "2015-05-10 14:00:00" } };
}

// The view is loaded before the reply is delivered, so the centre's list is built by the time the
// URL is posted. Tab 1 is reached by clicking the second title button of the slide switch.
QWidget* learningCentre(QWidget* window, int tab)
{
    auto* centre = new LeaningCenterViewController;
    centre->setTitleStr(QStringLiteral("帮助"));
    QWidget* nav = GalleryRegistry::inNavigation(window, centre, false);
    centre->loadViewIfNeeded();
    // The URL must match the one the list requests (empty first argument, page 1), or the stored
    // reply would sit under another key.
    deliverFirstPage(NewLearnViewController::pageUrl(QString(), 1), NewLearnViewController::kListType, studyFiles(), 3);
    if (tab == 1)
        centre->slideSwitchView()->titleButton(1)->click();
    return nav;
}

// Two entries that differ only in the tab they start on.
const GalleryRegistry::Add centreFiles(
    QStringLiteral("LeaningCenterViewController"), [](QWidget* window) { return learningCentre(window, 0); });
const GalleryRegistry::Add centreQuestions(
    QStringLiteral("LeaningCenterViewController questions"), [](QWidget* window) { return learningCentre(window, 1); });

// Six questions on page one of a reply that claims two pages. The last title is long.
const GalleryRegistry::Add questionList(QStringLiteral("QuestionListViewController"), [](QWidget* window) {
    const QString title = QStringLiteral("网站操作");
    auto* list = new QuestionListViewController(title);
    list->setTitleStr(title);
    QWidget* nav = GalleryRegistry::inNavigation(window, list);
    deliverFirstPage(QuestionListViewController::pageUrl(QString(), title, 1), QuestionListViewController::kListType,
        { question(QStringLiteral("如何修改登录密码？")), question(QStringLiteral("忘记密码怎么办？")),
            question(QStringLiteral("如何修改头像？")), question(QStringLiteral("如何更换绑定手机？")),
            question(QStringLiteral("为什么收不到新订单的推送通知？")),
            question(QStringLiteral("抢单成功后多久需要联系报案人？超时未联系会怎样处理？")) },
        2);
    return nav;
});

// The viewer is filled from a helpModel whose content is HTML paragraphs.
const GalleryRegistry::Add questionViewer(QStringLiteral("TextViewController question"), [](QWidget* window) {
    auto* viewer = new TextViewController;
    viewer->setText(QStringLiteral("我是买家"));
    viewer->setTitleStr(QStringLiteral("常见问题"));
    QWidget* nav = GalleryRegistry::inNavigation(window, viewer);
    helpModel q;
    q.noticeTitle = QStringLiteral("如何提现？");
    q.crtTime = QStringLiteral("2015-05-10 14:00:00");
    q.content = QStringLiteral("<p>在“我的账户”中点击“提现”，输入金额和支付密码即可。</p>"
                               "<p>工作日提交的提现一般在两个工作日内到账；节假日顺延。</p>"
                               "<p>提现前请先绑定本人名下的银行卡。</p>");
    viewer->setHelpModel(q);
    return nav;
});

// The same viewer, fed a LeaningModel of style "2" with the shared article as fileDesc, matching
// the third row of studyFiles.
const GalleryRegistry::Add articleViewer(QStringLiteral("TextViewController study file"), [](QWidget* window) {
    auto* viewer = new TextViewController;
    viewer->setTitleStr(QStringLiteral("学习资料"));
    QWidget* nav = GalleryRegistry::inNavigation(window, viewer);
    LeaningModel f;
    f.fileName = QStringLiteral("车辆定损基本流程");
    f.fileStyle = QStringLiteral("2");
    f.fileDesc = kArticle;
    viewer->setLearnModel(f);
    return nav;
});

// A per-process folder, separate from the download page root.
QString previewFolder()
{
    return QDir::tempPath() + QStringLiteral("/zt-gallery-preview-%1").arg(QCoreApplication::applicationPid());
}

// The preview as the centre opens it, drawn inside the window.
QWidget* preview(QWidget* window, const QString& name, const std::function<void(const QString& path)>& write)
{
    // The folder is emptied and recreated so each page starts clean. The caller's function writes
    // the file before DocumentPreview opens the path.
    QDir(previewFolder()).removeRecursively();
    QDir().mkpath(previewFolder());
    const QString path = previewFolder() + QLatin1Char('/') + name;
    write(path);
    auto* dialog = new DocumentPreview(path, window);
    // Qt::Widget turns the dialog into a plain child widget, and it is sized to fill the window.
    dialog->setWindowFlags(Qt::Widget);
    dialog->setGeometry(window->rect());
    QObject::connect(window, &QObject::destroyed, [] { QDir(previewFolder()).removeRecursively(); });
    return dialog;
}

// The PDF view draws its pages on a worker thread: wait (in real time, once
// the window has shown and asked for them) until a page has come back.
void waitForPdfPages(QWidget* preview)
{
    // Does nothing when the preview has no QPdfPageRenderer child.
    auto* renderer = preview->findChild<QPdfPageRenderer*>();
    if (!renderer)
        return;
    // The flag is shared, so the connection and the timer lambda see the same value after this
    // function returns.
    auto rendered = std::make_shared<bool>(false);
    QObject::connect(renderer, &QPdfPageRenderer::pageRendered, preview, [rendered] { *rendered = true; });
    // After 100 ms, spins the event loop in slices of up to 50 ms until a page has rendered or
    // 5000 ms have passed. The blocking happens inside the timer callback, not in this function.
    Scheduler::instance().singleShot(100, preview, [rendered] {
        QElapsedTimer waited;
        waited.start();
        while (!*rendered && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    });
}

// A4 at 72 dpi is a 595 by 842 point page, so the rule from x 60 to 535 leaves 60 points on each
// side. The body lines fall at y 135, 161, 187 and 213.
const GalleryRegistry::Add pdfPreview(QStringLiteral("DocumentPreview pdf"), [](QWidget* window) {
    QWidget* shown = preview(window, QStringLiteral("机动车辆保险条款解读.pdf"), [](const QString& path) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPixelSize(20);
        painter.setFont(font);
        painter.drawText(QPointF(60, 80), QStringLiteral("机动车辆保险条款解读"));
        painter.setPen(QPen(QColor::fromRgbF(0.31, 0.56, 0.76), 2));
        painter.drawLine(60, 95, 535, 95);
        painter.setPen(Qt::black);
        font.setPixelSize(13);
        painter.setFont(font);
        const QStringList lines { QStringLiteral("第一章  总则"),
            QStringLiteral("一、机动车辆保险分为基本险和附加险。"),
            QStringLiteral("二、基本险包括车辆损失险和第三者责任险。"), QStringLiteral("三、附加险不能单独投保。") };
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPointF(60, 135 + 26 * i), lines.at(i));
    });
    waitForPdfPages(shown);
    return shown;
});

const GalleryRegistry::Add picturePreview(QStringLiteral("DocumentPreview picture"), [](QWidget* window) {
    return preview(window, QStringLiteral("理赔流程示意图.png"), [](const QString& path) {
        // Wider than the screen: shown whole, scaled down.
        QImage image(960, 480, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(QColor::fromRgbF(0.31, 0.56, 0.76), 6));
        for (int i = 0; i < 5; ++i) {
            const QRect box(40 + i * 185, 180, 120, 120);
            painter.fillRect(box, QColor(0xe8, 0xf1, 0xf8));
            painter.drawRect(box);
            if (i < 4)
                painter.drawLine(box.right() + 8, box.center().y(), box.right() + 57, box.center().y());
        }
        // The painter is ended before saving, so the image is no longer a paint device when it is
        // written.
        painter.end();
        image.save(path, "PNG");
    });
});

const GalleryRegistry::Add textPreview(QStringLiteral("DocumentPreview text"), [](QWidget* window) {
    return preview(window, QStringLiteral("现场查勘清单.txt"), [](const QString& path) {
        QFile file(path);
        // The list is written as UTF-8 bytes.
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("现场查勘清单\n\n1. 核对保单信息与报案号\n2. 拍摄车辆前后左右四个角度\n"
                                      "3. 拍摄碰撞部位近景与车架号\n4. 询问驾驶人事故经过并记录\n")
                           .toUtf8());
    });
});

// Two entries on the same builder; the second switches to the finished list after the delayed
// pass.
const GalleryRegistry::Add unfinishedPage(
    QStringLiteral("DownloadViewController"), [](QWidget* window) { return downloadList(window, false); });
const GalleryRegistry::Add finishedPage(
    QStringLiteral("DownloadViewController-finished"), [](QWidget* window) { return downloadList(window, true); });
} // namespace
