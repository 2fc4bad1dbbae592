#pragma once

#include "foundation/model/Field.h"
#include "platform/KeyedArchive.h"

#include <span>

// One archived text field of a record: its archive key and its member.
template <class M> struct ArchiveSlot {
    const char* key;
    Field M::*member;
};

// Writes the fields in their order; `keep` may leave some out.
template <class M, class Keep>
KeyedArchive archiveFields(const M& model, std::span<const ArchiveSlot<M>> fields, Keep keep)
{
    KeyedArchive archive;
    for (const ArchiveSlot<M>& slot : fields) {
        if (keep(slot.member))
            archive.setValue(QString::fromLatin1(slot.key), (model.*(slot.member)).optional());
    }
    return archive;
}

template <class M> KeyedArchive archiveFields(const M& model, std::span<const ArchiveSlot<M>> fields)
{
    return archiveFields(model, fields, [](Field M::*) { return true; });
}

// A key missing from the archive leaves its field absent.
template <class M> M modelFromArchive(const KeyedArchive& archive, std::span<const ArchiveSlot<M>> fields)
{
    M model;
    for (const ArchiveSlot<M>& slot : fields)
        model.*(slot.member) = archive.value(QString::fromLatin1(slot.key));
    return model;
}
