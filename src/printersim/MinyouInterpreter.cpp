// The Minyou printer's byte protocol (model 6). Every command starts with 1A and a command
// byte; numbers are bytes, two-byte ones low byte first. Texts and barcode contents follow
// their command and end with a zero byte.
//
//   1A 40                                         start
//   1A 5B 01 00 00 00 00 W W H H dir              page: width and height in dots, direction
//   1A 54 01 X X Y Y font 00 turns*16 ymul*16+xmul text 00
//   1A 5C 01 X X Y Y X2 X2 Y Y H H 01             bar from X to X2, H high
//   1A 31 00 00 level+1 X X Y Y cell 00 data 00   QR code
//   1A 30 00 X X Y Y code height narrow turns data 00
//   1A 26 01 X X Y Y X2 X2 Y2 Y2 T T 01           box, lines T thick
//   1A 2A 01 X X Y Y X2 X2 Y2 Y2 T T 00           white area
//   1A 5D 00                                      page end
//   1A 4F 01 copies                               print
//
// A font byte f names font (f - 8) / 8 of the printer's fonts. The protocol carries no readable
// flag and no wide bar width: barcodes print without their digits, wide bars twice the narrow.

#include "printersim/CommandSyntax.h"
#include "printersim/PrinterSession.h"

#include <array>

namespace {

struct BarcodeCode
{
    quint8 code;
    int type;
};

constexpr std::array kMinyouBarcodes = {
    BarcodeCode { 0x00, Symbology::UpcA },
    BarcodeCode { 0x01, Symbology::UpcE },
    BarcodeCode { 0x02, Symbology::Ean13 },
    BarcodeCode { 0x03, Symbology::Ean8 },
    BarcodeCode { 0x05, Symbology::Interleaved25 },
    BarcodeCode { 0x0D, Symbology::Interleaved25Check },
    BarcodeCode { 0x0F, Symbology::Code39 },
    BarcodeCode { 0x0E, Symbology::Code39 },
    BarcodeCode { 0x0B, Symbology::Code128Manual },
    BarcodeCode { 0x08, Symbology::Code128 },
};

class CMinyouReader
{
public:
    explicit CMinyouReader(CPrinterSession& session)
        : s(session)
        , b(session.Bytes())
    {
    }

    void Run();

private:
    // `what` below is the key of the part's name in the report texts ("partText", "partBar").
    // The bytes of a command of fixed length from `at`, or a report that it is cut off.
    bool Have(qsizetype at, qsizetype length, const char* what);
    int Byte(qsizetype at) const { return quint8(b[at]); }
    int Word(qsizetype at) const { return Byte(at) | Byte(at + 1) << 8; }
    // The zero-ended data from `at`; `next` is after its zero.
    std::optional<QByteArrayView> Data(qsizetype at, qsizetype& next, qsizetype commandAt, const char* what);
    bool Expect(qsizetype at, const QByteArray& bytes, qsizetype commandAt, const char* what);

    CPrinterSession& s;
    const QByteArray& b;
};

bool CMinyouReader::Have(qsizetype at, qsizetype length, const char* what)
{
    if (at + length <= b.size())
        return true;
    s.Report(
        PrinterReport::Truncated, at, ReportWords("bytesCame", ReportWords(what), length, b.size() - at));
    return false;
}

std::optional<QByteArrayView> CMinyouReader::Data(
    qsizetype at, qsizetype& next, qsizetype commandAt, const char* what)
{
    const qsizetype zero = b.indexOf('\0', at);
    if (zero < 0) {
        s.Report(PrinterReport::Truncated, commandAt, ReportWords("noClosingZero", ReportWords(what)));
        return std::nullopt;
    }
    next = zero + 1;
    return QByteArrayView(b).sliced(at, zero - at);
}

bool CMinyouReader::Expect(qsizetype at, const QByteArray& bytes, qsizetype commandAt, const char* what)
{
    if (QByteArrayView(b).sliced(at, bytes.size()) == bytes)
        return true;
    s.Report(PrinterReport::BadArguments, commandAt,
        ReportWords("whereBelongs", ReportWords(what), Shown(QByteArrayView(b).sliced(at, bytes.size())),
            Shown(bytes)));
    return false;
}

void CMinyouReader::Run()
{
    qsizetype pos = 0;
    while (pos < b.size()) {
        const qsizetype at = pos;
        if (Byte(pos) != 0x1A) {
            qsizetype next = b.indexOf('\x1A', pos);
            if (next < 0)
                next = b.size();
            s.Report(PrinterReport::UnknownCommand, at,
                ReportWords(
                    "bytesStartNoCommand", next - at, Shown(QByteArrayView(b).sliced(at, next - at))));
            pos = next;
            continue;
        }
        if (!Have(at, 2, "partCommand"))
            return;
        const int command = Byte(at + 1);
        switch (command) {
        case 0x40: // start
            pos = at + 2;
            s.ClearLabel();
            break;
        case 0x5B: { // page
            if (!Have(at, 12, "partPage"))
                return;
            pos = at + 12;
            if (!Expect(at + 2, QByteArray("\x01\0\0\0\0", 5), at, "partPage"))
                break;
            s.SizeLabel(QSize(Word(at + 7), Word(at + 9)), at, ReportWords("partPage"));
            s.Canvas();
            break;
        }
        case 0x54: { // text
            if (!Have(at, 11, "partText"))
                return;
            qsizetype next = at + 11;
            const std::optional<QByteArrayView> text = Data(at + 11, next, at, "partText");
            if (!text)
                return;
            pos = next;
            if (!Expect(at + 2, QByteArray("\x01", 1), at, "partText")
                || !Expect(at + 8, QByteArray(1, '\0'), at, "partText"))
                break;
            const int fontByte = Byte(at + 7);
            const QByteArray fontCode = QByteArray::number((fontByte - 8) / 8);
            const ResidentFont* font = fontByte % 8 == 0 ? FindResidentFont(s.Model(), fontCode) : nullptr;
            const int turns = Byte(at + 9) >> 4;
            const int xMul = Byte(at + 10) & 0x0F;
            const int yMul = Byte(at + 10) >> 4;
            if (!font || Byte(at + 9) % 16 != 0 || turns > 3 || xMul < 1 || yMul < 1) {
                s.Report(PrinterReport::BadArguments, at,
                    ReportWords("join", ReportWords("partText"),
                        ReportWords("fontBytes", fontByte, Byte(at + 9), Byte(at + 10))));
                break;
            }
            s.DrawText(*font, *text, { QPoint(Word(at + 3), Word(at + 5)), turns, xMul, yMul, 0 }, at,
                ReportWords("partText"));
            break;
        }
        case 0x5C: { // bar
            if (!Have(at, 14, "partBar"))
                return;
            pos = at + 14;
            if (!Expect(at + 2, QByteArray("\x01", 1), at, "partBar")
                || !Expect(at + 13, QByteArray("\x01", 1), at, "partBar"))
                break;
            const int x = Word(at + 3);
            const int y = Word(at + 5);
            const int x2 = Word(at + 7);
            if (Word(at + 9) != y || x2 < x) {
                s.Report(PrinterReport::BadArguments, at,
                    ReportWords("join", ReportWords("partBar"), ReportWords("notHorizontalBar")));
                break;
            }
            s.DrawArea(
                CPrinterSession::Ink::Black, QRect(x, y, x2 - x, Word(at + 11)), at, ReportWords("partBar"));
            break;
        }
        case 0x26:
        case 0x2A: { // box, white area
            const char* what = command == 0x26 ? "partBox" : "partWhiteArea";
            if (!Have(at, 14, what))
                return;
            pos = at + 14;
            const QByteArray last(1, command == 0x26 ? '\x01' : '\0');
            if (!Expect(at + 2, QByteArray("\x01", 1), at, what) || !Expect(at + 13, last, at, what))
                break;
            const int x = Word(at + 3);
            const int y = Word(at + 5);
            const int w = Word(at + 7) - x;
            const int h = Word(at + 9) - y;
            const int t = Word(at + 11);
            if (w < 0 || h < 0) {
                s.Report(PrinterReport::BadArguments, at,
                    ReportWords("join", ReportWords(what), ReportWords("endBeforeStart")));
                break;
            }
            const QRect box(x, y, w, h);
            if (command == 0x2A)
                s.DrawArea(CPrinterSession::Ink::White, box, at, ReportWords(what));
            else
                s.DrawFrame(box, t, t, at, ReportWords(what));
            break;
        }
        case 0x31: { // QR code
            if (!Have(at, 11, "partQrCode"))
                return;
            qsizetype next = at + 11;
            const std::optional<QByteArrayView> data = Data(at + 11, next, at, "partQrCode");
            if (!data)
                return;
            pos = next;
            if (!Expect(at + 2, QByteArray(2, '\0'), at, "partQrCode")
                || !Expect(at + 10, QByteArray(1, '\0'), at, "partQrCode"))
                break;
            const int level = Byte(at + 4) - 1;
            const int cell = Byte(at + 9);
            if (level < 0 || level > 3 || cell < 1 || cell > 40) {
                s.Report(PrinterReport::BadArguments, at,
                    ReportWords("join", ReportWords("partQrCode"), ReportWords("qrBytes", level + 1, cell)));
                break;
            }
            s.DrawQr(
                QPoint(Word(at + 5), Word(at + 7)), cell, level, 0, *data, at, ReportWords("partQrCode"));
            break;
        }
        case 0x30: { // linear barcode
            if (!Have(at, 11, "partBarcode"))
                return;
            qsizetype next = at + 11;
            const std::optional<QByteArrayView> data = Data(at + 11, next, at, "partBarcode");
            if (!data)
                return;
            pos = next;
            if (!Expect(at + 2, QByteArray(1, '\0'), at, "partBarcode"))
                break;
            const int code = Byte(at + 7);
            const int height = Byte(at + 8);
            const int narrow = Byte(at + 9);
            const int turns = Byte(at + 10);
            const auto row = std::find_if(kMinyouBarcodes.begin(), kMinyouBarcodes.end(),
                [code](const BarcodeCode& r) { return r.code == code; });
            if (row == kMinyouBarcodes.end() || height < 1 || narrow < 1 || narrow > 10 || turns > 3) {
                s.Report(PrinterReport::BadArguments, at,
                    ReportWords("join", ReportWords("partBarcode"),
                        ReportWords("barcodeBytes", code, height, narrow, turns)));
                break;
            }
            s.DrawBarcode({ row->type, narrow, 2 * narrow, height, turns, false, true },
                QPoint(Word(at + 3), Word(at + 5)), *data, at, ReportWords("partBarcode"));
            break;
        }
        case 0x5D: // page end
            if (!Have(at, 3, "partPageEnd"))
                return;
            pos = at + 3;
            Expect(at + 2, QByteArray(1, '\0'), at, "partPageEnd");
            break;
        case 0x4F: // print
            if (!Have(at, 4, "partPrint"))
                return;
            pos = at + 4;
            if (Expect(at + 2, QByteArray("\x01", 1), at, "partPrint"))
                s.PrintLabel();
            break;
        default:
            s.Report(PrinterReport::UnknownCommand, at,
                ReportWords(
                    "unknownCommand", QStringLiteral("1A ") + Shown(QByteArrayView(b).sliced(at + 1, 1))));
            pos = at + 2;
            break;
        }
    }
}

} // namespace

void RunMinyou(CPrinterSession& session)
{
    CMinyouReader(session).Run();
}
