#include "preview/BarcodeEncoder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

// Code 128 symbol patterns, values 0 to 105, each six elements (ISO/IEC 15417).
constexpr std::array<std::string_view, 106> kCode128 = {
    "212222",
    "222122",
    "222221",
    "121223",
    "121322",
    "131222",
    "122213",
    "122312",
    "132212",
    "221213",
    "221312",
    "231212",
    "112232",
    "122132",
    "122231",
    "113222",
    "123122",
    "123221",
    "223211",
    "221132",
    "221231",
    "213212",
    "223112",
    "312131",
    "311222",
    "321122",
    "321221",
    "312212",
    "322112",
    "322211",
    "212123",
    "212321",
    "232121",
    "111323",
    "131123",
    "131321",
    "112313",
    "132113",
    "132311",
    "211313",
    "231113",
    "231311",
    "112133",
    "112331",
    "132131",
    "113123",
    "113321",
    "133121",
    "313121",
    "211331",
    "231131",
    "213113",
    "213311",
    "213131",
    "311123",
    "311321",
    "331121",
    "312113",
    "312311",
    "332111",
    "314111",
    "221411",
    "431111",
    "111224",
    "111422",
    "121124",
    "121421",
    "141122",
    "141221",
    "112214",
    "112412",
    "122114",
    "122411",
    "142112",
    "142211",
    "241211",
    "221114",
    "413111",
    "241112",
    "134111",
    "111242",
    "121142",
    "121241",
    "114212",
    "124112",
    "124211",
    "411212",
    "421112",
    "421211",
    "212141",
    "214121",
    "412121",
    "111143",
    "111341",
    "131141",
    "114113",
    "114311",
    "411113",
    "411311",
    "113141",
    "114131",
    "311141",
    "411131",
    "211412",
    "211214",
    "211232",
};
constexpr std::string_view kCode128Stop = "2331112";
constexpr int kStartA = 103;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kCodeB = 100;

// Code 39 patterns, nine elements, 1 narrow and 2 wide (ISO/IEC 16388).
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
constexpr std::array<std::string_view, 44> kCode39 = {
    "111221211",
    "211211112",
    "112211112",
    "212211111",
    "111221112",
    "211221111",
    "112221111",
    "111211212",
    "211211211",
    "112211211",
    "211112112",
    "112112112",
    "212112111",
    "111122112",
    "211122111",
    "112122111",
    "111112212",
    "211112211",
    "112112211",
    "111122211",
    "211111122",
    "112111122",
    "212111121",
    "111121122",
    "211121121",
    "112121121",
    "111111222",
    "211111221",
    "112111221",
    "111121221",
    "221111112",
    "122111112",
    "222111111",
    "121121112",
    "221121111",
    "122121111",
    "121111212",
    "221111211",
    "122111211",
    "121121211",
    "121212111",
    "121211121",
    "121112121",
    "111212121",
};
constexpr std::string_view kCode39Star = "121121211";

// EAN/UPC digit patterns (ISO/IEC 15420): L (odd parity), G (even parity), R.
constexpr std::array<std::string_view, 10> kEanL = {
    "0001101",
    "0011001",
    "0010011",
    "0111101",
    "0100011",
    "0110001",
    "0101111",
    "0111011",
    "0110111",
    "0001011",
};
constexpr std::array<std::string_view, 10> kEanG = {
    "0100111",
    "0110011",
    "0011011",
    "0100001",
    "0011101",
    "0111001",
    "0000101",
    "0010001",
    "0001001",
    "0010111",
};
constexpr std::array<std::string_view, 10> kEanR = {
    "1110010",
    "1100110",
    "1101100",
    "1000010",
    "1011100",
    "1001110",
    "1010000",
    "1000100",
    "1001000",
    "1110100",
};
// EAN-13: parity of digits 2 to 7 by the first digit ('G' even, 'L' odd).
constexpr std::array<std::string_view, 10> kEan13Parity = {
    "LLLLLL",
    "LLGLGG",
    "LLGGLG",
    "LLGGGL",
    "LGLLGG",
    "LGGLLG",
    "LGGGLL",
    "LGLGLG",
    "LGLGGL",
    "LGGLGL",
};
// UPC-E number system 0: parity of the six digits by the check digit.
constexpr std::array<std::string_view, 10> kUpcEParity = {
    "GGGLLL",
    "GGLGLL",
    "GGLLGL",
    "GGLLLG",
    "GLGGLL",
    "GLLGGL",
    "GLLLGG",
    "GLGLGL",
    "GLGLLG",
    "GLLGLG",
};

// Interleaved 2 of 5 digit patterns, 1 narrow and 2 wide.
constexpr std::array<std::string_view, 10> kInterleaved = {
    "11221",
    "21112",
    "12112",
    "22111",
    "11212",
    "21211",
    "12211",
    "11122",
    "21121",
    "12121",
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllDigits(QByteArrayView content)
{
    return std::all_of(content.begin(), content.end(), IsDigit);
}

bool AllIn(QByteArrayView content, unsigned char low, unsigned char high)
{
    return std::all_of(content.begin(), content.end(), [&](char c) {
        return static_cast<unsigned char>(c) >= low && static_cast<unsigned char>(c) <= high;
    });
}

bool AnyIn(QByteArrayView content, unsigned char low, unsigned char high)
{
    return std::any_of(content.begin(), content.end(), [&](char c) {
        return static_cast<unsigned char>(c) >= low && static_cast<unsigned char>(c) <= high;
    });
}

// Weight 3 on the rightmost digit, then 1 and 3 alternately leftwards. The sum is kept
// reduced modulo 10, whatever the number of digits.
char CheckDigit(QByteArrayView digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum = (sum + (digits[i] - '0') * weight) % 10;
        weight = 4 - weight;
    }
    return char('0' + (10 - sum) % 10);
}

BarcodeEncoding Finished(QByteArray pattern, char extra = 0)
{
    if (pattern.size() > kMaxPatternLength)
        return {};
    return { true, std::move(pattern), extra };
}

// --- Code 128 ---

enum class CodeSet { A, B, C };

int SetAValue(unsigned char byte)
{
    if (byte < 32)
        return byte + 64;
    if (byte <= 95)
        return byte - 32;
    switch (byte) {
    case 0x80:
        return 64; // NUL
    case 0xC1:
        return 102; // FNC1
    case 0xC2:
        return 97; // FNC3
    case 0xC3:
        return 96; // FNC2
    case 0xC4:
        return 101; // FNC4
    default:
        return -1;
    }
}

BarcodeEncoding EncodeCode128(CodeSet set, QByteArrayView content, char extra = 0)
{
    std::vector<int> values;
    values.reserve(size_t(content.size()) + 1);
    switch (set) {
    case CodeSet::A:
        for (char c : content) {
            const int value = SetAValue(static_cast<unsigned char>(c));
            if (value < 0)
                return {};
            values.push_back(value);
        }
        break;
    case CodeSet::B:
        for (char c : content)
            values.push_back(static_cast<unsigned char>(c) - 32);
        break;
    case CodeSet::C:
        for (qsizetype i = 0; i + 1 < content.size(); i += 2)
            values.push_back((content[i] - '0') * 10 + (content[i + 1] - '0'));
        if (content.size() % 2 == 1) {
            values.push_back(kCodeB);
            values.push_back(content.back() - 32);
        }
        break;
    }
    const int start = set == CodeSet::A ? kStartA : set == CodeSet::B ? kStartB : kStartC;
    // The check sum is kept reduced modulo 103 as it grows, so no content is too long for it.
    int sum = start % 103;
    QByteArray pattern;
    pattern.reserve(qsizetype(values.size() + 3) * 6 + 1);
    pattern.append(kCode128[size_t(start)].data(), 6);
    for (size_t i = 0; i < values.size(); ++i) {
        sum = (sum + int((i + 1) % 103) * values[i]) % 103;
        pattern.append(kCode128[size_t(values[i])].data(), 6);
    }
    pattern.append(kCode128[size_t(sum)].data(), 6);
    pattern.append(kCode128Stop.data(), qsizetype(kCode128Stop.size()));
    return Finished(std::move(pattern), extra);
}

BarcodeEncoding EncodeCode128Auto(QByteArrayView content)
{
    if (!content.isEmpty() && AllDigits(content))
        return EncodeCode128(CodeSet::C, content);
    if (AllIn(content, 32, 127) && !content.isEmpty())
        return EncodeCode128(CodeSet::B, content);
    if (!AnyIn(content, 96, 127))
        return EncodeCode128(CodeSet::A, content);
    return {};
}

BarcodeEncoding EncodeCode128InSet(CodeSet set, QByteArrayView content, char extra = 0)
{
    switch (set) {
    case CodeSet::A:
        if (AnyIn(content, 96, 127))
            return {};
        break;
    case CodeSet::B:
        if (content.isEmpty() || !AllIn(content, 32, 127))
            return {};
        break;
    case CodeSet::C:
        if (content.isEmpty() || !AllDigits(content))
            return {};
        break;
    }
    return EncodeCode128(set, content, extra);
}

BarcodeEncoding EncodeCode128Manual(QByteArrayView content)
{
    if (content.isEmpty() || content[0] != '!')
        return EncodeCode128Auto(content);
    constexpr char kPrefixLength = 4;
    if (content.size() < kPrefixLength)
        return {};
    const QByteArrayView rest = content.sliced(kPrefixLength);
    switch (content[3]) {
    case '3':
        return EncodeCode128InSet(CodeSet::A, rest, kPrefixLength);
    case '4':
        return EncodeCode128InSet(CodeSet::B, rest, kPrefixLength);
    case '5':
        return EncodeCode128InSet(CodeSet::C, rest, kPrefixLength);
    default:
        return {};
    }
}

// --- Code 39 ---

BarcodeEncoding EncodeCode39(QByteArrayView content)
{
    if (content.isEmpty())
        return {};
    QByteArray pattern;
    pattern.append(kCode39Star.data(), 9).append('1');
    for (char c : content) {
        const size_t index = kCode39Chars.find(c);
        if (index == std::string_view::npos)
            return {};
        pattern.append(kCode39[index].data(), 9).append('1');
        if (pattern.size() > kMaxPatternLength)
            return {};
    }
    pattern.append(kCode39Star.data(), 9);
    return Finished(std::move(pattern));
}

// --- EAN and UPC ---

void AppendDigit(QByteArray& modules, const std::array<std::string_view, 10>& table, char digit)
{
    modules.append(table[size_t(digit - '0')].data(), 7);
}

// Start guard, the left digits in L or G by the parity row, centre guard, the right digits and
// the check digit in R, end guard.
BarcodeEncoding EncodeEanUpc(QByteArrayView left, std::string_view parity, QByteArrayView right, char check)
{
    QByteArray modules("101");
    for (qsizetype i = 0; i < left.size(); ++i)
        AppendDigit(modules, parity[size_t(i)] == 'G' ? kEanG : kEanL, left[i]);
    modules.append("01010");
    for (char digit : right)
        AppendDigit(modules, kEanR, digit);
    AppendDigit(modules, kEanR, check);
    modules.append("101");
    return Finished(std::move(modules), check);
}

// EAN-13 from 12 digits: the first one sets the parity of the next six.
BarcodeEncoding EncodeEan13(QByteArrayView digits)
{
    return EncodeEanUpc(
        digits.sliced(1, 6), kEan13Parity[size_t(digits[0] - '0')], digits.sliced(7, 5), CheckDigit(digits));
}

// EAN-8 from 7 digits, UPC-A from 11: all digits in odd parity on the left.
BarcodeEncoding EncodeEan8(QByteArrayView digits)
{
    return EncodeEanUpc(digits.first(4), "LLLL", digits.sliced(4, 3), CheckDigit(digits));
}

BarcodeEncoding EncodeUpcA(QByteArrayView digits)
{
    return EncodeEanUpc(digits.first(6), "LLLLLL", digits.sliced(6, 5), CheckDigit(digits));
}

// The UPC-A number that a UPC-E number expands to (zero suppression), without check digit.
QByteArray ExpandUpcE(char numberSystem, QByteArrayView d)
{
    std::array<char, 11> a {};
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        a = { numberSystem, d[0], d[1], d[5], '0', '0', '0', '0', d[2], d[3], d[4] };
        break;
    case '3':
        a = { numberSystem, d[0], d[1], d[2], '0', '0', '0', '0', '0', d[3], d[4] };
        break;
    case '4':
        a = { numberSystem, d[0], d[1], d[2], d[3], '0', '0', '0', '0', '0', d[4] };
        break;
    default:
        a = { numberSystem, d[0], d[1], d[2], d[3], d[4], '0', '0', '0', '0', d[5] };
        break;
    }
    return QByteArray(a.data(), qsizetype(a.size()));
}

BarcodeEncoding EncodeUpcE(QByteArrayView digits, char numberSystem)
{
    const char check = CheckDigit(ExpandUpcE(numberSystem, digits));
    const std::string_view parity = kUpcEParity[size_t(check - '0')];
    const bool inverted = numberSystem == '1';
    QByteArray modules("101");
    for (int i = 0; i < 6; ++i) {
        const bool even = (parity[size_t(i)] == 'G') != inverted;
        AppendDigit(modules, even ? kEanG : kEanL, digits[i]);
    }
    modules.append("010101");
    return Finished(std::move(modules), check);
}

// --- Interleaved 2 of 5 ---

BarcodeEncoding EncodeInterleaved(QByteArrayView content, bool withCheck)
{
    if (content.isEmpty() || !AllDigits(content))
        return {};
    QByteArray digits;
    digits.reserve(content.size() + 2);
    if ((content.size() % 2 == 1) != withCheck)
        digits.append('0');
    digits.append(content);
    if (withCheck)
        digits.append(CheckDigit(digits));
    const qsizetype length = 4 + digits.size() * 5 + 3;
    if (length > kMaxPatternLength)
        return {};
    QByteArray pattern(length, Qt::Uninitialized);
    char* out = pattern.data();
    out = std::copy_n("1111", 4, out);
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = kInterleaved[size_t(digits[i] - '0')].data();
        const char* spaces = kInterleaved[size_t(digits[i + 1] - '0')].data();
        for (int k = 0; k < 5; ++k) {
            *out++ = bars[k];
            *out++ = spaces[k];
        }
    }
    std::copy_n("211", 3, out);
    return Finished(std::move(pattern));
}

// The first n digits, when the content is n or more digits and nothing else.
bool LeadingDigits(QByteArrayView content, qsizetype n)
{
    return content.size() >= n && AllDigits(content);
}

} // namespace

bool IsModuleStringType(int type)
{
    return type == BARCODE_EAN13 || type == BARCODE_EAN8 || type == BARCODE_UPCA || type == BARCODE_UPCE
        || type == BARCODE_UPCE1;
}

bool IsLinearBarcodeType(int type)
{
    return (type >= BARCODE_128 && type <= BARCODE_UPCE1) || type == BARCODE_25 || type == BARCODE_25C;
}

BarcodeEncoding EncodeBarcode(int type, QByteArrayView content)
{
    switch (type) {
    case BARCODE_128:
        return EncodeCode128Auto(content);
    case BARCODE_128M:
        return EncodeCode128Manual(content);
    case BARCODE_128A:
        return EncodeCode128InSet(CodeSet::A, content);
    case BARCODE_128B:
        return EncodeCode128InSet(CodeSet::B, content);
    case BARCODE_128C:
        return EncodeCode128InSet(CodeSet::C, content);
    case BARCODE_39:
    case BARCODE_39C:
        return EncodeCode39(content);
    case BARCODE_EAN13:
        return LeadingDigits(content, 12) ? EncodeEan13(content.first(12)) : BarcodeEncoding {};
    case BARCODE_EAN8:
        return LeadingDigits(content, 7) ? EncodeEan8(content.first(7)) : BarcodeEncoding {};
    case BARCODE_UPCA:
        return LeadingDigits(content, 11) ? EncodeUpcA(content.first(11)) : BarcodeEncoding {};
    case BARCODE_UPCE:
    case BARCODE_UPCE1:
        return LeadingDigits(content, 6) ? EncodeUpcE(content.first(6), type == BARCODE_UPCE ? '0' : '1')
                                         : BarcodeEncoding {};
    case BARCODE_25:
        return EncodeInterleaved(content, false);
    case BARCODE_25C:
        return EncodeInterleaved(content, true);
    default:
        return {};
    }
}

QByteArray BarcodePlaceholder(int type)
{
    switch (type) {
    case BARCODE_128:
    case BARCODE_128M:
    case BARCODE_128A:
    case BARCODE_128B:
    case BARCODE_128C:
    case BARCODE_EAN8:
        return "00000000";
    case BARCODE_EAN13:
        return "0000000000000";
    case BARCODE_UPCA:
        return "000000000000";
    default:
        return "000000";
    }
}
