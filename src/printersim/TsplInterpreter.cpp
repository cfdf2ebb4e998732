// TSPL, as the built-in printer and the GPXXXX and Rongda printers read it (models 0, 1, 4, 5).
// One command a line, ended by CR LF (a lone LF is taken too); the command word, a space, then
// comma-separated arguments, strings in double quotes. DOWNLOAD carries a file's bytes after
// its size: straight after a comma, or after the line end (the built-in printer's form).

#include "printer/PrinterModels.h"
#include "printersim/CommandReader.h"
#include "printersim/CommandSyntax.h"
#include "printersim/PrinterSession.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

// Bounds that the handlers check before anything is drawn; a value outside them is reported and
// its command ends there. The height is in dots. The wide element has no constant of its own: it
// may reach 3 * kMaxNarrow, that is 30 dots.
constexpr int kMaxMultiplier = 10;
constexpr int kMaxNarrow = 10;
constexpr int kMaxBarcodeHeight = 6000;
constexpr int kMaxQrCell = 10;

// The built-in printer's barcode names.
constexpr std::array kBuiltInBarcodes = {
    NamedCode { "128", Symbology::Code128 },
    NamedCode { "128M", Symbology::Code128Manual },
    NamedCode { "128A", Symbology::Code128A },
    NamedCode { "128B", Symbology::Code128B },
    NamedCode { "128C", Symbology::Code128C },
    NamedCode { "39", Symbology::Code39 },
    NamedCode { "EAN13", Symbology::Ean13 },
    NamedCode { "EAN8", Symbology::Ean8 },
    NamedCode { "UPCA", Symbology::UpcA },
    NamedCode { "UPCE", Symbology::UpcE },
    NamedCode { "2", Symbology::Interleaved25 },
    NamedCode { "2C", Symbology::Interleaved25Check },
};

// The TSPL manual's names, those the encoders can draw.
constexpr std::array kTsplBarcodes = {
    NamedCode { "128", Symbology::Code128 },
    NamedCode { "128M", Symbology::Code128Manual },
    NamedCode { "39", Symbology::Code39 },
    NamedCode { "39C", Symbology::Code39 },
    NamedCode { "EAN13", Symbology::Ean13 },
    NamedCode { "EAN8", Symbology::Ean8 },
    NamedCode { "UPCA", Symbology::UpcA },
    NamedCode { "UPCE", Symbology::UpcE },
    NamedCode { "25", Symbology::Interleaved25 },
    NamedCode { "25C", Symbology::Interleaved25Check },
};

// Names the TSPL manual lists that the simulation does not draw.
constexpr std::array<std::string_view, 12> kTsplOtherBarcodes = { "EAN128", "93", "EAN13+2", "EAN13+5",
    "EAN8+2", "EAN8+5", "CODA", "POST", "UPCA+2", "UPCA+5", "MSI", "ITF14" };

// The two tables differ in more than length: "128A" is a type for the built-in printer alone, and
// Interleaved 2 of 5 is "2" there but "25" on the others. A name that is not in the model's table
// gives nothing, and the caller decides how to report it.
std::optional<int> BarcodeType(int model, QByteArrayView code)
{
    return model == MODEL_BUILTIN ? LookUpCode(kBuiltInBarcodes, code) : LookUpCode(kTsplBarcodes, code);
}

// Run cuts the input into commands, Execute picks the handler by the command word, and the handler
// checks its arguments before it calls the session. The class adds no fields of its own, so
// whatever outlasts a command, such as the label or a stored file, is held by the session s.
class CTsplReader : public CCommandReader
{
public:
    explicit CTsplReader(CPrinterSession& session)
        : CCommandReader(session, "argument", QuoteEscapes::Tspl)
    {
    }

    void Run();

private:
    void Execute(const Command& c);
    // Moves pos past the file's data, or past the command's line when its arguments cannot be
    // read. False means that the input ended inside the download, so nothing is left to read and
    // Run stops.
    bool Download(qsizetype& pos);

    void Size(const Command& c);
    void Text(const Command& c);
    void Barcode(const Command& c);
    void QrCode(const Command& c);
    void Area(const Command& c);
    void Box(const Command& c);
    void Picture(const Command& c, StoredFile::Form form);
    void Print(const Command& c);
    void NumbersWithUnits(const Command& c, qsizetype low, qsizetype high);
};

void CTsplReader::Run()
{
    const QByteArray& bytes = s.Bytes();
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype at = pos;
        // Tested before a line is cut off, because the file's bytes may contain line feeds and
        // quotes that must not be read as commands.
        if (QByteArrayView(bytes).sliced(pos).startsWith("DOWNLOAD ")) {
            if (!Download(pos))
                return;
            continue;
        }
        bool ended = false;
        const QByteArrayView line = Trimmed(NextLine(bytes, pos, ended));
        if (line.isEmpty())
            continue;
        // The line is a view into the input, so the pointer difference is the number of characters
        // trimmed from its front. Reports need offsets into the whole input: in a line at 40 that
        // starts with two spaces, the command stands at 42.
        const qsizetype lead = line.data() - (bytes.data() + at);
        qsizetype space = line.indexOf(' ');
        if (space < 0)
            space = line.size();
        // The arguments start one past the space: for "PRINT 1,2" at offset 100 the name is 5
        // characters long and the arguments start at 106. A command without a space gets empty
        // arguments.
        const Command c { line.first(space), space < line.size() ? line.sliced(space + 1) : QByteArrayView(),
            at + lead, at + lead + space + 1 };
        // A command takes effect at its line end, so a last line without one is reported and not
        // executed. Blank remains at the end have already been skipped above without a report.
        if (!ended) {
            s.Report(PrinterReport::Truncated, c.at, ReportWords("notEndedByLineEnd", Shown(line)));
            return;
        }
        Execute(c);
    }
}

// DOWNLOAD "NAME",SIZE,DATA or DOWNLOAD "NAME",SIZE CR LF DATA: the file goes into memory as it
// came; PUTBMP and PUTPCX read it later.
bool CTsplReader::Download(qsizetype& pos)
{
    const QByteArray& bytes = s.Bytes();
    const qsizetype at = pos;
    // 9 is the length of "DOWNLOAD ", which Run has matched at this position.
    const qsizetype quote = at + 9;
    const qsizetype close = quote < bytes.size() && bytes[quote] == '"' ? bytes.indexOf('"', quote + 1) : -1;
    const qsizetype lineEnd = bytes.indexOf('\n', at);
    // The closing quote must stand on the command's own line. Otherwise a name with its quote
    // missing would run on to a quote in some later command and swallow the lines between.
    if (close < 0 || (lineEnd >= 0 && close > lineEnd)) {
        s.Report(PrinterReport::BadArguments, at,
            ReportWords("join", QStringLiteral("DOWNLOAD"), ReportWords("fileNameNotQuoted")));
        pos = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        return true;
    }
    const QString name = QString::fromLatin1(bytes.sliced(quote + 1, close - quote - 1));
    qsizetype i = close + 1;
    // With no comma there is no size and no data to step over. This line alone is skipped, and the
    // lines after it are read as ordinary commands.
    if (i >= bytes.size() || bytes[i] != ',') {
        s.Report(
            PrinterReport::NotDrawn, at, ReportWords("programFileNotRun", QStringLiteral("DOWNLOAD"), name));
        pos = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        return true;
    }
    ++i;
    qsizetype digits = i;
    // At most nine digits are taken, so the largest size, 999999999, still fits an int. A tenth
    // digit is then found where the separator should be, and the command is refused.
    while (digits < bytes.size() && bytes[digits] >= '0' && bytes[digits] <= '9' && digits - i < 9)
        ++digits;
    const std::optional<int> size = ReadInt(QByteArrayView(bytes).sliced(i, digits - i));
    qsizetype data = digits;
    // Exactly one separator is stepped over, as whatever follows belongs to the file, even a comma
    // or a line end. In DOWNLOAD "A",3,xyz at offset 0 the size stands at 13, the data starts at
    // 15 and reading goes on at 18.
    if (size && data < bytes.size() && bytes[data] == ',') {
        ++data;
    } else if (size && data + 1 < bytes.size() && bytes[data] == '\r' && bytes[data + 1] == '\n') {
        data += 2;
    } else if (size && data < bytes.size() && bytes[data] == '\n') {
        data += 1;
    } else {
        // Input that stops right after the digits is cut off rather than malformed, so it is told
        // apart from a wrong separator, after which reading goes on at the next line.
        if (data >= bytes.size()) {
            s.Report(PrinterReport::Truncated, at,
                ReportWords("cutOffBeforeData", QStringLiteral("DOWNLOAD"), name));
            pos = bytes.size();
            return false;
        }
        s.Report(PrinterReport::BadArguments, at,
            ReportWords("sizeMustFollowName", QStringLiteral("DOWNLOAD"), name));
        pos = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        return true;
    }
    // Data that ends exactly with the input is complete. A shorter file is not stored at all, and
    // the report gives both the announced and the present byte count.
    if (data + *size > bytes.size()) {
        s.Report(PrinterReport::Truncated, at,
            ReportWords("bytesAnnounced", QStringLiteral("DOWNLOAD"), name, *size, bytes.size() - data));
        pos = bytes.size();
        return false;
    }
    // The command does not say what kind of file it carries, hence Raw; PUTBMP or PUTPCX names the
    // form when the file is used.
    s.StoreFile(name, { StoredFile::Raw, bytes.sliced(data, *size) });
    // A line end after the data needs no step of its own: Run reads it as an empty line and skips
    // it.
    pos = data + *size;
    return true;
}

// Words are compared exactly, so "cls" is unknown. Of the setup commands SIZE alone changes the
// session; GAP, BLINE, SPEED, DENSITY, SHIFT, DIRECTION and CODEPAGE just have their arguments
// checked. FORMAT is known to the built-in printer alone and is reported as unknown on other
// models.
void CTsplReader::Execute(const Command& c)
{
    const QByteArrayView w = c.name;
    if (w == "SIZE")
        Size(c);
    else if (w == "GAP" || w == "BLINE")
        NumbersWithUnits(c, 2, 2); // distances with units, read as the size is
    else if (w == "SPEED" || w == "DENSITY" || w == "SHIFT")
        NumbersWithUnits(c, 1, 1);
    else if (w == "DIRECTION")
        NumbersWithUnits(c, 1, 2);
    else if (w == "CODEPAGE") {
        if (Trimmed(c.args).isEmpty())
            Bad(c, ReportWords("noCodePage"));
    } else if (w == "CLS") {
        s.ClearLabel();
    } else if (w == "TEXT")
        Text(c);
    else if (w == "BAR" || w == "ERASE" || w == "REVERSE")
        Area(c);
    else if (w == "BOX")
        Box(c);
    else if (w == "BARCODE")
        Barcode(c);
    else if (w == "QRCODE")
        QrCode(c);
    else if (w == "PUTBMP")
        Picture(c, StoredFile::Bmp);
    else if (w == "PUTPCX")
        Picture(c, StoredFile::Pcx);
    else if (w == "PRINT")
        Print(c);
    else if (w == "MOVE" || w == "EOP")
        ; // files already kept where the program can reach them
    else if (w == "FORMAT" && s.Model() == MODEL_BUILTIN) {
        // The built-in printer's memory is cleared.
        s.ClearMemory();
        s.Report(PrinterReport::NotDrawn, c.at, ReportWords("storedFilesDeleted", QStringLiteral("FORMAT")));
    } else
        s.Report(PrinterReport::UnknownCommand, c.at, ReportWords("unknownCommand", Shown(w)));
}

// Checks that there are low to high arguments and that each is an unquoted number, with or without
// a unit. The values are dropped. Checking stops at the first bad argument, which is reported by
// its place counted from 1.
void CTsplReader::NumbersWithUnits(const Command& c, qsizetype low, qsizetype high)
{
    std::vector<Field> fields;
    if (!Fields(c, low, high, fields))
        return;
    for (size_t i = 0; i < fields.size(); ++i) {
        QByteArrayView text = fields[i].text;
        for (const char* unit : { "mm", "dot" }) {
            if (text.endsWith(unit))
                text.chop(qsizetype(std::strlen(unit)));
        }
        if (fields[i].quoted || !ReadDecimal(text)) {
            Bad(c, ReportWords("argumentNotNumber", i + 1, Shown(fields[i].text)));
            return;
        }
    }
}

// SIZE w,h: inches, or millimetres with "mm", or dots with "dot".
void CTsplReader::Size(const Command& c)
{
    std::vector<Field> fields;
    if (!Fields(c, 2, 2, fields))
        return;
    int dots[2] = {};
    for (int i = 0; i < 2; ++i) {
        QByteArrayView text = Trimmed(fields[size_t(i)].text);
        // Without a unit the number is in inches. At 8 dots a millimetre an inch is 203.2 dots, so
        // "SIZE 2,1" gives 406 x 203 dots, while "SIZE 50mm,30mm" gives 400 x 240. Each side has
        // its own unit, so they may be mixed.
        double perUnit = 25.4 * s.DotsPerMm();
        if (text.endsWith("mm")) {
            text.chop(2);
            perUnit = s.DotsPerMm();
        } else if (text.endsWith("dot")) {
            text.chop(3);
            perUnit = 1;
        }
        const std::optional<double> value = ReadDecimal(text);
        if (!value || *value <= 0) {
            Bad(c, ReportWords("notASize", Shown(fields[size_t(i)].text)));
            return;
        }
        // The cap must come before the conversion, since turning a double beyond int's range into
        // an int is undefined. Fractions of a dot are cut off, not rounded.
        dots[i] = int(std::min(*value * perUnit, 1e6));
    }
    s.SizeLabel(QSize(dots[0], dots[1]), c.at, Name(c));
}

// Turns 0, 90, 180 and 270 into 0 to 3. The range is tested as well as the remainder because -90
// and 360 are multiples of 90 too, and both are refused.
std::optional<int> QuarterTurns(int degrees)
{
    if (degrees % 90 != 0 || degrees < 0 || degrees > 270)
        return std::nullopt;
    return degrees / 90;
}

// TEXT x,y,"font",rotation,x-multiplication,y-multiplication,"content"
void CTsplReader::Text(const Command& c)
{
    std::vector<Field> f;
    // Each number keeps its field's index: 0 and 1 are the position, 3 to 5 the rotation and the
    // multiplications. n[2] stays unused because field 2 is the font name.
    int n[6] = {};
    if (!Fields(c, 7, 7, f) || !Ints(c, f, 0, 2, n) || !Ints(c, f, 3, 3, n + 3))
        return;
    const ResidentFont* font = FindResidentFont(s.Model(), f[2].text);
    if (!font) {
        Bad(c, ReportWords("noSuchFont", Shown(f[2].text)));
        return;
    }
    const std::optional<int> turns = QuarterTurns(n[3]);
    if (!turns) {
        Bad(c, ReportWords("rotationNotRightAngle", n[3]));
        return;
    }
    if (n[4] < 1 || n[4] > kMaxMultiplier || n[5] < 1 || n[5] > kMaxMultiplier) {
        Bad(c, ReportWords("multiplicationsRange", n[4], n[5], kMaxMultiplier));
        return;
    }
    if (!f[6].quoted) {
        Bad(c, ReportWords("contentNotQuoted"));
        return;
    }
    s.DrawText(*font, f[6].text, { QPoint(n[0], n[1]), *turns, n[4], n[5], 0 }, c.at, QStringLiteral("TEXT"));
}

// BAR, ERASE, REVERSE x,y,width,height
void CTsplReader::Area(const Command& c)
{
    std::vector<Field> f;
    int n[4] = {};
    if (!Fields(c, 4, 4, f) || !Ints(c, f, 0, 4, n))
        return;
    if (n[2] < 0 || n[3] < 0) {
        Bad(c, ReportWords("sizeBelowZero"));
        return;
    }
    using Ink = CPrinterSession::Ink;
    // Execute sends just three words here, so what is neither BAR nor ERASE is REVERSE. A further
    // word sent to this method would need its own case.
    const Ink ink = c.name == "BAR" ? Ink::Black : c.name == "ERASE" ? Ink::White : Ink::Inverted;
    s.DrawArea(ink, QRect(n[0], n[1], n[2], n[3]), c.at, Name(c));
}

// BOX x,y,x-end,y-end,thickness: the lines lie inside the corners.
void CTsplReader::Box(const Command& c)
{
    std::vector<Field> f;
    int n[5] = {};
    // A sixth argument is accepted but not read.
    if (!Fields(c, 5, 6, f) || !Ints(c, f, 0, 5, n))
        return;
    const int x = n[0];
    const int y = n[1];
    // The end corner is exclusive: BOX 10,10,110,60,2 gives a frame of 100 x 50 dots, whose last
    // column is 109.
    const int w = n[2] - n[0];
    const int h = n[3] - n[1];
    const int t = n[4];
    if (w < 0 || h < 0 || t < 0) {
        Bad(c, ReportWords("endBeforeStartOrThickness"));
        return;
    }
    s.DrawFrame(QRect(x, y, w, h), t, t, c.at, Name(c));
}

// BARCODE x,y,"type",height,human readable,rotation,narrow,wide,"code". The built-in printer
// also takes "QRCode" as a type, its level (0 to 3) in place of the readable flag and the
// narrow width as its cell.
void CTsplReader::Barcode(const Command& c)
{
    std::vector<Field> f;
    // The type name stands between the numbers, so they are read in two runs: fields 0 and 1 into
    // xy, and fields 3 to 7 into n.
    int xy[2] = {};
    int n[5] = {};
    if (!Fields(c, 9, 9, f) || !Ints(c, f, 0, 2, xy) || !Ints(c, f, 3, 5, n))
        return;
    const int height = n[0];
    const int readable = n[1];
    const std::optional<int> turns = QuarterTurns(n[2]);
    const int narrow = n[3];
    const int wide = n[4];
    if (!turns) {
        Bad(c, ReportWords("rotationNotRightAngle", n[2]));
        return;
    }
    // This also bounds the cell of a built-in "QRCode", which is the narrow width, to 1 to 10
    // dots. The wide width must be in range there too, although the QR code does not use it.
    if (narrow < 1 || narrow > kMaxNarrow || wide < 1 || wide > 3 * kMaxNarrow) {
        Bad(c, ReportWords("notModuleWidth", narrow, wide));
        return;
    }
    if (!f[8].quoted) {
        Bad(c, ReportWords("codeNotQuoted"));
        return;
    }
    const QPoint anchor(xy[0], xy[1]);
    // Must come before the table lookup, as "QRCode" is in neither table and would be reported as
    // no type. The height is checked further down, so a QR code may carry any number there.
    if (s.Model() == MODEL_BUILTIN && f[2].text == "QRCode") {
        if (readable < 0 || readable > 3) {
            Bad(c, ReportWords("qrLevelRange", readable));
            return;
        }
        s.DrawQr(anchor, narrow, readable, *turns, f[8].text, c.at, QStringLiteral("BARCODE QRCode"));
        return;
    }
    const std::optional<int> type = BarcodeType(s.Model(), f[2].text);
    if (!type) {
        // Tells a real type that the simulation cannot draw from a wrong name: on model 1 "93" is
        // reported as not drawn and "93X" as a bad argument. The built-in printer has no such
        // list, so there both are bad arguments.
        const bool known = s.Model() != MODEL_BUILTIN && IsListed(kTsplOtherBarcodes, f[2].text);
        if (known)
            s.Report(PrinterReport::NotDrawn, c.at,
                ReportWords("typeNotDrawn", QStringLiteral("BARCODE"), Shown(f[2].text)));
        else
            Bad(c, ReportWords("noBarcodeType", Shown(f[2].text)));
        return;
    }
    if (height < 1 || height > kMaxBarcodeHeight) {
        Bad(c, ReportWords("heightRange", height, kMaxBarcodeHeight));
        return;
    }
    if (readable < 0 || readable > 3) {
        Bad(c, ReportWords("readableRange", readable));
        return;
    }
    // The values follow the order of LinearSymbol's fields; most are plain ints, so reordering
    // that struct would mix them up without a compile error. Readable values 1 to 3 all give the
    // same line. The last value keeps an EAN or UPC quiet zone inside the field.
    s.DrawBarcode({ *type, narrow, wide, height, *turns, readable != 0, true }, anchor, f[8].text, c.at,
        QStringLiteral("BARCODE"));
}

// QRCODE x,y,ECC level,cell width,mode,rotation,[model,mask,]"data". Mode A is automatic; in
// mode M the data starts with its own mode letter (A, N, K, or B and four digits of length).
void CTsplReader::QrCode(const Command& c)
{
    std::vector<Field> f;
    int xy[2] = {};
    if (!Fields(c, 7, 9, f))
        return;
    // Model and mask come together or not at all, so the count is 7 or 9. Neither of the two is
    // read.
    if (f.size() == 8) {
        Bad(c, ReportWords("modelWithoutMask"));
        return;
    }
    if (!Ints(c, f, 0, 2, xy))
        return;
    const std::optional<int> level = QrLevelOf(f[2].text);
    const std::optional<int> cell = ReadInt(f[3].text);
    const std::optional<int> rotation = ReadInt(f[5].text);
    // A rotation that is no number ends up empty just like a wrong angle, so the single test below
    // covers both.
    const std::optional<int> turns = rotation ? QuarterTurns(*rotation) : std::nullopt;
    if (!level || !cell || *cell < 1 || *cell > kMaxQrCell || !turns
        || (f[4].text != "A" && f[4].text != "M")) {
        Bad(c, ReportWords("tsplQrArguments"));
        return;
    }
    // The data is the last field, index 6 without model and mask and 8 with them.
    const Field& data = f.back();
    if (!data.quoted) {
        Bad(c, ReportWords("dataNotQuoted"));
        return;
    }
    QByteArrayView content = data.text;
    QrInput input = QrInput::Automatic;
    if (f[4].text == "M") {
        // front() must not be called on an empty view; the zero byte matches none of the mode
        // letters, so empty data is reported below.
        const char mode = content.isEmpty() ? '\0' : content.front();
        if (mode == 'A' || mode == 'N' || mode == 'K') {
            // Just the letter is dropped; the encoder still chooses the modes, so "N12345" is
            // drawn as "12345" with automatic input.
            content = content.sliced(1);
        } else if (mode == 'B' && content.size() >= 5 && ReadInt(content.sliced(1, 4))) {
            // Drops the letter and its four digits: "B0005HELLO" becomes "HELLO", drawn as bytes.
            // The digits must be a number, but their value is not compared with the data's length.
            content = content.sliced(5);
            input = QrInput::Bytes;
        } else {
            // There is no return here: after the report the data is drawn whole, with automatic
            // input.
            Bad(c, ReportWords("manualModeData"));
        }
    }
    s.DrawQr(QPoint(xy[0], xy[1]), *cell, *level, *turns, content, c.at, QStringLiteral("QRCODE"), input);
}

// PUTBMP x,y,"name" and PUTPCX x,y,"name"
void CTsplReader::Picture(const Command& c, StoredFile::Form form)
{
    std::vector<Field> f;
    int xy[2] = {};
    if (!Fields(c, 3, 4, f) || !Ints(c, f, 0, 2, xy))
        return;
    if (!f[2].quoted) {
        Bad(c, ReportWords("fileNameNotQuoted"));
        return;
    }
    // The form comes from the command word, since DOWNLOAD stored the file as Raw. A fourth
    // argument is accepted but not read.
    s.PutPicture(QString::fromLatin1(f[2].text), form, QPoint(xy[0], xy[1]), c.at, Name(c));
}

// PRINT m[,n]: m label sets of n copies.
void CTsplReader::Print(const Command& c)
{
    std::vector<Field> f;
    // A missing second count stays 1. Fields lets through one or two arguments, so reading
    // f.size() numbers cannot overrun the array.
    int n[2] = { 1, 1 };
    if (!Fields(c, 1, 2, f) || !Ints(c, f, 0, f.size(), n))
        return;
    if (n[0] < 1) {
        Bad(c, ReportWords("labelCount", n[0]));
        return;
    }
    // Called once whatever the counts are: PRINT 3,2 still adds one print of the label.
    s.PrintLabel();
}

} // namespace

// Reads the input to its end or to the point where it is cut off. Finishing the session is left to
// the caller.
void RunTspl(CPrinterSession& session)
{
    CTsplReader(session).Run();
}
