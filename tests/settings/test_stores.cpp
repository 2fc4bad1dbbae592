/*
 * Checks the file-backed version and sound stores on their own. A version record keeps only
 * versionCode through the file, and what a read returns is independent of the store. Empty,
 * textual or non-archive bytes in either archive file read back as no record.
 */
#include "platform/Storage.h"
#include "settings/MusicTool.h"
#include "settings/VersionTool.h"
#include "tests/support/TestSupport.h"

#include <QFile>

using StoreTest = AppTest;

TEST_F(StoreTest, VersionRecordRoundTripsThroughTheFileOnly)
{
    auto& tool = VersionTool::sharedVersionTool();
    // With no archive yet, the version store reports no record.
    EXPECT_FALSE(tool.getUser().has_value());

    versionCodeModel version;
    version.versionCode = "1.6";
    version.code = "success";
    version.message = "kept only in memory";
    tool.addVersion(version);
    // Dropping the in-memory model forces the next read to come from the archive file.
    tool.setCurrentVersionModel(std::nullopt); // the read must come from the file

    auto first = tool.getUser();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->versionCode, "1.6");
    // Only versionCode is persisted; the id, code and message read back as absent.
    EXPECT_TRUE(first->versionId.isAbsent());
    EXPECT_TRUE(first->code.isAbsent());
    EXPECT_TRUE(first->message.isAbsent());
    // Editing the returned record must not change what the store reads next.
    first->versionCode = "9.9";
    EXPECT_EQ(tool.getUser()->versionCode, "1.6");
}

TEST_F(StoreTest, SoundRecordRoundTripsAndBadFilesReadAsNone)
{
    auto& tool = MusicTool::sharedMusicTool();
    EXPECT_FALSE(tool.getMusic().has_value());
    tool.addMusic({ QStringLiteral("轻快1.wav"), QStringLiteral("5") });
    const auto music = tool.getMusic();
    ASSERT_TRUE(music.has_value());
    EXPECT_EQ(music->musicName, QStringLiteral("轻快1.wav"));
    EXPECT_EQ(music->index, "5");

    // Empty bytes, plain text and three 0xFF bytes are each written to both archives and must read
    // back as no record.
    for (const QByteArray& garbage : { QByteArray(), QByteArray("not an archive"), QByteArray(3, '\xff') }) {
        ASSERT_TRUE(Storage::writeFileAtomically(MusicTool::archivePath(), garbage));
        EXPECT_FALSE(tool.getMusic().has_value());
        ASSERT_TRUE(Storage::writeFileAtomically(VersionTool::archivePath(), garbage));
        EXPECT_FALSE(VersionTool::sharedVersionTool().getUser().has_value());
    }
}
