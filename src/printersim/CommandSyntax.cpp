/*
 * Turns the raw bytes of a printer program into lines, arguments and numbers. Lines and fields are
 * views where the bytes can stay as they are, so the data must outlive them. A reader takes a line
 * with NextLine, has SplitFields cut its arguments and passes these to ReadInt, ReadDecimal or a
 * code lookup. Input that does not fit yields an empty optional or a problem text, and the caller
 * makes the report.
 */
#include "printersim/CommandSyntax.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The escape that starts at args[i] inside a quoted argument: its length and the byte it
// stands for; length 0 when none starts there.
std::pair<qsizetype, char> QuoteEscapeAt(QByteArrayView args, qsizetype i, QuoteEscapes escapes)
{
    if (args[i] != '\\')
        return { 0, 0 };
    const QByteArrayView rest = args.sliced(i);
    if (escapes == QuoteEscapes::Tspl && rest.startsWith("\\[\"]"))
        return { 4, '"' };
    if (escapes == QuoteEscapes::Epl && rest.size() >= 2 && (rest[1] == '"' || rest[1] == '\\'))
        return { 2, rest[1] };
    return { 0, 0 };
}

// The quoted argument that starts after the opening quote at args[open]: its text with the
// escapes read, and where its closing quote stands (-1 when none does).
std::pair<QByteArray, qsizetype> ReadQuoted(QByteArrayView args, qsizetype open, QuoteEscapes escapes)
{
    QByteArray text;
    // An escape is stepped over whole, so the double quote inside \["] is not met as a closing
    // one. By the TSPL rule, a\["]b" gives the text a"b and the position of the last quote.
    for (qsizetype i = open + 1; i < args.size();) {
        if (args[i] == '"')
            return { text, i };
        const auto [length, byte] = QuoteEscapeAt(args, i, escapes);
        text += length > 0 ? byte : args[i];
        // At least one byte is consumed, so a backslash that starts no escape stands for itself
        // and the loop ends.
        i += std::max<qsizetype>(length, 1);
    }
    return { text, -1 };
}

} // namespace

std::optional<int> LookUpCode(std::span<const NamedCode> table, QByteArrayView code)
{
    for (const NamedCode& row : table) {
        // The whole code must match: 1 does not find a row 1A.
        if (QByteArrayView(row.code.data(), qsizetype(row.code.size())) == code)
            return row.value;
    }
    return std::nullopt;
}

bool IsListed(std::span<const std::string_view> names, QByteArrayView name)
{
    return std::any_of(names.begin(), names.end(),
        [name](std::string_view n) { return QByteArrayView(n.data(), qsizetype(n.size())) == name; });
}

std::optional<int> QrLevelOf(QByteArrayView letter)
{
    static constexpr std::string_view kLevels = "LMQH";
    // The size is tested first, as an empty view has no first letter. The place in LMQH is the
    // level, so Q is 2.
    const size_t index = letter.size() == 1 ? kLevels.find(letter[0]) : std::string_view::npos;
    return index == std::string_view::npos ? std::nullopt : std::optional<int>(int(index));
}

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

SplitResult SplitFields(QByteArrayView args, qsizetype offset, QuoteEscapes escapes)
{
    SplitResult result;
    qsizetype i = 0;
    // Each pass reads one field, and a comma leads to a further pass even at the end: empty
    // arguments give one empty field, and 1,2, gives three, the last one empty.
    while (true) {
        while (i < args.size() && IsBlank(args[i]))
            ++i;
        Field field;
        if (i < args.size() && args[i] == '"') {
            const auto [text, close] = ReadQuoted(args, i, escapes);
            if (close < 0) {
                result.problem = ReportWords("quoteNotClosed");
                return result;
            }
            field = { args.sliced(i + 1, close - i - 1), offset + i + 1, true, {} };
            // The field views args unless an escape changed the text; only then does it hold bytes
            // of its own.
            if (field.text != text) {
                field.unescaped = text;
                field.text = field.unescaped;
            }
            i = close + 1;
            while (i < args.size() && IsBlank(args[i]))
                ++i;
            if (i < args.size() && args[i] != ',') {
                result.problem = ReportWords("afterClosedQuote", Shown(args.sliced(i)));
                return result;
            }
        } else {
            // In an argument that does not start with a double quote, a later one has no meaning:
            // a"b,c" splits at its comma.
            qsizetype end = args.indexOf(',', i);
            if (end < 0)
                end = args.size();
            field = { Trimmed(args.sliced(i, end - i)), offset + i, false, {} };
            i = end;
        }
        result.fields.push_back(field);
        if (i >= args.size())
            return result;
        ++i; // the comma
    }
}

std::optional<int> ReadInt(QByteArrayView text)
{
    text = Trimmed(text);
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps value near ten million at most, so a long run of digits
        // cannot overflow.
        if (value > kMaxNumber)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

std::optional<double> ReadDecimal(QByteArrayView text)
{
    text = Trimmed(text);
    const qsizetype point = text.indexOf('.');
    if (point < 0) {
        const std::optional<int> whole = ReadInt(text);
        return whole ? std::optional<double>(*whole) : std::nullopt;
    }
    const std::optional<int> whole = ReadInt(text.first(point));
    const QByteArrayView fraction = text.sliced(point + 1);
    if (!whole || fraction.isEmpty() || fraction.size() > 6)
        return std::nullopt;
    double part = 0;
    double scale = 1;
    for (const char c : fraction) {
        if (c < '0' || c > '9')
            return std::nullopt;
        part = part * 10 + (c - '0');
        scale *= 10;
    }
    // The sign comes from the text because a whole part of -0 reads as 0: -0.5 has whole 0, part 5
    // and scale 10, and gives -0.5.
    return *whole + (text.startsWith('-') ? -part : part) / scale;
}

QString Shown(QByteArrayView bytes)
{
    QString shown;
    const qsizetype limit = 60;
    // The limit counts input bytes, so a report may show up to 240 characters before the dots.
    for (qsizetype i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F)
            shown += QChar(c);
        else
            shown += QStringLiteral("\\x") + QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    if (bytes.size() > limit)
        shown += QStringLiteral("...");
    return shown;
}

QByteArrayView NextLine(QByteArrayView data, qsizetype& pos, bool& ended)
{
    qsizetype end = data.indexOf('\n', pos);
    ended = end >= 0;
    // Without a line feed the rest of the data is the line, and pos stops at the end of the data,
    // which ends a caller's loop.
    if (!ended)
        end = data.size();
    QByteArrayView line = data.sliced(pos, end - pos);
    if (line.endsWith('\r'))
        line.chop(1);
    pos = ended ? end + 1 : end;
    return line;
}
