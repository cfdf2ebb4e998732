#include "variables/TextEncoding.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"
#include "variables/UserValueStore.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

class TextEncoding : public testing::Test
{
protected:
    TextEncoding()
    {
        SelectCatalogueLanguage(1033);
        Locale::SetCurrent(1033);
    }
    ~TextEncoding() override
    {
        SelectCatalogueLanguage(1033);
        Locale::SetCurrent(1033);
        StoreClear();
    }
};

TEST_F(TextEncoding, CompositeCodesExpandIntoVariables)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        { 1024, "20\\x00\\x18/\\x00\\x19/\\x00\\x1A" },
        { 1025, "20\\x00\\x18.\\x00\\x19.\\x00\\x1A" },
        { 1026, "20\\x00\\x18-\\x00\\x19-\\x00\\x1A" },
        { 1032, "\\x00\\x1A/\\x00\\x19/20\\x00\\x18" },
        { 1033, "\\x00\\x1A.\\x00\\x19.20\\x00\\x18" },
        { 1040, "\\x00\\x23:\\x00\\x1C:\\x00\\x1D" },
        { 1041, "\\x00\\x2B\\x00\\x29:\\x00\\x1C:\\x00\\x1D" },
        { 1042, "\\x00\\x29:\\x00\\x1C:\\x00\\x1D\\x00\\x2A" }, // AM/PM right after the seconds
        { 1048, "20\\x00\\x2C/\\x00\\x2D/\\x00\\x2E" },
        { 1049, "20\\x00\\x2C.\\x00\\x2D.\\x00\\x2E" },
        { 1052, "\\x00\\x2E/\\x00\\x2D/20\\x00\\x2C" },
        { 1053, "\\x00\\x2E.\\x00\\x2D.20\\x00\\x2C" },
        { 1027, "" },
        { 0x18, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandCompositeCode(c.code), QString::fromLatin1(c.text)) << c.code;
    EXPECT_EQ(PreviewText(ExpandCompositeCode(1042)), u" 8:08:08AM");
    EXPECT_EQ(VariableEscape(0x2a), u"\\x00\\x2A");
}

TEST_F(TextEncoding, PreviewShowsValuesInPlaceOfVariables)
{
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        { "AB\\x00\\x04", "AB 12.34" },
        { "\\x00\\x04\\x00\\x10", " 12.34 kg" },
        { "\\X00\\x5f/\\x00\\X5F", "Screw/Screw" },
        { "\\x00\\x5Z!", "0x0error!" },
        { "end\\x00\\x", "end0x0error" },
        { "\\x00\\xC7", "0xC7" },
        { "a\\x41\\Cb\\\\", "a\\x41\\Cb\\\\" }, // other escapes show unchanged
        { "no variables", "no variables" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;

    StoreSet(QStringLiteral("SKU Name"), QStringLiteral("\\x00\\x5F")); // a value is shown as it is
    EXPECT_EQ(PreviewText(QStringLiteral("<\\x00\\x5F>")), u"<\\x00\\x5F>");
}

TEST_F(TextEncoding, MeasuringUsesNamesAndTheUtf8Variable)
{
    EXPECT_EQ(MeasureTextBytes(QStringLiteral("AB\\x00\\x04"), 936), 9); // "AB" + "N.W.(6)"
    EXPECT_EQ(MeasureTextBytes(QString::fromUtf8("中文"), 936), 4);
    EXPECT_EQ(MeasureTextBytes(QString::fromUtf8("\\x00\\x13中文"), 936), 6);
    EXPECT_EQ(MeasureTextBytes(QString::fromUtf8("中\\x00\\x13文\\x00\\x13"), 950), 6);
    SelectCatalogueLanguage(2052);
    EXPECT_EQ(MeasureTextBytes(QStringLiteral("\\x00\\x03"), 936), 9); // "净重(5位)"
    EXPECT_EQ(MeasureTextBytes(QStringLiteral("\\x00\\x03"), 65001), 12);
}

TEST_F(TextEncoding, DefaultCodePageIsGbkForChineseLocales)
{
    for (int lcid : { 1028, 2052, 3076, 4100, 5124 })
        EXPECT_EQ(DefaultCodePage(lcid), 936) << lcid;
    for (int lcid : { 1033, 1031, 4108, 1041 })
        EXPECT_EQ(DefaultCodePage(lcid), 65001) << lcid;
}

TEST_F(TextEncoding, TheDialogsCodePageBox)
{
    const struct
    {
        int choice;
        int lcid;
        int codePage;
    } cases[] = {
        { 0, 1033, 65001 },
        { 0, 2052, 936 },
        { 0, 1028, 936 },
        { 1, 1033, 936 },
        { 2, 2052, 950 },
        { 3, 1033, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelCodePageChoice(c.choice, c.lcid), c.codePage) << c.choice << " " << c.lcid;
    EXPECT_EQ(LocaleTextCodePage(1028), 950);
    EXPECT_EQ(LocaleTextCodePage(4100), 936);
    EXPECT_EQ(LocaleTextCodePage(1031), 65001);
}

TEST_F(TextEncoding, DownloadBytesKeepVariablesForTheScale)
{
    const struct
    {
        const char* what;
        const char* program;
        int codePage;
        QByteArray bytes;
    } cases[] = {
        { "a variable", "N\\x00\\x05", 65001, Hex("4E0005") },
        { "a doubled zero", "A\\x00\\x00B", 65001, Hex("41000042") },
        { "the end marker", "X\\x00\\xFF", 65001, Hex("5800FF") },
        { "accumulation markers", "\\x00\\x78\\x00\\x79", 65001, Hex("00780079") },
        { "line ends", "\\C\\L\\c\\l", 65001, Hex("0D0A0D0A") },
        { "byte escapes", "\\x41\\X42\\x5c", 65001, Hex("41425C") },
        { "another escaped character stands for itself", "\\q\\\"", 65001, Hex("7122") },
        { "\\x without digits stays", "\\xZZ\\x4", 65001, "\\xZZ\\x4" },
        { "a lone backslash at the end", "A\\", 65001, "A\\" },
        { "GBK", "中文", 936, Hex("D6D0CEC4") },
        { "Big5 second byte 5C stays whole", "功\\x00\\x05能", 950, Hex("A55C0005AFE0") },
        { "Big5 before a line end", "功\\L", 950, Hex("A55C0A") },
        { "ANSI 1252", "€ü", 1252, Hex("80FC") },
        { "unrepresentable", "中", 1252, "?" },
        { "UTF-8 up to the closing quote", "TEXT \"\\x00\\x13中文\",\"中\"", 936,
            Hex("5445585420220013E4B8ADE69687222C22D6D022") },
        { "UTF-8 up to and including \\x13", "\\x00\\x13中\\x13中", 936, Hex("0013E4B8AD13D6D0") },
        { "UTF-8 to the end", "\\x00\\x13中\\x00\\x05", 936, Hex("0013E4B8AD0005") },
        { "a doubled zero before 13 is no UTF-8 variable", "\\x00\\x00\\x13中", 936, Hex("000013D6D0") },
        { "lower-case escape", "\\x00\\x13中\"", 950, Hex("0013E4B8AD22") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramToDownloadBytes(QString::fromUtf8(c.program), c.codePage), c.bytes) << c.what;
}

TEST_F(TextEncoding, DownloadBytesStopAtTheCapacity)
{
    const struct
    {
        int capacity;
        QByteArray bytes;
    } cases[] = {
        { 7, "ABCDE" },
        { 6, "ABCDE" },
        { 5, "ABCD" },
        { 1, "" },
        { 0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramToDownloadBytes(QStringLiteral("ABCDE"), 65001, c.capacity), c.bytes) << c.capacity;
    const QString large(5000, u'A');
    EXPECT_EQ(ProgramToDownloadBytes(large, 65001).size(), kDownloadCapacity - 1);
}

TEST_F(TextEncoding, PrintBytesShowSamplesAndEndAtTheMarker)
{
    const struct
    {
        const char* what;
        const char* program;
        int codePage;
        QByteArray bytes;
    } cases[] = {
        { "a sample", "N\\x00\\x04", 65001, "N 12.34" },
        { "a doubled zero", "A\\x00\\x00B", 65001, Hex("410042") },
        { "the end marker", "X\\x00\\xFFrest", 65001, "X" },
        { "accumulation markers", "\\x00\\x78|\\x00\\x79", 65001, "M+START|M+SEND" },
        { "unknown codes print a space", "[\\x00\\xC4]", 65001, "[ ]" },
        { "no UTF-8 segment", "\\x00\\x13中", 936, "UTF8" + Hex("D6D0") },
        { "line ends and bytes", "\\x41\\C\\L", 65001, "A\r\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramToPrintBytes(QString::fromUtf8(c.program), c.codePage), c.bytes) << c.what;

    // A long program goes whole: cut short, it would lose its print command.
    EXPECT_EQ(ProgramToPrintBytes(QString(3000, u'A') + "PRINT 1", 65001), QByteArray(3000, 'A') + "PRINT 1");
}

// The units of a text are what the byte conversions read: each stands for the bytes that its
// source characters become.
TEST_F(TextEncoding, TextSplitsIntoTheUnitsTheConversionsRead)
{
    using K = TextUnit::Kind;
    struct Unit
    {
        K kind;
        char32_t value;
        const char* source;
    };
    const struct
    {
        const char* text;
        std::vector<Unit> units;
    } cases[] = {
        { "A\\x00\\x04", { { K::Character, 'A', "A" }, { K::Variable, 4, "\\x00\\x04" } } },
        { "\\x41\\c\\L", { { K::Byte, 0x41, "\\x41" }, { K::Byte, 0x0D, "\\c" }, { K::Byte, 0x0A, "\\L" } } },
        { "\\xZ", { { K::Character, '\\', "\\" }, { K::Character, 'x', "x" }, { K::Character, 'Z', "Z" } } },
        { "\\q\\", { { K::Character, 'q', "\\q" }, { K::Character, '\\', "\\" } } },
        { "中😀", { { K::Character, 0x4E2D, "中" }, { K::Character, 0x1F600, "😀" } } },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const std::vector<TextUnit> units = SplitLabelText(text);
        ASSERT_EQ(units.size(), c.units.size()) << c.text;
        for (size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].kind, c.units[i].kind) << c.text << " " << i;
            EXPECT_EQ(units[i].value, c.units[i].value) << c.text << " " << i;
            EXPECT_EQ(units[i].source.toString(), QString::fromUtf8(c.units[i].source)) << c.text << " " << i;
        }
        QByteArray joined;
        for (const TextUnit& unit : units)
            joined += ProgramToDownloadBytes(unit.source.toString(), 65001);
        EXPECT_EQ(joined, ProgramToDownloadBytes(text, 65001)) << c.text;
    }
}

TEST_F(TextEncoding, PrintSamplesUseTheAnsiCodePage)
{
    SelectCatalogueLanguage(2052);
    Locale::SetCurrent(2052);
    // the sample is in the ANSI code page (936) even when the program is in UTF-8
    EXPECT_EQ(ProgramToPrintBytes(QStringLiteral("\\x00\\x5F"), 65001), Hex("C2DDCBBF")); // 螺丝
}

} // namespace
