/*
 * Maps a help question's eight members to reply keys; the member ID reads "id", and every other
 * key equals its member name as spelled.
 */
#include "foundation/model/helpModel.h"

std::span<const FieldSpec<helpModel>> helpModel::fieldSpecs()
{
    static const FieldSpec<helpModel> specs[] = {
        { "content", "content", &helpModel::content },
        { "crtTime", "crtTime", &helpModel::crtTime },
        { "ID", "id", &helpModel::ID },
        { "isShow", "isShow", &helpModel::isShow },
        { "noticeType", "noticeType", &helpModel::noticeType },
        { "operId", "operId", &helpModel::operId },
        { "origion", "origion", &helpModel::origion },
        { "noticeTitle", "noticeTitle", &helpModel::noticeTitle },
    };
    return specs;
}
