#include "printer/compiler/TextQuoting.h"

#include "label/PrintContentType.h"
#include "variables/TextEncoding.h"

#include <QByteArray>

namespace Compiler {
namespace {

constexpr char32_t kQuote = u'"';
constexpr char32_t kBackslash = u'\\';

QString ByteEscape(int value)
{
    return QStringLiteral("\\x") + QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// A zero byte leads a code for the scale, which is what matters about it here.
QString CharacterName(char32_t c)
{
    return c == 0 ? QStringLiteral("a zero byte") : ControlCharacterName(c);
}

bool IsControl(char32_t c)
{
    return c < 0x20 || c == 0x7F;
}

QString Refusal(char32_t c, QStringView language)
{
    return QStringLiteral("the text holds %1, which a %2 printer program cannot carry")
        .arg(CharacterName(c), language);
}

// ZPL: a byte as ^FH's hexadecimal escape.
QString ZplHex(int value)
{
    return u'_' + QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString LanguageName(TextArgument argument)
{
    switch (argument) {
    case TextArgument::TsplQuoted:
        return QStringLiteral("TSPL");
    case TextArgument::EplQuoted:
        return QStringLiteral("EPL");
    case TextArgument::GodexLine:
    case TextArgument::GodexCounted:
        return QStringLiteral("GoDEX");
    case TextArgument::ZplField:
        return QStringLiteral("ZPL");
    default:
        return QStringLiteral("Minyou");
    }
}

// One character or byte (not a variable) as the argument carries it; `source` is how the text
// wrote it. Sets `problem` when the language cannot carry it.
QString Carried(TextArgument argument, const TextUnit& unit, QuotedText& out)
{
    const char32_t c = unit.value;
    const bool byte = unit.kind == TextUnit::Kind::Byte;
    // A character the byte conversion would read as an escape is written as the byte.
    const QString plain = c == kBackslash && !byte ? ByteEscape(0x5C) : unit.source.toString();
    switch (argument) {
    case TextArgument::ZplField: {
        if (c == u'^' || c == u'~' || c == u'_' || IsControl(c) || (byte && c >= 0x80)) {
            out.hex = true;
            return ZplHex(int(c));
        }
        if (c < 0x80)
            return plain;
        // Other characters go as their UTF-8 bytes, which ^CI28 reads: the program stays ASCII
        // whatever code page it is sent in, so no byte of a character can pass for ^ or ~.
        out.hex = true;
        QString hex;
        const char32_t one[] = { c };
        for (const char b : QString::fromUcs4(one, 1).toUtf8())
            hex += ZplHex(uchar(b));
        return hex;
    }
    case TextArgument::MinyouBytes:
        // The text ends at a zero byte; a zero also leads a code for the scale.
        if (c == 0)
            out.problem = Refusal(c, LanguageName(argument));
        return plain;
    case TextArgument::GodexCounted:
        // The data is counted, so line ends are data; a zero leads a code for the scale.
        if (c == 0)
            out.problem = Refusal(c, LanguageName(argument));
        return plain;
    default:
        break;
    }
    if (IsControl(c)) {
        out.problem = Refusal(c, LanguageName(argument));
        return plain;
    }
    if (c == kQuote && argument == TextArgument::TsplQuoted)
        return ByteEscape(0x5C) + QStringLiteral("[") + ByteEscape(0x22) + QStringLiteral("]");
    if (argument == TextArgument::EplQuoted && (c == kQuote || c == kBackslash))
        return ByteEscape(0x5C) + ByteEscape(int(c));
    return plain;
}

} // namespace

QuotedText QuoteText(QStringView text, TextArgument argument)
{
    QuotedText out;
    for (const TextUnit& unit : SplitLabelText(text)) {
        if (unit.kind == TextUnit::Kind::Variable) {
            if (unit.value == char32_t(kEndOfProgram) && out.problem.isEmpty())
                out.problem = QStringLiteral("the text holds the end-of-program code, which would end the "
                                             "program inside it");
            out.text += unit.source;
            continue;
        }
        QuotedText one;
        out.text += Carried(argument, unit, one);
        out.hex = out.hex || one.hex;
        if (out.problem.isEmpty())
            out.problem = one.problem;
    }
    return out;
}

int TextByteLength(const QString& text, int codePage)
{
    QString measured;
    for (const TextUnit& unit : SplitLabelText(text)) {
        if (unit.kind == TextUnit::Kind::Variable)
            measured += unit.source;
        else if (unit.kind == TextUnit::Kind::Byte || unit.value == kBackslash)
            measured += u'?';
        else
            measured += QString::fromUcs4(&unit.value, 1);
    }
    return MeasureTextBytes(measured, codePage);
}

} // namespace Compiler
