// ZPL, for labels whose model number is 20. No model table names this language's fonts or
// barcodes: texts use the resident bitmap font D (kZplTextFont) and each barcode type its own
// ZPL command, with wide bars twice the narrow ones as in the other languages.

#include "preview/BarcodeEncoder.h"
#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"
#include "variables/CodePage.h"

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
// A field that would start left of or above the label starts at its edge, as printers take no
// negative origin.
QString Origin(const CPrintContentType& o)
{
    const bool turned = o.m_nRotate != 0 && o.m_rcBound.Width() > 0 && o.m_rcBound.Height() > 0;
    const int x = turned ? o.m_rcBound.left : o.m_nX;
    const int y = turned ? o.m_rcBound.top : o.m_nY;
    return Format(u"%1,%2", { N(std::max(x, 0)), N(std::max(y, 0)) });
}

// ^FD and the field data, after ^FH when the data holds hexadecimal bytes.
QString FieldData(ProgramWriter& writer, const CPrintContentType& o, const QString& prefix = {})
{
    const QuotedText data = writer.Text(o, TextArgument::ZplField);
    return (data.hex ? QStringLiteral("^FH^FD") : QStringLiteral("^FD")) + prefix + data.text;
}

// A stored graphic's name stands between ^XGR: and .GRF, which ^FH does not reach: a ^ or ~
// there, or a character one of whose bytes in the program's code page is one, would start a
// command, and a comma would end the name.
QString GraphicNameProblem(const QString& name, int codePage)
{
    for (const QChar c : name) {
        const QByteArray bytes = CodePage::FromUnicode(QString(c), codePage);
        if (bytes.contains('^') || bytes.contains('~') || bytes.contains(','))
            return QStringLiteral("the picture name holds \"%1\", which a ZPL printer program cannot carry")
                .arg(c);
    }
    return {};
}

QString Command(ProgramWriter& writer, const CPrintContentType& o)
{
    switch (o.m_nKind) {
    case KIND_TEXT:
        return Format(u"^FO%1^AD%2,%3,%4%5^FS",
            { Origin(o), QString(ZplRotationLetter(o.m_nRotate)), N(kZplTextFont.height * o.m_nYZoom),
                N(kZplTextFont.width * o.m_nXZoom), FieldData(writer, o) });
    case KIND_BAR:
        // A filled bar: a box as wide and high as the bar whose border is as thick as its smaller
        // side. (A border of the bar's width on a box of width 0 would print a square.)
        return Format(u"^FO%1,%2^GB%3,%4,%5^FS",
            { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight),
                N(std::max(1, std::min(o.m_nWidth, o.m_nHeight))) });
    case KIND_BARCODE:
        if (o.m_nCodeType == kCodeTypeQr)
            return Format(u"^FO%1,%2^BQN,2,%3%4^FS",
                { N(o.m_nX), N(o.m_nY), N(o.m_nFont),
                    FieldData(writer, o, QString(QrLevelLetter(o.m_nXZoom)) + QStringLiteral("A,")) });
        return Format(
            u"^BY%1,2.0^FO%2%3%4^FS", { N(o.m_nFont), Origin(o), BarcodeField(o), FieldData(writer, o) });
    case KIND_BOX:
        return Format(
            u"^FO%1,%2^GB%3,%4,%5^FS", { N(o.m_nX), N(o.m_nY), N(o.m_nWidth), N(o.m_nHeight), N(o.m_nFont) });
    case KIND_PICTURE:
        if (const QString problem = GraphicNameProblem(o.m_strText, writer.CodePage()); !problem.isEmpty())
            writer.Refuse(o, problem);
        return Format(u"^FO%1,%2^XGR:%3.GRF^FS", { N(o.m_nX), N(o.m_nY), o.m_strText });
    default: // erasers, reverse areas, text pictures and fixed QR codes have no command here
        return {};
    }
}

} // namespace

QString CompileZpl(ProgramWriter& writer)
{
    // ^CI28: texts are UTF-8, which the field data carries as ^FH bytes.
    QString program = (writer.Madd() ? kMaddStart : QString()) + QStringLiteral("^XA^CI28");
    for (const CPrintContentType& object : writer.Objects())
        program += Command(writer, object);
    return program + Format(u"^PQ%1^XZ", { N(writer.Paper().m_nCopies) }) + ProgramEnd(writer.Madd());
}

} // namespace Compiler
