/*
 * Lists TradeModel's thirteen members for the field machinery in ModelFields: each entry pairs a
 * field name, the reply's key for it and the member it fills. Every key equals the member's name
 * except balanceid, which reads "id".
 */
#include "foundation/model/TradeModel.h"

std::span<const FieldSpec<TradeModel>> TradeModel::fieldSpecs()
{
    // Static, so the table is built once and outlives the call, and the returned span never points
    // at freed storage.
    static const FieldSpec<TradeModel> specs[] = {
        { "balanceType", "balanceType", &TradeModel::balanceType },
        { "balanceid", "id", &TradeModel::balanceid },
        { "operId", "operId", &TradeModel::operId },
        { "operTime", "operTime", &TradeModel::operTime },
        { "totalMoney", "totalMoney", &TradeModel::totalMoney },
        { "tradeId", "tradeId", &TradeModel::tradeId },
        { "tradeMoney", "tradeMoney", &TradeModel::tradeMoney },
        { "tradeSeq", "tradeSeq", &TradeModel::tradeSeq },
        { "tradeStat", "tradeStat", &TradeModel::tradeStat },
        { "tradeTime", "tradeTime", &TradeModel::tradeTime },
        { "tradeType", "tradeType", &TradeModel::tradeType },
        { "userId", "userId", &TradeModel::userId },
        { "note", "note", &TradeModel::note },
    };
    return specs;
}
