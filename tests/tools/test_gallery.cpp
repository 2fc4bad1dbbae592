#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
QString galleryProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../tools/gallery/gallery"));
}

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
} // namespace

TEST(Gallery, WritesAPictureOfEveryPopupAndPicker)
{
    ASSERT_TRUE(QFile::exists(galleryProgram())) << galleryProgram().toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess gallery;
    gallery.setProcessEnvironment(offscreen());
    gallery.start(galleryProgram(), { out.path() });
    ASSERT_TRUE(gallery.waitForFinished(60000));
    EXPECT_EQ(gallery.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();

    for (const char* page : { "TLAlertView", "TLxiugaiOld", "TLxiuGaiNew", "TLShenSuView", "TLTianXianView",
             "myTextFiledView", "XLPickerView", "XLDatePickerView" }) {
        SCOPED_TRACE(page);
        const QImage image(out.filePath(QLatin1String(page) + QStringLiteral(".png")));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(320, 568));
        EXPECT_NE(image.pixel(160, 20), image.pixel(160, 400)) << "a blank picture";
    }

    // An unknown page is an error, not an empty success.
    QProcess unknown;
    unknown.setProcessEnvironment(offscreen());
    unknown.start(galleryProgram(), { out.path(), QStringLiteral("NoSuchPage") });
    ASSERT_TRUE(unknown.waitForFinished(60000));
    EXPECT_NE(unknown.exitCode(), 0);
}

TEST(Gallery, EveryTextOfEveryPageFitsOrEndsInAnEllipsis)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess gallery;
    gallery.setProcessEnvironment(offscreen());
    gallery.start(galleryProgram(), { QStringLiteral("--check"), out.path() });
    ASSERT_TRUE(gallery.waitForFinished(60000));
    const QString errors = QString::fromUtf8(gallery.readAllStandardError());
    QStringList cut;
    for (const QString& line : errors.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("cut text")))
            cut << line;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gallery.exitCode(), 0) << errors.toStdString();
}
