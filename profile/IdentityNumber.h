#pragma once

#include <QString>
#include <optional>

// What an identity-card number tells of its holder. An 18-character number
// (17 ASCII digits, then a digit, "x" or "X") gives the birthday from its
// characters 7 to 14 and the sex from the parity of characters 15 to 17; a
// 15-digit number gives "19" + characters 7 to 12 and the parity of its last
// digit. Anything else tells nothing.
namespace IdentityNumber
{
struct Holder {
    QString birthday; // "yyyy-MM-dd"
    bool male = false;

    bool operator==(const Holder&) const = default;
};

std::optional<Holder> holder(const QString& number);

// "男" or "女".
QString sexText(bool male);
// The sex code sent with the real-name check: "0" for "男", else "1".
QString sexCode(const QString& shownSex);
} // namespace IdentityNumber
