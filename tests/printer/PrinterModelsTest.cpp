#include "printer/PrinterModels.h"
#include "variables/UiText.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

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
    for (int model : { -1, 8, 19, 21, 99 }) {
        EXPECT_TRUE(FontTable(model).empty()) << model;
        EXPECT_TRUE(BarcodeTable(model).empty()) << model;
        EXPECT_TRUE(LookupFontCode(3, model).isEmpty()) << model;
        EXPECT_TRUE(LookupBarcodeCode(0, model).isEmpty()) << model;
        EXPECT_TRUE(ModelName(UiLanguage::English, model).isEmpty()) << model;
        EXPECT_EQ(FindFont(3, model), nullptr);
    }
}

// The ZPL printer is listed after the eight models, with ZPL's resident fonts (cell and gap at
// 8 dots a millimetre) and the ZPL command of each barcode type the compiler writes.
TEST(PrinterModels, TheZplPrinterHasItsNameFontsAndBarcodes)
{
    EXPECT_EQ(std::vector<int>(ListedModels().begin(), ListedModels().end()),
        (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, kZplModel }));
    EXPECT_EQ(ModelName(UiLanguage::English, kZplModel), u"ZPL printer");
    const struct
    {
        int key;
        const char16_t* code;
        const char16_t* name;
        int height;
        int width;
        int gap;
    } fonts[] = {
        { 401, u"A", u"A(5x9)", 9, 5, 1 },
        { 402, u"B", u"B(7x11)", 11, 7, 2 },
        { 403, u"C", u"C(10x18)", 18, 10, 2 },
        { 404, u"D", u"D(10x18)", 18, 10, 2 },
        { 405, u"E", u"E(15x28)", 28, 15, 5 },
        { 406, u"F", u"F(13x26)", 26, 13, 3 },
        { 407, u"G", u"G(40x60)", 60, 40, 8 },
        { 408, u"H", u"H(13x21)", 21, 13, 6 },
        { 400, u"0", u"0(12x15)", 15, 12, 0 },
    };
    ASSERT_EQ(FontTable(kZplModel).size(), std::size(fonts));
    for (const auto& f : fonts) {
        const FontRow* row = FindFont(f.key, kZplModel);
        ASSERT_NE(row, nullptr) << f.key;
        EXPECT_EQ(row->code, f.code);
        EXPECT_EQ(row->name, f.name);
        EXPECT_EQ(
            (std::array { row->height, row->width, row->spacing }), (std::array { f.height, f.width, f.gap }))
            << f.key;
        EXPECT_EQ(PrintedTextFont(f.key, kZplModel), row);
    }
    const struct
    {
        int key;
        const char* code;
        const char* name;
    } barcodes[] = {
        { 7, "BE", "EAN13" },
        { 8, "B8", "EAN8" },
        { 9, "BU", "UPCA" },
        { 10, "B9", "UPCE" },
        { 5, "B3", "39" },
        { 6, "B3", "39C" },
        { 0, "BC", "128" },
        { 1, "BC", "128M" },
        { 13, "B2", "25" },
        { 14, "B2", "25C" },
        { 50, "BQ", "QRCode" },
    };
    ASSERT_EQ(BarcodeTable(kZplModel).size(), std::size(barcodes));
    for (const auto& b : barcodes) {
        EXPECT_EQ(LookupBarcodeCode(b.key, kZplModel), QLatin1String(b.code)) << b.key;
        EXPECT_EQ(LookupBarcodeName(b.key, kZplModel), QLatin1String(b.name)) << b.key;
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
        for (const int model : ListedModels())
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
