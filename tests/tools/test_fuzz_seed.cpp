// The fuzzer's starting corpus: every fixture behind the byte of each request
// type its operation is queued with, so the run starts from every parser.
#include "tools/fuzz/FuzzInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FuzzSeedTest, EveryFixtureStartsWithTheByteOfItsRequestTypes)
{
    QTemporaryDir corpus;
    QProcess seed;
    // Runs the seeding tool on the fixtures folder and an empty temporary corpus; the tool's path
    // is resolved from this test binary's own folder.
    seed.start(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../tools/fuzz/fuzz_seed")),
        { QStringLiteral(ZT_FIXTURES_DIR), corpus.path() });
    ASSERT_TRUE(seed.waitForFinished(30000));
    ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();

    const QDir fixtures(QStringLiteral(ZT_FIXTURES_DIR));
    QMap<QString, QSet<int>> typesByFixture; // what each fixture's seeds pick
    for (const QString& name : QDir(corpus.path()).entryList(QDir::Files)) {
        QFile file(QDir(corpus.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        ASSERT_FALSE(input.isEmpty()) << name.toStdString();
        // A seed's name is a prefix, a dash, then the fixture's name; section(…, 1) keeps
        // everything after the first dash, so a fixture name that contains dashes, like
        // "type-13.json", survives intact.
        const QString fixture = name.section(QLatin1Char('-'), 1);
        QFile original(fixtures.filePath(fixture));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << name.toStdString();
        // Only the first byte is added; the rest must match the fixture byte for byte.
        EXPECT_EQ(input.mid(1), original.readAll()) << name.toStdString();
        typesByFixture[fixture] << FuzzInput::typeOf(uint8_t(input[0]));
    }
    // value() yields an empty set for a fixture that got no seed, so this check fails for any JSON
    // fixture left out of the corpus.
    for (const QString& fixture : fixtures.entryList({ QStringLiteral("*.json") }, QDir::Files))
        EXPECT_FALSE(typesByFixture.value(fixture).isEmpty()) << fixture.toStdString();

    // A fixture may be seeded under several request types, as login.json is here.
    const QMap<QString, QSet<int>> expected {
        { QStringLiteral("login.json"), { 1, 21 } },
        { QStringLiteral("queryOrder.json"), { 110 } },
        { QStringLiteral("queryPaperInfo.json"), { 40 } },
        { QStringLiteral("queryMymessage.json"), { 140 } },
        { QStringLiteral("setSound.json"), { 11 } },
        { QStringLiteral("type-13.json"), { 13 } },
        { QStringLiteral("type-600.json"), { 600 } },
    };
    // Only the fixtures listed here are checked for their exact set of types; any other fixture
    // needs just one.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(typesByFixture.value(it.key()), it.value()) << it.key().toStdString();
}
