// ZPL II, as a Zebra printer reads it (model 20). Commands start with ^ or ~ and two letters;
// their parameters run to the next ^ or ~. A field is set up by ^FO (its top left corner, the
// corner of the turned field), ^A (font) or a barcode command, given its data by ^FD and drawn
// at ^FS. ^GB draws at once. ^XA starts a label and ^XZ prints it. The label keeps the size of
// the label loaded.

#include "printersim/CommandReader.h"
#include "printersim/CommandSyntax.h"
#include "printersim/PrinterSession.h"

#include <cmath>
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
                QStringLiteral("\"%1\" stands outside any command")
                    .arg(Shown(QByteArrayView(bytes).sliced(at, next - at))));
            pos = next;
            continue;
        }
        if (pos + 3 > bytes.size()) {
            s.Report(PrinterReport::Truncated, at,
                QStringLiteral("%1: the command is cut off").arg(Shown(QByteArrayView(bytes).sliced(at))));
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
        s.Report(PrinterReport::Truncated, bytes.size(), QStringLiteral("the label is not ended by ^XZ"));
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
        Bad(c,
            QStringLiteral("parameter %1 \"%2\" is not a number from %3 to %4")
                .arg(i + 1)
                .arg(Shown(f[i].text))
                .arg(low)
                .arg(high));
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
        m_inLabel = false;
        s.PrintLabel();
    } else if (n == "^FO") {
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
            Bad(c, QStringLiteral("ratio \"%1\" is not 2.0 to 3.0").arg(Shown(f[1].text)));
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
        FieldEnd(c);
        m_hexIndicator.reset();
    } else if (n == "^GB")
        Box(c);
    else if (n == "^XG")
        Graphic(c);
    else if (n == "^PQ") {
        const std::vector<Field> f = Split(c);
        Int(c, f, 0, 1, 1, 99999999);
    } else
        s.Report(PrinterReport::UnknownCommand, c.at, QStringLiteral("unknown command %1").arg(Shown(n)));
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
            Bad(c,
                QStringLiteral("\"%1\" after the hexadecimal indicator is no byte")
                    .arg(Shown(args.sliced(i, std::min<qsizetype>(3, args.size() - i)))));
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
            QStringLiteral("^CI%1: the character set is not drawn by the simulation").arg(*set));
}

// ^Afo,h,w: font f, orientation o, character height and width in dots.
void CZplReader::Font(const Command& c)
{
    if (c.args.isEmpty()) {
        Bad(c, QStringLiteral("no font"));
        return;
    }
    const QByteArrayView font = c.args.first(1);
    const Command rest { c.name, c.args.sliced(1), c.at, c.argsAt + 1 };
    const std::vector<Field> f = Split(rest);
    const int turns = f.empty() || f[0].text.isEmpty() ? 0 : Turns(f[0].text);
    const std::optional<int> h = Int(c, f, 1, 0, 0, 32000);
    const std::optional<int> w = Int(c, f, 2, 0, 0, 32000);
    if (turns < 0) {
        Bad(c, QStringLiteral("orientation \"%1\" is not N, R, I or B").arg(Shown(f[0].text)));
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
        Bad(c, QStringLiteral("orientation \"%1\" is not N, R, I or B").arg(Shown(f[0].text)));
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
            s.Report(PrinterReport::NotDrawn, c.at, QStringLiteral("^BQ: QR model 1 is drawn as model 2"));
        b.magnification = *magnification;
        height = 1;
    } else {
        s.Report(PrinterReport::NotDrawn, c.at,
            QStringLiteral("barcode command %1 is not drawn by the simulation").arg(Shown(c.name)));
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
            Bad(c, QStringLiteral("a barcode field without data"));
        m_barcode.reset();
        return;
    }
    const QByteArrayView data = *m_data;
    m_data.reset();
    if (m_barcode) {
        const PendingBarcode b = *m_barcode;
        m_barcode.reset();
        if (b.qr) {
            // The data: the error correction letter, the input mode, a comma, the content.
            const std::optional<int> level = data.size() >= 3 ? QrLevelOf(data.first(1)) : std::nullopt;
            if (!level || (data[1] != 'A' && data[1] != 'M') || data[2] != ',') {
                Bad(c,
                    QStringLiteral("QR field data \"%1\" does not start with a level, a mode and a comma")
                        .arg(Shown(data)));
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
            QStringLiteral("^A: font %1 is not drawn by the simulation")
                .arg(QString::fromLatin1(m_fontName)));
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

// ^GBw,h,t: a box of border t; a width or height below the thickness is raised to it.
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
    if (*w < *t || *h < *t) {
        Bad(c,
            QStringLiteral("width %1 or height %2 is below the thickness %3 and is raised to it")
                .arg(*w)
                .arg(*h)
                .arg(*t));
        w = std::max(*w, *t);
        h = std::max(*h, *t);
    }
    s.DrawFrame(QRect(m_origin, QSize(*w, *h)), *t, *t, c.at, Name(c));
}

// ^XGd:name.GRF,mx,my: a stored graphic at the field origin.
void CZplReader::Graphic(const Command& c)
{
    const std::vector<Field> f = Split(c);
    if (f.empty() || f[0].text.isEmpty()) {
        Bad(c, QStringLiteral("no graphic named"));
        return;
    }
    QByteArrayView name = f[0].text;
    if (name.size() > 2 && name[1] == ':')
        name = name.sliced(2);
    if (name.endsWith(".GRF"))
        name.chop(4);
    const std::optional<int> mx = Int(c, f, 1, 1, 1, 10);
    const std::optional<int> my = Int(c, f, 2, 1, 1, 10);
    if (!mx || !my)
        return;
    s.PutPicture(QString::fromLatin1(name), StoredFile::Raw, m_origin, c.at, Name(c));
}

} // namespace

void RunZpl(CPrinterSession& session)
{
    CZplReader(session).Run();
}
