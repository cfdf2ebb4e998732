#include "preview/BarcodeEncoder.h"

#include <gtest/gtest.h>

namespace {

TEST(BarcodeEncoder, ElementAndModuleStringsOfTheKnownCases)
{
    const struct
    {
        const char* what;
        int type;
        QByteArray content;
        QByteArray pattern;
        char extra;
    } cases[] = {
        // start C, 12, 34, 56, Code B, "7" in set B (23), check 44, stop
        { "128 1234567", BARCODE_128, "1234567",
            "211232"
            "112232"
            "131123"
            "331121"
            "114131"
            "312131"
            "132131"
            "2331112",
            0 },
        // the prefix selects set C and is not encoded: start C, 12, 34, 56, check 44, stop
        { "128M !105123456", BARCODE_128M, "!105123456",
            "211232"
            "112232"
            "131123"
            "331121"
            "132131"
            "2331112",
            4 },
        // start A, check 103 mod 103 = 0, stop
        { "128 empty", BARCODE_128, "",
            "211412"
            "212222"
            "2331112",
            0 },
        // start B, A (33), B (34): check (104 + 33 + 68) mod 103 = 102
        { "128 AB", BARCODE_128, "AB",
            "211214"
            "111323"
            "131123"
            "411131"
            "2331112",
            0 },
        // start A, TAB (73), check (103 + 73) mod 103 = 73
        { "128 TAB", BARCODE_128, "\t",
            "211412"
            "142112"
            "142112"
            "2331112",
            0 },
        { "EAN8 1234567", BARCODE_EAN8, "1234567",
            "101"
            "0011001"
            "0010011"
            "0111101"
            "0100011"
            "01010"
            "1001110"
            "1010000"
            "1000100"
            "1110010"
            "101",
            '0' },
        // 123456 expands to 01234500006, check 5, parity row GLLGGL
        { "UPCE 123456", BARCODE_UPCE, "123456",
            "101"
            "0110011"
            "0010011"
            "0111101"
            "0011101"
            "0111001"
            "0101111"
            "010101",
            '5' },
        // number system 1 inverts the parity row
        { "UPCE1 123456", BARCODE_UPCE1, "123456",
            "101"
            "0011001"
            "0010011"
            "0100001"
            "0011101"
            "0110001"
            "0000101"
            "010101",
            '2' },
        { "25 123", BARCODE_25, "123",
            "1111"
            "1211212112"
            "1222111121"
            "211",
            0 },
        { "25C 1234", BARCODE_25C, "1234",
            "1111"
            "1211212112"
            "1222111121"
            "1211211221"
            "211",
            0 },
        // a narrow space between characters, as printers print it
        { "39 A-1", BARCODE_39, "A-1",
            "121121211"
            "1"
            "211112112"
            "1"
            "121111212"
            "1"
            "211211112"
            "1"
            "121121211",
            0 },
        { "39C A-1", BARCODE_39C, "A-1",
            "121121211"
            "1"
            "211112112"
            "1"
            "121111212"
            "1"
            "211211112"
            "1"
            "121121211",
            0 },
    };
    for (const auto& c : cases) {
        const BarcodeEncoding encoding = EncodeBarcode(c.type, c.content);
        ASSERT_TRUE(encoding.ok) << c.what;
        EXPECT_EQ(encoding.pattern, c.pattern) << c.what;
        EXPECT_EQ(encoding.extra, c.extra) << c.what;
    }
}

TEST(BarcodeEncoder, CheckDigitsOfEanAndUpc)
{
    const struct
    {
        int type;
        QByteArray content;
        char check;
        qsizetype modules;
    } cases[] = {
        { BARCODE_EAN13, "123456789012", '8', 95 },
        { BARCODE_EAN13, "1234567890125", '8', 95 }, // the 13th digit is never read
        { BARCODE_EAN13, "4006381333931", '1', 95 }, { BARCODE_EAN13, "2012345123456", '8', 95 },
        { BARCODE_EAN8, "9638507", '4', 67 }, { BARCODE_UPCA, "03600029145", '2', 95 },
        { BARCODE_UPCA, "12345678901", '2', 95 }, { BARCODE_UPCE, "425261", '4', 51 }, // 04210000526
        { BARCODE_UPCE, "123453", '1', 51 }, // 01230000045
        { BARCODE_UPCE, "123454", '3', 51 }, // 01234000005
        { BARCODE_UPCE, "123451", '4', 51 }, // 01210000345
    };
    for (const auto& c : cases) {
        const BarcodeEncoding encoding = EncodeBarcode(c.type, c.content);
        ASSERT_TRUE(encoding.ok) << c.content.constData();
        EXPECT_EQ(encoding.extra, c.check) << c.content.constData();
        EXPECT_EQ(encoding.pattern.size(), c.modules) << c.content.constData();
    }
}

TEST(BarcodeEncoder, CodeSetChoice)
{
    const struct
    {
        int type;
        QByteArray content;
        bool ok;
        QByteArray start; // the start pattern when ok
    } cases[] = {
        { BARCODE_128, "ABC", true, "211214" }, // set B
        { BARCODE_128, "A\tB", true, "211412" }, // a control byte: set A
        { BARCODE_128, "a\tb", false, {} }, // control byte and lower case
        { BARCODE_128, "0123", true, "211232" }, // set C
        { BARCODE_128, "\x80\xC1\xC2\xC3\xC4", true, "211412" }, // NUL and FNC1 to FNC4 in set A
        { BARCODE_128, "\xD6\xD0", false, {} }, // other high bytes have no set A value
        { BARCODE_128M, "!103AB\t", true, "211412" },
        { BARCODE_128M, "!104ab", true, "211214" },
        { BARCODE_128M, "!105ab", false, {} }, // set C takes digits only
        { BARCODE_128M, "!106123", false, {} },
        { BARCODE_128M, "!10", false, {} },
        { BARCODE_128M, "?105123", true, "211214" }, // no "!": automatic (set B)
        { BARCODE_128M, "!xx4xy", true, "211214" }, // only the first and fourth byte count
        { BARCODE_128A, "", true, "211412" },
        { BARCODE_128A, "ab", false, {} },
        { BARCODE_128B, "", false, {} },
        { BARCODE_128B, "a\tb", false, {} },
        { BARCODE_128C, "", false, {} },
        { BARCODE_128C, "12a", false, {} },
        { BARCODE_39, "abc", false, {} },
        { BARCODE_39, "", false, {} },
        { BARCODE_39, "A B$%*+-./9", true, "121121211" },
        { BARCODE_EAN13, "12345678901", false, {} },
        { BARCODE_EAN13, "12345678901a", false, {} },
        { BARCODE_EAN8, "123456", false, {} },
        { BARCODE_UPCA, "1234567890", false, {} },
        { BARCODE_UPCE, "12345", false, {} },
        { BARCODE_25, "", false, {} },
        { BARCODE_25C, "12a", false, {} },
        { 12, "123456", false, {} },
        { 15, "123456", false, {} },
        { -1, "123456", false, {} },
    };
    for (const auto& c : cases) {
        const BarcodeEncoding encoding = EncodeBarcode(c.type, c.content);
        EXPECT_EQ(encoding.ok, c.ok) << c.type << " " << c.content.toHex().constData();
        if (c.ok) {
            EXPECT_TRUE(encoding.pattern.startsWith(c.start)) << c.type << " " << c.content.constData();
        }
    }
}

TEST(BarcodeEncoder, PatternsNeverExceedTheBuffer)
{
    const struct
    {
        int type;
        QByteArray content;
        bool ok;
    } cases[] = {
        { BARCODE_39, QByteArray(202, 'A'), true }, // 19 + 10 * 202 = 2039 characters
        { BARCODE_39, QByteArray(203, 'A'), false }, // 2049
        { BARCODE_39, QByteArray(1000, 'A'), false },
        { BARCODE_25, QByteArray(408, '1'), true }, // 7 + 5 * 408 = 2047
        { BARCODE_25, QByteArray(410, '1'), false },
        { BARCODE_128B, QByteArray(338, 'a'), true }, // 6 * (338 + 3) + 1 = 2047
        { BARCODE_128B, QByteArray(339, 'a'), false },
        { BARCODE_128C, QByteArray(4000, '1'), false },
    };
    for (const auto& c : cases) {
        const BarcodeEncoding encoding = EncodeBarcode(c.type, c.content);
        EXPECT_LE(encoding.pattern.size(), kMaxPatternLength) << c.type << " " << c.content.size();
        if (!encoding.ok) {
            EXPECT_TRUE(encoding.pattern.isEmpty());
        }
        EXPECT_EQ(encoding.ok, encoding.pattern.size() > 0) << c.type << " " << c.content.size();
        EXPECT_EQ(encoding.ok, c.ok) << c.type << " " << c.content.size();
    }
}

// The Code 128 check symbol is the start value plus each value times its position, modulo 103.
// For n copies of one set-B character of value v that is (104 + v * n(n+1)/2) mod 103; long
// contents take the sum far beyond 32 bits.
TEST(BarcodeEncoder, Code128CheckSymbolOfLongContents)
{
    const struct
    {
        int type;
        char c;
        qint64 n;
        bool ok;
    } cases[] = {
        { BARCODE_128B, 'z', 338, true }, // the longest that fits the pattern
        { BARCODE_128, '~', 338, true },
        { BARCODE_128B, 'z', 10000, false },
        { BARCODE_128B, '~', 100000, false },
        { BARCODE_128, 'z', 10000, false },
        { BARCODE_128M, 'z', 10000, false },
        { BARCODE_128A, 'Z', 10000, false },
        { BARCODE_128C, '9', 20000, false },
    };
    for (const auto& c : cases) {
        const BarcodeEncoding encoding = EncodeBarcode(c.type, QByteArray(c.n, c.c));
        ASSERT_EQ(encoding.ok, c.ok) << c.type << " " << c.n;
        if (!c.ok)
            continue;
        const qint64 value = c.c - 32;
        const qint64 check = (104 + value * (c.n * (c.n + 1) / 2)) % 103;
        // The symbol of the check value is the one a content of that single set-B value starts with.
        const QByteArray symbol
            = EncodeBarcode(BARCODE_128B, QByteArray(1, char(32 + check))).pattern.mid(6, 6);
        const QByteArray& pattern = encoding.pattern;
        EXPECT_EQ(pattern.mid(pattern.size() - 7 - 6, 6), symbol)
            << c.type << " " << c.n << " check " << check;
    }
}

TEST(BarcodeEncoder, Placeholders)
{
    const struct
    {
        int type;
        QByteArray placeholder;
    } cases[] = {
        { BARCODE_128, "00000000" },
        { BARCODE_128M, "00000000" },
        { BARCODE_128A, "00000000" },
        { BARCODE_128B, "00000000" },
        { BARCODE_128C, "00000000" },
        { BARCODE_EAN8, "00000000" },
        { BARCODE_EAN13, "0000000000000" },
        { BARCODE_UPCA, "000000000000" },
        { BARCODE_39, "000000" },
        { BARCODE_39C, "000000" },
        { BARCODE_UPCE, "000000" },
        { BARCODE_25, "000000" },
        { BARCODE_25C, "000000" },
        { 12, "000000" },
        { 77, "000000" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BarcodePlaceholder(c.type), c.placeholder) << c.type;
        if (IsLinearBarcodeType(c.type)) {
            EXPECT_TRUE(EncodeBarcode(c.type, c.placeholder).ok) << c.type;
        }
    }
}

} // namespace
