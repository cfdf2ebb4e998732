#include "preview/QrEncoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace QrDetail {

namespace {

// ---- Tables of ISO/IEC 18004, per version 1 to 40 ----

constexpr std::array<std::uint16_t, 40> kTotalCodewords = { 26, 44, 70, 100, 134, 172, 196, 242, 292, 346,
    404, 466, 532, 581, 655, 733, 815, 901, 991, 1085, 1156, 1258, 1364, 1474, 1588, 1706, 1828, 1921, 2051,
    2185, 2323, 2465, 2611, 2761, 2876, 3034, 3196, 3362, 3532, 3706 };

// EC codewords per block, by level L, M, Q, H.
constexpr std::uint8_t kEcPerBlock[4][40] = {
    { 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28, 28, 28, 30, 30, 26, 28,
        30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30 },
    { 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26, 26, 28, 28, 28, 28, 28,
        28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28 },
    { 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30, 28, 30, 30, 30, 30, 28,
        30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30 },
    { 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28, 30, 24, 30, 30, 30, 30,
        30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30 },
};

// Number of blocks, by level L, M, Q, H. The first blocks are the short ones; the long ones hold
// one data codeword more.
constexpr std::uint8_t kBlocks[4][40] = {
    { 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8, 8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17,
        18, 19, 19, 20, 21, 22, 24, 25 },
    { 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20, 21, 23, 25, 26, 28,
        29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49 },
    { 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20, 23, 23, 25, 27, 29, 34, 34, 35, 38,
        40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68 },
    { 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25, 25, 34, 30, 32, 35, 37, 40, 42,
        45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81 },
};

// Row/column coordinates of the alignment pattern centres; 0 ends a list.
constexpr std::uint8_t kAlignment[40][7] = {
    {},
    { 6, 18 },
    { 6, 22 },
    { 6, 26 },
    { 6, 30 },
    { 6, 34 },
    { 6, 22, 38 },
    { 6, 24, 42 },
    { 6, 26, 46 },
    { 6, 28, 50 },
    { 6, 30, 54 },
    { 6, 32, 58 },
    { 6, 34, 62 },
    { 6, 26, 46, 66 },
    { 6, 26, 48, 70 },
    { 6, 26, 50, 74 },
    { 6, 30, 54, 78 },
    { 6, 30, 56, 82 },
    { 6, 30, 58, 86 },
    { 6, 34, 62, 90 },
    { 6, 28, 50, 72, 94 },
    { 6, 26, 50, 74, 98 },
    { 6, 30, 54, 78, 102 },
    { 6, 28, 54, 80, 106 },
    { 6, 32, 58, 84, 110 },
    { 6, 30, 58, 86, 114 },
    { 6, 34, 62, 90, 118 },
    { 6, 26, 50, 74, 98, 122 },
    { 6, 30, 54, 78, 102, 126 },
    { 6, 26, 52, 78, 104, 130 },
    { 6, 30, 56, 82, 108, 134 },
    { 6, 34, 60, 86, 112, 138 },
    { 6, 30, 58, 86, 114, 142 },
    { 6, 34, 62, 90, 118, 146 },
    { 6, 30, 54, 78, 102, 126, 150 },
    { 6, 24, 50, 76, 102, 128, 154 },
    { 6, 28, 54, 80, 106, 132, 158 },
    { 6, 32, 58, 84, 110, 136, 162 },
    { 6, 26, 54, 82, 110, 138, 166 },
    { 6, 30, 58, 86, 114, 142, 170 },
};

// Count widths by mode and version group.
constexpr int kNumericWidth[3] = { 10, 12, 14 };
constexpr int kAlphanumericWidth[3] = { 9, 11, 13 };
constexpr int kByteWidth[3] = { 8, 16, 16 };
constexpr int kKanjiWidth[3] = { 8, 10, 12 };

// ---- Character classes ----

// Alphanumeric value of each byte, or -1.
constexpr std::array<std::int8_t, 256> MakeAlphanumericTable()
{
    std::array<std::int8_t, 256> table {};
    for (auto& value : table)
        value = -1;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = std::int8_t(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = std::int8_t(c - 'A' + 10);
    const char symbols[] = " $%*+-./:";
    for (int i = 0; i < 9; ++i)
        table[std::uint8_t(symbols[i])] = std::int8_t(36 + i);
    return table;
}
constexpr std::array<std::int8_t, 256> kAlphanumericValue = MakeAlphanumericTable();

// The class of a single byte: numeric, alphanumeric or byte.
constexpr std::array<std::uint8_t, 256> MakeClassTable()
{
    std::array<std::uint8_t, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[c] = c >= '0' && c <= '9' ? kNumeric : kAlphanumericValue[c] >= 0 ? kAlphanumeric : kByte;
    return table;
}
constexpr std::array<std::uint8_t, 256> kClass = MakeClassTable();

// A Shift JIS double-byte code of the ranges 0x8140-0x9FFC and 0xE040-0xEBBF.
inline bool IsKanjiPair(unsigned first, unsigned second)
{
    if (second < 0x40)
        return false;
    if (first >= 0x81 && first <= 0x9F)
        return first < 0x9F || second <= 0xFC;
    if (first >= 0xE0 && first <= 0xEB)
        return first < 0xEB || second <= 0xBF;
    return false;
}

// ---- Segment merging ----

inline bool IsNumericAlphanumericPair(int a, int b)
{
    return (a == kNumeric && b == kAlphanumeric) || (a == kAlphanumeric && b == kNumeric);
}

inline int Width(int mode, int group)
{
    switch (mode) {
    case kNumeric:
        return kNumericWidth[group];
    case kAlphanumeric:
        return kAlphanumericWidth[group];
    case kKanji:
        return kKanjiWidth[group];
    default:
        return kByteWidth[group];
    }
}

inline int Cost(int mode, int length, int group)
{
    const int header = 4 + Width(mode, group);
    switch (mode) {
    case kNumeric:
        return header + 10 * (length / 3) + (length % 3 == 1 ? 4 : length % 3 == 2 ? 7 : 0);
    case kAlphanumeric:
        return header + 11 * (length / 2) + 6 * (length % 2);
    case kKanji:
        return header + 13 * (length / 2);
    default:
        return header + 8 * length;
    }
}

inline int Cost(const Segment& segment, int group)
{
    return Cost(segment.mode, segment.length, group);
}

// First pass: neighbouring numeric and alphanumeric segments. The segments before the write position
// w are settled, those from the read position r on are still to come; the pair looked at is always
// the last settled segment and the next one to come.
int MergeNumericAlphanumeric(Segment* s, int count, int group)
{
    int w = 1;
    int r = 1;
    while (r < count) {
        Segment& left = s[w - 1];
        const Segment right = s[r];
        if (IsNumericAlphanumericPair(left.mode, right.mode)) {
            const int merged = Cost(kAlphanumeric, left.length + right.length, group);
            if (merged < Cost(left, group) + Cost(right, group)) {
                // (b) the left segment into a byte segment before the pair
                bool intoBefore = false;
                int costBefore = 0;
                if (w >= 2 && s[w - 2].mode == kByte) {
                    const int before = s[w - 2].length;
                    costBefore = Cost(kByte, before + left.length, group) + Cost(right, group);
                    intoBefore = costBefore <= merged + Cost(kByte, before, group);
                }
                // (c) the right segment into a byte segment after the pair
                bool intoAfter = false;
                int costAfter = 0;
                if (r + 1 < count && s[r + 1].mode == kByte) {
                    const int after = s[r + 1].length;
                    costAfter = Cost(left, group) + Cost(kByte, right.length + after, group);
                    intoAfter = costAfter <= merged + Cost(kByte, after, group);
                }
                if (intoBefore && intoAfter) { // the cheaper move, (c) on a tie
                    intoBefore = costBefore < costAfter;
                    intoAfter = !intoBefore;
                }
                if (intoBefore) {
                    s[w - 2].length = std::uint16_t(s[w - 2].length + left.length);
                    left = right; // the right segment is now the last settled one
                    ++r;
                } else if (intoAfter) {
                    s[r + 1].length = std::uint16_t(s[r + 1].length + right.length);
                    ++r;
                } else {
                    // (a) one alphanumeric segment, joined by alphanumeric neighbours
                    left.mode = kAlphanumeric;
                    left.length = std::uint16_t(left.length + right.length);
                    ++r;
                    if (r < count && s[r].mode == kAlphanumeric) {
                        left.length = std::uint16_t(left.length + s[r].length);
                        ++r;
                    }
                    if (w >= 2 && s[w - 2].mode == kAlphanumeric) {
                        s[w - 2].length = std::uint16_t(s[w - 2].length + left.length);
                        --w;
                    }
                }
                continue;
            }
        }
        s[w++] = s[r++];
    }
    return w;
}

// Second pass: neighbouring segments into byte segments. After a merge the new segment goes back to
// the segments to come and the scan resumes with the pair before it.
int MergeIntoBytes(Segment* s, int count, int group)
{
    const int byteHeader = 4 + kByteWidth[group];
    int w = 1;
    int r = 1;
    while (r < count) {
        const Segment left = s[w - 1];
        const Segment right = s[r];
        const bool byteBefore = w >= 2 && s[w - 2].mode == kByte;
        const bool byteAfter = r + 1 < count && s[r + 1].mode == kByte;
        int merged = Cost(kByte, left.length + right.length, group);
        if (byteBefore)
            merged -= byteHeader;
        if (byteAfter)
            merged -= byteHeader;
        if (merged < Cost(left, group) + Cost(right, group)) {
            Segment joined { kByte, std::uint16_t(left.length + right.length) };
            --w;
            ++r;
            if (byteBefore)
                joined.length = std::uint16_t(joined.length + s[--w].length);
            if (byteAfter)
                joined.length = std::uint16_t(joined.length + s[r++].length);
            s[--r] = joined;
            if (w == 0)
                s[w++] = s[r++];
            continue;
        }
        s[w++] = s[r++];
    }
    return w;
}

// ---- Bit stream ----

class BitWriter
{
public:
    explicit BitWriter(std::uint8_t* out)
        : m_out(out)
    {
    }
    // Appends the low bits of value, most significant first (bits <= 32).
    void Put(std::uint32_t value, int bits)
    {
        m_acc = (m_acc << bits) | (value & ((std::uint64_t(1) << bits) - 1));
        m_bits += bits;
        while (m_bits >= 8) {
            m_bits -= 8;
            *m_out++ = std::uint8_t(m_acc >> m_bits);
        }
    }
    // Pads with zero bits to a whole byte.
    void Flush()
    {
        if (m_bits > 0)
            Put(0, 8 - m_bits);
    }
    std::uint8_t* Position() const { return m_out; }

private:
    std::uint8_t* m_out;
    std::uint64_t m_acc = 0;
    int m_bits = 0;
};

// ---- GF(256) ----

struct Galois
{
    std::uint8_t exp[512] {};
    std::uint8_t log[256] {};
    // Generator polynomials (x - a^0)...(x - a^(n-1)) for n up to 30, as the logarithms of the
    // coefficients of x^(n-1) down to x^0 (the leading coefficient 1 left out).
    std::uint8_t generator[kMaxEcPerBlock + 1][kMaxEcPerBlock] {};
};

constexpr Galois MakeGalois()
{
    Galois g;
    int x = 1;
    for (int i = 0; i < 255; ++i) {
        g.exp[i] = std::uint8_t(x);
        g.log[x] = std::uint8_t(i);
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    for (int i = 255; i < 512; ++i)
        g.exp[i] = g.exp[i - 255];
    for (int n = 1; n <= kMaxEcPerBlock; ++n) {
        // coefficients, highest power first
        std::uint8_t poly[kMaxEcPerBlock + 1] = { 1 };
        for (int i = 0; i < n; ++i) {
            // multiply by (x + a^i); the leading coefficient stays 1
            for (int j = i + 1; j >= 1; --j)
                if (poly[j - 1])
                    poly[j] = std::uint8_t(poly[j] ^ g.exp[g.log[poly[j - 1]] + i]);
        }
        for (int j = 0; j < n; ++j) {
            if (poly[j + 1] == 0)
                throw "zero generator coefficient"; // not the case for these polynomials
            g.generator[n][j] = g.log[poly[j + 1]];
        }
    }
    return g;
}
constexpr Galois kGalois = MakeGalois();

// ---- Masks ----

using Line = std::array<std::uint64_t, 3>;

// The masks repeat every 6 columns and every 12 rows: mask bits of a column by x % 6 and of a row
// by y % 12.
struct MaskLines
{
    Line column[8][6] {};
    Line row[8][12] {};
};

constexpr MaskLines MakeMaskLines()
{
    MaskLines lines;
    for (int mask = 0; mask < 8; ++mask) {
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 192; ++y)
                if (MaskCondition(mask, x, y))
                    lines.column[mask][x][y >> 6] |= std::uint64_t(1) << (y & 63);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 192; ++x)
                if (MaskCondition(mask, x, y))
                    lines.row[mask][y][x >> 6] |= std::uint64_t(1) << (x & 63);
    }
    return lines;
}
constexpr MaskLines kMaskLines = MakeMaskLines();

// ---- Bit lines ----

// A row or column of up to 64 * W modules; the scoring works on as few words as the symbol needs.
template <std::size_t W> using Bits = std::array<std::uint64_t, W>;

// Bit p of the result is bit p + k of a (k in 1..63); zeros come in at the top.
template <std::size_t W> inline Bits<W> Down(const Bits<W>& a, int k)
{
    Bits<W> r;
    for (std::size_t i = 0; i < W; ++i)
        r[i] = (a[i] >> k) | (i + 1 < W ? a[i + 1] << (64 - k) : 0);
    return r;
}

// Bit p of the result is bit p - k of a (k in 1..63); zeros come in at the bottom.
template <std::size_t W> inline Bits<W> Up(const Bits<W>& a, int k)
{
    Bits<W> r;
    for (std::size_t i = 0; i < W; ++i)
        r[i] = (a[i] << k) | (i > 0 ? a[i - 1] >> (64 - k) : 0);
    return r;
}

template <std::size_t W> inline Bits<W> operator&(const Bits<W>& a, const Bits<W>& b)
{
    Bits<W> r;
    for (std::size_t i = 0; i < W; ++i)
        r[i] = a[i] & b[i];
    return r;
}

template <std::size_t W> inline Bits<W> operator|(const Bits<W>& a, const Bits<W>& b)
{
    Bits<W> r;
    for (std::size_t i = 0; i < W; ++i)
        r[i] = a[i] | b[i];
    return r;
}

template <std::size_t W> inline Bits<W> operator^(const Bits<W>& a, const Bits<W>& b)
{
    Bits<W> r;
    for (std::size_t i = 0; i < W; ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

template <std::size_t W> inline Bits<W> operator~(const Bits<W>& a)
{
    Bits<W> r;
    for (std::size_t i = 0; i < W; ++i)
        r[i] = ~a[i];
    return r;
}

// Without a popcount instruction std::popcount becomes a library call; this stays inline.
inline int Popcount(std::uint64_t x)
{
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((x * 0x0101010101010101u) >> 56);
#endif
}

template <std::size_t W> inline int Count(const Bits<W>& a)
{
    int count = 0;
    for (std::size_t i = 0; i < W; ++i)
        count += a[i] ? Popcount(a[i]) : 0;
    return count;
}

template <std::size_t W> inline bool Any(const Bits<W>& a)
{
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < W; ++i)
        any |= a[i];
    return any != 0;
}

// Bits 0 to n - 1 set.
template <std::size_t W> inline Bits<W> Low(int n)
{
    Bits<W> line;
    for (std::size_t w = 0; w < W; ++w) {
        const int bits = n - 64 * int(w);
        line[w] = bits >= 64 ? ~std::uint64_t(0) : bits > 0 ? (std::uint64_t(1) << bits) - 1 : 0;
    }
    return line;
}

template <std::size_t W> inline Bits<W> Load(const Line& line)
{
    Bits<W> r;
    for (std::size_t i = 0; i < W; ++i)
        r[i] = line[i];
    return r;
}

// Runs and finder-like patterns of one row or column; modules beyond n are light (zero). The line
// and four light modules on either side fit into W words.
template <std::size_t W> inline void ScoreLine(const Bits<W>& line, const Bits<W>& pairs, Penalty& penalty)
{
    // Runs: same[p] when modules p and p + 1 agree; five[p] when p to p + 4 agree. A run of length
    // L >= 5 holds L - 4 windows of five and one window that starts it: L - 2 = windows + 2 * starts.
    const Bits<W> same = ~(line ^ Down(line, 1)) & pairs;
    const Bits<W> five = same & Down(same, 1) & Down(same, 2) & Down(same, 3);
    if (Any(five))
        penalty.runs += Count(five) + 2 * Count(five & ~Up(five, 1));

    // Finder-like: dark-light-dark-dark-dark-light-dark from p, light at p - 1 and p + 7, and light
    // at p - 4 to p - 1 or at p + 7 to p + 10. The line is moved up by 4 so that the area beyond
    // both edges reads light.
    const Bits<W> dark = Up(line, 4);
    const Bits<W> core = dark & Down(dark, 2) & Down(dark, 3) & Down(dark, 4) & Down(dark, 6);
    if (!Any(core))
        return;
    const Bits<W> light = ~dark;
    const Bits<W> framed = core & Down(light, 1) & Down(light, 5) & Up(light, 1) & Down(light, 7);
    if (!Any(framed))
        return;
    const Bits<W> before = Up(light, 2) & Up(light, 3) & Up(light, 4);
    const Bits<W> after = Down(light, 8) & Down(light, 9) & Down(light, 10);
    penalty.finders += 40 * Count(framed & (before | after));
}

template <std::size_t W> Penalty ScoreLinesOf(const Line* columns, const Line* rows, int n)
{
    Penalty penalty;
    const Bits<W> pairs = Low<W>(n - 1);
    int dark = 0;
    for (int i = 0; i < n; ++i) {
        const Bits<W> column = Load<W>(columns[i]);
        ScoreLine(column, pairs, penalty);
        ScoreLine(Load<W>(rows[i]), pairs, penalty);
        dark += Count(column);
    }
    int blocks = 0;
    Bits<W> a = Load<W>(columns[0]);
    for (int x = 0; x + 1 < n; ++x) {
        const Bits<W> b = Load<W>(columns[x + 1]);
        const Bits<W> across = ~(a ^ b);
        blocks += Count(across & Down(across, 1) & ~(a ^ Down(a, 1)) & pairs);
        a = b;
    }
    penalty.blocks = 3 * blocks;
    const int all = n * n;
    const int lightPercent = (all - dark) * 100 / all;
    penalty.balance = 10 * (std::abs(50 - lightPercent) / 5);
    return penalty;
}

// Scores a symbol given by columns and by rows (bits beyond n zero).
Penalty ScoreLines(const Line* columns, const Line* rows, int n)
{
    if (n + 8 <= 64)
        return ScoreLinesOf<1>(columns, rows, n);
    if (n + 8 <= 128)
        return ScoreLinesOf<2>(columns, rows, n);
    return ScoreLinesOf<3>(columns, rows, n);
}

// Transposes a 64 x 64 bit block: bit j of a[i] becomes bit i of a[j].
void Transpose64(std::uint64_t* a)
{
    std::uint64_t mask = 0x00000000FFFFFFFFu;
    for (int j = 32; j != 0; j >>= 1, mask ^= mask << j)
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & mask;
            a[k | j] ^= t;
            a[k] ^= t << j;
        }
}

// Rows from columns (or the other way round) of an n x n area.
void Transpose(const Line* from, Line* to, int n)
{
    const int words = (n + 63) / 64;
    std::uint64_t block[64];
    for (int bx = 0; bx < words; ++bx)
        for (int by = 0; by < words; ++by) {
            for (int i = 0; i < 64; ++i) {
                const int x = 64 * bx + i;
                block[i] = x < n ? from[x][std::size_t(by)] : 0;
            }
            Transpose64(block);
            for (int i = 0; i < 64; ++i) {
                const int y = 64 * by + i;
                if (y < n)
                    to[y][std::size_t(bx)] = block[i];
            }
        }
}

inline void SetBit(Line& line, int i)
{
    line[i >> 6] |= std::uint64_t(1) << (i & 63);
}
inline bool GetBit(const Line& line, int i)
{
    return (line[i >> 6] >> (i & 63)) & 1;
}

} // namespace

int CountWidth(int mode, int group)
{
    return Width(mode, group);
}

int SegmentBits(int mode, int length, int group)
{
    return Cost(mode, length, group);
}

int SplitSegments(QByteArrayView bytes, int group, Segment* segments)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const int n = int(bytes.size());
    int count = 0;
    int i = 0;
    while (i < n) {
        std::uint8_t mode;
        int length = 1;
        if (i + 1 < n && IsKanjiPair(p[i], p[i + 1])) {
            mode = kKanji;
            length = 2;
        } else {
            mode = kClass[p[i]];
        }
        if (count > 0 && segments[count - 1].mode == mode)
            segments[count - 1].length = std::uint16_t(segments[count - 1].length + length);
        else
            segments[count++] = Segment { mode, std::uint16_t(length) };
        i += length;
    }
    if (count < 2)
        return count;
    count = MergeNumericAlphanumeric(segments, count, group);
    return MergeIntoBytes(segments, count, group);
}

int TotalCodewords(int version)
{
    return kTotalCodewords[version - 1];
}

int DataCodewords(int version, int level)
{
    return kTotalCodewords[version - 1] - kEcPerBlock[level][version - 1] * kBlocks[level][version - 1];
}

int EcBlocks(int version, int level)
{
    return kBlocks[level][version - 1];
}

int EcCodewordsPerBlock(int version, int level)
{
    return kEcPerBlock[level][version - 1];
}

void WriteDataCodewords(QByteArrayView bytes, const Segment* segments, int count, int group, int capacity,
    std::uint8_t* codewords)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    BitWriter out(codewords);
    int bits = 0;
    for (int s = 0; s < count; ++s) {
        const int mode = segments[s].mode;
        const int length = segments[s].length;
        out.Put(std::uint32_t(mode), 4);
        out.Put(std::uint32_t(mode == kKanji ? length / 2 : length), Width(mode, group));
        const std::uint8_t* c = p;
        const std::uint8_t* end = p + length;
        switch (mode) {
        case kNumeric:
            for (; end - c >= 3; c += 3)
                out.Put(std::uint32_t((c[0] - '0') * 100 + (c[1] - '0') * 10 + (c[2] - '0')), 10);
            if (end - c == 2)
                out.Put(std::uint32_t((c[0] - '0') * 10 + (c[1] - '0')), 7);
            else if (end - c == 1)
                out.Put(std::uint32_t(c[0] - '0'), 4);
            break;
        case kAlphanumeric:
            for (; end - c >= 2; c += 2)
                out.Put(std::uint32_t(kAlphanumericValue[c[0]] * 45 + kAlphanumericValue[c[1]]), 11);
            if (c < end)
                out.Put(std::uint32_t(kAlphanumericValue[c[0]]), 6);
            break;
        case kKanji:
            for (; c < end; c += 2) {
                unsigned code = (unsigned(c[0]) << 8 | c[1]) - 0x8140;
                if (code > 0x1EBC)
                    code = (unsigned(c[0]) << 8 | c[1]) - 0xC140;
                out.Put((code >> 8) * 0xC0 + (code & 0xFF), 13);
            }
            break;
        default:
            for (; c < end; ++c)
                out.Put(*c, 8);
            break;
        }
        bits += Cost(mode, length, group);
        p = end;
    }
    const int room = capacity * 8 - bits;
    out.Put(0, room < 4 ? room : 4);
    out.Flush();
    std::uint8_t* position = out.Position();
    std::uint8_t* const last = codewords + capacity;
    for (std::uint8_t pad = 0xEC; position < last; pad ^= 0xEC ^ 0x11)
        *position++ = pad;
}

void ReedSolomon(const std::uint8_t* data, int count, int ecCount, std::uint8_t* ec)
{
    const std::uint8_t* generator = kGalois.generator[ecCount];
    // The remainder of data * x^ecCount divided by the generator, highest power first: each data
    // codeword shifts it by one and adds the generator times the feedback.
    std::uint8_t remainder[kMaxEcPerBlock + 1] = {};
    const int last = ecCount - 1;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t feedback = data[i] ^ remainder[0];
        if (feedback) {
            const std::uint8_t* exp = kGalois.exp + kGalois.log[feedback];
            for (int j = 0; j < last; ++j)
                remainder[j] = remainder[j + 1] ^ exp[generator[j]];
            remainder[last] = exp[generator[last]];
        } else {
            for (int j = 0; j < last; ++j)
                remainder[j] = remainder[j + 1];
            remainder[last] = 0;
        }
    }
    std::memcpy(ec, remainder, std::size_t(ecCount));
}

std::uint32_t FormatBits(int level, int mask)
{
    static constexpr std::uint32_t kLevelBits[4] = { 1, 0, 3, 2 }; // L, M, Q, H
    const std::uint32_t data = kLevelBits[level] << 3 | std::uint32_t(mask);
    std::uint32_t remainder = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (remainder >> bit & 1)
            remainder ^= 0x537u << (bit - 10);
    return ((data << 10) | remainder) ^ 0x5412;
}

std::uint32_t VersionBits(int version)
{
    const std::uint32_t data = std::uint32_t(version);
    std::uint32_t remainder = data << 12;
    for (int bit = 17; bit >= 12; --bit)
        if (remainder >> bit & 1)
            remainder ^= 0x1F25u << (bit - 12);
    return (data << 12) | remainder;
}

Penalty Score(const std::uint8_t* dark, int size)
{
    Line columns[CQrEncoder::kMaxSize] {};
    Line rows[CQrEncoder::kMaxSize] {};
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if (dark[x * size + y]) {
                SetBit(columns[x], y);
                SetBit(rows[y], x);
            }
    return ScoreLines(columns, rows, size);
}

} // namespace QrDetail

using namespace QrDetail;

bool CQrEncoder::Encode(int level, QByteArrayView bytes)
{
    m_bEncoded = false;
    m_nVersion = 1;
    m_nMask = 0;
    if (level < 0 || level > 3 || bytes.isEmpty() || bytes.size() > kMaxContent)
        return false;

    // The version groups in turn: the smallest version of the first group that holds the stream.
    static constexpr int kFirst[3] = { 1, 10, 27 };
    static constexpr int kLast[3] = { 9, 26, 40 };
    int version = 0;
    int group = 0;
    for (; group < 3; ++group) {
        // Every mode takes more than 10 bits per 3 bytes: skip groups too small for the content.
        if (10 * bytes.size() > 3 * 8 * DataCodewords(kLast[group], level))
            continue;
        m_nSegments = SplitSegments(bytes, group, m_segments.data());
        int bits = 0;
        for (int s = 0; s < m_nSegments; ++s)
            bits += Cost(m_segments[s], group);
        if (bits > kMaxStreamBits)
            continue;
        const int needed = (bits + 7) / 8;
        for (int v = kFirst[group]; v <= kLast[group] && version == 0; ++v)
            if (DataCodewords(v, level) >= needed)
                version = v;
        if (version != 0)
            break;
    }
    if (version == 0)
        return false;

    m_nLevel = level;
    m_nVersion = version;
    WriteDataCodewords(
        bytes, m_segments.data(), m_nSegments, group, DataCodewords(version, level), m_data.data());
    BuildCodewords();
    BuildFunctionPatterns();
    PlaceData();

    const int n = Size();
    int best = 0;
    int bestScore = 0;
    for (int mask = 0; mask < 8; ++mask) {
        ApplyMask(mask, m_maskedColumns.data(), m_maskedRows.data());
        const int score = ScoreLines(m_maskedColumns.data(), m_maskedRows.data(), n).Total();
        if (mask == 0 || score < bestScore) {
            best = mask;
            bestScore = score;
        }
    }
    m_nMask = best;
    ApplyMask(best, m_maskedColumns.data(), nullptr);
    m_bEncoded = true;
    return true;
}

bool CQrEncoder::IsDark(int x, int y) const
{
    const int n = Size();
    if (!m_bEncoded || x < 0 || y < 0 || x >= n || y >= n)
        return false;
    return GetBit(m_maskedColumns[x], y);
}

// Splits the data codewords into blocks, adds each block's EC codewords and interleaves them.
void CQrEncoder::BuildCodewords()
{
    const int blocks = EcBlocks(m_nVersion, m_nLevel);
    const int ecLength = EcCodewordsPerBlock(m_nVersion, m_nLevel);
    const int total = TotalCodewords(m_nVersion);
    const int dataTotal = DataCodewords(m_nVersion, m_nLevel);
    const int shortBlocks = blocks - total % blocks;
    const int shortData = total / blocks - ecLength;
    std::uint8_t ec[kMaxEcPerBlock];
    const std::uint8_t* data = m_data.data();
    for (int b = 0; b < blocks; ++b) {
        const int length = shortData + (b >= shortBlocks ? 1 : 0);
        ReedSolomon(data, length, ecLength, ec);
        for (int i = 0; i < shortData; ++i)
            m_codewords[std::size_t(i * blocks + b)] = data[i];
        if (length > shortData)
            m_codewords[std::size_t(shortData * blocks + b - shortBlocks)] = data[shortData];
        for (int i = 0; i < ecLength; ++i)
            m_codewords[std::size_t(dataTotal + i * blocks + b)] = ec[i];
        data += length;
    }
}

void CQrEncoder::SetFunction(int x, int y, bool dark)
{
    SetBit(m_colFunction[x], y);
    if (dark)
        SetBit(m_colDark[x], y);
}

void CQrEncoder::BuildFunctionPatterns()
{
    const int n = Size();
    const Line beyond = ~Low<3>(n);
    for (int x = 0; x < n; ++x) {
        m_colFunction[x] = beyond;
        m_colDark[x] = Line {};
    }

    // Finder patterns with their separators.
    const int corners[3][2] = { { 0, 0 }, { n - 7, 0 }, { 0, n - 7 } };
    for (const auto& corner : corners)
        for (int dy = -1; dy <= 7; ++dy)
            for (int dx = -1; dx <= 7; ++dx) {
                const int x = corner[0] + dx;
                const int y = corner[1] + dy;
                if (x < 0 || y < 0 || x >= n || y >= n)
                    continue;
                const bool inside = dx >= 0 && dx <= 6 && dy >= 0 && dy <= 6;
                const bool ring = dx == 0 || dx == 6 || dy == 0 || dy == 6;
                const bool centre = dx >= 2 && dx <= 4 && dy >= 2 && dy <= 4;
                SetFunction(x, y, inside && (ring || centre));
            }

    // Timing patterns.
    for (int i = 8; i < n - 8; ++i) {
        SetFunction(i, 6, i % 2 == 0);
        SetFunction(6, i, i % 2 == 0);
    }

    // Alignment patterns, except where they would overlap a finder pattern.
    const std::uint8_t* centres = kAlignment[m_nVersion - 1];
    int count = 0;
    while (count < 7 && centres[count] != 0)
        ++count;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            const bool first = i == 0 && j == 0;
            const bool topRight = i == count - 1 && j == 0;
            const bool bottomLeft = i == 0 && j == count - 1;
            if (first || topRight || bottomLeft)
                continue;
            const int cx = centres[i];
            const int cy = centres[j];
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    SetFunction(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
        }

    // Format areas (written per mask) and the dark module.
    for (int i = 0; i <= 8; ++i) {
        SetFunction(8, i, false);
        SetFunction(i, 8, false);
    }
    for (int i = 0; i < 8; ++i) {
        SetFunction(n - 1 - i, 8, false);
        SetFunction(8, n - 1 - i, false);
    }
    SetFunction(8, n - 8, true);

    // Version information.
    if (m_nVersion >= 7) {
        const std::uint32_t bits = VersionBits(m_nVersion);
        for (int i = 0; i < 18; ++i) {
            const bool dark = bits >> i & 1;
            SetFunction(n - 11 + i % 3, i / 3, dark);
            SetFunction(i / 3, n - 11 + i % 3, dark);
        }
    }
}

// Places the codewords in the two-column zigzag from the bottom right corner, skipping function
// cells; the remainder bits stay light. Then the cells by row.
void CQrEncoder::PlaceData()
{
    const int n = Size();
    m_codewords[std::size_t(TotalCodewords(m_nVersion))] = 0; // the remainder bits
    const std::uint8_t* codewords = m_codewords.data();
    int bit = 0;
    bool upward = true;
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        const Line& functionRight = m_colFunction[right];
        const Line& functionLeft = m_colFunction[right - 1];
        Line& darkRight = m_colDark[right];
        Line& darkLeft = m_colDark[right - 1];
        for (int k = 0; k < n; ++k) {
            const int y = upward ? n - 1 - k : k;
            const int word = y >> 6;
            const std::uint64_t cell = std::uint64_t(1) << (y & 63);
            if (!(functionRight[word] & cell)) {
                if ((codewords[bit >> 3] << (bit & 7)) & 0x80)
                    darkRight[word] |= cell;
                ++bit;
            }
            if (!(functionLeft[word] & cell)) {
                if ((codewords[bit >> 3] << (bit & 7)) & 0x80)
                    darkLeft[word] |= cell;
                ++bit;
            }
        }
        upward = !upward;
    }

    const Line beyond = ~Low<3>(n);
    for (int y = 0; y < n; ++y) {
        m_rowFunction[y] = Line {};
        m_rowDark[y] = Line {};
    }
    Transpose(m_colFunction.data(), m_rowFunction.data(), n);
    Transpose(m_colDark.data(), m_rowDark.data(), n);
    for (int y = 0; y < n; ++y)
        m_rowFunction[y] = m_rowFunction[y] | beyond;
}

// Masks the data cells and writes the format information for the mask; rows may be null.
void CQrEncoder::ApplyMask(int mask, Line* columns, Line* rows) const
{
    const int n = Size();
    for (int x = 0, phase = 0; x < n; ++x, phase = phase == 5 ? 0 : phase + 1)
        columns[x] = m_colDark[x] ^ (kMaskLines.column[mask][phase] & ~m_colFunction[x]);
    if (rows)
        for (int y = 0, phase = 0; y < n; ++y, phase = phase == 11 ? 0 : phase + 1)
            rows[y] = m_rowDark[y] ^ (kMaskLines.row[mask][phase] & ~m_rowFunction[y]);

    const std::uint32_t bits = FormatBits(m_nLevel, mask);
    auto set = [&](int x, int y) {
        SetBit(columns[x], y);
        if (rows)
            SetBit(rows[y], x);
    };
    for (int i = 0; i < 15; ++i) {
        if (!(bits >> i & 1))
            continue;
        // Around the top left finder: up column 8, then along row 8 to the left.
        if (i < 6)
            set(8, i);
        else if (i == 6)
            set(8, 7);
        else if (i == 7)
            set(8, 8);
        else if (i == 8)
            set(7, 8);
        else
            set(14 - i, 8);
        // Along row 8 under the top right finder, then down column 8 beside the bottom left one.
        if (i < 8)
            set(n - 1 - i, 8);
        else
            set(8, n - 15 + i);
    }
}
