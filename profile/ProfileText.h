#pragma once

#include "foundation/model/Field.h"

#include <QString>

// How the profile screens show server text.
namespace ProfileText
{
// The field's text; absent, empty and the server's "(null)" all show empty.
QString shown(const Field& field);
// Surname then given name; empty when both are.
QString fullName(const Field& lastname, const Field& firstname);

// The join consent with the organisation's name in each of its places. The
// name is put in as it is, in one pass: a name holding "%1", "%@" or "%"
// stays literally what it is.
QString consentText(const QString& organisation);
inline constexpr const char* kConsentTemplate
    = "本人自愿同意加入%@，本人%@后，委托%@收取Orbisco保险公估有限公司应向本人支付的服务费。Orbisco保险公估有限公司或"
      "Zentrel平台向%@账户付款后，视为本人已收款。";
} // namespace ProfileText
