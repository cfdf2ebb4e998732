#include "plu/PluStrings.h"

#include <array>

namespace {

struct Entry
{
    int id;
    const char16_t* english;
    const char16_t* simplifiedChinese;
};

constexpr std::array<Entry, 12> kTexts = { {
    { IDS_SR_NO, u"Sr.No.", u"序号" },
    { IDS_PLU_NO, u"PLU No.", u"PLU编号" },
    { IDS_UNIT_WEIGHT, u"Unit weight", u"单重" },
    { IDS_GOODS_ID, u"Goods Id", u"物品编号" },
    { IDS_GOODS_NAME, u"Goods Name", u"物品名称" },
    { IDS_GOODS_SPEC, u"Specification", u"规格(备注1)" },
    { IDS_REMARK, u"Remark", u"备注(备注2)" },
    { IDS_EXPIRATION, u"Expiration(Days)", u"保质期(天)" },
    { IDS_BY_QUANTITY, u"Quantity pricing", u"按数量计价" },
    { IDS_HIGH, u"Hi", u"上限" },
    { IDS_LOW, u"Lo", u"下限" },
    { IDS_UNIT_PRICE, u"Unit price", u"单价" },
} };

} // namespace

QString PluText(int id, UiLanguage language)
{
    for (const Entry& e : kTexts) {
        if (e.id == id)
            return QString::fromUtf16(language == UiLanguage::SimplifiedChinese ? e.simplifiedChinese : e.english);
    }
    return {};
}
