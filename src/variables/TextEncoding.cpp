#include "variables/TextEncoding.h"

#include "variables/Catalogue.h"
#include "variables/CodePage.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The value of two hexadecimal digits at text[at], or nullopt.
std::optional<int> HexByte(QStringView text, qsizetype at)
{
    if (at + 2 > text.size())
        return std::nullopt;
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return high * 16 + low;
}

bool IsX(QChar c)
{
    return c == u'x' || c == u'X';
}

std::optional<int> VariableAt(QStringView text, qsizetype at)
{
    const int code = VariableCodeAt(text, at);
    return code < 0 ? std::nullopt : std::optional<int>(code);
}

// Converts label text to bytes. Escapes are recognised in the wide text and only the plain
// runs between them are encoded, so that a multi-byte character whose second byte happens to
// be a backslash (Big5 "功" is A5 5C) reaches the output whole.
class ByteWriter
{
public:
    explicit ByteWriter(int codePage)
        : m_codePage(codePage)
    {
    }

    QByteArray& Out() { return m_out; }

    void Plain(QStringView text, bool utf8 = false)
    {
        if (!text.isEmpty())
            m_out += CodePage::FromUnicode(text.toString(), utf8 ? CodePage::kUtf8 : m_codePage);
    }

    // Writes the escape at text[at] (which holds a backslash) and returns its length.
    qsizetype Escape(QStringView text, qsizetype at, bool utf8 = false)
    {
        if (at + 1 >= text.size()) {
            m_out += '\\'; // a lone backslash at the end stays
            return 1;
        }
        const QChar next = text[at + 1];
        if (next == u'C' || next == u'c') {
            m_out += '\r';
            return 2;
        }
        if (next == u'L' || next == u'l') {
            m_out += '\n';
            return 2;
        }
        if (IsX(next)) {
            if (const std::optional<int> value = HexByte(text, at + 2)) {
                m_out += char(*value);
                return 4;
            }
            Plain(text.sliced(at, 2), utf8); // "\x" without two digits stays as it stands
            return 2;
        }
        Plain(text.sliced(at + 1, 1), utf8); // any other escaped character stands for itself
        return 2;
    }

    // Writes text[from, to) with its escapes, plain runs in the code page or in UTF-8.
    void Run(QStringView text, bool utf8 = false)
    {
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype backslash = text.indexOf(u'\\', i);
            if (backslash < 0) {
                Plain(text.sliced(i), utf8);
                return;
            }
            Plain(text.sliced(i, backslash - i), utf8);
            i = backslash + Escape(text, backslash, utf8);
        }
    }

private:
    int m_codePage;
    QByteArray m_out;
};

// The end of the UTF-8 segment that starts at text[from]: before the next double quote, or
// after the next "\x13", whichever comes first; the end of the text without either.
qsizetype Utf8SegmentEnd(QStringView text, qsizetype from)
{
    const qsizetype quote = text.indexOf(u'"', from);
    qsizetype marker = -1;
    for (qsizetype at = text.indexOf(u'\\', from); at >= 0; at = text.indexOf(u'\\', at + 1)) {
        if (at + 3 < text.size() && IsX(text[at + 1]) && HexByte(text, at + 2) == kUtf8Variable) {
            marker = at + 4;
            break;
        }
    }
    if (quote >= 0 && (marker < 0 || quote < marker))
        return quote;
    return marker >= 0 ? marker : text.size();
}

} // namespace

int VariableCodeAt(QStringView text, qsizetype at)
{
    if (at < 0 || at + 8 > text.size() || text[at] != u'\\' || !IsX(text[at + 1]) || text[at + 2] != u'0'
        || text[at + 3] != u'0' || text[at + 4] != u'\\' || !IsX(text[at + 5]))
        return -1;
    return HexByte(text, at + 6).value_or(-1);
}

bool HoldsVariables(QStringView text)
{
    const std::vector<TextUnit> units = SplitLabelText(text);
    return std::any_of(
        units.begin(), units.end(), [](const TextUnit& u) { return u.kind == TextUnit::Kind::Variable; });
}

std::vector<TextUnit> SplitLabelText(QStringView text)
{
    std::vector<TextUnit> units;
    qsizetype i = 0;
    const auto add = [&](TextUnit::Kind kind, char32_t value, qsizetype length) {
        units.push_back({ kind, value, text.sliced(i, length) });
        i += length;
    };
    // A character at text[at], surrogate pairs whole.
    const auto character = [&](qsizetype at) -> std::pair<char32_t, qsizetype> {
        const QChar c = text[at];
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            return { QChar::surrogateToUcs4(c, text[at + 1]), 2 };
        return { c.unicode(), 1 };
    };
    while (i < text.size()) {
        if (text[i] != u'\\') {
            const auto [c, length] = character(i);
            add(TextUnit::Kind::Character, c, length);
            continue;
        }
        if (const std::optional<int> code = VariableAt(text, i)) {
            add(TextUnit::Kind::Variable, char32_t(*code), 8);
            continue;
        }
        if (i + 1 >= text.size()) {
            add(TextUnit::Kind::Character, u'\\', 1);
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'C' || next == u'c')
            add(TextUnit::Kind::Byte, 0x0D, 2);
        else if (next == u'L' || next == u'l')
            add(TextUnit::Kind::Byte, 0x0A, 2);
        else if (IsX(next) && HexByte(text, i + 2))
            add(TextUnit::Kind::Byte, char32_t(*HexByte(text, i + 2)), 4);
        else if (IsX(next))
            add(TextUnit::Kind::Character, u'\\', 1);
        else {
            const auto [c, length] = character(i + 1);
            add(TextUnit::Kind::Character, c, length + 1);
        }
    }
    return units;
}

QString VariableEscape(int code)
{
    return QStringLiteral("\\x00\\x")
        + QStringLiteral("%1").arg(code & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString ExpandCompositeCode(int code)
{
    struct Composite
    {
        int code;
        const char16_t* text;
    };
    static constexpr std::array<Composite, 12> kComposites = { {
        { 1024, u"20\\x00\\x18/\\x00\\x19/\\x00\\x1A" },
        { 1025, u"20\\x00\\x18.\\x00\\x19.\\x00\\x1A" },
        { 1026, u"20\\x00\\x18-\\x00\\x19-\\x00\\x1A" },
        { 1032, u"\\x00\\x1A/\\x00\\x19/20\\x00\\x18" },
        { 1033, u"\\x00\\x1A.\\x00\\x19.20\\x00\\x18" },
        { 1040, u"\\x00\\x23:\\x00\\x1C:\\x00\\x1D" },
        { 1041, u"\\x00\\x2B\\x00\\x29:\\x00\\x1C:\\x00\\x1D" },
        { 1042, u"\\x00\\x29:\\x00\\x1C:\\x00\\x1D\\x00\\x2A" },
        { 1048, u"20\\x00\\x2C/\\x00\\x2D/\\x00\\x2E" },
        { 1049, u"20\\x00\\x2C.\\x00\\x2D.\\x00\\x2E" },
        { 1052, u"\\x00\\x2E/\\x00\\x2D/20\\x00\\x2C" },
        { 1053, u"\\x00\\x2E.\\x00\\x2D.20\\x00\\x2C" },
    } };
    for (const Composite& c : kComposites) {
        if (c.code == code)
            return QString::fromUtf16(c.text);
    }
    return {};
}

QString PreviewText(const QString& text)
{
    // Each run of eight characters that begins "\x00\x" is one variable.
    static const QString kLead = QStringLiteral("\\x00\\x");
    QString shown;
    qsizetype i = 0;
    for (;;) {
        const qsizetype at = text.indexOf(kLead, i, Qt::CaseInsensitive);
        if (at < 0)
            break;
        shown += QStringView(text).sliced(i, at - i);
        const std::optional<int> code = HexByte(text, at + 6);
        shown += code ? PreviewValue(*code) : QStringLiteral("0x0error");
        i = std::min(at + 8, text.size());
    }
    shown += QStringView(text).sliced(i);
    return shown;
}

int MeasureTextBytes(const QString& text, int codePage)
{
    static const QString kUtf8Escape = QStringLiteral("\\x00\\x13");
    QString measured = text;
    if (measured.contains(kUtf8Escape, Qt::CaseInsensitive)) {
        measured.remove(kUtf8Escape, Qt::CaseInsensitive);
        codePage = CodePage::kUtf8;
    }
    QString display;
    for (qsizetype i = 0; i < measured.size();) {
        if (const std::optional<int> code = VariableAt(measured, i)) {
            display += VariableName(*code);
            i += 8;
        } else {
            display += measured[i++];
        }
    }
    return int(CodePage::FromUnicode(display, codePage).size());
}

int DefaultCodePage(int lcid)
{
    const UiLanguage language = LanguageOfLocale(lcid);
    return language == UiLanguage::SimplifiedChinese || language == UiLanguage::TraditionalChinese
        ? 936
        : CodePage::kUtf8;
}

int LabelCodePageChoice(int choice, int lcid)
{
    switch (choice) {
    case 0:
        return DefaultCodePage(lcid);
    case 1:
        return 936;
    case 2:
        return 950;
    default:
        return CodePage::kAnsi;
    }
}

int LocaleTextCodePage(int lcid)
{
    switch (LanguageOfLocale(lcid)) {
    case UiLanguage::SimplifiedChinese:
        return 936;
    case UiLanguage::TraditionalChinese:
        return 950;
    default:
        return CodePage::kUtf8;
    }
}

namespace {

// Walks a program: plain runs and escapes go to the writer; each variable escape goes to
// onVariable(code, next), which writes it and returns where to go on, or -1 to stop.
template <typename OnVariable> void WalkProgram(ByteWriter& writer, QStringView text, OnVariable onVariable)
{
    qsizetype i = 0;
    while (i >= 0 && i < text.size()) {
        const qsizetype backslash = text.indexOf(u'\\', i);
        if (backslash < 0) {
            writer.Plain(text.sliced(i));
            return;
        }
        writer.Plain(text.sliced(i, backslash - i));
        if (const std::optional<int> code = VariableAt(text, backslash))
            i = onVariable(*code, backslash + 8);
        else
            i = backslash + writer.Escape(text, backslash);
    }
}

} // namespace

QByteArray ProgramToDownloadBytes(const QString& program, int codePage, int capacity)
{
    ByteWriter writer(codePage);
    const QStringView text(program);
    WalkProgram(writer, text, [&](int code, qsizetype next) {
        writer.Out() += char(0);
        writer.Out() += char(code);
        if (code != kUtf8Variable)
            return next;
        const qsizetype end = Utf8SegmentEnd(text, next);
        writer.Run(text.sliced(next, end - next), true);
        return end;
    });
    // The terminating zero is written when it fits but never counted, and neither is the
    // byte that filled the capacity.
    QByteArray& out = writer.Out();
    out += char(0);
    const qsizetype written = std::min<qsizetype>(out.size(), std::max(capacity, 0));
    out.truncate(std::max<qsizetype>(written - 1, 0));
    return out;
}

QByteArray ProgramToPrintBytes(const QString& program, int codePage)
{
    ByteWriter writer(codePage);
    WalkProgram(writer, program, [&](int code, qsizetype next) -> qsizetype {
        if (code == kEndOfProgram)
            return -1;
        if (code == 0)
            writer.Out() += char(0);
        else if (code < kCatalogueCodes)
            writer.Out() += CodePage::FromUnicode(VariableSample(code), CodePage::kAnsi);
        else
            writer.Out() += ' ';
        return next;
    });
    // The whole program goes: a printer reads any length, and a program cut short loses its
    // print command, so that nothing prints.
    return writer.Out();
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
