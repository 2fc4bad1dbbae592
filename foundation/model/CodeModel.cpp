/*
 * Gives CodeModel's two fields, code and message, as a static spec table, each entry naming its
 * member twice.
 */
#include "foundation/model/CodeModel.h"

std::span<const FieldSpec<CodeModel>> CodeModel::fieldSpecs()
{
    static const FieldSpec<CodeModel> specs[] = {
        { "code", "code", &CodeModel::code },
        { "message", "message", &CodeModel::message },
    };
    return specs;
}
