// EPL2, as the ARGO and Zebra printers read it (models 2 and 3). One command a line, ended by a
// line feed (a CR before it is dropped); the command's letters, then its comma-separated
// parameters without a space. GM carries a PCX file's bytes after its line. q and Q size the
// label in dots.

#include "printer/PrinterModels.h"
#include "printersim/CommandReader.h"
#include "printersim/CommandSyntax.h"
#include "printersim/PrinterSession.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The EPL2 barcode selections the encoders draw.
constexpr std::array kEplBarcodes = {
    NamedCode { "1", Symbology::Code128 },
    NamedCode { "1A", Symbology::Code128A },
    NamedCode { "1B", Symbology::Code128B },
    NamedCode { "1C", Symbology::Code128C },
    NamedCode { "3", Symbology::Code39 },
    NamedCode { "E30", Symbology::Ean13 },
    NamedCode { "E80", Symbology::Ean8 },
    NamedCode { "UA0", Symbology::UpcA },
    NamedCode { "UE0", Symbology::UpcE },
    NamedCode { "2", Symbology::Interleaved25 },
    NamedCode { "2C", Symbology::Interleaved25Check },
    NamedCode { "2D", Symbology::Interleaved25Check },
};

// EPL2 selections the simulation does not draw.
constexpr std::array<std::string_view, 18> kOtherBarcodes = { "0", "1E", "3C", "9", "K", "E32", "E35", "E82",
    "E85", "UA2", "UA5", "UE2", "UE5", "2G", "2U", "P", "J", "L" };

// Text multipliers EPL2 allows.
bool HorizontalMultiplier(int m)
{
    return (m >= 1 && m <= 6) || m == 8;
}

// Reads the session's bytes line by line and draws on its label. Each handler checks its arguments
// before it acts, so a command with bad arguments leaves the label as it was, and the reading goes
// on with the next line.
class CEplReader : public CCommandReader
{
public:
    explicit CEplReader(CPrinterSession& session)
        : CCommandReader(session, "parameter", QuoteEscapes::Epl)
        , m_width(session.LabelSize().width())
        , m_height(session.LabelSize().height())
    {
    }

    void Run();

private:
    void Execute(const Command& c, qsizetype& pos);

    void Width(const Command& c);
    void Length(const Command& c);
    void Text(const Command& c);
    void Barcode(const Command& c);
    void Qr(const Command& c);
    void Line(const Command& c);
    void Box(const Command& c);
    void Picture(const Command& c);
    void Store(const Command& c, qsizetype& pos);
    void Delete(const Command& c);
    void Print(const Command& c);

    // Both sides are kept, since q and Q each set one while SizeLabel takes the pair.
    int m_width;
    int m_height;
};

void CEplReader::Run()
{
    const QByteArray& bytes = s.Bytes();
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype at = pos;
        bool ended = false;
        const QByteArrayView line = NextLine(bytes, pos, ended);
        // Blank lines are skipped before the test for a line feed, so spaces at the end of the
        // data are no fault.
        if (Trimmed(line).isEmpty())
            continue;
        // The command's letters: two for the two-letter commands, else one.
        static constexpr std::array<std::string_view, 14> kTwoLetters
            = { "JF", "JB", "ZB", "ZT", "ZS", "GK", "GM", "GG", "GI", "LO", "LE", "LW", "OD", "UN" };
        // Names are tried against the start of the line, since nothing parts a name from its
        // parameters: Q100,24 is Q with 100,24, while LO5,5,90,2 is LO. A name listed here that
        // Execute does not handle, such as GI, is reported with both its letters.
        qsizetype letters = 1;
        for (std::string_view two : kTwoLetters) {
            if (line.startsWith(QByteArrayView(two.data(), 2)))
                letters = 2;
        }
        const Command c { line.first(letters), line.sliced(letters), at, at + letters };
        // A line without its line feed was cut off, and being the last it ends the run. GM is let
        // through because Store can report how many of its bytes are missing.
        if (!ended && c.name != "GM") {
            s.Report(PrinterReport::Truncated, at, ReportWords("notEndedByLineFeed", Shown(line)));
            return;
        }
        Execute(c, pos);
    }
}

// Names are compared with their case, so q and Q stay apart, as do b and B. S and D are checked
// for one number and otherwise have no effect; an unknown command is reported and skipped.
void CEplReader::Execute(const Command& c, qsizetype& pos)
{
    const QByteArrayView n = c.name;
    if (n == "N") {
        s.ClearLabel();
    } else if (n == "q")
        Width(c);
    else if (n == "Q")
        Length(c);
    else if (n == "A")
        Text(c);
    else if (n == "B")
        Barcode(c);
    else if (n == "b")
        Qr(c);
    else if (n == "LO" || n == "LE" || n == "LW")
        Line(c);
    else if (n == "X")
        Box(c);
    else if (n == "GG")
        Picture(c);
    else if (n == "GM")
        Store(c, pos);
    else if (n == "GK")
        Delete(c);
    else if (n == "P")
        Print(c);
    else if (n == "S" || n == "D")
        NumbersOnly(c, 1, 1);
    else if (n == "JF" || n == "JB" || n == "ZB" || n == "ZT" || n == "ZS") {
        if (!Trimmed(c.args).isEmpty())
            Bad(c, ReportWords("takesNoParameters"));
    } else
        s.Report(PrinterReport::UnknownCommand, c.at,
            ReportWords("unknownCommand",
                Shown(c.name.toByteArray()
                    + c.args.first(std::min<qsizetype>(c.args.size(), 8)).toByteArray())));
}

// q p1: the label's width in dots.
void CEplReader::Width(const Command& c)
{
    std::vector<Field> f;
    int w = 0;
    if (!Fields(c, 1, 1, f) || !Ints(c, f, 0, 1, &w))
        return;
    // The height sent along is the last one Q gave, or the session's own before any Q.
    m_width = w;
    s.SizeLabel(QSize(m_width, m_height), c.at, Name(c));
}

// Q p1,p2[,p3]: the label's length and the gap, in dots.
void CEplReader::Length(const Command& c)
{
    std::vector<Field> f;
    int n[2] = {};
    // The gap must be a number but changes nothing drawn, and a third parameter is counted without
    // being read.
    if (!Fields(c, 2, 3, f) || !Ints(c, f, 0, 2, n))
        return;
    m_height = n[0];
    s.SizeLabel(QSize(m_width, m_height), c.at, Name(c));
}

// A p1,p2,p3,p4,p5,p6,p7,"DATA": x, y, rotation 0 to 3, font, multipliers, N or R (reversed).
void CEplReader::Text(const Command& c)
{
    std::vector<Field> f;
    int xyr[3] = {};
    int mul[2] = {};
    // Numbers are read in two runs around field 3, the font, which is looked up by its text.
    if (!Fields(c, 8, 8, f) || !Ints(c, f, 0, 3, xyr) || !Ints(c, f, 4, 2, mul))
        return;
    const ResidentFont* font = FindResidentFont(s.Model(), f[3].text);
    if (!font) {
        Bad(c, ReportWords("noSuchFont", Shown(f[3].text)));
        return;
    }
    if (xyr[2] < 0 || xyr[2] > 3 || !HorizontalMultiplier(mul[0]) || mul[1] < 1 || mul[1] > 9
        || (f[6].text != "N" && f[6].text != "R") || !f[7].quoted) {
        Bad(c, ReportWords("eplTextArguments"));
        return;
    }
    const TextPlacement placement { QPoint(xyr[0], xyr[1]), xyr[2], mul[0], mul[1], 0 };
    // The reversal works on the area DrawText returns, so it must follow the drawing: letters and
    // background are inverted together.
    const QRect area = s.DrawText(*font, f[7].text, placement, c.at, Name(c));
    if (f[6].text == "R")
        s.Canvas().Invert(area); // white on black
}

// B p1,p2,p3,p4,p5,p6,p7,p8,"DATA": x, y, rotation, selection, narrow, wide, height, B or N.
void CEplReader::Barcode(const Command& c)
{
    std::vector<Field> f;
    int xyr[3] = {};
    int n[3] = {};
    if (!Fields(c, 9, 9, f) || !Ints(c, f, 0, 3, xyr) || !Ints(c, f, 4, 3, n))
        return;
    const std::optional<int> type = LookUpCode(kEplBarcodes, f[3].text);
    if (!type) {
        // A selection EPL2 has but the encoders do not draw is a limit of the simulation, not an
        // error in the program, so it gets a report of its own kind.
        const bool known = IsListed(kOtherBarcodes, f[3].text);
        if (known)
            s.Report(PrinterReport::NotDrawn, c.at,
                ReportWords("selectionNotDrawn", QStringLiteral("B"), Shown(f[3].text)));
        else
            Bad(c, ReportWords("noBarcodeSelection", Shown(f[3].text)));
        return;
    }
    if (xyr[2] < 0 || xyr[2] > 3 || n[0] < 1 || n[0] > 10 || n[1] < 1 || n[1] > 30 || n[2] < 1 || n[2] > 6000
        || (f[7].text != "B" && f[7].text != "N") || !f[8].quoted) {
        Bad(c, ReportWords("eplBarcodeArguments"));
        return;
    }
    s.DrawBarcode({ *type, n[0], n[1], n[2], xyr[2], f[7].text == "B", true }, QPoint(xyr[0], xyr[1]),
        f[8].text, c.at, Name(c));
}

// b p1,p2,Q,[m2,][s<scale>,][e<level>,][iA,]"DATA"
void CEplReader::Qr(const Command& c)
{
    std::vector<Field> f;
    int xy[2] = {};
    if (!Fields(c, 4, 9, f) || !Ints(c, f, 0, 2, xy))
        return;
    if (f[2].text != "Q") {
        s.Report(PrinterReport::NotDrawn, c.at,
            ReportWords("symbologyNotDrawn", QStringLiteral("b"), Shown(f[2].text)));
        return;
    }
    // A code without options is drawn at scale 3 and level 1, which is M.
    int scale = 3;
    int level = 1;
    // The last field is left out, as it is the data. Options may come in any order and a repeated
    // one replaces the earlier: s5,eH gives scale 5 and level 3.
    for (size_t i = 3; i + 1 < f.size(); ++i) {
        const QByteArrayView option = f[i].text;
        bool ok = option.size() >= 2;
        if (ok && option[0] == 'm')
            ok = option == "m2";
        else if (ok && option[0] == 's') {
            const std::optional<int> value = ReadInt(option.sliced(1));
            ok = value && *value >= 1 && *value <= 99;
            scale = value.value_or(scale);
        } else if (ok && option[0] == 'e') {
            const std::optional<int> index = QrLevelOf(option.sliced(1));
            ok = index.has_value();
            level = index.value_or(level);
        } else if (ok && option[0] == 'i')
            ok = option == "iA";
        else
            ok = false;
        if (!ok) {
            Bad(c, ReportWords("optionNotUnderstood", Shown(option)));
            return;
        }
    }
    if (!f.back().quoted) {
        Bad(c, ReportWords("dataNotQuoted"));
        return;
    }
    s.DrawQr(QPoint(xy[0], xy[1]), scale, level, 0, f.back().text, c.at, Name(c));
}

// LO black, LE exclusive or, LW white: x, y, horizontal and vertical length.
void CEplReader::Line(const Command& c)
{
    std::vector<Field> f;
    int n[4] = {};
    if (!Fields(c, 4, 4, f) || !Ints(c, f, 0, 4, n))
        return;
    if (n[2] < 0 || n[3] < 0) {
        Bad(c, ReportWords("lengthBelowZero"));
        return;
    }
    using Ink = CPrinterSession::Ink;
    const Ink ink = c.name == "LO" ? Ink::Black : c.name == "LE" ? Ink::Inverted : Ink::White;
    s.DrawArea(ink, QRect(n[0], n[1], n[2], n[3]), c.at, Name(c));
}

// X p1,p2,p3,p4,p5: x, y, line thickness, x end, y end; the lines lie inside the corners.
void CEplReader::Box(const Command& c)
{
    std::vector<Field> f;
    int n[5] = {};
    if (!Fields(c, 5, 5, f) || !Ints(c, f, 0, 5, n))
        return;
    const int x = n[0];
    const int y = n[1];
    const int t = n[2];
    // X gives the far corner, not a size: x 10 and end 110 make a width of 100. An end before the
    // start makes a negative size, which the next test catches.
    const int w = n[3] - x;
    const int h = n[4] - y;
    if (w < 0 || h < 0 || t < 0) {
        Bad(c, ReportWords("endBeforeStartOrThickness"));
        return;
    }
    s.DrawFrame(QRect(x, y, w, h), t, t, c.at, Name(c));
}

// GG p1,p2,"NAME": a stored PCX picture.
void CEplReader::Picture(const Command& c)
{
    std::vector<Field> f;
    int xy[2] = {};
    if (!Fields(c, 3, 3, f) || !Ints(c, f, 0, 2, xy))
        return;
    if (!f[2].quoted) {
        Bad(c, ReportWords("pictureNameNotQuoted"));
        return;
    }
    // Latin-1 turns each byte into one character, and GM and GK decode names the same way, so the
    // same bytes name the same picture in all three.
    s.PutPicture(QString::fromLatin1(f[2].text), StoredFile::Pcx, QPoint(xy[0], xy[1]), c.at, Name(c));
}

// The name of GK"NAME" and GM"NAME"p1.
QByteArrayView QuotedName(QByteArrayView args, QByteArrayView& rest)
{
    // SplitFields would not do here, as the size in GM follows the closing quote without a comma.
    // A missing quote and an empty name both give an empty view, which the callers test; rest is
    // set only when the closing quote is found.
    if (!args.startsWith('"'))
        return {};
    const qsizetype close = args.indexOf('"', 1);
    if (close < 0)
        return {};
    rest = args.sliced(close + 1);
    return args.sliced(1, close - 1);
}

// GM"NAME"p1 LF, then p1 bytes of a PCX file.
void CEplReader::Store(const Command& c, qsizetype& pos)
{
    const QByteArray& bytes = s.Bytes();
    QByteArrayView rest;
    const QByteArrayView name = QuotedName(c.args, rest);
    const std::optional<int> size = ReadInt(rest);
    if (name.isEmpty() || !size || *size < 0) {
        Bad(c, ReportWords("quotedNameAndSizeExpected"));
        return;
    }
    const qsizetype data = pos; // after the line feed
    // With data at 30, a size of 128 and 100 bytes in all, 158 exceeds 100, and the report tells
    // of 128 bytes announced and 70 there.
    if (data + *size > bytes.size()) {
        s.Report(PrinterReport::Truncated, c.at,
            ReportWords("bytesAnnounced", QStringLiteral("GM"), QString::fromLatin1(name), *size,
                std::max<qsizetype>(bytes.size() - data, 0)));
        // What is left belongs to the cut picture, so reading stops rather than take its bytes for
        // commands.
        pos = bytes.size();
        return;
    }
    s.StoreFile(QString::fromLatin1(name), { StoredFile::Pcx, bytes.sliced(data, *size) });
    // The next command starts after the counted bytes, so a line feed within the picture is not
    // taken for the end of a line.
    pos = data + *size;
}

// GK"NAME": the picture goes; a name not held is no fault.
void CEplReader::Delete(const Command& c)
{
    QByteArrayView rest;
    const QByteArrayView name = QuotedName(c.args, rest);
    if (name.isEmpty() || !Trimmed(rest).isEmpty()) {
        Bad(c, ReportWords("quotedNameExpected"));
        return;
    }
    s.DeleteFile(QString::fromLatin1(name));
}

// P p1[,p2]: p1 label sets of p2 copies.
void CEplReader::Print(const Command& c)
{
    std::vector<Field> f;
    // p2 keeps its 1 when left out, and Fields limits the count to two, so Ints cannot write past
    // n.
    int n[2] = { 1, 1 };
    if (!Fields(c, 1, 2, f) || !Ints(c, f, 0, f.size(), n))
        return;
    if (n[0] < 1) {
        Bad(c, ReportWords("labelSets", n[0]));
        return;
    }
    // PrintLabel is called once, whatever the number of sets and copies.
    s.PrintLabel();
}

} // namespace

void RunEpl(CPrinterSession& session)
{
    CEplReader(session).Run();
}
