#include "printer/PrinterModels.h"

#include "variables/UiText.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

constexpr std::array<FontRow, 12> kBuiltinFonts = { {
    { u"0", u"0(12x24)", 0, 24, 12, 0 },
    { u"1", u"1(6x12)", 1, 12, 6, 0 },
    { u"2", u"2(8x16)", 2, 16, 8, 0 },
    { u"3", u"3(12x24)", 3, 24, 12, 0 },
    { u"4", u"4(16x32)", 4, 32, 16, 0 },
    { u"5", u"5(20x40)", 5, 40, 20, 0 },
    { u"TSS16.BF2", u"TSS16(8x16)", 201, 16, 8, 0 },
    { u"TSS24.BF2", u"TSS24(12x24)", 203, 24, 12, 0 },
    { u"TSS32.BF2", u"TSS32(16x32)", 204, 32, 16, 0 },
    { u"TST16.BF2", u"TST16(8x16)", 211, 16, 8, 0 },
    { u"TST24.BF2", u"TST24(12x24)", 213, 24, 12, 0 },
    { u"TST32.BF2", u"TST32(16x32)", 214, 32, 16, 0 },
} };

constexpr std::array<FontRow, 13> kTsplFonts = { {
    { u"0", u"0(8x12)", 0, 12, 8, 2 },
    { u"1", u"1(8x12)", 1, 12, 8, 2 },
    { u"2", u"2(12x20)", 2, 20, 12, 2 },
    { u"3", u"3(16x24)", 3, 24, 16, 0 },
    { u"4", u"4(24x32)", 4, 32, 24, 0 },
    { u"5", u"5(32x48)", 5, 48, 32, 0 }, // 32 wide, as the printers print it and its name says
    { u"6", u"6(14x19)", 6, 19, 14, 0 },
    { u"7", u"7(21x27)", 7, 27, 21, 0 },
    { u"8", u"8(14x25)", 8, 25, 14, 0 },
    { u"TSS16.BF2", u"TSS16(8x16)", 201, 16, 8, 0 },
    { u"TSS24.BF2", u"TSS24(12x24)", 203, 24, 12, 0 },
    { u"TST16.BF2", u"TST16(8x16)", 211, 16, 8, 0 },
    { u"TST24.BF2", u"TST24(12x24)", 213, 24, 12, 0 },
} };

constexpr std::array<FontRow, 12> kArgoFonts = { {
    { u"1", u"1(6x12)", 1, 12, 6, 0 },
    { u"2", u"2(8x16)", 2, 16, 8, 0 },
    { u"3", u"3(10x20)", 3, 20, 10, 0 },
    { u"4", u"4(12x24)", 4, 24, 12, 0 },
    { u"5", u"5(24x48)", 5, 48, 24, 0 },
    { u"6", u"6(12x24)", 6, 24, 12, 0 },
    { u"7", u"7(32x48)", 7, 48, 32, 0 },
    { u"8", u"8(21x28_CN)", 8, 28, 21, 0 },
    { u"900", u"900(12x24)", 31, 24, 12, 0 },
    { u"901", u"901(12x24)", 32, 24, 12, 0 },
    { u"902", u"902(12x24)", 33, 24, 12, 0 },
    { u"903", u"903(12x24)", 34, 24, 12, 0 },
} };

constexpr std::array<FontRow, 13> kZebraFonts = { {
    { u"1", u"1(8x12)", 1, 12, 8, 2 },
    { u"2", u"2(10x16)", 2, 16, 10, 2 },
    { u"3", u"3(12x20)", 3, 20, 12, 2 },
    { u"4", u"4(14x24)", 4, 24, 14, 2 },
    { u"5", u"5(32x48)", 5, 48, 32, 2 },
    { u"6", u"6(14x19)", 6, 19, 14, 0 },
    { u"7", u"7(21x28)", 7, 28, 21, 0 },
    { u"8", u"TSS32(16x32)", 203, 32, 16, 0 },
    { u"9", u"TST32(16x32)", 213, 32, 16, 0 },
    { u"A", u"A(12x24)", 31, 24, 12, 0 },
    { u"B", u"B(12x24)", 32, 24, 12, 0 },
    { u"C", u"C(12x24)", 33, 24, 12, 0 },
    { u"D", u"D(12x24)", 34, 24, 12, 0 },
} };

constexpr std::array<FontRow, 7> kMinyouFonts = { {
    { u"1", u"0(8x16)", 1, 16, 8, 0 },
    { u"2", u"1(12x24)", 2, 24, 12, 0 },
    { u"3", u"2(16x32)", 3, 32, 16, 0 },
    { u"4", u"3(24x48)", 4, 48, 24, 0 },
    { u"5", u"3(32x64)", 5, 64, 32, 0 },
    { u"6", u"3(40x80)", 6, 80, 40, 0 },
    { u"7", u"3(48x98)", 7, 98, 48, 0 },
} };

constexpr std::array<FontRow, 13> kGodexFonts = { {
    { u"A", u"A(4x6)", 1, 6, 4, 1 },
    { u"B", u"B(6x8)", 2, 8, 6, 1 },
    { u"C", u"C(8x10)", 3, 10, 8, 1 },
    { u"D", u"D(10x12)", 4, 12, 10, 1 },
    { u"E", u"E(12x14)", 5, 14, 12, 2 },
    { u"F", u"F(14x18)", 6, 18, 14, 2 },
    { u"G", u"G(20x24)", 7, 24, 20, 2 },
    { u"H", u"H(24x30)", 8, 30, 24, 2 },
    { u"I", u"I(16x26)", 9, 26, 16, 1 },
    { u"K", u"K(12x20)", 10, 20, 12, 1 },
    { u"L", u"L(12x20)", 11, 20, 12, 1 },
    { u"Z", u"Z(TSS8x16)", 201, 16, 8, 0 },
    { u"T", u"T(TSS2x4)", 210, 4, 2, 0 },
} };

// ZPL's resident bitmap fonts at 8 dots a millimetre, each cell with its gap between characters
// (font 0 is scalable; its default cell). Their keys are ZPL's own, so that a label made for
// another model keeps its fonts and prints in font D until a ZPL font is chosen.
constexpr std::array<FontRow, 9> kZplFonts = { {
    { u"A", u"A(5x9)", 401, 9, 5, 1 },
    { u"B", u"B(7x11)", 402, 11, 7, 2 },
    { u"C", u"C(10x18)", 403, 18, 10, 2 },
    kZplTextFont,
    { u"E", u"E(15x28)", 405, 28, 15, 5 },
    { u"F", u"F(13x26)", 406, 26, 13, 3 },
    { u"G", u"G(40x60)", 407, 60, 40, 8 },
    { u"H", u"H(13x21)", 408, 21, 13, 6 },
    { u"0", u"0(12x15)", 400, 15, 12, 0 },
} };

constexpr std::array<BarcodeRow, 13> kBuiltinBarcodes = { {
    { u"EAN13", u"EAN13", 7 },
    { u"EAN8", u"EAN8", 8 },
    { u"UPCA", u"UPCA", 9 },
    { u"UPCE", u"UPCE", 10 },
    { u"39", u"39", 5 },
    { u"128", u"128", 0 },
    { u"128M", u"128M", 1 },
    { u"128A", u"128A", 2 },
    { u"128B", u"128B", 3 },
    { u"128C", u"128C", 4 },
    { u"25", u"2", 13 },
    { u"25C", u"2C", 14 },
    { u"QRCode", u"QRCode", 50 },
} };

constexpr std::array<BarcodeRow, 10> kTsplBarcodes = { {
    { u"EAN13", u"EAN13", 7 },
    { u"EAN8", u"EAN8", 8 },
    { u"UPCA", u"UPCA", 9 },
    { u"UPCE", u"UPCE", 10 },
    { u"39", u"39", 5 },
    { u"128", u"128", 0 },
    { u"128M", u"128M", 1 },
    { u"25", u"25", 13 },
    { u"25C", u"25C", 14 },
    { u"QRCode", u"QRCode", 50 },
} };

constexpr std::array<BarcodeRow, 13> kArgoBarcodes = { {
    { u"EAN13", u"E30", 7 },
    { u"EAN8", u"E80", 8 },
    { u"UPCA", u"UA0", 9 },
    { u"UPCE", u"UE0", 10 },
    { u"39", u"3", 5 },
    { u"128", u"1", 0 },
    { u"128M", u"1", 1 },
    { u"128A", u"1A", 2 },
    { u"128B", u"1B", 3 },
    { u"128C", u"1C", 4 },
    { u"25", u"2", 13 },
    { u"25C", u"2C", 14 },
    { u"QRCode", u"QR", 50 },
} };

// The key 1 row carries the name "128" in this table. The printer reads EPL2's barcode
// selections, as the ARGO does: ZPL's letters (E, 8, BU, B9, C) are refused and the barcode is
// left off the label.
constexpr std::array<BarcodeRow, 13> kZebraBarcodes = { {
    { u"EAN13", u"E30", 7 },
    { u"EAN8", u"E80", 8 },
    { u"UPCA", u"UA0", 9 },
    { u"UPCE", u"UE0", 10 },
    { u"39", u"3", 5 },
    { u"128", u"1", 0 },
    { u"128", u"1", 1 },
    { u"128A", u"1A", 2 },
    { u"128B", u"1B", 3 },
    { u"128C", u"1C", 4 },
    { u"25", u"2", 13 },
    { u"25C", u"2C", 14 },
    { u"QRCode", u"QR", 50 },
} };

// Two hexadecimal digits, written as one byte by the byte-coded protocol.
constexpr std::array<BarcodeRow, 11> kMinyouBarcodes = { {
    { u"UPCA", u"00", 9 },
    { u"UPCE", u"01", 10 },
    { u"EAN13", u"02", 7 },
    { u"EAN8", u"03", 8 },
    { u"25", u"05", 13 },
    { u"25C", u"0D", 14 },
    { u"39", u"0F", 5 },
    { u"39C", u"0E", 6 },
    { u"128M", u"0B", 1 },
    { u"128", u"08", 0 },
    { u"QRCode", u"QR", 50 },
} };

constexpr std::array<BarcodeRow, 11> kGodexBarcodes = { {
    { u"EAN13", u"E", 7 },
    { u"EAN8", u"B", 8 },
    { u"UPCA", u"H", 9 },
    { u"UPCE", u"K", 10 },
    { u"39", u"A", 5 },
    { u"39", u"A2", 6 },
    { u"128", u"Q", 0 },
    { u"128M", u"Q2", 1 },
    { u"25", u"N", 13 },
    { u"25C", u"Z", 14 },
    { u"QRCode", u"QR", 50 },
} };

// The ZPL command of each type, as the ZPL compiler writes it: Code 128 as ^BC in mode A, the
// printer choosing the subsets.
constexpr std::array<BarcodeRow, 11> kZplBarcodes = { {
    { u"EAN13", u"BE", 7 },
    { u"EAN8", u"B8", 8 },
    { u"UPCA", u"BU", 9 },
    { u"UPCE", u"B9", 10 },
    { u"39", u"B3", 5 },
    { u"39C", u"B3", 6 },
    { u"128", u"BC", 0 },
    { u"128M", u"BC", 1 },
    { u"25", u"B2", 13 },
    { u"25C", u"B2", 14 },
    { u"QRCode", u"BQ", 50 },
} };

constexpr std::array kListedModels = { 0, 1, 2, 3, 4, 5, 6, 7, kZplModel };

} // namespace

std::span<const int> ListedModels()
{
    return kListedModels;
}

QString ModelName(UiLanguage language, int model)
{
    if (std::find(kListedModels.begin(), kListedModels.end(), model) == kListedModels.end())
        return {};
    return UiText("printer." + std::to_string(model), language);
}

std::span<const FontRow> FontTable(int model)
{
    switch (model) {
    case MODEL_BUILTIN:
        return kBuiltinFonts;
    case MODEL_GPXXXX:
    case MODEL_RONGDA:
    case MODEL_RONGDA_EX:
        return kTsplFonts;
    case MODEL_ARGO:
        return kArgoFonts;
    case MODEL_ZEBRA:
        return kZebraFonts;
    case MODEL_MINYOU:
        return kMinyouFonts;
    case MODEL_GODEX:
        return kGodexFonts;
    case kZplModel:
        return kZplFonts;
    default:
        return {};
    }
}

std::span<const BarcodeRow> BarcodeTable(int model)
{
    switch (model) {
    case MODEL_BUILTIN:
        return kBuiltinBarcodes;
    case MODEL_GPXXXX:
    case MODEL_RONGDA:
    case MODEL_RONGDA_EX:
        return kTsplBarcodes;
    case MODEL_ARGO:
        return kArgoBarcodes;
    case MODEL_ZEBRA:
        return kZebraBarcodes;
    case MODEL_MINYOU:
        return kMinyouBarcodes;
    case MODEL_GODEX:
        return kGodexBarcodes;
    case kZplModel:
        return kZplBarcodes;
    default:
        return {};
    }
}

const FontRow* FindFont(int key, int model)
{
    const std::span<const FontRow> fonts = FontTable(model);
    const auto row
        = std::find_if(fonts.begin(), fonts.end(), [key](const FontRow& f) { return f.key == key; });
    return row == fonts.end() ? nullptr : &*row;
}

const FontRow* PrintedTextFont(int key, int model)
{
    const FontRow* row = FindFont(key, model);
    return row || model != kZplModel ? row : &kZplTextFont;
}

QString LookupFontCode(int key, int model)
{
    if (FontTable(model).empty())
        return {};
    const FontRow* row = FindFont(key, model);
    return row ? ToQString(row->code) : QStringLiteral("1");
}

namespace {

const BarcodeRow* FindBarcode(int key, int model)
{
    const std::span<const BarcodeRow> rows = BarcodeTable(model);
    if (rows.empty())
        return nullptr;
    const auto row
        = std::find_if(rows.begin(), rows.end(), [key](const BarcodeRow& b) { return b.key == key; });
    return row == rows.end() ? nullptr : &*row;
}

} // namespace

QString LookupBarcodeCode(int key, int model)
{
    const std::span<const BarcodeRow> rows = BarcodeTable(model);
    if (rows.empty())
        return {};
    const BarcodeRow* row = FindBarcode(key, model);
    return ToQString(row ? row->code : rows.front().code);
}

QString LookupBarcodeName(int key, int model)
{
    const std::span<const BarcodeRow> rows = BarcodeTable(model);
    if (rows.empty())
        return {};
    const BarcodeRow* row = FindBarcode(key, model);
    return ToQString(row ? row->name : rows.front().code);
}

int DotsPerMillimetre(int flags)
{
    return (flags & 1) ? 12 : 8;
}

QChar QrLevelLetter(int level)
{
    static constexpr char16_t kLetters[] = u"LMQH";
    return QChar(kLetters[std::clamp(level, 0, 3)]);
}

QChar ZplRotationLetter(int rotate)
{
    static constexpr char16_t kLetters[] = u"NRIB";
    return QChar(rotate >= 0 && rotate <= 3 ? kLetters[rotate] : u'B');
}
