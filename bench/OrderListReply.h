/*
 * Builds a JSON order-list reply of any size for the benchmarks, every field of each order derived
 * from its index, so that ids, numbers and times differ from row to row.
 */
#pragma once

#include <QByteArray>
#include <QString>

// An order-list reply as the server sends it, with `rows` distinct orders
// from `buyers` distinct buyers.
inline QByteArray orderListReply(int rows, int buyers = 1)
{
    // pageCount is fixed at 50, whatever the row count.
    QByteArray body = R"({"code":"success","message":"查询成功","pageCount":50,"list":[)";
    for (int i = 0; i < rows; ++i) {
        // The comma goes only between orders, so zero rows gives an empty list.
        if (i)
            body += ',';
        // Example: for i = 12 and buyers = 5, dealStat is "02", linkTel "13910000012", the minute
        // 12, id 100012, fmHandoutId "55012" and buyerUserId "3000002".
        body += QStringLiteral(
            R"({"dealStat":"0%1","linkMan":"王建国","linkTel":"139%2","sendTime":"2015-06-20 09:%3:32",)"
            R"("subjectName":"京A%2 追尾事故查勘","id":%4,"orderNo":"GD2015062%2","workAddress":"北京市朝阳区建国路%1号",)"
            R"("fmHandoutId":"%5","mileage":"12.5","baseMoney":"150.00","buyerUserId":"30000%6","travelMoney":25.5,)"
            R"("carNo":"京A%2","caseNo":"RDAA20151101000012%2","serviceMoney":"175.00","reapMoney":"160.00",)"
            R"("buyerMobile":"01065001234","isAlow":"1","sellerUserame":"13800138000","orderType":"0",)"
            R"("orGName":"中国人民财产保险北京分公司"})")
                    .arg(i % 10)
                    .arg(10000000 + i)
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(100000 + i)
                    .arg(55000 + i)
                    .arg(i % buyers, 2, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    body += "]}";
    return body;
}
