/*
 * Lists each GrabModel field with its name, the JSON key it is read from and the member that holds
 * it, in declaration order, for fieldTable to turn into offsets.
 */
#include "foundation/model/GrabModel.h"

std::span<const FieldSpec<GrabModel>> GrabModel::fieldSpecs()
{
    // The key "id" fills orderId, and type has a null key, so FieldTable leaves it out and no
    // reply ever sets it. RowReader searches from the slot after its last match, so rows whose
    // keys come in this same order find each key on the first comparison.
    static const FieldSpec<GrabModel> specs[] = {
        { "dealStat", "dealStat", &GrabModel::dealStat },
        { "linkMan", "linkMan", &GrabModel::linkMan },
        { "linkTel", "linkTel", &GrabModel::linkTel },
        { "sendTime", "sendTime", &GrabModel::sendTime },
        { "subjectName", "subjectName", &GrabModel::subjectName },
        { "orderId", "id", &GrabModel::orderId },
        { "orderNo", "orderNo", &GrabModel::orderNo },
        { "workAddress", "workAddress", &GrabModel::workAddress },
        { "fmHandoutId", "fmHandoutId", &GrabModel::fmHandoutId },
        { "mileage", "mileage", &GrabModel::mileage },
        { "baseMoney", "baseMoney", &GrabModel::baseMoney },
        { "buyerUserId", "buyerUserId", &GrabModel::buyerUserId },
        { "travelMoney", "travelMoney", &GrabModel::travelMoney },
        { "carNo", "carNo", &GrabModel::carNo },
        { "caseNo", "caseNo", &GrabModel::caseNo },
        { "serviceMoney", "serviceMoney", &GrabModel::serviceMoney },
        { "reapMoney", "reapMoney", &GrabModel::reapMoney },
        { "buyerMobile", "buyerMobile", &GrabModel::buyerMobile },
        { "isAlow", "isAlow", &GrabModel::isAlow },
        { "sellerUserame", "sellerUserame", &GrabModel::sellerUserame },
        { "orderType", "orderType", &GrabModel::orderType },
        { "orGName", "orGName", &GrabModel::orGName },
        { "type", nullptr, &GrabModel::type },
    };
    // The array is static, so the returned span stays valid for the whole program.
    return specs;
}
