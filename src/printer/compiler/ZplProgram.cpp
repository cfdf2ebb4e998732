// ZPL, for labels whose model number is 20. No model table names this language's fonts or
// barcodes: texts use the resident bitmap font D (kZplTextFont) and each barcode type its own
// ZPL command, with wide bars twice the narrow ones as in the other languages.

#include "preview/BarcodeEncoder.h"
#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"

#include <algorithm>

namespace Compiler {
namespace {

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("Y") : QStringLiteral("N");
}

// The barcode command after the field origin: its letter, orientation and parameters.
QString BarcodeField(const CPrintContentType& o)
{
    const QString r(ZplRotationLetter(o.m_nRotate));
    const QString h = N(o.m_nHeight);
    const QString line = YesNo(o.m_bReadable != 0);
    switch (o.m_nCodeType) {
    case BARCODE_39:
    case BARCODE_39C:
        return Format(u"^B3%1,N,%2,%3", { r, h, line });
    case BARCODE_EAN13:
        return Format(u"^BE%1,%2,%3,N", { r, h, line });
    case BARCODE_EAN8:
        return Format(u"^B8%1,%2,%3,N", { r, h, line });
    case BARCODE_UPCA:
        return Format(u"^BU%1,%2,%3,N,Y", { r, h, line });
    case BARCODE_UPCE:
        return Format(u"^B9%1,%2,%3,N,Y", { r, h, line });
    case BARCODE_25:
        return Format(u"^B2%1,%2,%3,N,N", { r, h, line });
    case BARCODE_25C:
        return Format(u"^B2%1,%2,%3,N,Y", { r, h, line });
    default: // the Code 128 family and any other type, its subsets chosen by the printer (mode A)
        return Format(u"^BC%1,%2,%3,N,N,A", { r, h, line });
    }
}

// ZPL places a turned field by the top left corner of what it prints; the label turns a text or
// barcode about its anchor, which a quarter turn makes the field's top right corner. The
// rectangle the layout gave the object is where the turned field lies.
QString Origin(const CPrintContentType& o)
{
    const bool turned = o.m_nRotate != 0 && o.m_rcBound.Width() > 0 && o.m_rcBound.Height() > 0;
    return turned ? Format(u"%1,%2", { N(o.m_rcBound.left), N(o.m_rcBound.top) })
                  : Format(u"%1,%2", { N(o.m_nX), N(o.m_nY) });
}

QString Command(const CPrintContentType& o)
{
    switch (o.m_nKind) {
    case KIND_TEXT:
        return Format(u"^FO%1^AD%2,%3,%4^FD%5^FS",
            { Origin(o), QString(ZplRotationLetter(o.m_nRotate)), N(kZplTextFont.height * o.m_nYZoom),
                N(kZplTextFont.width * o.m_nXZoom), o.m_strText });
    case KIND_BAR:
        // A filled bar: a box as wide and high as the bar whose border is as thick as its smaller
        // side. (A border of the bar's width on a box of width 0 would print a square.)
        return Format(u"^FO%1,%2^GB%3,%4,%5^FS",
            { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight),
                N(std::max(1, std::min(o.m_nWidth, o.m_nHeight))) });
    case KIND_BARCODE:
        if (o.m_nCodeType == kCodeTypeQr)
            return Format(u"^FO%1,%2^BQN,2,%3^FD%4A,%5^FS",
                { N(o.m_nX), N(o.m_nY), N(o.m_nFont), QString(QrLevelLetter(o.m_nXZoom)), o.m_strText });
        return Format(u"^BY%1,2.0^FO%2%3^FD%4^FS", { N(o.m_nFont), Origin(o), BarcodeField(o), o.m_strText });
    case KIND_BOX:
        return Format(
            u"^FO%1,%2^GB%3,%4,%5^FS", { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight), N(o.m_nFont) });
    case KIND_PICTURE:
        return Format(u"^FO%1,%2^XGR:%3.GRF^FS", { N(o.m_nX), N(o.m_nY), o.m_strText });
    default: // erasers, reverse areas, text pictures and fixed QR codes have no command here
        return {};
    }
}

} // namespace

QString CompileZpl(ProgramWriter& writer)
{
    QString program = (writer.Madd() ? kMaddStart : QString()) + QStringLiteral("^XA");
    for (const CPrintContentType& object : writer.Objects())
        program += Command(object);
    return program + Format(u"^PQ%1^XZ", { N(writer.Paper().m_nCopies) }) + ProgramEnd(writer.Madd());
}

} // namespace Compiler
