// GoDEX EZPL, for the GoDEX printer (model 7).

#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"
#include "variables/TextEncoding.h"

namespace Compiler {
namespace {

QString Header(const ProgramWriter& writer)
{
    const CPrintPaperType& paper = writer.Paper();
    const int dpm = writer.DotsPerMm();
    const int width = paper.m_nWidth / dpm;
    return Format(u"^Q%1,%2\r\n^W%3\r\n^H%4\r\n^P%5\r\n^R0\r\n^S%6\r\n",
               { N(paper.m_nHeight / dpm), N(paper.m_nGap / 8), N(width), N(paper.m_nDensity),
                   N(paper.m_nCopies), N(paper.m_nSpeed) })
        + (writer.Madd() ? kMaddStart : QString()) + QStringLiteral("^L\r\n")
        + Format(u"~R%1\r\n", { N(width + (paper.m_nDirection == 0 ? 8 : 0)) });
}

QString PictureCommand(int x, int y, const QString& name)
{
    return Format(u"Y%1,%2,%3\r\n", { N(x), N(y), name });
}

QString TextCommand(ProgramWriter& writer, const CPrintContentType& o, int model)
{
    const QString font = LookupFontCode(o.m_nFont, model);
    // The "T" font's multipliers count in quarters.
    const int k = font == u"T" ? 4 : 1;
    const FontRow* row = FindFont(o.m_nFont, model);
    return Format(u"A%1,%2,%3,%4,%5,%6,%7,%8\r\n",
        { font, N(o.m_nX), N(o.m_nY), N(o.m_nXZoom * k), N(o.m_nYZoom * k), N(row ? row->spacing : 0),
            N(o.m_nRotate), writer.Text(o, TextArgument::GodexLine).text });
}

QString Command(ProgramWriter& writer, const CPrintContentType& o)
{
    const int model = writer.Model();
    switch (o.m_nKind) {
    case KIND_TEXT:
        return TextCommand(writer, o, model);
    case KIND_BAR:
        return Format(
            u"Lo%1,%2,%3,%4\r\n", { N(o.m_nX), N(o.m_nY), N(o.m_nX + o.m_nWidth), N(o.m_nY + o.m_nHeight) });
    case KIND_BARCODE:
        if (o.m_nCodeType == kCodeTypeQr)
            return Format(u"W%1,%2,5,2,%3,8,%4,%5,0\r\n%6\r\n",
                { N(o.m_nX), N(o.m_nY), QString(QrLevelLetter(o.m_nXZoom)), N(o.m_nFont),
                    N(TextByteLength(o.m_strText, writer.CodePage())),
                    writer.Text(o, TextArgument::GodexCounted).text });
        return Format(u"B%1,%2,%3,%4,%5,%6,%7,%8,%9\r\n",
            { LookupBarcodeCode(o.m_nCodeType, model), N(o.m_nX), N(o.m_nY), N(o.m_nFont), N(2 * o.m_nFont),
                N(o.m_nHeight), N(o.m_nRotate), o.m_bReadable ? QStringLiteral("3") : QStringLiteral("0"),
                writer.Text(o, TextArgument::GodexLine).text });
    case KIND_BOX:
        return Format(u"R%1,%2,%3,%4,%5\r\n",
            { N(o.m_nX), N(o.m_nY), N(o.m_nX + o.m_nWidth), N(o.m_nY + o.m_nHeight), N(o.m_nFont) });
    case KIND_PICTURE:
        // The name is an argument of its own here and in the download's ~EB: a comma would split it.
        if (o.m_strText.contains(u','))
            writer.Refuse(o,
                QStringLiteral("the picture name holds a comma, which a GoDEX printer program cannot carry"));
        return PictureCommand(o.m_nX, o.m_nY, o.m_strText);
    case KIND_REVERSE:
        return Format(
            u"Le%1,%2,%3,%4\r\n", { N(o.m_nX), N(o.m_nY), N(o.m_nX + o.m_nWidth), N(o.m_nY + o.m_nHeight) });
    case KIND_TEXTPIC:
    case KIND_FIXEDQR: {
        const PlacedPicture placed = writer.PlacePicture(o);
        return PictureCommand(placed.x, placed.y, placed.name);
    }
    default: // erasers have no command here
        return {};
    }
}

} // namespace

QString CompileGodex(ProgramWriter& writer)
{
    QString program = Header(writer);
    for (const CPrintContentType& object : writer.Objects())
        program += Command(writer, object);
    return program + QStringLiteral("E\r\n") + ProgramEnd(writer.Madd());
}

} // namespace Compiler
