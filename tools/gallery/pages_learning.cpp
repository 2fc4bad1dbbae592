// Pages of the download list: unfinished downloads in every state, and the
// finished list. The pages keep their files in a private folder and never
// start a transfer.
#include "frame/MyNavigationViewController.h"
#include "learning/downloads/DownloadViewController.h"
#include "learning/downloads/FilesDownManage.h"
#include "learning/downloads/PropertyList.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "platform/Storage.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>

namespace
{
const QString kBase = QStringLiteral("DownLoad");

struct Sample {
    const char* name;
    const char* time;
    const char* size; // empty: not known yet
    qint64 received;
    FileModel::State state;
};

const Sample kUnfinished[] = {
    { "公估师查勘定损实务手册.pdf", "06-19 09:12:03", "5767168", 3145728, FileModel::State::Downloading },
    { "车险理赔流程培训.ppt", "06-19 09:13:40", "2202009", 0, FileModel::State::Waiting },
    { "水淹车定损要点.doc", "06-18 17:01:22", "1048576", 262144, FileModel::State::Paused },
    { "2015年度考试大纲.xls", "06-18 16:45:10", "", 0, FileModel::State::Failed },
};

QString pageRoot()
{
    return QDir::tempPath() + QStringLiteral("/zt-gallery-downloads-%1").arg(QCoreApplication::applicationPid());
}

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
    const QString folder = Storage::documentsDirectory() + QLatin1Char('/') + kBase;
    for (const Sample& s : kUnfinished) {
        const QString name = QString::fromUtf8(s.name);
        PropertyList::OrderedDict dict { { QStringLiteral("filename"), name },
            { QStringLiteral("fileurl"), QStringLiteral("http://127.0.0.1:9/servlet/DownFileServet") },
            { QStringLiteral("time"), QString::fromLatin1(s.time) }, { QStringLiteral("basepath"), kBase },
            { QStringLiteral("tarpath"), QStringLiteral("doc") } };
        if (*s.size)
            dict.append({ QStringLiteral("filesize"), QString::fromLatin1(s.size) });
        writeFile(folder + QStringLiteral("/Temp/") + name + QStringLiteral(".plist"), PropertyList::dictToXml(dict));
        writeFile(folder + QStringLiteral("/Temp/") + name, QByteArray(int(s.received), 'x'));
    }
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

QWidget* downloadList(QWidget* window, bool finished)
{
    // A private storage root for as long as the page lives.
    QDir(pageRoot()).removeRecursively();
    Storage::setRoot(pageRoot());
    leaveDownloads();
    auto* manager = new FilesDownManage(kBase, {}, window);
    for (const Sample& s : kUnfinished) {
        if (s.state == FileModel::State::Failed)
            manager->fileNamed(QString::fromUtf8(s.name))->setState(FileModel::State::Failed);
    }

    auto* screen = new DownloadViewController(manager);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new NavigationController(new ViewController, window);
    nav->navigationBar()->setStyleSheet(MyNavigationViewController::barStyleSheet());
    nav->pushViewController(screen, false);
    layout->addWidget(nav);
    QObject::connect(window, &QObject::destroyed, [] {
        Storage::setRoot({});
        QDir(pageRoot()).removeRecursively();
    });

    // Once the list has appeared (its pass starts nothing, as every download
    // reads back paused), show the states of a running manager.
    Scheduler::instance().singleShot(500, screen, [manager, screen, finished] {
        for (const Sample& s : kUnfinished) {
            const FileModelPtr file = manager->fileNamed(QString::fromUtf8(s.name));
            file->setState(s.state);
            file->fileReceivedSize = QString::number(s.received);
        }
        screen->ReloadDownLoadingTable();
        if (finished)
            screen->showFinished();
    });
    return nav;
}

const GalleryRegistry::Add unfinishedPage(
    QStringLiteral("DownloadViewController"), [](QWidget* window) { return downloadList(window, false); });
const GalleryRegistry::Add finishedPage(
    QStringLiteral("DownloadViewController-finished"), [](QWidget* window) { return downloadList(window, true); });
} // namespace
