// TSPL, for the built-in printer and the GPXXXX and Rongda printers (models 0, 1, 4, 5).

#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"
#include "variables/TextEncoding.h"

namespace Compiler {
namespace {

QString Header(const ProgramWriter& writer)
{
    const CPrintPaperType& paper = writer.Paper();
    const int dpm = writer.DotsPerMm();
    // The user-label program takes 8 dots to the millimetre and pads its numbers to two
    // characters; other programs divide by the printer's own resolution. The division is whole, so
    // 300 dots at 8 per millimetre give 37 and the fraction is dropped.
    const QString size = writer.Of() == Dialect::UserLabel
        ? Format(u"SIZE %1 mm,%2 mm\r\n",
            { N(paper.m_nWidth / 8).rightJustified(2), N(paper.m_nHeight / 8).rightJustified(2) })
        : Format(u"SIZE %1 mm,%2 mm\r\n", { N(paper.m_nWidth / dpm), N(paper.m_nHeight / dpm) });
    QString header = size
        + Format(u"GAP %1 mm,%2 mm\r\nSPEED %3\r\nDENSITY %4\r\nDIRECTION %5\r\nSHIFT %6\r\nCODEPAGE %7\r\n",
            { N(paper.m_nGap / 8).rightJustified(2), N(0).rightJustified(2), N(paper.m_nSpeed),
                N(paper.m_nDensity), N(paper.m_nDirection), N(paper.m_nShift), N(paper.m_nCodePage) });
    // Black-line paper takes the same two numbers under another word. Replacing it in the finished
    // text works because GAP stands there just once, among fixed words and numbers.
    if (paper.m_nFlags & CPrintPaperType::FLAG_BLACKLINE)
        header.replace(QStringLiteral("GAP"), QStringLiteral("BLINE"));
    // CLS follows the settings because it clears the image buffer for the size set before it, and
    // it comes before the objects, which it would otherwise wipe.
    return header + (writer.Madd() ? kMaddStart : QString()) + QStringLiteral("CLS\r\n");
}

QString PictureCommand(int model, int x, int y, const QString& name)
{
    const bool pcx = model == MODEL_RONGDA || model == MODEL_RONGDA_EX;
    return Format(pcx ? u"PUTPCX %1,%2,\"%3\"\r\n" : u"PUTBMP %1,%2,\"%3\"\r\n", { N(x), N(y), name });
}

QString BarcodeCommand(ProgramWriter& writer, const CPrintContentType& o, const QString& code, int second)
{
    // `second` fills the place after the height: the readable flag, or the level when a QR code
    // comes through here. The narrow bar's width sits in m_nFont and the wide bar is twice that,
    // so 2 gives 2,4.
    return Format(u"BARCODE %1,%2,\"%3\",%4,%5,%6,%7,%8,\"%9\"\r\n",
        { N(o.m_nX), N(o.m_nY), code, N(o.m_nHeight), N(second), N(o.m_nRotate * 90), N(o.m_nFont),
            N(2 * o.m_nFont), writer.Text(o, TextArgument::TsplQuoted).text });
}

QString QrCommand(ProgramWriter& writer, const CPrintContentType& o, int model)
{
    const QString data = writer.Text(o, TextArgument::TsplQuoted).text;
    const QString level(QrLevelLetter(o.m_nXZoom));
    switch (model) {
    case MODEL_RONGDA:
    case MODEL_RONGDA_EX: {
        // In manual mode the data starts with its mode: B and four digits of length take any
        // bytes. A text with variables has no length before the scale fills them in, and goes
        // as it is.
        const QString mode = HoldsVariables(o.m_strText)
            ? QString()
            : QStringLiteral("B") + N(TextByteLength(o.m_strText, writer.CodePage())).rightJustified(4, u'0');
        // The announced length is taken from the label text, not from the quoted data, where one
        // double quote is the four characters \["]. Twelve bytes of text give B0012.
        return Format(u"QRCODE %1,%2,%3,%4,M,0,1,2,\"%5%6\"\r\n",
            { N(o.m_nX), N(o.m_nY), level, N(o.m_nFont), mode, data });
    }
    case MODEL_GPXXXX:
        return Format(
            u"QRCODE %1,%2,%3,%4,A,0,\"%5\"\r\n", { N(o.m_nX), N(o.m_nY), level, N(o.m_nFont), data });
    default: // the built-in printer takes QR codes as a barcode type, the level in place of the readable flag
        return BarcodeCommand(writer, o, LookupBarcodeCode(kCodeTypeQr, model), o.m_nXZoom);
    }
}

QString Command(ProgramWriter& writer, const CPrintContentType& o)
{
    const int model = writer.Model();
    switch (o.m_nKind) {
    case KIND_TEXT:
        // m_nRotate counts quarter turns and TSPL wants degrees, so 3 becomes 270.
        return Format(u"TEXT %1,%2,\"%3\",%4,%5,%6,\"%7\"\r\n",
            { N(o.m_nX), N(o.m_nY), LookupFontCode(o.m_nFont, model), N(o.m_nRotate * 90), N(o.m_nXZoom),
                N(o.m_nYZoom), writer.Text(o, TextArgument::TsplQuoted).text });
    case KIND_BAR:
        return Format(u"BAR %1,%2,%3,%4\r\n", { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight) });
    case KIND_BARCODE:
        if (o.m_nCodeType == kCodeTypeQr)
            return QrCommand(writer, o, model);
        return BarcodeCommand(writer, o, LookupBarcodeCode(o.m_nCodeType, model), o.m_bReadable);
    case KIND_BOX:
        // BOX takes two opposite corners where BAR takes a width and a height: x 10 and width 100
        // end at 110. m_nFont is the line thickness here.
        return Format(u"BOX %1,%2,%3,%4,%5\r\n",
            { N(o.m_nX), N(o.m_nY), N(o.m_nX + o.m_nWidth), N(o.m_nY + o.m_nHeight), N(o.m_nFont) });
    case KIND_PICTURE:
        return PictureCommand(model, o.m_nX, o.m_nY, o.m_strText);
    case KIND_ERASER:
        return Format(u"ERASE %1,%2,%3,%4\r\n", { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight) });
    case KIND_REVERSE:
        return Format(u"REVERSE %1,%2,%3,%4\r\n", { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight) });
    case KIND_TEXTPIC:
    case KIND_FIXEDQR: {
        const PlacedPicture placed = writer.PlacePicture(o);
        return PictureCommand(model, placed.x, placed.y, placed.name);
    }
    default:
        return {};
    }
}

} // namespace

QString CompileTspl(ProgramWriter& writer)
{
    QString program = Header(writer);
    // Objects keep their order, since ERASE and REVERSE act on what is already in the buffer: an
    // eraser moved ahead of a text would no longer clear it.
    for (const CPrintContentType& object : writer.Objects())
        program += Command(writer, object);
    // PRINT comes after the last object because it prints the buffer as it stands.
    return program + Format(u"PRINT %1\r\n", { N(writer.Paper().m_nCopies) }) + ProgramEnd(writer.Madd());
}

} // namespace Compiler
