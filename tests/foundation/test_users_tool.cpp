/*
 * Checks how the shared UsersTool keeps a ZTUser. addUser writes a keyed archive under the Storage
 * root, while the login and pay digests go to the CredentialStore, and getUser joins the two back
 * into a separate copy. deleteUser drops the stored record but keeps a memory copy that
 * signedInUser still returns. refreshUser always updates the current model but rewrites the
 * archive only for a stored record with a user id. Reads of digests first wait for pending
 * credential writes and then drop the store's cache.
 */
#include "foundation/model/UsersTool.h"
#include "platform/CredentialStore.h"
#include "platform/KeyedArchive.h"
#include "platform/Storage.h"
#include "tests/support/TestSupport.h"

#include <QDirIterator>
#include <QFile>

namespace
{
// Sets every field listed by fieldSpecs, through its member pointer, to a distinct text built from
// the field's name and a running count from 1, so a mix-up between two fields shows as a mismatch;
// the password fields then get 32-hex-digit values.
ZTUser fullUser()
{
    ZTUser u;
    int i = 0;
    for (const auto& spec : ZTUser::fieldSpecs())
        u.*(spec.member) = QStringLiteral("%1-值-%2").arg(QString::fromLatin1(spec.name)).arg(++i);
    u.loginPwd = QStringLiteral("0123456789abcdef0123456789abcdef");
    u.payPwd = QStringLiteral("fedcba9876543210fedcba9876543210");
    return u;
}

// Scans regular and hidden files under root, subdirectories included, and matches the text as
// UTF-8 or as raw UTF-16 code units in machine byte order; files that fail to open are skipped.
bool anyFileContains(const QString& root, const QString& text)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            if (bytes.contains(text.toUtf8())
                || bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)))
                return true;
        }
    }
    return false;
}

class UsersToolTest : public AppTest
{
protected:
    // One shared instance, so the test's calls and UsersTool's static lookups act on the same
    // state.
    UsersTool& tool = UsersTool::sharedUsersTool();
};
} // namespace

TEST_F(UsersToolTest, RoundTripsAllFieldsWhileNoFileHoldsADigest)
{
    const ZTUser user = fullUser();
    tool.addUser(user);
    // Read the digests back from the secret service, not from this process's copy.
    ASSERT_TRUE(CredentialStore::instance().waitForPendingWrites());
    EXPECT_TRUE(CredentialStore::instance().isPersistent());
    CredentialStore::instance().dropCache();

    const auto read = tool.getUser();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, user);
    EXPECT_EQ(ZTUser::archiveKeys().size(), 21);
    EXPECT_TRUE(QFile::exists(Storage::temporaryDirectory() + QStringLiteral("/currentUserModel.data")));
    // The whole storage tree is searched, so neither digest may appear in any file in either
    // encoding.
    EXPECT_FALSE(anyFileContains(Storage::root(), user.loginPwd.text()));
    EXPECT_FALSE(anyFileContains(Storage::root(), user.payPwd.text()));
    const auto archive = KeyedArchive::readFrom(UsersTool::archivePath());
    ASSERT_TRUE(archive.has_value());
    EXPECT_FALSE(archive->contains(QStringLiteral("loginPwd")));
    EXPECT_FALSE(archive->contains(QStringLiteral("payPwd")));
}

TEST_F(UsersToolTest, RecordsAreIndependentAndAbsentStaysApartFromEmpty)
{
    ZTUser user;
    user.userId = "2000001";
    user.qq = QString(""); // empty, not absent
    tool.addUser(user);
    auto a = tool.getUser();
    auto b = tool.getUser();
    ASSERT_TRUE(a && b);
    // Changing one result must touch neither the other nor the stored record, so getUser hands out
    // copies.
    a->userId = "changed";
    EXPECT_EQ(b->userId, "2000001");
    EXPECT_EQ(tool.getUser()->userId, "2000001");
    EXPECT_TRUE(b->qq.hasValue());
    EXPECT_TRUE(b->qq.isEmpty());
    EXPECT_TRUE(b->email.isAbsent());
    EXPECT_TRUE(b->loginPwd.isAbsent());
}

TEST_F(UsersToolTest, DeleteKeepsTheMemoryCopyAndSignOutRecordHoldsNoDigest)
{
    tool.addUser(fullUser());
    // After deleteUser, getUser finds no record, but signedInUser still returns the copy kept in
    // memory.
    tool.deleteUser();
    EXPECT_FALSE(tool.getUser().has_value());
    ASSERT_TRUE(UsersTool::signedInUser().has_value());
    EXPECT_EQ(UsersTool::signedInUser()->userId, fullUser().userId);

    ZTUser signedOut;
    signedOut.loginName = "13800138000";
    tool.addUser(signedOut);
    ASSERT_TRUE(CredentialStore::instance().waitForPendingWrites());
    CredentialStore::instance().dropCache();
    const auto read = tool.getUser();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->loginName, "13800138000");
    EXPECT_TRUE(read->loginPwd.isAbsent());
    EXPECT_TRUE(read->payPwd.isAbsent());
    // The lookup falls back to memory when the stored record has no user id.
    EXPECT_EQ(UsersTool::signedInUser()->loginName, "13800138000");
}

TEST_F(UsersToolTest, RefreshWritesTheArchiveOnlyForARememberedUser)
{
    ZTUser user = fullUser();
    user.idBusy = "0";

    // Not remembered: memory only, nothing written.
    tool.setCurrentUserModel(user);
    user.idBusy = "1";
    tool.refreshUser(user);
    EXPECT_FALSE(tool.getUser().has_value());
    EXPECT_EQ(tool.currentUserModel()->idBusy, "1");

    // A login-name-only archive is not a remembered user either.
    ZTUser signedOut;
    signedOut.loginName = "13800138000";
    tool.addUser(signedOut);
    tool.setCurrentUserModel(user);
    tool.refreshUser(user);
    EXPECT_TRUE(tool.getUser()->userId.isAbsent());

    // Remembered: the archive follows.
    tool.addUser(user);
    user.idBusy = "0";
    tool.refreshUser(user);
    EXPECT_EQ(tool.getUser()->idBusy, "0");
    EXPECT_EQ(tool.currentUserModel()->idBusy, "0");
}

TEST_F(UsersToolTest, CorruptArchiveReadsAsNone)
{
    // Unreadable archive bytes make getUser return no user rather than a partly filled one.
    ASSERT_TRUE(Storage::writeFileAtomically(UsersTool::archivePath(), "garbage"));
    EXPECT_FALSE(tool.getUser().has_value());
}
