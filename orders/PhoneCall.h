#pragma once

#include <QString>

// Calls to an order's contact through the platform's "tel:" links.
namespace PhoneCall
{

// The number as dialled: only digits, "+" and "-" are kept, so a number from
// the server can add nothing else to the link.
QString dialable(const QString& number);
// Whether a call can be offered for `number`.
bool canCall(const QString& number);
// Opens "tel:" and the dialable number; false when nothing is left to call.
bool call(const QString& number);

} // namespace PhoneCall
