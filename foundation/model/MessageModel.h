#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One message of the platform.
struct MessageModel {
    Field userId;
    Field MessageId; // JSON "id"
    Field sendId;
    Field sendType;
    Field smsType;
    Field sendTime;
    Field smsContent;
    Field smsTitle;
    Field stat; // read state; also set on the device when marking
    bool selected = false; // ticked in the list's edit mode (device)
    bool isRead = false; // declared; never set

    static std::span<const FieldSpec<MessageModel>> fieldSpecs();

    bool operator==(const MessageModel&) const = default;
};
Q_DECLARE_METATYPE(MessageModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(MessageModel, Q_RELOCATABLE_TYPE);
