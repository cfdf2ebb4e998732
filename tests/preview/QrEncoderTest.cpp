#include "preview/QrEncoder.h"
#include "support/BarcodeReader.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using QrDetail::Segment;

constexpr char kLevelName[] = "LMQH";

std::unique_ptr<CQrEncoder> NewEncoder()
{
    return std::make_unique<CQrEncoder>();
}

// The symbol with a quiet zone of four modules, each module a scale x scale square.
QImage Render(const CQrEncoder& qr, int scale = 3)
{
    const int quiet = 4;
    const int n = qr.Size();
    QImage image((n + 2 * quiet) * scale, (n + 2 * quiet) * scale, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (qr.IsDark(x, y))
                for (int dy = 0; dy < scale; ++dy) {
                    uchar* line = image.scanLine((y + quiet) * scale + dy);
                    for (int dx = 0; dx < scale; ++dx)
                        line[(x + quiet) * scale + dx] = 0;
                }
    return image;
}

std::string Std(const QByteArray& bytes)
{
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The error-correction level the decoder reports. DecodedBarcode::ecLevel is built from the begin and
// the end of two different temporaries, so the level is asked for here on its own.
std::string ReadLevel(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    const ZXing::DecodeHints hints = ZXing::DecodeHints()
                                         .setFormats(ZXing::BarcodeFormat::QRCode)
                                         .setTryHarder(true)
                                         .setBinarizer(ZXing::Binarizer::FixedThreshold);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    const std::string level = result.ecLevel();
    return level;
}

// Reads the symbol back and compares content and level.
void ExpectReadsBack(const CQrEncoder& qr, const QByteArray& content, int level, const QImage& image)
{
    const auto decoded = ReadBarcode(image, ZXing::BarcodeFormat::QRCode);
    ASSERT_TRUE(decoded.has_value()) << "version " << qr.Version() << " level " << kLevelName[level];
    EXPECT_EQ(decoded->format, ZXing::BarcodeFormat::QRCode);
    EXPECT_EQ(decoded->bytes, Std(content)) << "version " << qr.Version() << " level " << kLevelName[level];
    EXPECT_EQ(ReadLevel(image), std::string(1, kLevelName[level])) << "version " << qr.Version();
}

void ExpectReadsBack(const CQrEncoder& qr, const QByteArray& content, int level)
{
    ExpectReadsBack(qr, content, level, Render(qr));
}

// ---- Contents of one character class ----

QByteArray Digits(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += char('0' + (i * 7 + i / 10) % 10);
    return bytes;
}

// Alphanumeric characters other than digits.
QByteArray Letters(int count)
{
    static const char set[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += set[(i * 11) % 35];
    return bytes;
}

// Bytes that are neither alphanumeric nor the first byte of a Shift JIS pair.
QByteArray Binary(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const int k = (i * 37) % 90;
        bytes += char(k < 26 ? 'a' + k : k < 75 ? 0xA0 + (k - 26) : 0xF0 + (k - 75) % 16);
    }
    return bytes;
}

// Shift JIS Kanji characters, two bytes each, from both ranges.
QByteArray Kanji(int characters)
{
    static const unsigned codes[]
        = { 0x935F, 0x9557, 0xE4AA, 0x8140, 0x9FFC, 0xEBBF, 0x889F, 0x8A77, 0xE040, 0x9ABA, 0xEAA4, 0x82A0 };
    QByteArray bytes;
    for (int i = 0; i < characters; ++i) {
        const unsigned code = codes[(i * 5) % 12];
        bytes += char(code >> 8);
        bytes += char(code & 0xFF);
    }
    return bytes;
}

enum class Kind { Numeric, Alphanumeric, Byte, Kanji };

QByteArray Content(Kind kind, int characters)
{
    switch (kind) {
    case Kind::Numeric:
        return Digits(characters);
    case Kind::Alphanumeric:
        return Letters(characters);
    case Kind::Byte:
        return Binary(characters);
    default:
        return Kanji(characters);
    }
}

// ---- An independent model of the symbol layout ----

std::vector<int> AlignmentCentres(int version)
{
    if (version == 1)
        return {};
    const int last = 4 * version + 10;
    const int count = version / 7 + 2;
    int step = version == 32 ? 26 : (last - 6 + count - 2) / (count - 1);
    step += step % 2;
    std::vector<int> centres { 6 };
    for (int i = count - 2; i >= 0; --i)
        centres.push_back(last - i * step);
    return centres;
}

bool IsAlignmentCentre(int version, int cx, int cy)
{
    const std::vector<int> c = AlignmentCentres(version);
    if (c.empty())
        return false;
    const int first = c.front();
    const int last = c.back();
    if ((cx == first && cy == first) || (cx == last && cy == first) || (cx == first && cy == last))
        return false;
    return true;
}

enum class Cell { Data, Finder, Timing, Alignment, Format, VersionInfo };

std::vector<Cell> Layout(int version)
{
    const int n = 4 * version + 17;
    std::vector<Cell> cells(std::size_t(n * n), Cell::Data);
    auto at = [&](int x, int y) -> Cell& { return cells[std::size_t(x * n + y)]; };
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            if (x == 6 || y == 6)
                at(x, y) = Cell::Timing;
            if ((x == 8 && (y <= 8 || y >= n - 8)) || (y == 8 && (x <= 8 || x >= n - 8)))
                at(x, y) = Cell::Format;
            if ((x < 8 && y < 8) || (x >= n - 8 && y < 8) || (x < 8 && y >= n - 8))
                at(x, y) = Cell::Finder;
            if (version >= 7 && ((x >= n - 11 && x < n - 8 && y < 6) || (y >= n - 11 && y < n - 8 && x < 6)))
                at(x, y) = Cell::VersionInfo;
        }
    const std::vector<int> c = AlignmentCentres(version);
    for (int cx : c)
        for (int cy : c)
            if (IsAlignmentCentre(version, cx, cy))
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dy = -2; dy <= 2; ++dy)
                        at(cx + dx, cy + dy) = Cell::Alignment;
    return cells;
}

// Format bit i of the copy round the top left finder, and of the split copy.
std::pair<int, int> FormatCellNearCorner(int i)
{
    if (i < 6)
        return { 8, i };
    if (i < 9)
        return { i == 8 ? 7 : 8, i == 6 ? 7 : 8 };
    return { 14 - i, 8 };
}

std::pair<int, int> FormatCellSplit(int i, int n)
{
    return i < 8 ? std::pair { n - 1 - i, 8 } : std::pair { 8, n - 15 + i };
}

std::vector<std::uint8_t> Modules(const CQrEncoder& qr)
{
    const int n = qr.Size();
    std::vector<std::uint8_t> dark(std::size_t(n * n));
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            dark[std::size_t(x * n + y)] = qr.IsDark(x, y);
    return dark;
}

// ---- The mask scores, module by module as the rules are worded ----

QrDetail::Penalty ReferenceScore(const std::vector<std::uint8_t>& dark, int n)
{
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < n && y < n && dark[std::size_t(x * n + y)] != 0;
    };
    QrDetail::Penalty penalty;
    for (int direction = 0; direction < 2; ++direction)
        for (int line = 0; line < n; ++line) {
            auto get = [&](int i) { return direction == 0 ? at(i, line) : at(line, i); };
            int run = 1;
            for (int i = 1; i <= n; ++i) {
                if (i < n && get(i) == get(i - 1)) {
                    ++run;
                    continue;
                }
                if (run >= 5)
                    penalty.runs += run - 2;
                run = 1;
            }
            static const bool pattern[7] = { true, false, true, true, true, false, true };
            for (int p = 0; p + 7 <= n; ++p) {
                bool match = !get(p - 1) && !get(p + 7);
                for (int k = 0; k < 7; ++k)
                    match = match && get(p + k) == pattern[k];
                if (!match)
                    continue;
                bool lightBefore = true;
                bool lightAfter = true;
                for (int k = 1; k <= 4; ++k) {
                    lightBefore = lightBefore && !get(p - k);
                    lightAfter = lightAfter && !get(p + 6 + k);
                }
                if (lightBefore || lightAfter)
                    penalty.finders += 40;
            }
        }
    int light = 0;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            light += !at(x, y);
            if (x + 1 < n && y + 1 < n && at(x, y) == at(x + 1, y) && at(x, y) == at(x, y + 1)
                && at(x, y) == at(x + 1, y + 1))
                penalty.blocks += 3;
        }
    penalty.balance = 10 * (std::abs(50 - light * 100 / (n * n)) / 5);
    return penalty;
}

// A grid from rows of '#' (dark) and '.' (light).
std::vector<std::uint8_t> Grid(const std::vector<std::string>& rows)
{
    const int n = int(rows.size());
    std::vector<std::uint8_t> dark(std::size_t(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            dark[std::size_t(x * n + y)] = rows[std::size_t(y)][std::size_t(x)] == '#';
    return dark;
}

// An n x n light grid with one row given.
std::vector<std::string> LightWithRow(int n, int y, const std::string& row)
{
    std::vector<std::string> rows(std::size_t(n), std::string(std::size_t(n), '.'));
    rows[std::size_t(y)] = row;
    return rows;
}

std::vector<std::string> Transposed(const std::vector<std::string>& rows)
{
    std::vector<std::string> columns = rows;
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows.size(); ++x)
            columns[x][y] = rows[y][x];
    return columns;
}

std::string Describe(const QrDetail::Penalty& p)
{
    return "runs " + std::to_string(p.runs) + " blocks " + std::to_string(p.blocks) + " finders "
        + std::to_string(p.finders) + " balance " + std::to_string(p.balance);
}

std::vector<Segment> Segments(const QByteArray& content, int group)
{
    std::vector<Segment> segments(std::size_t(content.size()));
    segments.resize(std::size_t(QrDetail::SplitSegments(content, group, segments.data())));
    return segments;
}

std::string Describe(const std::vector<Segment>& segments)
{
    std::string text;
    for (const Segment& s : segments) {
        const char mode = s.mode == QrDetail::kNumeric ? 'N'
            : s.mode == QrDetail::kAlphanumeric        ? 'A'
            : s.mode == QrDetail::kByte                ? 'B'
                                                       : 'K';
        text += (text.empty() ? "" : " ") + std::string(1, mode) + std::to_string(s.length);
    }
    return text;
}

// ---- Tests ----

TEST(QrEncoder, EightDigitsAtLevelMAreOneNumericSegmentInVersion1)
{
    const QByteArray content = "01234567";
    EXPECT_EQ(Describe(Segments(content, 0)), "N8");
    auto qr = NewEncoder();
    ASSERT_TRUE(qr->Encode(1, content));
    EXPECT_EQ(qr->Version(), 1);
    EXPECT_EQ(qr->Size(), 21);
    ExpectReadsBack(*qr, content, 1);
}

TEST(QrEncoder, EightDigitsAtLevelMGiveTheKnownCodewords)
{
    const QByteArray content = "01234567";
    const std::vector<Segment> segments = Segments(content, 0);
    std::uint8_t data[16] = {};
    QrDetail::WriteDataCodewords(content, segments.data(), int(segments.size()), 0, 16, data);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), 16).toHex(' ').toUpper(),
        "10 20 0C 56 61 80 EC 11 EC 11 EC 11 EC 11 EC 11");
    std::uint8_t ec[10] = {};
    QrDetail::ReedSolomon(data, 16, 10, ec);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ec), 10).toHex(' ').toUpper(),
        "A5 24 D4 C1 ED 36 C7 87 2C 55");
    EXPECT_EQ(QrDetail::DataCodewords(1, 1), 16);
    EXPECT_EQ(QrDetail::EcCodewordsPerBlock(1, 1) * QrDetail::EcBlocks(1, 1), 10);
}

TEST(QrEncoder, BitStreamsOfEachModeAndTheirPadding)
{
    const struct
    {
        QByteArray content;
        int group;
        int capacity;
        const char* codewords;
    } cases[] = {
        // 0010 000000101 (5) 00111001110 ("AC") 11100111001 ("-4") 000010 ("2") 0000 + pad
        { "AC-42", 0, 9, "20 29 CE E7 21 00 EC 11 EC" },
        // 0100 00000010 01100001 01100010 0000: no room for more than the terminator
        { "ab", 0, 4, "40 26 16 20" },
        { "abc", 0, 5, "40 36 16 26 30" },
        // 0001 0000000010 0001100 (21 bits): only three terminator bits fit in 3 codewords
        { "12", 0, 3, "10 08 60" },
        // 1000 00000010, then 0x935F - 0x8140 = 0x121F -> 0x12 * 0xC0 + 0x1F = 0xD9F and
        // 0xE4AA - 0xC140 = 0x236A -> 0x23 * 0xC0 + 0x6A = 0x1AAA, 13 bits each
        { QByteArray::fromHex("935FE4AA"), 0, 6, "80 26 CF EA A8 00" },
        // version group 1: numeric count in 12 bits
        { "123", 1, 4, "10 03 1E C0" },
    };
    for (const auto& c : cases) {
        const std::vector<Segment> segments = Segments(c.content, c.group);
        std::vector<std::uint8_t> data(std::size_t(c.capacity));
        QrDetail::WriteDataCodewords(
            c.content, segments.data(), int(segments.size()), c.group, c.capacity, data.data());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data.data()), c.capacity).toHex(' ').toUpper(),
            c.codewords)
            << c.content.toHex().constData();
    }
}

TEST(QrEncoder, ReedSolomonCodewordsAreRootsOfTheGenerator)
{
    // A codeword (data then EC) read as a polynomial vanishes at a^0 ... a^(e-1).
    std::uint8_t exp[255];
    int x = 1;
    for (int i = 0; i < 255; ++i) {
        exp[i] = std::uint8_t(x);
        x = (x << 1) ^ (x & 0x80 ? 0x11D : 0);
    }
    auto multiply = [&](int a, int b) {
        int product = 0;
        for (; b; b >>= 1, a = (a << 1) ^ (a & 0x80 ? 0x11D : 0))
            if (b & 1)
                product ^= a;
        return product;
    };
    std::mt19937 random(7);
    for (int ecCount : { 7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30 }) {
        for (int length : { 1, 9, 46, 123 }) {
            std::vector<std::uint8_t> codeword(std::size_t(length + ecCount));
            for (int i = 0; i < length; ++i)
                codeword[std::size_t(i)] = std::uint8_t(random());
            QrDetail::ReedSolomon(codeword.data(), length, ecCount, codeword.data() + length);
            for (int root = 0; root < ecCount; ++root) {
                int value = 0;
                for (std::uint8_t c : codeword)
                    value = multiply(value, exp[root]) ^ c;
                EXPECT_EQ(value, 0) << "ec " << ecCount << " length " << length << " root " << root;
            }
        }
    }
}

TEST(QrEncoder, FormatInformationOfEveryLevelAndMask)
{
    // The 15-bit sequences after masking with 101010000010010, per level and mask 0 to 7.
    const struct
    {
        int level;
        const char* bits[8];
    } cases[] = {
        { 0,
            { "111011111000100", "111001011110011", "111110110101010", "111100010011101", "110011000101111",
                "110001100011000", "110110001000001", "110100101110110" } },
        { 1,
            { "101010000010010", "101000100100101", "101111001111100", "101101101001011", "100010111111001",
                "100000011001110", "100111110010111", "100101010100000" } },
        { 2,
            { "011010101011111", "011000001101000", "011111100110001", "011101000000110", "010010010110100",
                "010000110000011", "010111011011010", "010101111101101" } },
        { 3,
            { "001011010001001", "001001110111110", "001110011100111", "001100111010000", "000011101100010",
                "000001001010101", "000110100001100", "000100000111011" } },
    };
    for (const auto& c : cases)
        for (int mask = 0; mask < 8; ++mask)
            EXPECT_EQ(QrDetail::FormatBits(c.level, mask), std::stoul(c.bits[mask], nullptr, 2))
                << kLevelName[c.level] << mask;
}

TEST(QrEncoder, VersionInformation)
{
    const struct
    {
        int version;
        std::uint32_t bits;
    } cases[] = {
        { 7, 0x07C94 },
        { 8, 0x085BC },
        { 9, 0x09A99 },
        { 21, 0x15683 },
        { 40, 0x28C69 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QrDetail::VersionBits(c.version), c.bits) << c.version;
}

TEST(QrEncoder, BlockStructureAddsUpToTheModulesOfEachVersion)
{
    // Remainder bits per version: the modules left over after the last whole codeword.
    const int remainder[40] = { 0, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4,
        4, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0 };
    for (int version = 1; version <= 40; ++version) {
        int data = 0;
        for (Cell cell : Layout(version))
            data += cell == Cell::Data;
        EXPECT_EQ(data, 8 * QrDetail::TotalCodewords(version) + remainder[version - 1]) << version;
        for (int level = 0; level < 4; ++level) {
            const int blocks = QrDetail::EcBlocks(version, level);
            const int ec = QrDetail::EcCodewordsPerBlock(version, level);
            EXPECT_EQ(
                QrDetail::DataCodewords(version, level) + blocks * ec, QrDetail::TotalCodewords(version));
            // at most two block lengths, one codeword apart, and at most 153 codewords a block
            EXPECT_LE((QrDetail::TotalCodewords(version) + blocks - 1) / blocks, 153);
        }
    }
    EXPECT_EQ(QrDetail::DataCodewords(40, 0), 2956);
    EXPECT_EQ(QrDetail::TotalCodewords(40), 3706);
}

TEST(QrEncoder, CharacterClassesFollowTheShiftJisRanges)
{
    const struct
    {
        const char* hex;
        const char* segments;
    } cases[] = {
        { "935F9557E4AA8140", "K8" }, { "9FFC9FFC9FFC9FFC", "K8" }, // the last code of the first range
        { "9FFD9FFD9FFD9FFD", "B8" },
        { "9EFF9EFF9EFF9EFF", "K8" }, // only after 0x9F is the second byte limited to 0xFC
        { "EBBFEBBFEBBFEBBF", "K8" }, // the last code of the second range
        { "EBC0EBC0EBC0EBC0", "B8" }, { "E040E040E040E040", "K8" },
        { "813F813F813F813F", "B8" }, // second byte below 0x40
        { "8040804080408040", "B8" }, // first byte outside both ranges
        { "A040A040A040A040", "B8" }, { "EC40EC40EC40EC40", "B8" },
        { "616293", "B3" }, // a first byte at the end stays a byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(Segments(QByteArray::fromHex(c.hex), 0)), c.segments) << c.hex;
}

TEST(QrEncoder, SegmentsAreMergedForTheVersionGroup)
{
    const QByteArray kanji = QByteArray::fromHex("935F");
    const struct
    {
        QByteArray content;
        int group;
        const char* segments;
    } cases[] = {
        { "01234567", 0, "N8" },
        { "0123456789012345678901234567890123456789", 2, "N40" },
        { "AB1", 0, "A3" }, // merged, then the digit's alphanumeric neighbour joins
        { "ABCDEF123", 0, "A9" }, // 63 bits against 46 + 24
        { "ABC12345678", 0, "A3 N8" }, // 74 bits merged against 30 + 41 apart
        { "abA1234", 0, "B3 N4" }, // the letter moves into the bytes before: 36 + 28 against 41 + 28
        { "1234Aab", 0, "N4 B3" }, // the letter moves into the bytes after
        { "abABC1234", 0, "B5 N4" }, // a move costing as much as the merge is made
        { "1234ABCab", 0, "N4 B5" },
        { "A1234567", 0, "A1 N7" }, // a merge costing as much as the two apart is not made
        { "Price 12.50 EUR", 0, "B6 A9" }, // " " into "rice", then "12" "." "50" " EUR" merge
        { "ab" + Kanji(4), 0, "B2 K8" }, // 92 bits either way: kept apart
        { "ab" + Kanji(3), 0, "B8" }, // 76 bits against 28 + 51
        { "ab123456cd", 0, "B2 N6 B2" }, // 76 - 12 against 28 + 34
        { "ab123456cd", 1, "B10" }, // 84 - 20 against 36 + 36 with the wider byte count
        { "ab12cd", 0, "B6" }, // the byte neighbours are absorbed
        { "1" + kanji + "A" + "bc", 0, "B6" }, // byte segment grows, then takes the letter and the bytes
        { "abc", 0, "B3" },
        { "A", 0, "A1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(Segments(c.content, c.group)), c.segments) << c.content.toHex().constData();
}

TEST(QrEncoder, StandardCapacitiesSelectTheVersion)
{
    // Characters per version and level L, M, Q, H, from the capacity tables of the standard.
    const struct
    {
        int version;
        int numeric[4];
        int alphanumeric[4];
        int bytes[4];
        int kanji[4];
    } cases[] = {
        { 1, { 41, 34, 27, 17 }, { 25, 20, 16, 10 }, { 17, 14, 11, 7 }, { 10, 8, 7, 4 } },
        { 2, { 77, 63, 48, 34 }, { 47, 38, 29, 20 }, { 32, 26, 20, 14 }, { 20, 16, 12, 8 } },
        { 7, { 370, 293, 207, 154 }, { 224, 178, 125, 93 }, { 154, 122, 86, 64 }, { 95, 75, 53, 39 } },
        { 9, { 552, 432, 312, 235 }, { 335, 262, 189, 143 }, { 230, 180, 130, 98 }, { 141, 111, 80, 60 } },
        { 10, { 652, 513, 364, 288 }, { 395, 311, 221, 174 }, { 271, 213, 151, 119 }, { 167, 131, 93, 74 } },
        { 26, { 3283, 2544, 1804, 1425 }, { 1990, 1542, 1094, 864 }, { 1367, 1059, 751, 593 },
            { 842, 652, 462, 365 } },
        { 27, { 3517, 2701, 1933, 1501 }, { 2132, 1637, 1172, 910 }, { 1465, 1125, 805, 625 },
            { 902, 692, 496, 385 } },
        { 40, { 7089, 5596, 3993, 3057 }, { 4296, 3391, 2420, 1852 }, { 2953, 2331, 1663, 1273 },
            { 1817, 1435, 1024, 784 } },
    };
    auto qr = NewEncoder();
    for (const auto& c : cases)
        for (int level = 0; level < 4; ++level) {
            const std::pair<Kind, int> full[]
                = { { Kind::Numeric, c.numeric[level] }, { Kind::Alphanumeric, c.alphanumeric[level] },
                      { Kind::Byte, c.bytes[level] }, { Kind::Kanji, c.kanji[level] } };
            for (const auto& [kind, characters] : full) {
                SCOPED_TRACE(testing::Message() << "version " << c.version << " level " << kLevelName[level]
                                                << " kind " << int(kind) << " characters " << characters);
                ASSERT_TRUE(qr->Encode(level, Content(kind, characters)));
                EXPECT_EQ(qr->Version(), c.version);
                EXPECT_EQ(qr->Size(), 4 * c.version + 17);
                // one character more needs the next version, or does not fit at all
                const bool fits = qr->Encode(level, Content(kind, characters + 1));
                EXPECT_EQ(fits, c.version < 40);
                if (fits) {
                    EXPECT_EQ(qr->Version(), c.version + 1);
                }
            }
        }
}

TEST(QrEncoder, FullSymbolsReadBack)
{
    // Every level with contents of each class that fill versions 1, 2, 7, 10, 27 and 40.
    const struct
    {
        int version;
        Kind kind;
        int characters[4];
    } cases[] = {
        { 1, Kind::Numeric, { 41, 34, 27, 17 } },
        { 1, Kind::Kanji, { 10, 8, 7, 4 } },
        { 2, Kind::Alphanumeric, { 47, 38, 29, 20 } },
        { 7, Kind::Byte, { 154, 122, 86, 64 } },
        { 7, Kind::Kanji, { 95, 75, 53, 39 } },
        { 10, Kind::Kanji, { 167, 131, 93, 74 } },
        { 10, Kind::Numeric, { 652, 513, 364, 288 } },
        { 27, Kind::Byte, { 1465, 1125, 805, 625 } },
        { 27, Kind::Alphanumeric, { 2132, 1637, 1172, 910 } },
        { 40, Kind::Byte, { 2953, 2331, 1663, 1273 } },
        { 40, Kind::Numeric, { 7089, 5596, 3993, 3057 } },
        { 40, Kind::Kanji, { 1817, 1435, 1024, 784 } },
    };
    auto qr = NewEncoder();
    for (const auto& c : cases)
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << c.version << " level " << kLevelName[level]);
            const QByteArray content = Content(c.kind, c.characters[level]);
            ASSERT_TRUE(qr->Encode(level, content));
            EXPECT_EQ(qr->Version(), c.version);
            ExpectReadsBack(*qr, content, level);
        }
}

TEST(QrEncoder, EveryVersionAndLevelReadsBack)
{
    // Byte contents that fill each version exactly: every block structure and alignment layout.
    auto qr = NewEncoder();
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << kLevelName[level]);
            const int header = version <= 9 ? 2 : 3; // mode and count, rounded up to bytes
            const QByteArray content = Binary(QrDetail::DataCodewords(version, level) - header);
            ASSERT_TRUE(qr->Encode(level, content));
            EXPECT_EQ(qr->Version(), version);
            ExpectReadsBack(*qr, content, level);
        }
}

TEST(QrEncoder, MixedContentsReadBack)
{
    const QByteArray kanji = Kanji(3);
    const QByteArray cases[] = {
        "Price 12.50 EUR",
        "abA1234",
        "1234Aab",
        "ab123456cd",
        "HTTPS://EXAMPLE.COM/LABEL?ID=4711&W=0.250KG",
        "https://shop.example.com/item/00123456789012?lot=A7&best-before=2025-10-31",
        "ab" + Kanji(4) + "0123456789" + "ABC-DEF" + kanji + "xyz",
        QByteArray::fromHex("8140") + "1" + kanji + "A" + "bc" + QByteArray(3, '\0') + "9",
        Digits(300) + Letters(300) + Binary(300) + Kanji(300) + Digits(5) + Letters(3),
        QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:").repeated(30),
        QByteArray::fromHex("EBBFEBC0E0409FFC9FFD81FF"),
    };
    auto qr = NewEncoder();
    for (const QByteArray& content : cases)
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(
                testing::Message() << content.left(40).toHex().constData() << " level " << kLevelName[level]);
            ASSERT_TRUE(qr->Encode(level, content));
            ExpectReadsBack(*qr, content, level);
        }
}

TEST(QrEncoder, RandomContentsReadBack)
{
    std::mt19937 random(2024);
    auto qr = NewEncoder();
    for (int round = 0; round < 60; ++round) {
        // runs of random classes, so that all merging rules come into play
        QByteArray content;
        const int target = 1 + int(random() % 900);
        while (content.size() < target) {
            const int run = 1 + int(random() % 12);
            switch (random() % 5) {
            case 0:
                content += Digits(run);
                break;
            case 1:
                content += Letters(run);
                break;
            case 2:
                content += Binary(run);
                break;
            case 3:
                content += Kanji(run);
                break;
            default:
                for (int i = 0; i < run; ++i)
                    content += char(random());
            }
        }
        const int level = int(random() % 4);
        SCOPED_TRACE(testing::Message() << "round " << round << " length " << content.size());
        ASSERT_TRUE(qr->Encode(level, content));
        ExpectReadsBack(*qr, content, level);
    }
}

TEST(QrEncoder, HigherLevelsCanNeedLargerVersions)
{
    const struct
    {
        QByteArray content;
        int versions[4];
    } cases[] = {
        { "Price 12.50 EUR", { 1, 1, 2, 2 } }, // 123 bits: 16 codewords
        { "01234567", { 1, 1, 1, 1 } },
        { Binary(17), { 1, 2, 2, 3 } },
        { Binary(100), { 5, 6, 8, 10 } },
        { Binary(1000), { 22, 26, 31, 36 } },
        { Digits(3057), { 25, 30, 35, 40 } },
    };
    auto qr = NewEncoder();
    for (const auto& c : cases) {
        for (int level = 0; level < 4; ++level) {
            ASSERT_TRUE(qr->Encode(level, c.content));
            EXPECT_EQ(qr->Version(), c.versions[level])
                << c.content.left(20).constData() << " " << kLevelName[level];
        }
    }
}

TEST(QrEncoder, EmptyOrTooLongContentsAndUnknownLevelsFail)
{
    const struct
    {
        int level;
        QByteArray content;
        bool fits;
    } cases[] = {
        { 1, QByteArray(), false },
        { 0, Binary(2953), true },
        { 0, Binary(2954), false },
        { 3, Binary(1273), true },
        { 3, Binary(1274), false },
        { 0, Digits(7089), true },
        { 0, Digits(7090), false },
        { 0, Digits(100000), false },
        { 2, Kanji(1024), true },
        { 2, Kanji(1025), false },
        { -1, "A", false },
        { 4, "A", false },
    };
    auto qr = NewEncoder();
    for (const auto& c : cases)
        EXPECT_EQ(qr->Encode(c.level, c.content), c.fits) << c.level << " " << c.content.size();
}

TEST(QrEncoder, ASymbolDoesNotDependOnTheOneBefore)
{
    const QByteArray small = "Net 0.250 kg";
    auto fresh = NewEncoder();
    ASSERT_TRUE(fresh->Encode(2, small));
    auto reused = NewEncoder();
    ASSERT_TRUE(reused->Encode(0, Binary(2953)));
    ASSERT_TRUE(reused->Encode(2, small));
    EXPECT_EQ(reused->Version(), fresh->Version());
    EXPECT_EQ(reused->Mask(), fresh->Mask());
    EXPECT_EQ(Modules(*reused), Modules(*fresh));
    EXPECT_FALSE(reused->IsDark(-1, 0));
    EXPECT_FALSE(reused->IsDark(0, reused->Size()));
}

TEST(QrEncoder, FunctionPatternsFormatAndVersionInformation)
{
    auto qr = NewEncoder();
    for (int version : { 1, 2, 6, 7, 13, 14, 21, 28, 32, 35, 40 })
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << kLevelName[level]);
            ASSERT_TRUE(qr->Encode(level, Binary(QrDetail::DataCodewords(version, level) - 3)));
            ASSERT_EQ(qr->Version(), version);
            const int n = qr->Size();
            const std::vector<Cell> layout = Layout(version);
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y) {
                    const Cell cell = layout[std::size_t(x * n + y)];
                    const bool dark = qr->IsDark(x, y);
                    if (cell == Cell::Finder) {
                        // 7 x 7 rings round a 3 x 3 centre, light separators
                        const int fx = x < 8 ? x : x - (n - 7);
                        const int fy = y < 8 ? y : y - (n - 7);
                        const bool inside = fx >= 0 && fx <= 6 && fy >= 0 && fy <= 6;
                        const int ring = std::max(std::abs(fx - 3), std::abs(fy - 3));
                        ASSERT_EQ(dark, inside && ring != 2) << x << "," << y;
                    } else if (cell == Cell::Timing) {
                        ASSERT_EQ(dark, (x + y) % 2 == 0) << x << "," << y;
                    }
                }
            for (int cx : AlignmentCentres(version))
                for (int cy : AlignmentCentres(version)) {
                    if (!IsAlignmentCentre(version, cx, cy))
                        continue;
                    for (int dx = -2; dx <= 2; ++dx)
                        for (int dy = -2; dy <= 2; ++dy)
                            ASSERT_EQ(qr->IsDark(cx + dx, cy + dy), std::max(std::abs(dx), std::abs(dy)) != 1)
                                << cx + dx << "," << cy + dy;
                }
            EXPECT_TRUE(qr->IsDark(8, n - 8)) << "dark module";
            const std::uint32_t format = QrDetail::FormatBits(level, qr->Mask());
            for (int i = 0; i < 15; ++i) {
                const auto [x1, y1] = FormatCellNearCorner(i);
                const auto [x2, y2] = FormatCellSplit(i, n);
                EXPECT_EQ(qr->IsDark(x1, y1), bool(format >> i & 1)) << "format bit " << i;
                EXPECT_EQ(qr->IsDark(x2, y2), bool(format >> i & 1)) << "format bit " << i;
            }
            if (version >= 7) {
                const std::uint32_t bits = QrDetail::VersionBits(version);
                for (int i = 0; i < 18; ++i) {
                    EXPECT_EQ(qr->IsDark(n - 11 + i % 3, i / 3), bool(bits >> i & 1)) << "version bit " << i;
                    EXPECT_EQ(qr->IsDark(i / 3, n - 11 + i % 3), bool(bits >> i & 1)) << "version bit " << i;
                }
            }
        }
}

TEST(QrEncoder, EachCopyOfFormatAndVersionInformationReadsAlone)
{
    // The decoder falls back to the second copy when the first is unreadable: spoil one copy at a time.
    const QByteArray content = Binary(400);
    for (int level = 0; level < 4; ++level) {
        auto qr = NewEncoder();
        ASSERT_TRUE(qr->Encode(level, content));
        ASSERT_GE(qr->Version(), 7);
        const int n = qr->Size();
        const int scale = 3;
        for (int spoil = 0; spoil < 4; ++spoil) {
            SCOPED_TRACE(testing::Message() << "level " << kLevelName[level] << " spoilt copy " << spoil);
            QImage image = Render(*qr, scale);
            auto invert = [&](int x, int y) {
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        uchar& pixel = image.scanLine((y + 4) * scale + dy)[(x + 4) * scale + dx];
                        pixel = uchar(255 - pixel);
                    }
            };
            for (int i = 0; i < 15; ++i) {
                // invert a varied subset, enough to defeat the format code's error correction
                if (i % 3 == 2)
                    continue;
                const auto [x, y] = spoil == 0 ? FormatCellNearCorner(i) : FormatCellSplit(i, n);
                if (spoil < 2)
                    invert(x, y);
            }
            for (int i = 0; i < 18; ++i) {
                if (i % 3 == 2)
                    continue;
                if (spoil == 2)
                    invert(n - 11 + i % 3, i / 3);
                if (spoil == 3)
                    invert(i / 3, n - 11 + i % 3);
            }
            ExpectReadsBack(*qr, content, level, image);
        }
    }
}

TEST(QrEncoder, TheLowestScoringMaskIsChosenAndTiesGoToTheLowerNumber)
{
    // Scores of all eight masks from the symbol and the rules as worded. Contents whose best two masks
    // score the same are marked.
    const struct
    {
        QByteArray content;
        int level;
        bool tie;
    } cases[] = {
        { "01234567", 1, false }, { "Price 12.50 EUR", 0, false },
        { "HTTPS://EXAMPLE.COM/LABEL?ID=4711", 2, false }, { Binary(300), 3, false },
        { Kanji(200), 0, false }, { Digits(2000), 1, false }, { Binary(2953), 0, false },
        { "LOT 77", 1, true }, // masks 0 and 2
        { "LOT 139", 3, true }, // masks 3 and 7
        { "LOT 361", 1, true }, // masks 2 and 4
        { "LOT 552", 0, true }, // masks 4 and 7
    };
    auto qr = NewEncoder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.left(20).constData());
        ASSERT_TRUE(qr->Encode(c.level, c.content));
        const int n = qr->Size();
        const std::vector<Cell> layout = Layout(qr->Version());
        const std::vector<std::uint8_t> symbol = Modules(*qr);
        int scores[8];
        for (int mask = 0; mask < 8; ++mask) {
            std::vector<std::uint8_t> other = symbol;
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y)
                    if (layout[std::size_t(x * n + y)] == Cell::Data)
                        other[std::size_t(x * n + y)] ^= QrDetail::MaskCondition(qr->Mask(), x, y)
                            ^ QrDetail::MaskCondition(mask, x, y);
            const std::uint32_t format = QrDetail::FormatBits(c.level, mask);
            for (int i = 0; i < 15; ++i) {
                const auto [x1, y1] = FormatCellNearCorner(i);
                const auto [x2, y2] = FormatCellSplit(i, n);
                other[std::size_t(x1 * n + y1)] = format >> i & 1;
                other[std::size_t(x2 * n + y2)] = format >> i & 1;
            }
            scores[mask] = ReferenceScore(other, n).Total();
            EXPECT_EQ(QrDetail::Score(other.data(), n).Total(), scores[mask]) << "mask " << mask;
        }
        int best = 0;
        for (int mask = 1; mask < 8; ++mask)
            if (scores[mask] < scores[best])
                best = mask;
        EXPECT_EQ(qr->Mask(), best);
        int tied = 0;
        for (int mask = 0; mask < 8; ++mask)
            tied += scores[mask] == scores[best];
        EXPECT_EQ(tied > 1, c.tie);
    }
}

TEST(QrEncoder, PenaltyRulesOnSmallGrids)
{
    const std::string checkerRow6a = "#.#.#.";
    const std::string checkerRow6b = ".#.#.#";
    std::vector<std::string> checker8;
    for (int y = 0; y < 8; ++y)
        checker8.push_back(y % 2 ? ".#.#.#.#" : "#.#.#.#.");
    std::vector<std::string> checker8TopDark = checker8;
    checker8TopDark[0] = "########";

    const struct
    {
        const char* name;
        std::vector<std::string> rows;
        QrDetail::Penalty expected;
    } cases[] = {
        { "all light", std::vector<std::string>(5, "....."), { 30, 48, 0, 100 } },
        { "all dark", std::vector<std::string>(5, "#####"), { 30, 48, 0, 100 } },
        { "2 x 2 dark", { "##", "##" }, { 0, 3, 0, 100 } },
        { "3 x 3 dark", { "###", "###", "###" }, { 0, 12, 0, 100 } },
        { "checkerboard",
            { checkerRow6a, checkerRow6b, checkerRow6a, checkerRow6b, checkerRow6a, checkerRow6b },
            { 0, 0, 0, 0 } },
        // a dark row of 8 (8 - 2), 28 light of 64 is 43 %
        { "dark top row", checker8TopDark, { 6, 0, 0, 10 } },
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> grid = Grid(c.rows);
        const QrDetail::Penalty score = QrDetail::Score(grid.data(), int(c.rows.size()));
        EXPECT_EQ(Describe(score), Describe(c.expected)) << c.name;
        EXPECT_EQ(Describe(ReferenceScore(grid, int(c.rows.size()))), Describe(c.expected)) << c.name;
    }
}

TEST(QrEncoder, FinderLikePatternsNeedLightOnBothSidesAndFourLightOnOne)
{
    const struct
    {
        int size;
        const char* row;
        int finders;
    } cases[] = {
        { 11, "#.###.#....", 40 }, // the edge counts as light before
        { 11, "....#.###.#", 40 }, // and after
        { 12, "....#.###.##", 0 }, // four light before, but dark right after
        { 12, "##.###.#....", 0 }, // four light after, but dark right before
        { 13, "#..#.###.#..#", 0 }, // light on both sides, but only two
        { 14, "#....#.###.#.#", 40 },
        { 16, "....#.###.#.....", 40 }, // four light on both sides counts once
        { 18, "#.###.#....#.###.#", 80 },
        { 11, "#.##.##....", 0 },
    };
    for (const auto& c : cases) {
        const std::vector<std::string> rows = LightWithRow(c.size, c.size / 2, c.row);
        for (const auto& grid : { Grid(rows), Grid(Transposed(rows)) }) {
            EXPECT_EQ(QrDetail::Score(grid.data(), c.size).finders, c.finders) << c.row;
            EXPECT_EQ(ReferenceScore(grid, c.size).finders, c.finders) << c.row;
        }
    }
}

TEST(QrEncoder, BalanceCountsTheLightShareRoundedDown)
{
    const struct
    {
        int size;
        int light;
        int balance;
    } cases[] = {
        { 10, 100, 100 }, { 10, 0, 100 }, { 10, 54, 0 }, { 10, 55, 10 }, { 10, 46, 0 }, { 10, 45, 10 },
        { 10, 70, 40 }, { 10, 74, 40 }, { 10, 75, 50 },
        { 11, 55, 10 }, // 45.4 % light: 10, though 54.5 % dark would give 0
        { 11, 66, 0 }, // 54.5 % light: 0, though 45.4 % dark would give 10
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> grid(std::size_t(c.size * c.size), 1);
        for (int i = 0; i < c.light; ++i)
            grid[std::size_t(i)] = 0;
        EXPECT_EQ(QrDetail::Score(grid.data(), c.size).balance, c.balance) << c.size << " " << c.light;
    }
}

TEST(QrEncoder, ScoresAgreeWithTheRulesModuleByModule)
{
    // Random grids of many sizes (word boundaries at 64 and 128) and densities, lines made of short
    // runs so that finder-like patterns turn up.
    std::mt19937 random(99);
    for (int size :
        { 1, 2, 3, 7, 11, 21, 25, 57, 60, 61, 63, 64, 65, 66, 101, 124, 125, 127, 128, 129, 173, 177 })
        for (int round = 0; round < 6; ++round) {
            std::vector<std::uint8_t> grid(std::size_t(size * size));
            bool colour = false;
            int left = 0;
            const int maxRun = 1 + round;
            for (auto& cell : grid) {
                if (left == 0) {
                    colour = !colour;
                    left = 1 + int(random() % unsigned(maxRun));
                }
                cell = round == 5 ? random() % 2 : colour;
                --left;
            }
            const QrDetail::Penalty expected = ReferenceScore(grid, size);
            EXPECT_EQ(Describe(QrDetail::Score(grid.data(), size)), Describe(expected))
                << "size " << size << " round " << round;
        }
}

} // namespace
