/*
 * Builds the one process-wide settings object in three layers: the compiled-in defaults, then the
 * INI file named by ZT_SETTINGS_FILE, then single ZT_* environment variables, each later layer
 * replacing only the fields it names. The kEntries table ties each field to its INI key and its
 * environment name through a pointer to member, so loadFile and loadOverrides share one loop. A
 * new field needs a row in that table as well as a line in compiledDefaults, or it can never be
 * overridden.
 */
#include "platform/AppSettings.h"

#include "AppSettingsDefaults.h"

#include <QSettings>
#include <QtGlobal>

namespace
{
// One overridable field: its INI key, its environment variable and the member it writes.
struct Entry {
    const char* key; // INI key; the environment variable is ZT_ + upper case
    const char* env;
    // A pointer to member, so `this->*(e.field)` picks that QString on whichever AppSettings the
    // loop runs on.
    QString AppSettings::*field;
};

// Rows are applied in this order; every key and every variable name appears once, so the order
// changes no result.
const Entry kEntries[] = {
    { "serviceRoot", "ZT_SERVICE_ROOT", &AppSettings::serviceRoot },
    { "servletRoot", "ZT_SERVLET_ROOT", &AppSettings::servletRoot },
    { "userIdHeader", "ZT_USER_ID_HEADER", &AppSettings::userIdHeader },
    { "appKeyHeader", "ZT_APP_KEY_HEADER", &AppSettings::appKeyHeader },
    { "passwordSalt", "ZT_PASSWORD_SALT", &AppSettings::passwordSalt },
    { "des3Key", "ZT_DES3_KEY", &AppSettings::des3Key },
    { "des3Iv", "ZT_DES3_IV", &AppSettings::des3Iv },
    { "locationAccessKey", "ZT_LOCATION_ACCESS_KEY", &AppSettings::locationAccessKey },
    { "pushAppKey", "ZT_PUSH_APP_KEY", &AppSettings::pushAppKey },
    { "pushChannelApiKey", "ZT_PUSH_CHANNEL_API_KEY", &AppSettings::pushChannelApiKey },
    { "shareAppKey", "ZT_SHARE_APP_KEY", &AppSettings::shareAppKey },
    { "chatAppId", "ZT_CHAT_APP_ID", &AppSettings::chatAppId },
    { "chatAppSecret", "ZT_CHAT_APP_SECRET", &AppSettings::chatAppSecret },
    { "microblogAppKey", "ZT_MICROBLOG_APP_KEY", &AppSettings::microblogAppKey },
    { "microblogAppSecret", "ZT_MICROBLOG_APP_SECRET", &AppSettings::microblogAppSecret },
    { "secondMicroblogAppKey", "ZT_SECOND_MICROBLOG_APP_KEY", &AppSettings::secondMicroblogAppKey },
    { "secondMicroblogAppSecret", "ZT_SECOND_MICROBLOG_APP_SECRET", &AppSettings::secondMicroblogAppSecret },
    { "shareRedirectUrl", "ZT_SHARE_REDIRECT_URL", &AppSettings::shareRedirectUrl },
    { "sharePicture", "ZT_SHARE_PICTURE", &AppSettings::sharePicture },
    { "appStorePage", "ZT_APP_STORE_PAGE", &AppSettings::appStorePage },
    { "workSideStorePage", "ZT_WORK_SIDE_STORE_PAGE", &AppSettings::workSideStorePage },
    { "workSideScheme", "ZT_WORK_SIDE_SCHEME", &AppSettings::workSideScheme },
};
} // namespace

// Only the build's values, with no file or environment read; the ZT_DEFAULT_* macros come from
// AppSettingsDefaults.h and must expand to string literals for QStringLiteral to accept them.
AppSettings AppSettings::compiledDefaults()
{
    AppSettings s;
    s.serviceRoot = QStringLiteral(ZT_DEFAULT_SERVICE_ROOT);
    s.servletRoot = QStringLiteral(ZT_DEFAULT_SERVLET_ROOT);
    s.userIdHeader = QStringLiteral(ZT_DEFAULT_USER_ID_HEADER);
    s.appKeyHeader = QStringLiteral(ZT_DEFAULT_APP_KEY_HEADER);
    s.passwordSalt = QStringLiteral(ZT_DEFAULT_PASSWORD_SALT);
    s.des3Key = QStringLiteral(ZT_DEFAULT_DES3_KEY);
    s.des3Iv = QStringLiteral(ZT_DEFAULT_DES3_IV);
    s.locationAccessKey = QStringLiteral(ZT_DEFAULT_LOCATION_ACCESS_KEY);
    s.pushAppKey = QStringLiteral(ZT_DEFAULT_PUSH_APP_KEY);
    s.pushChannelApiKey = QStringLiteral(ZT_DEFAULT_PUSH_CHANNEL_API_KEY);
    s.shareAppKey = QStringLiteral(ZT_DEFAULT_SHARE_APP_KEY);
    s.chatAppId = QStringLiteral(ZT_DEFAULT_CHAT_APP_ID);
    s.chatAppSecret = QStringLiteral(ZT_DEFAULT_CHAT_APP_SECRET);
    s.microblogAppKey = QStringLiteral(ZT_DEFAULT_MICROBLOG_APP_KEY);
    s.microblogAppSecret = QStringLiteral(ZT_DEFAULT_MICROBLOG_APP_SECRET);
    s.secondMicroblogAppKey = QStringLiteral(ZT_DEFAULT_SECOND_MICROBLOG_APP_KEY);
    s.secondMicroblogAppSecret = QStringLiteral(ZT_DEFAULT_SECOND_MICROBLOG_APP_SECRET);
    s.shareRedirectUrl = QStringLiteral(ZT_DEFAULT_SHARE_REDIRECT_URL);
    s.sharePicture = QStringLiteral(ZT_DEFAULT_SHARE_PICTURE);
    s.appStorePage = QStringLiteral(ZT_DEFAULT_APP_STORE_PAGE);
    s.workSideStorePage = QStringLiteral(ZT_DEFAULT_WORK_SIDE_STORE_PAGE);
    s.workSideScheme = QStringLiteral(ZT_DEFAULT_WORK_SIDE_SCHEME);
    return s;
}

AppSettings& AppSettings::instance()
{
    // Built on the first call only, under the language's once-only rule for function-local
    // statics; a later change to the environment or the file is seen only if a caller runs
    // loadOverrides again.
    static AppSettings settings = [] {
        AppSettings s = compiledDefaults();
        s.loadOverrides();
        return s;
    }();
    return settings;
}

// A key absent from the file gives an invalid QVariant and leaves the field as it was, so a
// missing or unreadable file changes nothing; a key present with an empty value sets the field to
// an empty string.
void AppSettings::loadFile(const QString& iniPath)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    for (const Entry& e : kEntries) {
        const QVariant value = ini.value(QString::fromLatin1(e.key));
        if (value.isValid())
            this->*(e.field) = value.toString();
    }
}

// The environment is applied after the file, so ZT_SERVICE_ROOT beats a serviceRoot line in the
// file. A variable that is set but empty still counts and empties its field; an empty
// ZT_SETTINGS_FILE skips the file.
void AppSettings::loadOverrides()
{
    const QString file = qEnvironmentVariable("ZT_SETTINGS_FILE");
    if (!file.isEmpty())
        loadFile(file);
    for (const Entry& e : kEntries) {
        if (qEnvironmentVariableIsSet(e.env))
            this->*(e.field) = qEnvironmentVariable(e.env);
    }
}
