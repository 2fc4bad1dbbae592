/*
 * Registers a fixed region tree on a FakeServer and answers region queries from it. childrenOf
 * maps a parent code to the rows under it: the empty code gives the provinces, and an unknown code
 * gives an empty list. row builds one row in the reply's shape. install registers a handler that
 * derives the parent code from the request's query and wraps the matching rows in a success reply.
 */
#pragma once

#include "tests/support/FakeServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A small region tree served as the region query answers it: two provinces,
// the cities of one, and districts of two cities.
namespace RegionTree
{
inline QJsonObject row(const char* code, const char* prov, const char* provName, const char* city, const char* cityName,
    const char* area, const char* parent)
{
    // The "cityName" key takes the city argument; cityName only feeds fullDesc. For example, row
    // 440104 gets a fullDesc of "广州市越秀区". provShort is always empty.
    return QJsonObject { { "areaCode", code }, { "provCode", prov }, { "provName", provName }, { "cityName", city },
        { "areaName", area }, { "parentCode", parent }, { "fullDesc", QString::fromUtf8(cityName) + area },
        { "provShort", "" } };
}

inline QJsonArray childrenOf(const QString& code)
{
    // The top level lists the provinces, each with parentCode "0".
    if (code.isEmpty())
        return { row("110000", "110000", "北京市", "", "", "", "0"),
            row("440000", "440000", "广东省", "", "", "", "0") };
    if (code == "440000")
        return { row("440100", "440000", "广东省", "广州市", "广州市", "", "440000"),
            row("440300", "440000", "广东省", "深圳市", "深圳市", "", "440000") };
    if (code == "110000")
        return { row("110100", "110000", "北京市", "北京市", "北京市", "", "110000") };
    if (code == "440100")
        return { row("440104", "440000", "广东省", "广州市", "广州市", "越秀区", "440100"),
            row("440106", "440000", "广东省", "广州市", "广州市", "天河区", "440100") };
    if (code == "440300")
        return { row("440305", "440000", "广东省", "深圳市", "深圳市", "南山区", "440300") };
    if (code == "110100")
        return { row("110105", "110000", "北京市", "北京市", "北京市", "朝阳区", "110100") };
    return {};
}

inline void install(FakeServer& server)
{
    server.setHandler("queryRegion.json", [](const RecordedRequest& r) {
        QString code;
        // A parentCode key wins whenever it is present, even with an empty value, which yields the
        // provinces.
        if (r.queryKeys().contains("parentCode")) {
            code = r.queryValue("parentCode");
        } else {
            const QString prov = r.queryValue("provCode");
            const QString city = r.queryValue("areaCode");
            // Without parentCode: no provCode gives the provinces, and provCode alone gives its
            // cities. Both together give the province's first two digits, then areaCode, then
            // "00". For example, provCode=440000 with areaCode=01 gives 440100, the Guangzhou
            // districts.
            code = prov.isEmpty() ? QString() : city.isEmpty() ? prov : prov.left(2) + city + "00";
        }
        const QJsonObject reply { { "code", "success" }, { "message", "" }, { "list", childrenOf(code) } };
        // Every answer reports success; an unknown code just gets an empty list.
        return CannedReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    });
}
} // namespace RegionTree
