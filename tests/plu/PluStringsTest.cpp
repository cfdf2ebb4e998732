// Dalvex's string table in its seven languages.

#include "plu/PluStrings.h"

#include <gtest/gtest.h>

namespace {

// Checks only that each text is not empty, and only in English; a gap in the numbering between the
// two end identifiers would fail here.
TEST(PluStrings, EveryIdentifierHasAnEnglishText)
{
    // The bounds are the first and last identifiers, so one added below IDS_ABOUT or above
    // IDS_FAIL goes unchecked until they move.
    for (int id = IDS_ABOUT; id <= IDS_FAIL; ++id)
        EXPECT_FALSE(PluText(id, UiLanguage::English).isEmpty()) << id;
    // One step outside either end must give an empty string.
    EXPECT_TRUE(PluText(IDS_ABOUT - 1, UiLanguage::English).isEmpty());
    EXPECT_TRUE(PluText(IDS_FAIL + 1, UiLanguage::SimplifiedChinese).isEmpty());
}

// Spot checks with at least one text for each language, so a wrong text elsewhere in the table can
// still pass.
TEST(PluStrings, EachLanguageHasItsOwnTexts)
{
    const struct
    {
        int id;
        UiLanguage language;
        const char* text;
    } cases[] = {
        { IDS_ABOUT, UiLanguage::English, "About Dalvex(&A)..." },
        { IDS_GOODS_SPEC, UiLanguage::SimplifiedChinese, "规格(备注1)" },
        { IDS_ABOUT, UiLanguage::TraditionalChinese, "關於 Dalvex(&A)..." },
        { IDS_NOT_EXPORTED, UiLanguage::German,
            "Nicht exportiert. Möchten Sie wirklich eine neue erstellen?" },
        { IDS_ABOUT, UiLanguage::French, "À propos de Dalvex (& A) ..." },
        { IDS_EXPIRATION, UiLanguage::Italian, "Periodo di validità (giorni)" },
        { IDS_NO_DATA, UiLanguage::Spanish, "¡Sin datos!" },
        // texts the languages keep in English
        { IDS_LANGUAGE, UiLanguage::SimplifiedChinese, "Language" },
        { IDS_CAPTION, UiLanguage::Italian, "Plu setting" },
        { IDS_FAIL, UiLanguage::French, "Fail" },
    };
    // The literals are decoded as UTF-8 because most hold characters outside ASCII; a failure
    // prints the identifier and the language's number.
    for (const auto& c : cases)
        EXPECT_EQ(PluText(c.id, c.language), QString::fromUtf8(c.text)) << c.id << " " << int(c.language);
}

} // namespace
