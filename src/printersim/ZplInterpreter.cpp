// ZPL II, as a Zebra printer reads it (model 20). Commands start with ^ or ~ and two letters;
// their parameters run to the next ^ or ~. A field is set up by ^FO (its top left corner, the
// corner of the turned field), ^A (font) or a barcode command, given its data by ^FD and drawn
// at ^FS; a graphic field (^GB, ^GF, ^XG) is drawn at ^FS too, so that a ^FR anywhere in the
// field reverses it. ~DG stores a graphic for ^XG. ^XA starts a label and ^XZ prints it. The
// label keeps the size of the label loaded.

#include "printersim/CommandReader.h"
#include "printersim/CommandSyntax.h"
#include "printersim/PictureFiles.h"
#include "printersim/PrinterSession.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

namespace {

int Turns(QByteArrayView orientation)
{
    static constexpr std::string_view kLetters = "NRIB";
    const size_t index = orientation.size() == 1 ? kLetters.find(orientation[0]) : std::string_view::npos;
    return index == std::string_view::npos ? -1 : int(index);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The name of a stored graphic without its device and extension: "R:LOGO.GRF" is LOGO.
QByteArrayView GraphicName(QByteArrayView field)
{
    if (field.size() > 2 && field[1] == ':')
        field = field.sliced(2);
    if (field.endsWith(".GRF"))
        field.chop(4);
    return field;
}

// The bitmap of ASCII hexadecimal graphic data: two digits a byte, line ends and spaces left
// out, a comma filling the rest of its row with white. Empty, with the problem, when the data
// is no such thing.
QByteArray GraphicBytes(QByteArrayView data, qsizetype total, int perRow, ReportText& problem)
{
    QByteArray bitmap;
    bitmap.reserve(total);
    int high = -1;
    for (const char c : data) {
        if (bitmap.size() >= total)
            break; // what follows the count is left alone
        if (c == '\r' || c == '\n' || c == ' ')
            continue;
        if (c == ',' && high < 0) {
            bitmap.append(perRow - bitmap.size() % perRow, '\0');
            continue;
        }
        const int digit = HexValue(c);
        if (digit < 0) {
            problem = ReportWords("notHexDigit", QString(QChar::fromLatin1(c)));
            return {};
        }
        if (high < 0) {
            high = digit;
            continue;
        }
        bitmap += char(high * 16 + digit);
        high = -1;
    }
    if (bitmap.size() < total) {
        problem = ReportWords("graphicDataShort", bitmap.size(), total);
        return {};
    }
    bitmap.truncate(total);
    return bitmap;
}

// A barcode command waiting for its field data.
struct PendingBarcode
{
    QByteArray command; // ^BC, ^B3, ...
    int type = Symbology::Code128;
    int turns = 0;
    int height = 10;
    bool readable = true;
    bool qr = false;
    int magnification = 1;
    qsizetype at = 0;
};

class CZplReader : public CCommandReader
{
public:
    explicit CZplReader(CPrinterSession& session)
        : CCommandReader(session, "parameter")
    {
    }

    void Run();

private:
    void Execute(const Command& c);
    std::vector<Field> Split(const Command& c) const;
    std::optional<int> Int(
        const Command& c, const std::vector<Field>& f, size_t i, int fallback, int low, int high);

    void Font(const Command& c);
    void Barcode(const Command& c);
    void Box(const Command& c);
    void Graphic(const Command& c);
    void GraphicField(const Command& c);
    void DownloadGraphic(const Command& c);
    // The parameters of ~DG and ^GF before their data (`count` of them), and the data.
    std::optional<std::pair<std::vector<Field>, QByteArrayView>> SplitData(const Command& c, int count);
    // The field's graphic, drawn with the ink the field asks for.
    void DrawGraphic();
    void FieldData(const Command& c);
    void Encoding(const Command& c);
    void FieldEnd(const Command& c);
    // The anchor that puts a turned w x h field's top left corner at the field origin.
    QPoint Anchor(int width, int height, int turns) const;

    QPoint m_origin;
    int m_moduleWidth = 2;
    double m_ratio = 3.0;
    int m_barHeight = 10;
    QByteArray m_fontName = "A";
    int m_fontTurns = 0;
    int m_fontHeight = 0;
    int m_fontWidth = 0;
    std::optional<PendingBarcode> m_barcode;
    // A graphic field waiting for its ^FS, drawn black, white or reversed; and whether ^FR
    // reverses the field.
    std::function<void(Ink)> m_graphic;
    bool m_reverse = false;
    std::optional<QByteArrayView> m_data;
    QByteArray m_hexData; // field data with its ^FH bytes read, which m_data views
    std::optional<char> m_hexIndicator; // set by ^FH for the next field data
    qsizetype m_fieldAt = 0;
    bool m_inLabel = false;
};

void CZplReader::Run()
{
    const QByteArray& bytes = s.Bytes();
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const char lead = bytes[pos];
        if (lead == '\r' || lead == '\n' || lead == ' ' || lead == '\t') {
            ++pos;
            continue;
        }
        const qsizetype at = pos;
        if (lead != '^' && lead != '~') {
            qsizetype next = pos;
            while (next < bytes.size() && bytes[next] != '^' && bytes[next] != '~')
                ++next;
            s.Report(PrinterReport::UnknownCommand, at,
                ReportWords("outsideCommand", Shown(QByteArrayView(bytes).sliced(at, next - at))));
            pos = next;
            continue;
        }
        if (pos + 3 > bytes.size()) {
            s.Report(PrinterReport::Truncated, at,
                ReportWords("commandCutOff", Shown(QByteArrayView(bytes).sliced(at))));
            return;
        }
        // ^A takes its font name as the third letter: the name is ^A alone.
        const qsizetype nameLength = bytes[pos + 1] == 'A' && lead == '^' ? 2 : 3;
        qsizetype end = pos + nameLength;
        while (end < bytes.size() && bytes[end] != '^' && bytes[end] != '~')
            ++end;
        QByteArrayView args = QByteArrayView(bytes).sliced(pos + nameLength, end - pos - nameLength);
        while (args.endsWith('\n') || args.endsWith('\r'))
            args.chop(1);
        Execute({ QByteArrayView(bytes).sliced(pos, nameLength), args, at, pos + nameLength });
        pos = end;
    }
    if (m_inLabel)
        s.Report(PrinterReport::Truncated, bytes.size(), ReportWords("labelNotEnded", QStringLiteral("^XZ")));
}

std::vector<Field> CZplReader::Split(const Command& c) const
{
    std::vector<Field> fields;
    if (c.args.isEmpty())
        return fields;
    qsizetype from = 0;
    while (true) {
        const qsizetype comma = c.args.indexOf(',', from);
        const qsizetype end = comma < 0 ? c.args.size() : comma;
        fields.push_back({ Trimmed(c.args.sliced(from, end - from)), c.argsAt + from, false, {} });
        if (comma < 0)
            return fields;
        from = comma + 1;
    }
}

// Parameter i as a number within its range; an empty or missing one takes the fallback.
std::optional<int> CZplReader::Int(
    const Command& c, const std::vector<Field>& f, size_t i, int fallback, int low, int high)
{
    if (i >= f.size() || f[i].text.isEmpty())
        return fallback;
    const std::optional<int> value = ReadInt(f[i].text);
    if (!value || *value < low || *value > high) {
        Bad(c, ReportWords("parameterRange", i + 1, Shown(f[i].text), low, high));
        return std::nullopt;
    }
    return value;
}

void CZplReader::Execute(const Command& c)
{
    const QByteArrayView n = c.name;
    if (n == "^XA") {
        m_inLabel = true;
        s.ClearLabel();
    } else if (n == "^XZ") {
        DrawGraphic();
        m_inLabel = false;
        s.PrintLabel();
    } else if (n == "^FO") {
        DrawGraphic();
        const std::vector<Field> f = Split(c);
        const std::optional<int> x = Int(c, f, 0, 0, 0, 32000);
        const std::optional<int> y = Int(c, f, 1, 0, 0, 32000);
        if (x && y)
            m_origin = QPoint(*x, *y);
        m_fieldAt = c.at;
    } else if (n == "^A")
        Font(c);
    else if (n == "^BY") {
        const std::vector<Field> f = Split(c);
        const std::optional<int> w = Int(c, f, 0, m_moduleWidth, 1, 10);
        const std::optional<double> r
            = f.size() > 1 && !f[1].text.isEmpty() ? ReadDecimal(f[1].text) : m_ratio;
        const std::optional<int> h = Int(c, f, 2, m_barHeight, 1, 32000);
        if (!r || *r < 2.0 || *r > 3.0)
            Bad(c, ReportWords("ratioRange", Shown(f[1].text)));
        if (w && r && h) {
            m_moduleWidth = *w;
            m_ratio = std::clamp(*r, 2.0, 3.0);
            m_barHeight = *h;
        }
    } else if (n.startsWith("^B"))
        Barcode(c);
    else if (n == "^FD")
        FieldData(c);
    else if (n == "^FH")
        m_hexIndicator = c.args.isEmpty() ? '_' : c.args.front();
    else if (n == "^CI")
        Encoding(c);
    else if (n == "^FS") {
        DrawGraphic();
        FieldEnd(c);
        m_hexIndicator.reset();
        m_reverse = false;
    } else if (n == "^FR")
        m_reverse = true;
    else if (n == "^GB")
        Box(c);
    else if (n == "^XG")
        Graphic(c);
    else if (n == "^GF")
        GraphicField(c);
    else if (n == "~DG")
        DownloadGraphic(c);
    else if (n == "^PQ") {
        const std::vector<Field> f = Split(c);
        Int(c, f, 0, 1, 1, 99999999);
    } else
        s.Report(PrinterReport::UnknownCommand, c.at, ReportWords("unknownCommand", Shown(n)));
}

// ^FD: the field data; after ^FH the indicator and two hexadecimal digits are a byte.
void CZplReader::FieldData(const Command& c)
{
    if (!m_hexIndicator) {
        m_data = c.args;
        return;
    }
    m_hexData.clear();
    const QByteArrayView args = c.args;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] != *m_hexIndicator) {
            m_hexData += args[i];
            continue;
        }
        const int high = i + 1 < args.size() ? HexValue(args[i + 1]) : -1;
        const int low = i + 2 < args.size() ? HexValue(args[i + 2]) : -1;
        if (high < 0 || low < 0) {
            Bad(c, ReportWords("notAByte", Shown(args.sliced(i, std::min<qsizetype>(3, args.size() - i)))));
            m_hexData += args[i];
            continue;
        }
        m_hexData += char(high * 16 + low);
        i += 2;
    }
    m_data = QByteArrayView(m_hexData);
}

// ^CIn: the character set of the texts; 28 is UTF-8.
void CZplReader::Encoding(const Command& c)
{
    const std::vector<Field> f = Split(c);
    const std::optional<int> set = Int(c, f, 0, 0, 0, 36);
    if (set && *set == 28)
        s.ChooseCodePage(65001);
    else if (set && *set != 0)
        s.Report(PrinterReport::NotDrawn, c.at,
            ReportWords("characterSetNotDrawn", QStringLiteral("^CI%1").arg(*set)));
}

// ^Afo,h,w: font f, orientation o, character height and width in dots.
void CZplReader::Font(const Command& c)
{
    if (c.args.isEmpty()) {
        Bad(c, ReportWords("noFontNamed"));
        return;
    }
    const QByteArrayView font = c.args.first(1);
    const Command rest { c.name, c.args.sliced(1), c.at, c.argsAt + 1 };
    const std::vector<Field> f = Split(rest);
    const int turns = f.empty() || f[0].text.isEmpty() ? 0 : Turns(f[0].text);
    const std::optional<int> h = Int(c, f, 1, 0, 0, 32000);
    const std::optional<int> w = Int(c, f, 2, 0, 0, 32000);
    if (turns < 0) {
        Bad(c, ReportWords("orientationLetters", Shown(f[0].text)));
        return;
    }
    if (!h || !w)
        return;
    m_fontName = font.toByteArray();
    m_fontTurns = turns;
    m_fontHeight = *h;
    m_fontWidth = *w;
}

// The barcode commands the field data goes to.
void CZplReader::Barcode(const Command& c)
{
    const std::vector<Field> f = Split(c);
    PendingBarcode b;
    b.command = c.name.toByteArray();
    b.at = c.at;
    b.turns = f.empty() || f[0].text.isEmpty() ? 0 : Turns(f[0].text);
    if (b.turns < 0) {
        Bad(c, ReportWords("orientationLetters", Shown(f[0].text)));
        return;
    }
    const auto yes = [&f](size_t i, bool fallback) {
        return i < f.size() && !f[i].text.isEmpty() ? f[i].text == "Y" : fallback;
    };
    std::optional<int> height;
    if (c.name == "^BC") {
        // Without mode A the data is read in subset B unless it starts with an invocation code.
        b.type = f.size() > 5 && f[5].text == "A" ? Symbology::Code128 : Symbology::Code128B;
        height = Int(c, f, 1, m_barHeight, 1, 32000);
        b.readable = yes(2, true);
    } else if (c.name == "^B3") {
        b.type = Symbology::Code39;
        height = Int(c, f, 2, m_barHeight, 1, 32000);
        b.readable = yes(3, true);
    } else if (c.name == "^BE" || c.name == "^B8" || c.name == "^BU" || c.name == "^B9" || c.name == "^B2") {
        b.type = c.name == "^BE" ? Symbology::Ean13
            : c.name == "^B8"    ? Symbology::Ean8
            : c.name == "^BU"    ? Symbology::UpcA
            : c.name == "^B9"    ? Symbology::UpcE
            : yes(4, false)      ? Symbology::Interleaved25Check
                                 : Symbology::Interleaved25;
        height = Int(c, f, 1, m_barHeight, 1, 32000);
        b.readable = yes(2, true);
    } else if (c.name == "^BQ") {
        b.qr = true;
        b.turns = 0;
        const std::optional<int> model = Int(c, f, 1, 2, 1, 2);
        const std::optional<int> magnification = Int(c, f, 2, 1, 1, 10);
        if (!model || !magnification)
            return;
        if (*model != 2)
            s.Report(PrinterReport::NotDrawn, c.at, ReportWords("qrModelOne", QStringLiteral("^BQ")));
        b.magnification = *magnification;
        height = 1;
    } else {
        s.Report(PrinterReport::NotDrawn, c.at, ReportWords("barcodeCommandNotDrawn", Shown(c.name)));
        return;
    }
    if (!height)
        return;
    b.height = *height;
    m_barcode = b;
}

QPoint CZplReader::Anchor(int width, int height, int turns) const
{
    const QRect turned = TurnRect(m_origin, QRect(0, 0, width, height), turns);
    return m_origin + (m_origin - turned.topLeft());
}

// ^FS: the field is drawn with its data.
void CZplReader::FieldEnd(const Command& c)
{
    const qsizetype at = m_fieldAt;
    if (!m_data) {
        if (m_barcode)
            Bad(c, ReportWords("barcodeWithoutData"));
        m_barcode.reset();
        return;
    }
    const QByteArrayView data = *m_data;
    m_data.reset();
    if (m_reverse)
        s.Report(PrinterReport::NotDrawn, at, ReportWords("reverseNotDrawn", QStringLiteral("^FR")));
    if (m_barcode) {
        const PendingBarcode b = *m_barcode;
        m_barcode.reset();
        if (b.qr) {
            // The data: the error correction letter, the input mode, a comma, the content.
            const std::optional<int> level = data.size() >= 3 ? QrLevelOf(data.first(1)) : std::nullopt;
            if (!level || (data[1] != 'A' && data[1] != 'M') || data[2] != ',') {
                Bad(c, ReportWords("qrFieldData", Shown(data)));
                return;
            }
            s.DrawQr(m_origin, b.magnification, *level, 0, data.sliced(3), at, QStringLiteral("^BQ"));
            return;
        }
        const int wide = int(std::lround(m_ratio * m_moduleWidth));
        const LinearSymbol symbol { b.type, m_moduleWidth, wide, b.height, b.turns, b.readable, false };
        // Upright, the bars start at the field origin (an EAN or UPC symbol's first digit stands
        // left of it); a turned field is placed by the top left corner of all it prints.
        const LinearFrame frame = LinearBarcodeFrame(symbol, data).value_or(LinearFrame {});
        const QPoint anchor = b.turns == 0 ? m_origin
                                           : Anchor(frame.size.width(), frame.size.height(), b.turns)
                + TurnPoint(QPoint(0, 0), -frame.left, 0, b.turns);
        s.DrawBarcode(symbol, anchor, data, at, QString::fromLatin1(b.command));
        return;
    }
    const ResidentFont* font = FindResidentFont(s.Model(), m_fontName);
    if (!font) {
        s.Report(PrinterReport::NotDrawn, at,
            ReportWords("fontNotDrawn", QStringLiteral("^A"), QString::fromLatin1(m_fontName)));
        return;
    }
    // Bitmap fonts grow in whole steps of their own size.
    const int yMul
        = std::max(1, int(std::lround(double(m_fontHeight ? m_fontHeight : font->height) / font->height)));
    const int xMul
        = std::max(1, int(std::lround(double(m_fontWidth ? m_fontWidth : font->width) / font->width)));
    const QString text = s.Decode(data);
    qint64 cells = 0;
    for (const QChar ch : text)
        cells += IsWideCharacter(ch.unicode()) ? 2 : 1;
    const qint64 along = std::min<qint64>(cells * (font->width + font->gap) * xMul, 1 << 20);
    s.DrawText(*font, data,
        { Anchor(int(along), font->height * yMul, m_fontTurns), m_fontTurns, xMul, yMul, 0 }, at,
        QStringLiteral("^FD"));
}

void CZplReader::DrawGraphic()
{
    if (!m_graphic)
        return;
    const std::function<void(Ink)> draw = std::move(m_graphic);
    m_graphic = nullptr;
    draw(m_reverse ? Ink::Inverted : Ink::Black);
}

// ^GBw,h,t,c,r: a box of border t in colour c (B black, W white); a width or height below the
// thickness is raised to it.
void CZplReader::Box(const Command& c)
{
    const std::vector<Field> f = Split(c);
    const std::optional<int> t = Int(c, f, 2, 1, 1, 32000);
    if (!t)
        return;
    std::optional<int> w = Int(c, f, 0, *t, 0, 32000);
    std::optional<int> h = Int(c, f, 1, *t, 0, 32000);
    if (!w || !h)
        return;
    const QByteArrayView colour = f.size() > 3 ? f[3].text : QByteArrayView();
    if (!colour.isEmpty() && colour != "B" && colour != "W") {
        Bad(c, ReportWords("lineColour", Shown(colour)));
        return;
    }
    if (f.size() > 4 && !f[4].text.isEmpty() && f[4].text != "0")
        s.Report(PrinterReport::NotDrawn, c.at, ReportWords("roundedCorners", QStringLiteral("^GB")));
    if (*w < *t || *h < *t) {
        Bad(c, ReportWords("raisedToThickness", *w, *h, *t));
        w = std::max(*w, *t);
        h = std::max(*h, *t);
    }
    const QRect box(m_origin, QSize(*w, *h));
    const bool white = colour == "W";
    m_graphic = [this, box, t = *t, white, at = c.at, what = Name(c)](Ink ink) {
        s.DrawFrame(box, t, t, at, what, ink == Ink::Black && white ? Ink::White : ink);
    };
}

// ^XGd:name.GRF,mx,my: a graphic stored by ~DG at the field origin.
void CZplReader::Graphic(const Command& c)
{
    const std::vector<Field> f = Split(c);
    if (f.empty() || f[0].text.isEmpty()) {
        Bad(c, ReportWords("noGraphicNamed"));
        return;
    }
    const QString name = QString::fromLatin1(GraphicName(f[0].text));
    const std::optional<int> mx = Int(c, f, 1, 1, 1, 10);
    const std::optional<int> my = Int(c, f, 2, 1, 1, 10);
    if (!mx || !my)
        return;
    if (*mx != 1 || *my != 1)
        s.Report(PrinterReport::NotDrawn, c.at, ReportWords("magnifiedGraphic", QStringLiteral("^XG")));
    m_graphic = [this, name, origin = m_origin, at = c.at, what = Name(c)](
                    Ink ink) { s.PutPicture(name, StoredFile::Grf, origin, at, what, ink); };
}

std::optional<std::pair<std::vector<Field>, QByteArrayView>> CZplReader::SplitData(
    const Command& c, int count)
{
    qsizetype from = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype comma = c.args.indexOf(',', from);
        if (comma < 0) {
            Bad(c, ReportWords("parametersAndData", count));
            return std::nullopt;
        }
        from = comma + 1;
    }
    const Command head { c.name, c.args.first(from - 1), c.at, c.argsAt };
    return std::pair { Split(head), c.args.sliced(from) };
}

// ~DGd:name.GRF,t,w,data: stores a graphic of t bytes, w a row, given as ASCII hexadecimal.
void CZplReader::DownloadGraphic(const Command& c)
{
    const auto split = SplitData(c, 3);
    if (!split)
        return;
    const auto& [f, data] = *split;
    const QByteArrayView name = GraphicName(f[0].text);
    if (name.isEmpty()) {
        Bad(c, ReportWords("noGraphicNamed"));
        return;
    }
    const std::optional<int> total = Int(c, f, 1, 0, 1, kMaxPictureSide * kMaxPictureSide / 8);
    const std::optional<int> perRow = Int(c, f, 2, 0, 1, kMaxPictureSide / 8);
    if (!total || !perRow || *total == 0 || *perRow == 0) {
        if (total && perRow)
            Bad(c, ReportWords("noByteCount"));
        return;
    }
    ReportText problem;
    QByteArray bitmap = GraphicBytes(data, *total, *perRow, problem);
    if (bitmap.isEmpty()) {
        Bad(c, problem);
        return;
    }
    if (*total % *perRow != 0)
        Bad(c, ReportWords("notWholeRows", *total, *perRow));
    StoredFile file { StoredFile::Grf, std::move(bitmap), *perRow };
    s.StoreFile(QString::fromLatin1(name), std::move(file));
}

// ^GFa,b,c,d,data: a graphic of c bytes, d a row, in the field; A (ASCII hexadecimal) is drawn.
void CZplReader::GraphicField(const Command& c)
{
    const auto split = SplitData(c, 4);
    if (!split)
        return;
    const auto& [f, data] = *split;
    if (!f[0].text.isEmpty() && f[0].text != "A") {
        s.Report(PrinterReport::NotDrawn, c.at,
            ReportWords("compressionNotDrawn", QStringLiteral("^GF"), Shown(f[0].text)));
        return;
    }
    const std::optional<int> count = Int(c, f, 2, 0, 1, kMaxPictureSide * kMaxPictureSide / 8);
    const std::optional<int> perRow = Int(c, f, 3, 0, 1, kMaxPictureSide / 8);
    if (!count || !perRow)
        return;
    if (*count == 0 || *perRow == 0) {
        Bad(c, ReportWords("noByteCount"));
        return;
    }
    ReportText problem;
    const QByteArray bitmap = GraphicBytes(data, *count, *perRow, problem);
    const PictureRead read = bitmap.isEmpty() ? PictureRead { {}, problem } : ReadGrfPicture(bitmap, *perRow);
    if (read.image.isNull()) {
        Bad(c, read.problem);
        return;
    }
    m_graphic = [this, image = read.image, origin = m_origin, at = c.at, what = Name(c)](
                    Ink ink) { s.StampPicture(image, origin, ink, at, what); };
}

} // namespace

void RunZpl(CPrinterSession& session)
{
    CZplReader(session).Run();
}
