/*
 * Field specs for OrderNoModel: orderNoID reads JSON "id", orderNo its own key.
 */
#include "foundation/model/OrderNoModel.h"

std::span<const FieldSpec<OrderNoModel>> OrderNoModel::fieldSpecs()
{
    static const FieldSpec<OrderNoModel> specs[] = {
        { "orderNoID", "id", &OrderNoModel::orderNoID },
        { "orderNo", "orderNo", &OrderNoModel::orderNo },
    };
    return specs;
}
