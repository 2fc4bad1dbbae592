#pragma once

#include <QString>

// Build settings. Defaults are compiled in from CMake cache variables and
// point at the local sandbox; the environment (ZT_* variables) or an INI
// file named by ZT_SETTINGS_FILE overrides them at start. Secrets held here
// are never written to the log.
struct AppSettings {
    QString serviceRoot; // server address followed by "/webservice/"
    QString servletRoot; // server address followed by "/servlet/"
    QString userIdHeader; // value of the fixed `user_id` header (7 digits)
    QString appKeyHeader; // value of the fixed `app_key` header (16 characters)
    QString passwordSalt; // 20 letters
    QString des3Key; // 24 characters
    QString des3Iv; // 8 digits
    QString locationAccessKey; // location client
    QString pushAppKey; // first push client
    QString pushChannelApiKey; // second push client
    QString shareAppKey; // sharing client
    QString chatAppId; // sharing: chat connector
    QString chatAppSecret;
    QString microblogAppKey; // sharing: microblog connectors
    QString microblogAppSecret;
    QString secondMicroblogAppKey; // the second microblog connector
    QString secondMicroblogAppSecret;
    QString shareRedirectUrl; // the product's web site: redirect address of both microblog connectors, link of a share
    QString sharePicture; // bundle picture sent with a share
    QString appStorePage; // this app's store page
    QString workSideStorePage; // the work-side app's store page
    QString workSideScheme; // "lb.ob.app://"

    static AppSettings& instance();
    static AppSettings compiledDefaults();
    // Applies ZT_SETTINGS_FILE and then the ZT_* environment variables.
    void loadOverrides();
    void loadFile(const QString& iniPath);
};
