// Every include of an area's code names a header of that area or of one it
// builds on (cmake/areas.txt), path-qualified from the project root.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace
{
// One include that breaks the layering: where is the file's path below the root with its 1-based
// line, and text is the line as read, trimmed.
struct Violation {
    QString where; // "orders/Foo.cpp:12"
    QString text;
};

// area -> the areas it may include, itself and everything below it.
QHash<QString, QSet<QString>> allowedAreas(const QString& root)
{
    // Without a readable areas.txt the map is empty, so checkLayering has no area to walk and
    // reports nothing.
    QFile file(root + QStringLiteral("/cmake/areas.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QStringList> direct;
    QStringList order;
    // A usable line is a lowercase name, a colon, then the names it builds on, separated by
    // spaces; blank lines and any other line are skipped.
    static const QRegularExpression line(QStringLiteral("^([a-z_]+):(.*)$"));
    while (!file.atEnd()) {
        const auto m = line.match(QString::fromUtf8(file.readLine()).trimmed());
        if (!m.hasMatch())
            continue;
        order << m.captured(1);
        direct[m.captured(1)] = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    QHash<QString, QSet<QString>> allowed;
    // Example: with "foundation:", then "platform: foundation", then "orders: platform",
    // foundation gets {foundation}, platform gets {platform, foundation} and orders gets {orders,
    // platform, foundation}. A dependency listed after the area that uses it is still empty here,
    // because value() gives an empty set for it.
    for (const QString& area : order) { // lowest first, so every dependency is complete
        QSet<QString> set { area };
        for (const QString& dep : direct[area])
            set |= allowed.value(dep);
        allowed[area] = set;
    }
    return allowed;
}

QList<Violation> checkLayering(const QString& root)
{
    const auto allowed = allowedAreas(root);
    // Only quoted includes match, with any spaces around the hash, so angle-bracket includes such
    // as <QWidget> are never checked.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QList<Violation> found;
    // Only directories named in areas.txt are scanned. Hash order is arbitrary, so the order of
    // the found list is not fixed.
    for (auto it = allowed.cbegin(); it != allowed.cend(); ++it) {
        const QString area = it.key();
        QDirIterator files(root + QLatin1Char('/') + area, { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            // Drops the root and its slash: root /r and path /r/orders/Bad.cpp give
            // orders/Bad.cpp.
            const QString relative = path.mid(root.size() + 1);
            int number = 0;
            while (!file.atEnd()) {
                const QString text = QString::fromUtf8(file.readLine()).trimmed();
                // Every line read is counted, blank ones too, so number is the 1-based line in the
                // file.
                ++number;
                const auto m = include.match(text);
                if (!m.hasMatch())
                    continue;
                const QString target = m.captured(1);
                // The first path part: frame for frame/MyViewController.h, and the whole name for
                // a bare TableView.h.
                const QString targetArea = target.section(QLatin1Char('/'), 0, 0);
                const bool generated = target == QStringLiteral("AppSettingsDefaults.h");
                const bool qualified = target.contains(QLatin1Char('/')) && allowed.contains(targetArea);
                // An include passes when it is the exempt AppSettingsDefaults.h, or when it has a
                // slash, its first part is a known area and that area is in the including area's
                // set.
                if (generated || (qualified && it.value().contains(targetArea)))
                    continue;
                found.append({ relative + QLatin1Char(':') + QString::number(number), text });
            }
        }
    }
    return found;
}

QString describe(const QList<Violation>& violations)
{
    QString text;
    for (const Violation& v : violations)
        text += v.where + QStringLiteral(": ") + v.text + QLatin1Char('\n');
    return text;
}

// Creates the parent folders first. A failed open stops only this helper, because ASSERT_TRUE
// returns from it.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

// Scans the real tree at ZT_SOURCE_DIR and prints every violation when any is found.
TEST(Layering, TheTreeKeepsItsLayers)
{
    const auto violations = checkLayering(QStringLiteral(ZT_SOURCE_DIR));
    EXPECT_TRUE(violations.isEmpty()) << describe(violations).toStdString();
}

TEST(Layering, AnUpwardOrSidewaysOrBareIncludeIsNamedWithItsLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Copies the project's own areas.txt, so the temporary tree has the same layers.
    writeFile(dir.filePath(QStringLiteral("cmake/areas.txt")), [] {
        QFile f(QStringLiteral(ZT_SOURCE_DIR "/cmake/areas.txt"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    writeFile(dir.filePath(QStringLiteral("orders/Good.cpp")),
        "#include \"orders/Good.h\"\n#include \"frame/MyViewController.h\"\n#include \"platform/TableView.h\"\n"
        "#include <QWidget>\n");
    writeFile(dir.filePath(QStringLiteral("orders/Bad.cpp")),
        "#include \"orders/Bad.h\"\n\n#include \"app/MainViewController.h\"\n#include \"money/MoneyForm.h\"\n"
        "#include \"TableView.h\"\n");
    writeFile(dir.filePath(QStringLiteral("platform/Low.h")), "#pragma once\n#include \"foundation/net/Request.h\"\n");

    const auto violations = checkLayering(dir.path());
    QStringList where;
    for (const Violation& v : violations)
        where << v.where;
    where.sort();
    // Sorted first because the scan order follows the hash. Bad.cpp's own header passes, while its
    // app, money and bare includes are named with line numbers that count its blank second line.
    EXPECT_EQ(where,
        (QStringList { QStringLiteral("orders/Bad.cpp:3"), QStringLiteral("orders/Bad.cpp:4"),
            QStringLiteral("orders/Bad.cpp:5"), QStringLiteral("platform/Low.h:2") }))
        << describe(violations).toStdString();
}
