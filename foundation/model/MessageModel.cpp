/*
 * Lists the keyed MessageModel fields with their JSON keys, for fieldTable.
 */
#include "foundation/model/MessageModel.h"

std::span<const FieldSpec<MessageModel>> MessageModel::fieldSpecs()
{
    // MessageId reads "id". selected and isRead are bools, not Fields, so they have no entry here
    // and reading a reply never changes them.
    static const FieldSpec<MessageModel> specs[] = {
        { "userId", "userId", &MessageModel::userId },
        { "MessageId", "id", &MessageModel::MessageId },
        { "sendId", "sendId", &MessageModel::sendId },
        { "sendType", "sendType", &MessageModel::sendType },
        { "smsType", "smsType", &MessageModel::smsType },
        { "sendTime", "sendTime", &MessageModel::sendTime },
        { "smsContent", "smsContent", &MessageModel::smsContent },
        { "smsTitle", "smsTitle", &MessageModel::smsTitle },
        { "stat", "stat", &MessageModel::stat },
    };
    return specs;
}
