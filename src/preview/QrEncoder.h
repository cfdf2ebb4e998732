#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

// Building blocks of the QR encoder, open to the tests.
namespace QrDetail {

// Mode indicators of the bit stream.
enum Mode : std::uint8_t { kNumeric = 1, kAlphanumeric = 2, kByte = 4, kKanji = 8 };

constexpr int kMaxStreamBits = 23648; // data codewords of version 40-L
constexpr int kMaxDataCodewords = kMaxStreamBits / 8;
constexpr int kMaxCodewords = 3706;
constexpr int kMaxEcPerBlock = 30;
// The longest content that can fit: 7089 digits fill version 40-L. Numeric is the densest mode, so
// a longer content never fits and a content never has more segments than this.
constexpr int kMaxContent = 7089;

// A run of the content coded in one mode. length counts bytes (two per Kanji character).
struct Segment
{
    std::uint8_t mode;
    std::uint16_t length;
};

// 0 for versions 1-9, 1 for 10-26, 2 for 27-40.
constexpr int VersionGroup(int version)
{
    return version <= 9 ? 0 : version <= 26 ? 1 : 2;
}
int CountWidth(int mode, int group);
// Bits of a segment: mode indicator, character count and data.
int SegmentBits(int mode, int length, int group);
// Splits the content into character-class runs and merges them for the version group. segments
// must hold bytes.size() entries. Returns the number of segments.
int SplitSegments(QByteArrayView bytes, int group, Segment* segments);

int TotalCodewords(int version);
int DataCodewords(int version, int level);
int EcBlocks(int version, int level);
int EcCodewordsPerBlock(int version, int level);

// Writes the bit stream of the segments, the terminator and the pad codewords: capacity codewords
// in all. The stream must fit.
void WriteDataCodewords(QByteArrayView bytes, const Segment* segments, int count, int group, int capacity,
    std::uint8_t* codewords);
// The ecCount Reed-Solomon codewords of a block (generator polynomial of GF(256) 0x11D).
void ReedSolomon(const std::uint8_t* data, int count, int ecCount, std::uint8_t* ec);

// The 15 format bits (BCH code, masked) and the 18 version bits (BCH code).
std::uint32_t FormatBits(int level, int mask);
std::uint32_t VersionBits(int version);

// Whether the mask pattern inverts the module in column x, row y.
constexpr bool MaskCondition(int mask, int x, int y)
{
    const int i = y;
    const int j = x;
    switch (mask) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Mask scores of a symbol, one term per rule.
struct Penalty
{
    int runs = 0; // runs of five or more: length - 2
    int blocks = 0; // 2 x 2 blocks of one colour: 3
    int finders = 0; // finder-like patterns: 40
    int balance = 0; // 10 per 5 % distance of the light share from 50 %
    int Total() const { return runs + blocks + finders + balance; }
};
// Scores a size x size symbol; dark[x * size + y] non-zero for a dark module (1 <= size <= 177).
Penalty Score(const std::uint8_t* dark, int size);

} // namespace QrDetail

// QR Code Model 2 encoder (versions 1 to 40, levels L, M, Q, H). One object holds one symbol
// in fixed arrays sized for version 40: encoding allocates nothing else.
class CQrEncoder
{
public:
    static constexpr int kMaxVersion = 40;
    static constexpr int kMaxSize = 4 * kMaxVersion + 17; // 177 modules

    // level: 0 = L, 1 = M, 2 = Q, 3 = H. bytes: the content in the ANSI code page.
    // False for an empty content or one that does not fit version 40 at that level.
    bool Encode(int level, QByteArrayView bytes);

    int Version() const { return m_nVersion; }
    int Mask() const { return m_nMask; }
    int Size() const { return 4 * m_nVersion + 17; }
    // Column x, row y of the finished symbol.
    bool IsDark(int x, int y) const;

private:
    // A row or column of modules, one bit each, module i in bit i % 64 of word i / 64.
    using Line = std::array<std::uint64_t, 3>;
    using Plane = std::array<Line, kMaxSize>;

    void BuildCodewords();
    void BuildFunctionPatterns();
    void SetFunction(int x, int y, bool dark);
    void PlaceData();
    void ApplyMask(int mask, Line* columns, Line* rows) const;

    int m_nLevel = 0;
    int m_nVersion = 1;
    int m_nMask = 0;
    bool m_bEncoded = false;

    std::array<QrDetail::Segment, QrDetail::kMaxContent> m_segments;
    int m_nSegments = 0;
    std::array<std::uint8_t, QrDetail::kMaxDataCodewords> m_data; // data codewords in block order
    // Data and EC codewords interleaved, and a zero byte for the remainder bits.
    std::array<std::uint8_t, QrDetail::kMaxCodewords + 1> m_codewords;

    // Cells while the symbol is built, by column (bit y of m_colX[x]) and by row (bit x of m_rowX[y]).
    // Function: finder, separator, timing, alignment, format or version cell (also every position
    // beyond the symbol, so that masking leaves them light). Dark: the function pattern's colour or
    // the data bit.
    Plane m_colFunction;
    Plane m_colDark;
    Plane m_rowFunction;
    Plane m_rowDark;
    // Work area of the mask choice, then the finished symbol by column.
    Plane m_maskedColumns;
    Plane m_maskedRows;
};
