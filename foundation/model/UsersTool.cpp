/*
 * Keeps the signed-in user in one process-wide instance. addUser writes memory, archive and
 * credential items together; getUser rebuilds a record from archive and credentials on each call;
 * deleteUser clears both stored copies but not memory. refreshUser and signedInUser choose between
 * stored and in-memory records by whether the stored one has a non-empty user id.
 */
#include "foundation/model/UsersTool.h"

#include "platform/CredentialStore.h"
#include "platform/KeyedArchive.h"
#include "platform/Storage.h"

const QString UsersTool::kLoginPwdItem = QStringLiteral("loginPwd");
const QString UsersTool::kPayPwdItem = QStringLiteral("payPwd");

UsersTool& UsersTool::sharedUsersTool()
{
    // A function-local static: created on first call and reused afterwards; the private
    // constructor and deleted copy keep it the only instance.
    static UsersTool tool;
    return tool;
}

QString UsersTool::archivePath()
{
    return Storage::temporaryDirectory() + QStringLiteral("/currentUserModel.data");
}

void UsersTool::loadSecrets()
{
    CredentialStore::instance().preload({ kLoginPwdItem, kPayPwdItem });
}

void UsersTool::addUser(const ZTUser& user)
{
    m_current = user;
    // false keeps both digests out of the archive file; they are written to the credential store
    // in the next lines instead.
    user.toArchive(false).writeTo(archivePath());
    auto& credentials = CredentialStore::instance();
    credentials.write(kLoginPwdItem, user.loginPwd.optional());
    credentials.write(kPayPwdItem, user.payPwd.optional());
}

std::optional<ZTUser> UsersTool::getUser() const
{
    const auto archive = KeyedArchive::readFrom(archivePath());
    if (!archive)
        return std::nullopt;
    ZTUser user = ZTUser::fromArchive(*archive);
    auto& credentials = CredentialStore::instance();
    // The archive carries no digests, so each record gets them from the credential store here.
    user.loginPwd = credentials.read(kLoginPwdItem);
    user.payPwd = credentials.read(kPayPwdItem);
    return user;
}

void UsersTool::deleteUser()
{
    Storage::removeFile(archivePath());
    auto& credentials = CredentialStore::instance();
    credentials.write(kLoginPwdItem, std::nullopt);
    credentials.write(kPayPwdItem, std::nullopt);
}

void UsersTool::refreshUser(const ZTUser& user)
{
    const auto stored = getUser();
    // A stored record with an empty user id counts as none, so only a user already remembered on
    // disk is rewritten.
    if (stored && !stored->userId.isEmpty())
        addUser(user);
    else
        m_current = user;
}

std::optional<ZTUser> UsersTool::signedInUser()
{
    auto& tool = sharedUsersTool();
    auto stored = tool.getUser();
    if (stored && !stored->userId.isEmpty())
        return stored;
    // Can be none when no record was ever set in memory.
    return tool.currentUserModel();
}
