// EPL, for the ARGO and Zebra printers (models 2 and 3).

#include "preview/BarcodeEncoder.h"
#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"

namespace Compiler {
namespace {

// q and Q take dots, as the label stores them: a width or length in millimetres would shrink the
// label to a few dots and cut off everything beyond.
QString Header(const ProgramWriter& writer)
{
    const CPrintPaperType& paper = writer.Paper();
    return Format(u"JF\r\nq%1\r\nQ%2,%3\r\nZ%4\r\n",
               { N(paper.m_nWidth), N(paper.m_nHeight), N(paper.m_nGap),
                   paper.m_nDirection != 0 ? QStringLiteral("B") : QStringLiteral("T") })
        + (writer.Madd() ? kMaddStart : QString()) + QStringLiteral("N\r\n");
}

QString PictureCommand(int x, int y, const QString& name)
{
    return Format(u"GG%1,%2,\"%3\"\r\n", { N(x), N(y), name });
}

QString Command(ProgramWriter& writer, const CPrintContentType& o)
{
    const int model = writer.Model();
    switch (o.m_nKind) {
    case KIND_TEXT:
        return Format(u"A%1,%2,%3,%4,%5,%6,N,\"%7\"\r\n",
            { N(o.m_nX), N(o.m_nY), N(o.m_nRotate), LookupFontCode(o.m_nFont, model), N(o.m_nXZoom),
                N(o.m_nYZoom), writer.Text(o, TextArgument::EplQuoted).text });
    case KIND_BAR:
        return Format(u"LO%1,%2,%3,%4\r\n", { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight) });
    case KIND_BARCODE: {
        if (o.m_nCodeType == kCodeTypeQr)
            return Format(u"b%1,%2,Q,m2,s%3,e%4,iA,\"%5\"\r\n",
                { N(o.m_nX), N(o.m_nY), N(o.m_nFont), QString(QrLevelLetter(o.m_nXZoom)),
                    writer.Text(o, TextArgument::EplQuoted).text });
        // A readable Interleaved 2 of 5 with check digit has a code of its own.
        const QString code = o.m_nCodeType == BARCODE_25C && o.m_bReadable
            ? QStringLiteral("2D")
            : LookupBarcodeCode(o.m_nCodeType, model);
        return Format(u"B%1,%2,%3,%4,%5,%6,%7,%8,\"%9\"\r\n",
            { N(o.m_nX), N(o.m_nY), N(o.m_nRotate), code, N(o.m_nFont), N(2 * o.m_nFont), N(o.m_nHeight),
                o.m_bReadable ? QStringLiteral("B") : QStringLiteral("N"),
                writer.Text(o, TextArgument::EplQuoted).text });
    }
    case KIND_BOX:
        return Format(u"X%1,%2,%3,%4,%5\r\n",
            { N(o.m_nX), N(o.m_nY), N(o.m_nFont), N(o.m_nX + o.m_nWidth), N(o.m_nY + o.m_nHeight) });
    case KIND_PICTURE:
        return PictureCommand(o.m_nX, o.m_nY, o.m_strText);
    case KIND_ERASER:
        return Format(u"LW%1,%2,%3,%4\r\n", { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight) });
    case KIND_REVERSE:
        return Format(u"LE%1,%2,%3,%4\r\n", { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight) });
    case KIND_TEXTPIC:
    case KIND_FIXEDQR: {
        const PlacedPicture placed = writer.PlacePicture(o);
        return PictureCommand(placed.x, placed.y, placed.name);
    }
    default:
        return {};
    }
}

} // namespace

QString CompileEpl(ProgramWriter& writer)
{
    QString program = Header(writer);
    for (const CPrintContentType& object : writer.Objects())
        program += Command(writer, object);
    return program + Format(u"P%1\r\n", { N(writer.Paper().m_nCopies) }) + ProgramEnd(writer.Madd());
}

} // namespace Compiler
