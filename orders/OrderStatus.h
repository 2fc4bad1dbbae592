#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The two-character states of an order ("00" to "09") and their labels,
// compared as text.
namespace OrderStatus
{

// Code and label, in code order.
const QList<QPair<QString, QString>>& all();
// The label of `code`, or none for any other text.
std::optional<QString> label(const QString& code);

} // namespace OrderStatus
