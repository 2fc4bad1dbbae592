/*
 * Maps the exam paper's twelve scoring members to reply keys; paperId reads "id", and the rest use
 * their names unchanged, so "senoirScore" is spelled that way in both member and key.
 */
#include "foundation/model/pdPaper.h"

std::span<const FieldSpec<pdPaper>> pdPaper::fieldSpecs()
{
    // Static so the returned span refers to storage that outlives the call.
    static const FieldSpec<pdPaper> specs[] = {
        { "paperId", "id", &pdPaper::paperId },
        { "isValid", "isValid", &pdPaper::isValid },
        { "juniorCount", "juniorCount", &pdPaper::juniorCount },
        { "juniorScore", "juniorScore", &pdPaper::juniorScore },
        { "mustCount", "mustCount", &pdPaper::mustCount },
        { "mustScore", "mustScore", &pdPaper::mustScore },
        { "passScore", "passScore", &pdPaper::passScore },
        { "primaryCount", "primaryCount", &pdPaper::primaryCount },
        { "primaryScore", "primaryScore", &pdPaper::primaryScore },
        { "seniorCount", "seniorCount", &pdPaper::seniorCount },
        { "senoirScore", "senoirScore", &pdPaper::senoirScore },
        { "totalScore", "totalScore", &pdPaper::totalScore },
    };
    return specs;
}
