// Every bundle image that a screen names is there as a drawing of our own.
#include "foundation/util/StretchableImage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace
{
// Every source file of the app's areas: its path below the source root and its text.
QList<std::pair<QString, QString>> appSources()
{
    QList<std::pair<QString, QString>> sources;
    const QDir root(QStringLiteral(ZT_SOURCE_DIR));
    for (const char* area : { "platform", "foundation", "frame", "orders", "money", "messages", "settings", "profile",
             "learning", "app" }) {
        QDirIterator files(root.filePath(QLatin1String(area)), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                sources.append({ root.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()) });
        }
    }
    return sources;
}

// The image names written in the app's sources, as "<name>.png" or ".jpg".
QSet<QString> imageNamesInSources()
{
    static const QRegularExpression literal(QStringLiteral("\"([^\"/ %<@]+\\.(png|jpg))\""));
    QSet<QString> names;
    for (const auto& [path, text] : appSources()) {
        auto matches = literal.globalMatch(text);
        while (matches.hasNext())
            names.insert(matches.next().captured(1));
    }
    return names;
}
} // namespace

// A screen that opens ":/images/x.png" itself (a file, a style sheet's url)
// misses the drawings the bundle holds under that name, and shows nothing or
// a stand-in; only the name lookup knows the folder.
TEST(ArtworkTest, OnlyTheNameLookupReadsTheBundleFolder)
{
    static const QRegularExpression folder(QStringLiteral("[\"(]:/images|\"images/"));
    QStringList readers;
    for (const auto& [path, text] : appSources()) {
        if (path == QStringLiteral("platform/BundleImage.cpp"))
            continue;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (!line.startsWith(QLatin1String("//")) && line.contains(folder))
                readers << QStringLiteral("%1:%2").arg(path).arg(i + 1);
        }
    }
    EXPECT_TRUE(readers.isEmpty()) << readers.join(QLatin1Char('\n')).toStdString();
}

TEST(ArtworkTest, EveryNamedImageLoadsAndShowsSomething)
{
    QSet<QString> names = imageNamesInSources();
    EXPECT_GT(names.size(), 30);
    // The credit badges are named by number, and the tall background by suffix.
    for (int n = 1; n <= 20; ++n)
        names.insert(QStringLiteral("xy%1").arg(n));
    names.insert(QStringLiteral("bg-568h@2x.png"));
    for (const QString& name : std::as_const(names)) {
        const QImage image = imageWithName(name).toImage();
        ASSERT_FALSE(image.isNull()) << "no image for " << name.toStdString();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(painted, image.width() * image.height() / 20) << name.toStdString();
    }
}

TEST(ArtworkTest, DrawingsHaveTheSizesTheScreensGiveThem)
{
    struct Case {
        const char* name;
        QSize size;
    };
    const Case cases[] = { { "logo.png", { 40, 25 } }, { "z_search.png", { 24, 24 } },
        { "logo_back_light.png", { 15, 15 } }, { "xy1", { 15, 13 } }, { "xy5", { 75, 13 } }, { "xy6", { 15, 13 } },
        { "xy20", { 75, 13 } }, { "pot100.png", { 60, 30 } }, { "顶部按钮背景.png", { 45, 27 } },
        { "logo", { 40, 25 } }, { "logo@2x.png", { 40, 25 } } };
    for (const Case& c : cases) {
        const QPixmap pixmap = imageWithName(QString::fromUtf8(c.name));
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), c.size) << c.name;
    }
    EXPECT_TRUE(imageWithName(QStringLiteral("no-such-picture.png")).isNull());
    EXPECT_TRUE(imageWithName(QStringLiteral("../images/logo.png")).isNull());
}
