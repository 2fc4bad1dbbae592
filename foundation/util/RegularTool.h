#pragma once

#include "foundation/model/Field.h"

#include <QRegularExpression>

// Whole-string checks of what the user typed. Each is false for an absent
// or empty text, and digits are ASCII digits only.
class RegularTool
{
public:
    static RegularTool& sharedRegularTool();

    RegularTool(const RegularTool&) = delete;
    RegularTool& operator=(const RegularTool&) = delete;

    bool validateEmail(const Field& text) const;
    // 11 digits beginning with 13, 14, 15 or 18.
    bool validateMobile(const Field& text) const;
    // 6 to 20 ASCII letters or digits.
    bool validateUserName(const Field& text) const;
    // 6 to 16 ASCII letters, digits or underscores.
    bool validatePassword(const Field& text) const;
    // 4 to 8 characters from U+4E00 to U+9FA5.
    bool validateNickname(const Field& text) const;
    // 15 or 18 characters: 14 or 17 digits, then a digit, "x" or "X".
    bool validateIdentityCard(const Field& text) const;

private:
    RegularTool();
    static bool matchesWhole(const QRegularExpression& pattern, const Field& text);

    QRegularExpression m_email;
    QRegularExpression m_mobile;
    QRegularExpression m_userName;
    QRegularExpression m_password;
    QRegularExpression m_nickname;
    QRegularExpression m_identityCard;
};
