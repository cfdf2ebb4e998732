// GoDEX EZPL, as the GoDEX printer reads it (model 7). One command a line, ended by CR (a LF
// after it is dropped); setup commands start with ^ or ~, label commands with their letter.
// ^Q and ^W size the label in millimetres; ^L starts a label and E prints it. A text's data is
// the rest of its line; a QR code's data is the line after the command, its length given.
// ~Ea,NAME,SIZE stores a picture: a = B for BMP, P for PCX.

#include "printersim/CommandReader.h"
#include "printersim/CommandSyntax.h"
#include "printersim/PrinterSession.h"

#include <array>
#include <string_view>

namespace {

// The GoDEX printer's barcode letters.
constexpr std::array kEzplBarcodes = {
    NamedCode { "E", Symbology::Ean13 },
    NamedCode { "B", Symbology::Ean8 },
    NamedCode { "H", Symbology::UpcA },
    NamedCode { "K", Symbology::UpcE },
    NamedCode { "A", Symbology::Code39 },
    NamedCode { "A2", Symbology::Code39 },
    NamedCode { "Q", Symbology::Code128 },
    NamedCode { "Q2", Symbology::Code128Manual },
    NamedCode { "N", Symbology::Interleaved25 },
    NamedCode { "Z", Symbology::Interleaved25Check },
};

constexpr int kMaxMultiplier = 40;

class CEzplReader : public CCommandReader
{
public:
    explicit CEzplReader(CPrinterSession& session)
        : CCommandReader(session, "parameter")
        , m_width(session.LabelSize().width())
        , m_height(session.LabelSize().height())
    {
    }

    void Run();

private:
    void Execute(const Command& c, qsizetype& pos);
    bool Fields(const Command& c, qsizetype low, qsizetype high, std::vector<Field>& fields) override;

    void Size(const Command& c);
    void Text(const Command& c);
    void Barcode(const Command& c);
    void Qr(const Command& c, qsizetype& pos);
    void Line(const Command& c);
    void Box(const Command& c);
    void Picture(const Command& c);
    void Store(const Command& c, qsizetype& pos);

    int m_width;
    int m_height;
};

// The next command: up to the CR that ends it, a LF after it (or a lone LF) taken along.
QByteArrayView NextCommand(QByteArrayView data, qsizetype& pos, bool& ended)
{
    qsizetype end = pos;
    while (end < data.size() && data[end] != '\r' && data[end] != '\n')
        ++end;
    ended = end < data.size();
    const QByteArrayView line = data.sliced(pos, end - pos);
    pos = end;
    if (pos < data.size() && data[pos] == '\r')
        ++pos;
    if (pos < data.size() && data[pos] == '\n')
        ++pos;
    return line;
}

void CEzplReader::Run()
{
    const QByteArray& bytes = s.Bytes();
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype at = pos;
        bool ended = false;
        const QByteArrayView line = NextCommand(bytes, pos, ended);
        if (Trimmed(line).isEmpty())
            continue;
        // The name: ^ or ~ and its letters, or a label command's letters (A and B run on into
        // the font or barcode code up to the first comma).
        qsizetype letters = 1;
        if (line[0] == '^' || line[0] == '~') {
            while (letters < line.size() && line[letters] >= 'A' && line[letters] <= 'Z')
                ++letters;
            if (line.startsWith("~E") && line.size() > 2)
                letters = 3; // ~EB, ~EP: the letter after E is the form
        } else if (line[0] == 'A' || line[0] == 'B') {
            letters = line.indexOf(',');
            if (letters < 0)
                letters = line.size();
        } else if (line.startsWith("Lo") || line.startsWith("Le")) {
            letters = 2;
        }
        qsizetype argsFrom = letters;
        if (argsFrom < line.size() && line[argsFrom] == ',')
            ++argsFrom;
        const Command c { line.first(letters), line.sliced(argsFrom), at, at + argsFrom };
        if (!ended) {
            s.Report(PrinterReport::Truncated, at, ReportWords("notEndedByCarriageReturn", Shown(line)));
            return;
        }
        Execute(c, pos);
    }
}

bool CEzplReader::Fields(const Command& c, qsizetype low, qsizetype high, std::vector<Field>& fields)
{
    // EZPL has no quoted arguments: a text's data runs to the end of the line.
    std::vector<Field> split;
    qsizetype from = 0;
    while (true) {
        const bool last = qsizetype(split.size()) + 1 == high;
        const qsizetype comma = last ? -1 : c.args.indexOf(',', from);
        const qsizetype end = comma < 0 ? c.args.size() : comma;
        split.push_back({ c.args.sliced(from, end - from), c.argsAt + from, false, {} });
        if (comma < 0)
            break;
        from = comma + 1;
    }
    if (c.args.isEmpty())
        split.clear();
    if (!CountFits(c, qsizetype(split.size()), low, high))
        return false;
    fields = std::move(split);
    return true;
}

void CEzplReader::Execute(const Command& c, qsizetype& pos)
{
    const QByteArrayView n = c.name;
    if (n == "^Q" || n == "^W")
        Size(c);
    else if (n == "^H" || n == "^P" || n == "^R" || n == "^S" || n == "~R")
        NumbersOnly(c, 1, 1);
    else if (n == "^L") {
        s.ClearLabel();
    } else if (n == "E") {
        if (!Trimmed(c.args).isEmpty())
            Bad(c, ReportWords("takesNoParameters"));
        s.PrintLabel();
    } else if (n.startsWith('A'))
        Text(c);
    else if (n.startsWith('B'))
        Barcode(c);
    else if (n == "W")
        Qr(c, pos);
    else if (n == "Lo" || n == "Le")
        Line(c);
    else if (n == "R")
        Box(c);
    else if (n == "Y")
        Picture(c);
    else if (n == "~EB" || n == "~EP")
        Store(c, pos);
    else if (n == "~MDELG") {
        if (Trimmed(c.args).isEmpty())
            Bad(c, ReportWords("noName"));
        else
            s.DeleteFile(QString::fromLatin1(Trimmed(c.args)));
    } else
        s.Report(PrinterReport::UnknownCommand, c.at, ReportWords("unknownCommand", Shown(n)));
}

// ^Qlength,gap[,feed] and ^Wwidth, in millimetres.
void CEzplReader::Size(const Command& c)
{
    std::vector<Field> f;
    int n[3] = {};
    const bool length = c.name == "^Q";
    if (!Fields(c, 1, length ? 3 : 1, f) || !Ints(c, f, 0, f.size(), n))
        return;
    if (length)
        m_height = n[0] * s.DotsPerMm();
    else
        m_width = n[0] * s.DotsPerMm();
    s.SizeLabel(QSize(m_width, m_height), c.at, Name(c));
}

// Aa,x,y,x_mul,y_mul,gap,rotation,data
void CEzplReader::Text(const Command& c)
{
    std::vector<Field> f;
    int n[6] = {};
    if (!Fields(c, 7, 7, f) || !Ints(c, f, 0, 6, n))
        return;
    const QByteArrayView code = c.name.sliced(1);
    const ResidentFont* font = FindResidentFont(s.Model(), code);
    if (!font) {
        Bad(c, ReportWords("noSuchFont", Shown(code)));
        return;
    }
    if (n[2] < 1 || n[2] > kMaxMultiplier || n[3] < 1 || n[3] > kMaxMultiplier || n[4] < 0 || n[4] > 100
        || n[5] < 0 || n[5] > 3) {
        Bad(c, ReportWords("ezplTextArguments"));
        return;
    }
    s.DrawText(*font, f[6].text, { QPoint(n[0], n[1]), n[5], n[2], n[3], n[4] }, c.at, QStringLiteral("A"));
}

// Ba,x,y,narrow,wide,height,rotation,readable,data
void CEzplReader::Barcode(const Command& c)
{
    std::vector<Field> f;
    int n[7] = {};
    if (!Fields(c, 8, 8, f) || !Ints(c, f, 0, 7, n))
        return;
    const QByteArrayView code = c.name.sliced(1);
    const std::optional<int> type = LookUpCode(kEzplBarcodes, code);
    if (!type) {
        Bad(c, ReportWords("noBarcodeType", Shown(code)));
        return;
    }
    if (n[2] < 1 || n[2] > 10 || n[3] < 1 || n[3] > 30 || n[4] < 1 || n[4] > 6000 || n[5] < 0 || n[5] > 3
        || n[6] < 0 || n[6] > 3) {
        Bad(c, ReportWords("ezplBarcodeArguments"));
        return;
    }
    s.DrawBarcode({ *type, n[2], n[3], n[4], n[5], n[6] != 0, true }, QPoint(n[0], n[1]), f[7].text, c.at,
        QStringLiteral("B"));
}

// Wx,y,mode,type,level,mask,cell,length,rotation, then the data on a line of its own: exactly
// length bytes and a CR.
void CEzplReader::Qr(const Command& c, qsizetype& pos)
{
    std::vector<Field> f;
    int xy[2] = {};
    int n[2] = {};
    if (!Fields(c, 9, 9, f) || !Ints(c, f, 0, 2, xy) || !Ints(c, f, 6, 2, n))
        return;
    const std::optional<int> level = QrLevelOf(Trimmed(f[4].text));
    const std::optional<int> rotation = ReadInt(f[8].text);
    if (!level || n[0] < 1 || n[0] > 40 || n[1] < 0 || !rotation || *rotation < 0 || *rotation > 3) {
        Bad(c, ReportWords("ezplQrArguments"));
        return;
    }
    const QByteArray& bytes = s.Bytes();
    const qsizetype data = pos;
    if (data + n[1] > bytes.size()) {
        s.Report(PrinterReport::Truncated, c.at,
            ReportWords("dataBytesAnnounced", QStringLiteral("W"), n[1], bytes.size() - data));
        pos = bytes.size();
        return;
    }
    const QByteArrayView payload = QByteArrayView(bytes).sliced(data, n[1]);
    if (payload.contains('\r'))
        Bad(c, ReportWords("dataLineShorter", n[1]));
    pos = data + n[1];
    bool ended = false;
    const QByteArrayView rest = NextCommand(bytes, pos, ended);
    if (!rest.isEmpty())
        Bad(c, ReportWords("dataLineLonger", n[1], Shown(rest)));
    s.DrawQr(QPoint(xy[0], xy[1]), n[0], *level, *rotation, payload, c.at, QStringLiteral("W"));
}

// Lo (black) and Le (exclusive or): x, y, x end, y end.
void CEzplReader::Line(const Command& c)
{
    std::vector<Field> f;
    int n[4] = {};
    if (!Fields(c, 4, 4, f) || !Ints(c, f, 0, 4, n))
        return;
    if (n[2] < n[0] || n[3] < n[1]) {
        Bad(c, ReportWords("endBeforeStart"));
        return;
    }
    using Ink = CPrinterSession::Ink;
    s.DrawArea(c.name == "Lo" ? Ink::Black : Ink::Inverted, QRect(n[0], n[1], n[2] - n[0], n[3] - n[1]), c.at,
        Name(c));
}

// R x,y,x end,y end,side width[,top width]: the lines lie inside the corners.
void CEzplReader::Box(const Command& c)
{
    std::vector<Field> f;
    int n[6] = {};
    if (!Fields(c, 5, 6, f) || !Ints(c, f, 0, f.size(), n))
        return;
    const int x = n[0];
    const int y = n[1];
    const int w = n[2] - x;
    const int h = n[3] - y;
    const int side = n[4];
    const int top = f.size() == 6 ? n[5] : side;
    if (w < 0 || h < 0 || side < 0 || top < 0) {
        Bad(c, ReportWords("endBeforeStartOrWidth"));
        return;
    }
    s.DrawFrame(QRect(x, y, w, h), side, top, c.at, Name(c));
}

// Y x,y,name: a stored picture, read in the form it was stored as.
void CEzplReader::Picture(const Command& c)
{
    std::vector<Field> f;
    int xy[2] = {};
    if (!Fields(c, 3, 3, f) || !Ints(c, f, 0, 2, xy))
        return;
    const QString name = QString::fromLatin1(Trimmed(f[2].text));
    const auto stored = s.Memory().find(name);
    const StoredFile::Form form = stored != s.Memory().end() ? stored->second.form : StoredFile::Pcx;
    s.PutPicture(name, form, QPoint(xy[0], xy[1]), c.at, QStringLiteral("Y"));
}

// ~EB,NAME,SIZE or ~EP,NAME,SIZE, its line ended, then SIZE bytes of the picture.
void CEzplReader::Store(const Command& c, qsizetype& pos)
{
    std::vector<Field> f;
    int size = 0;
    if (!Fields(c, 2, 2, f) || !Ints(c, f, 1, 1, &size))
        return;
    const QString name = QString::fromLatin1(Trimmed(f[0].text));
    const QByteArray& bytes = s.Bytes();
    if (name.isEmpty() || size < 0) {
        Bad(c, ReportWords("nameAndSizeExpected"));
        return;
    }
    if (pos + size > bytes.size()) {
        s.Report(PrinterReport::Truncated, c.at,
            ReportWords("bytesAnnounced", Name(c), name, size, bytes.size() - pos));
        pos = bytes.size();
        return;
    }
    s.StoreFile(name, { c.name == "~EB" ? StoredFile::Bmp : StoredFile::Pcx, bytes.sliced(pos, size) });
    pos += size;
}

} // namespace

void RunEzpl(CPrinterSession& session)
{
    CEzplReader(session).Run();
}
