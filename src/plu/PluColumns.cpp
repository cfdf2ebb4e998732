#include "plu/PluColumns.h"

#include "plu/PluStrings.h"

const std::vector<PluColumn>& PluColumns(CPluTable::Mode mode, bool limits)
{
    static const std::vector<PluColumn> counting = {
        { 0, IDS_SR_NO, 50, PluColumn::AS_TEXT },
        { 1, IDS_PLU_NO, 60, PluColumn::AS_TEXT },
        { 2, IDS_UNIT_WEIGHT, 80, PluColumn::AS_REAL },
        { 3, IDS_GOODS_ID, 90, PluColumn::AS_TEXT },
        { 4, IDS_GOODS_NAME, 130, PluColumn::AS_TEXT },
        { 5, IDS_GOODS_SPEC, 100, PluColumn::AS_TEXT },
    };
    static const std::vector<PluColumn> countingWithLimits = [] {
        std::vector<PluColumn> columns = counting;
        columns.push_back({ 6, IDS_HIGH, 90, PluColumn::AS_REAL });
        columns.push_back({ 7, IDS_LOW, 90, PluColumn::AS_REAL });
        return columns;
    }();
    static const std::vector<PluColumn> pricing = {
        { 0, IDS_SR_NO, 50, PluColumn::AS_TEXT },
        { 1, IDS_PLU_NO, 60, PluColumn::AS_TEXT },
        { 2, IDS_UNIT_PRICE, 90, PluColumn::AS_REAL },
        { 3, IDS_GOODS_ID, 90, PluColumn::AS_TEXT },
        { 4, IDS_GOODS_NAME, 150, PluColumn::AS_TEXT },
        { 5, IDS_GOODS_SPEC, 100, PluColumn::AS_TEXT },
        { 6, IDS_REMARK, 100, PluColumn::AS_TEXT },
        { 7, IDS_EXPIRATION, 80, PluColumn::AS_INTEGER },
        { 8, IDS_BY_QUANTITY, 80, PluColumn::AS_TEXT },
    };
    if (mode == CPluTable::PRICING)
        return pricing;
    return limits ? countingWithLimits : counting;
}
