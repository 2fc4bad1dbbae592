/*
 * Keeps one compiled regular expression per kind of user input in a single shared instance, which
 * is built on its first use. Each pattern is anchored to the whole string. Every validate method
 * goes through matchesWhole, which turns down empty text before any matching.
 */
#include "foundation/util/RegularTool.h"

namespace
{
// "\d" would take any Unicode digit (full-width ones too), so digits are
// spelled [0-9].
QRegularExpression whole(const QString& pattern)
{
    QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    re.optimize();
    return re;
}
} // namespace

RegularTool& RegularTool::sharedRegularTool()
{
    // A function-local static is built on the first call; C++ makes that initialization run once
    // even with several threads.
    static RegularTool tool;
    return tool;
}

RegularTool::RegularTool()
    : m_email(whole(QStringLiteral(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})")))
    , m_mobile(whole(QStringLiteral("1[3458][0-9]{9}")))
    , m_userName(whole(QStringLiteral("[A-Za-z0-9]{6,20}")))
    , m_password(whole(QStringLiteral("[a-zA-Z0-9_]{6,16}")))
    , m_nickname(whole(QStringLiteral("[\\x{4E00}-\\x{9FA5}]{4,8}")))
    , m_identityCard(whole(QStringLiteral("(?:[0-9]{14}|[0-9]{17})[0-9xX]")))
{
}

bool RegularTool::matchesWhole(const QRegularExpression& pattern, const Field& text)
{
    if (text.isEmpty())
        return false;
    return pattern.match(text.text()).hasMatch();
}

bool RegularTool::validateEmail(const Field& text) const
{
    return matchesWhole(m_email, text);
}

bool RegularTool::validateMobile(const Field& text) const
{
    return matchesWhole(m_mobile, text);
}

bool RegularTool::validateUserName(const Field& text) const
{
    return matchesWhole(m_userName, text);
}

bool RegularTool::validatePassword(const Field& text) const
{
    return matchesWhole(m_password, text);
}

bool RegularTool::validateNickname(const Field& text) const
{
    return matchesWhole(m_nickname, text);
}

bool RegularTool::validateIdentityCard(const Field& text) const
{
    return matchesWhole(m_identityCard, text);
}
