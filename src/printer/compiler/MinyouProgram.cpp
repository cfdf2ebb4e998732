// The Minyou printer's byte-coded protocol (model 6). Every command starts with 0x1A and
// carries its numbers as bytes, low byte first, written as "\x" escapes. A zero byte of a
// command is written twice, since the scale passes a doubled zero on as one.

#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"

namespace Compiler {
namespace {

// One byte of a command; values above 255 keep their low byte.
QString Byte(int value)
{
    return QStringLiteral("\\x") + QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// A two-byte number, low byte first.
QString Word(int value)
{
    return Byte(value) + Byte(value >> 8);
}

QString Bytes(std::initializer_list<int> values)
{
    QString out;
    for (int v : values)
        out += Byte(v);
    return out;
}

QString DoubleZeros(QString command)
{
    return command.replace(QStringLiteral("\\x00"), QStringLiteral("\\x00\\x00"));
}

// The text that follows a command, then its terminating zero (already doubled).
QString WithText(const QString& command, const QString& text)
{
    return DoubleZeros(command) + text + QStringLiteral("\\x00\\x00");
}

QString Command(ProgramWriter& writer, const CPrintContentType& o, int model)
{
    const auto text = [&] { return writer.Text(o, TextArgument::MinyouBytes).text; };
    const int x = o.m_nX;
    const int y = o.m_nY;
    switch (o.m_nKind) {
    case KIND_TEXT:
        return WithText(Bytes({ 0x1A, 0x54, 0x01 }) + Word(x) + Word(y)
                + Bytes({ o.m_nFont * 8 + 8, 0, o.m_nRotate * 16, o.m_nYZoom * 16 + o.m_nXZoom }),
            text());
    case KIND_BAR:
        return DoubleZeros(Bytes({ 0x1A, 0x5C, 0x01 }) + Word(x) + Word(y) + Word(x + o.m_nWidth) + Word(y)
            + Word(o.m_nHeight) + Byte(0x01));
    case KIND_BARCODE:
        if (o.m_nCodeType == kCodeTypeQr)
            return WithText(Bytes({ 0x1A, 0x31, 0x00, 0x00, o.m_nXZoom + 1 }) + Word(x) + Word(y)
                    + Bytes({ o.m_nFont, 0 }),
                text());
        return WithText(Bytes({ 0x1A, 0x30, 0x00 }) + Word(x) + Word(y) + QStringLiteral("\\x")
                + LookupBarcodeCode(o.m_nCodeType, model) + Bytes({ o.m_nHeight, o.m_nFont, o.m_nRotate }),
            text());
    case KIND_BOX:
        return DoubleZeros(Bytes({ 0x1A, 0x26, 0x01 }) + Word(x) + Word(y) + Word(x + o.m_nWidth)
            + Word(y + o.m_nHeight) + Word(o.m_nFont) + Byte(0x01));
    case KIND_ERASER: // the two bytes after the corners carry the thickness, as in a box
        return DoubleZeros(Bytes({ 0x1A, 0x2A, 0x01 }) + Word(x) + Word(y) + Word(x + o.m_nWidth)
            + Word(y + o.m_nHeight) + Word(o.m_nFont) + Byte(0x00));
    default: // no pictures and no reverse areas
        return {};
    }
}

} // namespace

QString CompileMinyou(ProgramWriter& writer)
{
    const CPrintPaperType& paper = writer.Paper();
    QString program = (writer.Madd() ? kMaddStart : QString())
        + DoubleZeros(Bytes({ 0x1A, 0x40, 0x1A, 0x5B, 0x01, 0, 0, 0, 0 }) + Word(paper.m_nWidth)
            + Word(paper.m_nHeight) + Byte(paper.m_nDirection));
    for (const CPrintContentType& object : writer.Objects())
        program += Command(writer, object, writer.Model());
    // The zero of the page end is written doubled already.
    return program + QStringLiteral("\\x1A\\x5D\\x00\\x00\\x1A\\x4F\\x01") + Byte(paper.m_nCopies)
        + ProgramEnd(writer.Madd());
}

} // namespace Compiler
