#include "printer/PrinterModels.h"
#include "variables/UiText.h"

#include <gtest/gtest.h>

namespace {

TEST(PrinterModels, EachModelHasItsTables)
{
    const struct
    {
        int model;
        size_t fonts;
        size_t barcodes;
        const char* firstFont;
        const char* firstBarcode;
    } cases[] = {
        { 0, 12, 13, "0", "EAN13" },
        { 1, 13, 10, "0", "EAN13" },
        { 2, 12, 13, "1", "E30" },
        { 3, 13, 13, "1", "E30" },
        { 4, 13, 10, "0", "EAN13" },
        { 5, 13, 10, "0", "EAN13" },
        { 6, 7, 11, "1", "00" },
        { 7, 13, 11, "A", "E" },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(FontTable(c.model).size(), c.fonts) << c.model;
        ASSERT_EQ(BarcodeTable(c.model).size(), c.barcodes) << c.model;
        EXPECT_EQ(FontTable(c.model).front().code, QString::fromLatin1(c.firstFont).toStdU16String())
            << c.model;
        EXPECT_EQ(BarcodeTable(c.model).front().code, QString::fromLatin1(c.firstBarcode).toStdU16String())
            << c.model;
        EXPECT_FALSE(ModelName(UiLanguage::English, c.model).isEmpty());
        EXPECT_EQ(BarcodeTable(c.model).back().key, 50) << c.model; // QR code last everywhere
    }
}

TEST(PrinterModels, LookupsFallBackAsTheCompilerExpects)
{
    const struct
    {
        int key;
        int model;
        const char* fontCode;
    } fonts[] = {
        { 3, 0, "3" },
        { 203, 0, "TSS24.BF2" },
        { 99, 0, "1" },
        { 99, 7, "1" },
        { 1, 7, "A" },
        { 203, 3, "8" },
        { 31, 2, "900" },
        { 7, 6, "7" },
    };
    for (const auto& c : fonts)
        EXPECT_EQ(LookupFontCode(c.key, c.model), QLatin1String(c.fontCode)) << c.key << " " << c.model;

    const struct
    {
        int key;
        int model;
        const char* code;
        const char* name;
    } barcodes[] = {
        { 13, 0, "2", "25" },
        { 13, 2, "2", "25" },
        { 13, 1, "25", "25" },
        { 13, 4, "25", "25" },
        { 13, 5, "25", "25" },
        { 13, 6, "05", "25" },
        { 13, 7, "N", "25" },
        { 2, 1, "EAN13", "EAN13" }, // a key the model lacks: its first row's code
        { 1, 3, "1", "128" }, // EPL2 selections, not ZPL letters
        { 6, 6, "0E", "39C" },
        { 6, 7, "A2", "39" },
        { 50, 6, "QR", "QRCode" },
        { 99, 6, "00", "00" },
    };
    for (const auto& c : barcodes) {
        EXPECT_EQ(LookupBarcodeCode(c.key, c.model), QLatin1String(c.code)) << c.key << " " << c.model;
        EXPECT_EQ(LookupBarcodeName(c.key, c.model), QLatin1String(c.name)) << c.key << " " << c.model;
    }
}

TEST(PrinterModels, NumbersWithoutAModelHaveNoTables)
{
    for (int model : { -1, 8, 20, 99 }) {
        EXPECT_TRUE(FontTable(model).empty()) << model;
        EXPECT_TRUE(BarcodeTable(model).empty()) << model;
        EXPECT_TRUE(LookupFontCode(3, model).isEmpty()) << model;
        EXPECT_TRUE(LookupBarcodeCode(0, model).isEmpty()) << model;
        EXPECT_TRUE(ModelName(UiLanguage::English, model).isEmpty()) << model;
        EXPECT_EQ(FindFont(3, model), nullptr);
    }
}

TEST(PrinterModels, ZplTextsPrintInFontDWhateverFontTheyName)
{
    for (int key : { 0, 3, 99 }) {
        const FontRow* font = PrintedTextFont(key, kZplModel);
        ASSERT_NE(font, nullptr) << key;
        EXPECT_EQ(font->code, u"D");
        EXPECT_EQ(font->height, 18);
        EXPECT_EQ(font->width, 10);
    }
    EXPECT_EQ(PrintedTextFont(3, MODEL_BUILTIN), FindFont(3, MODEL_BUILTIN));
    EXPECT_EQ(PrintedTextFont(99, MODEL_BUILTIN), nullptr);
}

TEST(PrinterModels, TheTablesKeepTheirOddities)
{
    const FontRow* font5 = FindFont(5, MODEL_GPXXXX);
    ASSERT_NE(font5, nullptr);
    EXPECT_EQ(font5->name, u"5(32x48)");
    EXPECT_EQ(font5->width, 32); // as the printers print it, not the 34 once given
    EXPECT_EQ(FindFont(6, MODEL_MINYOU)->name, u"3(40x80)");
    EXPECT_EQ(FindFont(210, MODEL_GODEX)->height, 4);
    EXPECT_EQ(FindFont(5, MODEL_GODEX)->spacing, 2);
}

TEST(PrinterModels, NamesFollowTheLanguage)
{
    const struct
    {
        int lcid;
        int model;
        const char* name;
    } cases[] = {
        { 1033, 0, "built-in printer" },
        { 2052, 3, "斑马打印机(EPL)" },
        { 1028, 7, "GoDEX昊佑印表機" },
        { 4108, 0, "Imprimante intégrée" },
        { 2055, 6, "Minyou Drucker" },
        { 2064, 1, "Stampante GPXXXX" },
        { 2058, 0, "impresora incorporada" },
        { 1041, 2, "ARGO printer" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelName(LanguageOfLocale(c.lcid), c.model), QString::fromUtf8(c.name)) << c.lcid;
}

TEST(PrinterModels, EveryLanguageNamesEveryModel)
{
    const UiLanguage languages[]
        = { UiLanguage::English, UiLanguage::SimplifiedChinese, UiLanguage::TraditionalChinese,
              UiLanguage::German, UiLanguage::French, UiLanguage::Italian, UiLanguage::Spanish };
    for (UiLanguage language : languages) {
        const QStringList own = UiTextIds(language);
        for (int model = 0; model < kPrinterModelCount; ++model)
            EXPECT_TRUE(own.contains(QStringLiteral("printer.%1").arg(model)))
                << int(language) << " " << model;
    }
}

TEST(PrinterModels, UnitsAndLetters)
{
    EXPECT_EQ(DotsPerMillimetre(0), 8);
    EXPECT_EQ(DotsPerMillimetre(1), 12);
    EXPECT_EQ(DotsPerMillimetre(2), 8);
    EXPECT_EQ(DotsPerMillimetre(3), 12);
    EXPECT_EQ(600 / DotsPerMillimetre(1), 50);
    EXPECT_EQ(QString("%1%2%3%4")
                  .arg(QrLevelLetter(0))
                  .arg(QrLevelLetter(1))
                  .arg(QrLevelLetter(2))
                  .arg(QrLevelLetter(3)),
        u"LMQH");
    const struct
    {
        int rotate;
        char letter;
    } rotations[] = { { 0, 'N' }, { 1, 'R' }, { 2, 'I' }, { 3, 'B' }, { 4, 'B' }, { -1, 'B' } };
    for (const auto& r : rotations)
        EXPECT_EQ(ZplRotationLetter(r.rotate), QLatin1Char(r.letter)) << r.rotate;
}

} // namespace
