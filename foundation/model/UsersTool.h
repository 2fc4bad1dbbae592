#pragma once

#include "foundation/model/ZTUser.h"

#include <optional>

// Keeps the signed-in user: one record in memory and one in the archive file
// "currentUserModel.data" in the private temporary directory. The archive
// holds no password digest; the two digests live in the credential store.
class UsersTool
{
public:
    static UsersTool& sharedUsersTool();

    // Makes `user` the in-memory record, then writes the archive and the two
    // credential items (an absent digest removes its item).
    void addUser(const ZTUser& user);
    // Reads the archive and the credential items anew; none when the file is
    // missing or unreadable. Every call returns an independent record.
    std::optional<ZTUser> getUser() const;
    const std::optional<ZTUser>& currentUserModel() const { return m_current; }
    void setCurrentUserModel(const std::optional<ZTUser>& user) { m_current = user; }
    // Removes the archive and the credential items; the memory copy stays.
    void deleteUser();

    // Refreshes the signed-in user after sign-in: the archive is rewritten only
    // when it already holds a user id, so a user who chose not to be
    // remembered is never written; the memory copy is always updated.
    void refreshUser(const ZTUser& user);

    // The signed-in user lookup: the stored record, or the memory copy when
    // the stored one is none or has no user id.
    static std::optional<ZTUser> signedInUser();

    // Starts reading the two digests from the credential store, off the
    // start-up path; whoever needs them waits with CredentialStore::whenReady.
    static void loadSecrets();

    static QString archivePath();
    static const QString kLoginPwdItem;
    static const QString kPayPwdItem;

private:
    UsersTool() = default;
    UsersTool(const UsersTool&) = delete;
    UsersTool& operator=(const UsersTool&) = delete;
    std::optional<ZTUser> m_current;
};
