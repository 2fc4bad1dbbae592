/*
 * Maps the personal-information record's 24 members to reply keys, in the struct's declaration
 * order. Every key equals its member's name. isService, code and message have a null key, so those
 * three are not taken from the record.
 */
#include "foundation/model/ZTUserInfoModel.h"

std::span<const FieldSpec<ZTUserInfoModel>> ZTUserInfoModel::fieldSpecs()
{
    // Static, so the span handed back stays valid for the program's life; adding a member to the
    // struct needs a matching entry here to be filled.
    static const FieldSpec<ZTUserInfoModel> specs[] = {
        { "attName", "attName", &ZTUserInfoModel::attName },
        { "chkStat", "chkStat", &ZTUserInfoModel::chkStat },
        { "iconUrl", "iconUrl", &ZTUserInfoModel::iconUrl },
        { "mobile", "mobile", &ZTUserInfoModel::mobile },
        { "email", "email", &ZTUserInfoModel::email },
        { "qq", "qq", &ZTUserInfoModel::qq },
        { "isGroup", "isGroup", &ZTUserInfoModel::isGroup },
        { "firstname", "firstname", &ZTUserInfoModel::firstname },
        { "lastname", "lastname", &ZTUserInfoModel::lastname },
        { "pin", "pin", &ZTUserInfoModel::pin },
        { "reviewRank", "reviewRank", &ZTUserInfoModel::reviewRank },
        { "serviceRank", "serviceRank", &ZTUserInfoModel::serviceRank },
        { "orgName", "orgName", &ZTUserInfoModel::orgName },
        { "auditStat", "auditStat", &ZTUserInfoModel::auditStat },
        { "isService", nullptr, &ZTUserInfoModel::isService },
        { "stat", "stat", &ZTUserInfoModel::stat },
        { "provDesc", "provDesc", &ZTUserInfoModel::provDesc },
        { "provCode", "provCode", &ZTUserInfoModel::provCode },
        { "cityCode", "cityCode", &ZTUserInfoModel::cityCode },
        { "cityDesc", "cityDesc", &ZTUserInfoModel::cityDesc },
        { "areaCode", "areaCode", &ZTUserInfoModel::areaCode },
        { "areaDesc", "areaDesc", &ZTUserInfoModel::areaDesc },
        { "code", nullptr, &ZTUserInfoModel::code },
        { "message", nullptr, &ZTUserInfoModel::message },
    };
    return specs;
}
