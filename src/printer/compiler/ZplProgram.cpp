// ZPL, for labels whose model number is 20. Texts print in the resident font their object names
// (font D for a font of another model, kZplTextFont), or, holding characters beyond Latin-1
// that those fonts lack, as a picture of the text; each barcode type has its own ZPL command,
// with wide bars twice the narrow ones as in the other languages. Pictures, text pictures and
// fixed QR codes are graphics that the transfers store with ~DG and the program recalls with
// ^XG; reverse areas are filled boxes that ^FR reverses, erasers white filled boxes.

#include "preview/BarcodeEncoder.h"
#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"
#include "variables/CodePage.h"
#include "variables/TextEncoding.h"

#include <QRect>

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

// The names ZPL gives its graphics: one to eight upper-case letters, digits or underscores
// (the programming guide's "1 to 8 alphanumeric characters", without spaces or periods).
QString GraphicNameProblem(const QString& name)
{
    constexpr qsizetype kLongest = 8;
    const bool fits = !name.isEmpty() && name.size() <= kLongest
        && std::all_of(name.begin(), name.end(),
            [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'; });
    return fits ? QString()
                : QStringLiteral("the picture name \"%1\" is not 1 to 8 of A to Z, 0 to 9 and _, as a ZPL "
                                 "printer names its graphics")
                      .arg(name);
}

// A stored graphic recalled at its top left corner.
QString Recalled(ProgramWriter& writer, const CPrintContentType& o, int x, int y, const QString& name)
{
    if (const QString problem = GraphicNameProblem(name); !problem.isEmpty())
        writer.Refuse(o, problem);
    return Format(u"^FO%1,%2^XGR:%3.GRF,1,1^FS", { N(x), N(y), name });
}

// Whether the text holds a character beyond Latin-1, which the resident fonts lack; control
// characters and bytes go as field data.
bool NeedsGlyphsBeyondLatin1(const QString& text)
{
    const std::vector<TextUnit> units = SplitLabelText(text);
    return std::any_of(units.begin(), units.end(),
        [](const TextUnit& u) { return u.kind == TextUnit::Kind::Character && u.value > 0xFF; });
}

QString TextField(ProgramWriter& writer, const CPrintContentType& o)
{
    // A text the fonts cannot draw goes as its picture; one with variables cannot, since the
    // scale fills them in, and prints in the font as far as the font draws it.
    if (NeedsGlyphsBeyondLatin1(o.m_strText) && !HoldsVariables(o.m_strText)) {
        const std::optional<PlacedPicture> placed = writer.PlaceTextAsPicture(o);
        return placed ? Recalled(writer, o, placed->x, placed->y, placed->name) : QString();
    }
    const FontRow& font = *PrintedTextFont(o.m_nFont, kZplModel);
    return Format(u"^FO%1^A%2%3,%4,%5%6^FS",
        { Origin(o), QString::fromUtf16(font.code.data(), qsizetype(font.code.size())),
            QString(ZplRotationLetter(o.m_nRotate)), N(qint64(font.height) * o.m_nYZoom),
            N(qint64(font.width) * o.m_nXZoom), FieldData(writer, o) });
}

// A reverse area or an eraser: a box filled by its border, on the label's side of its edges.
QString FilledArea(const CPrintContentType& o, QStringView after)
{
    const QRect area
        = QRect(o.m_nX, o.m_nY, o.m_nWidth, o.m_nHeight).normalized() & QRect(0, 0, 1 << 30, 1 << 30);
    if (area.isEmpty())
        return {};
    return Format(u"^FO%1,%2^GB%3,%4,%5%6^FS",
        { N(area.x()), N(area.y()), N(area.width()), N(area.height()),
            N(std::min(area.width(), area.height())), after.toString() });
}

QString Command(ProgramWriter& writer, const CPrintContentType& o)
{
    switch (o.m_nKind) {
    case KIND_TEXT:
        return TextField(writer, o);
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
        return Recalled(writer, o, o.m_nX, o.m_nY, o.m_strText);
    case KIND_TEXTPIC:
    case KIND_FIXEDQR: {
        const PlacedPicture placed = writer.PlacePicture(o);
        return Recalled(writer, o, placed.x, placed.y, placed.name);
    }
    case KIND_REVERSE:
        // ^FR: the box's dots invert what is under them.
        return FilledArea(o, u"^FR");
    case KIND_ERASER:
        return FilledArea(o, u",W");
    default:
        return {};
    }
}

// A name between ^XGR: and .GRF that ^FH does not reach: a ^ or ~ there, or a character one of
// whose bytes in the program's code page is one, would start a command, and a comma would end
// the name.
QString CarriedNameProblem(const QString& name, int codePage)
{
    for (const QChar c : name) {
        const QByteArray bytes = CodePage::FromUnicode(QString(c), codePage);
        if (bytes.contains('^') || bytes.contains('~') || bytes.contains(','))
            return QStringLiteral("the picture name holds \"%1\", which a ZPL printer program cannot carry")
                .arg(c);
    }
    return {};
}

// The user-label program writes ZPL for model 4, whose pictures it does not store as ZPL
// graphics: texts in font D, pictures recalled by the name they are stored under, and nothing
// for the kinds that would need graphics of their own.
QString UserLabelCommand(ProgramWriter& writer, const CPrintContentType& o)
{
    switch (o.m_nKind) {
    case KIND_TEXT:
        return Format(u"^FO%1^AD%2,%3,%4%5^FS",
            { Origin(o), QString(ZplRotationLetter(o.m_nRotate)), N(kZplTextFont.height * o.m_nYZoom),
                N(kZplTextFont.width * o.m_nXZoom), FieldData(writer, o) });
    case KIND_PICTURE:
        if (const QString problem = CarriedNameProblem(o.m_strText, writer.CodePage()); !problem.isEmpty())
            writer.Refuse(o, problem);
        return Format(u"^FO%1,%2^XGR:%3.GRF^FS", { N(o.m_nX), N(o.m_nY), o.m_strText });
    case KIND_BAR:
    case KIND_BARCODE:
    case KIND_BOX:
        return Command(writer, o);
    default:
        return {};
    }
}

} // namespace

QString CompileZpl(ProgramWriter& writer)
{
    // ^CI28: texts are UTF-8, which the field data carries as ^FH bytes.
    QString program = (writer.Madd() ? kMaddStart : QString()) + QStringLiteral("^XA^CI28");
    const bool userLabel = writer.Of() == Dialect::UserLabel;
    for (const CPrintContentType& object : writer.Objects())
        program += userLabel ? UserLabelCommand(writer, object) : Command(writer, object);
    return program + Format(u"^PQ%1^XZ", { N(writer.Paper().m_nCopies) }) + ProgramEnd(writer.Madd());
}

} // namespace Compiler
