#include "comm/LabelTransfer.h"

#include "printer/Pictures.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kDc2 = 0x12;
constexpr char kDc3 = 0x13;
constexpr char kSub = 0x1A;
constexpr char kEsc = 0x1B;

QByteArray Frame(std::initializer_list<char> bytes) { return QByteArray(bytes.begin(), qsizetype(bytes.size())); }

// Picture names travel as narrow text.
QByteArray Narrow(const QString& name) { return name.toLatin1(); }

} // namespace

void CLabelTransfer::Send(QByteArrayView bytes)
{
    m_replies.NoteSent(bytes);
    m_line.Write(bytes);
}

void CLabelTransfer::SendPaced(QByteArrayView bytes)
{
    m_replies.NoteSent(bytes);
    m_line.WritePaced(bytes);
}

void CLabelTransfer::WriteLine(QByteArrayView bytes)
{
    Send(bytes);
    m_line.Flush();
}

bool CLabelTransfer::WaitForOk(int rounds)
{
    for (int round = 0;; ++round) {
        if (m_replies.m_bReplyOK.exchange(false))
            return true;
        if (round == rounds)
            return false;
        m_wait(50);
    }
}

bool CLabelTransfer::DownloadLabel(QByteArrayView program, int labelNumber)
{
    m_replies.m_bReplyDM = false;
    m_replies.m_nReplyDM = 0;
    WriteLine("\x02SF\r\n");
    for (int i = 0; i < 10 && !m_replies.m_bReplyDM; ++i)
        m_wait(50);

    if (m_replies.m_nReplyDM != 0) {
        // Direct mode: the program's bytes as they are.
        Send(QByteArray(1, kStx)
            + QStringLiteral("SD%1%2\r\n")
                  .arg(QChar(0x30 + labelNumber))
                  .arg(program.size(), 4, 10, QLatin1Char('0'))
                  .toLatin1());
        m_line.Flush();
        m_wait(100);
        WriteLine(program);
    } else {
        // Block mode: hex text in blocks of 512 bytes, at most four.
        const qsizetype length = std::min<qsizetype>(program.size(), kBlockSize * kMaxBlocks);
        m_wait(100);
        for (int b = 0; b * kBlockSize < length || b == 0; ++b) {
            const char id = char(0x30 + 2 * labelNumber + b);
            const QByteArray hex = program.sliced(b * kBlockSize, std::min<qsizetype>(kBlockSize, length - b * kBlockSize))
                                       .toByteArray()
                                       .toHex()
                                       .toUpper();
            if (b > 0) {
                Send(Frame({ kStx, kSub, kEtx }));
                if (!WaitForOk(50))
                    return false;
                WriteLine(Frame({ kStx, kEtx }));
                m_wait(100);
            }
            WriteLine(Frame({ kStx, kDc3, id, kEtx }));
            m_wait(100);
            // The first block ends with two ETX, the later ones with one.
            WriteLine(Frame({ kStx, kDc2, id }) + hex + (b == 0 ? Frame({ kEtx, kEtx }) : Frame({ kEtx })));
            if (b != 1)
                m_wait(50);
            else if (length > 2 * kBlockSize)
                m_wait(500);
        }
        Send(Frame({ kStx, kSub, kEtx }));
    }
    return WaitForOk(50);
}

void CLabelTransfer::SendPassThrough(int length)
{
    Send(QByteArray("\x02\x02\x02\x11\x13")
        + QStringLiteral("%1\r\n").arg(length, 5, 10, QLatin1Char('0')).toLatin1());
}

void CLabelTransfer::SendEnd() { WriteLine(Frame({ kStx, kEsc, kEtx })); }

void CLabelTransfer::FormatPrinter()
{
    SendPassThrough(8);
    m_line.Flush();
    m_wait(100);
    SendPaced("FORMAT\r\n");
    m_line.Flush();
    m_wait(100);
}

bool CLabelTransfer::SendPicture(int model, const QString& name, const QByteArray& bmp)
{
    const qsizetype size = bmp.size();
    const int settle = int(size / 100);
    const QByteArray closing(5, kStx);
    auto pcx = [&bmp]() { return BmpToPcx(bmp).value_or(QByteArray()); };
    switch (model) {
    case 0: {
        if (size > kMaxModelZeroPicture)
            return false;
        const QByteArray line = "DOWNLOAD \"" + Narrow(name) + "\"," + QByteArray::number(size) + "\r\n";
        SendPassThrough(int(size + line.size()));
        m_line.Flush();
        m_wait(100);
        SendPaced(line);
        m_line.Flush();
        m_wait(500);
        SendPaced(bmp);
        m_line.Flush();
        SendPaced(closing);
        m_line.Flush();
        m_wait(settle + 500);
        break;
    }
    case 1:
        Send("DOWNLOAD \"" + Narrow(name) + "\"," + QByteArray::number(size) + ",");
        WriteLine(bmp);
        m_wait(20);
        WriteLine("MOVE\r\n");
        m_wait(settle + 500);
        break;
    case 2:
    case 3: {
        const QByteArray form = pcx();
        if (model == 2)
            Send("ZS\n");
        WriteLine("GK\"" + Narrow(name) + "\"\n");
        WriteLine("GK\"" + Narrow(name) + "\"\n");
        Send("GM\"" + Narrow(name) + "\"" + QByteArray::number(form.size()) + "\n");
        WriteLine(form);
        m_wait(settle + 300);
        break;
    }
    case 4: {
        const QByteArray form = pcx();
        Send("DOWNLOAD \"" + Narrow(name) + "\"," + QByteArray::number(form.size()) + ",");
        WriteLine(form);
        m_wait(20);
        WriteLine("MOVE\r\n");
        m_wait(settle + 500);
        break;
    }
    case 5: {
        const QByteArray line = "DOWNLOAD \"" + Narrow(name) + "\"," + QByteArray::number(size) + "\r\n";
        SendPassThrough(int(size + line.size() + 6));
        m_line.Flush();
        m_wait(100);
        SendPaced(line);
        m_line.Flush();
        SendPaced(bmp);
        m_line.Flush();
        m_wait(20);
        SendPaced("MOVE\r\n" + closing);
        m_line.Flush();
        m_wait(settle + 500);
        break;
    }
    case 7: {
        const QByteArray form = pcx();
        WriteLine("~MDELG," + Narrow(name) + "\r\n");
        m_wait(100);
        WriteLine("~EB," + Narrow(name) + "," + QByteArray::number(form.size()) + "\r\n");
        WriteLine(form);
        m_wait(settle + 300);
        break;
    }
    default: // the Minyou printer takes no pictures
        break;
    }
    return true;
}

bool CLabelTransfer::SetTime(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    const QString stamp = QStringLiteral("ST%1%2%3%4%5%6\r\n")
                              .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                              .arg(d.month(), 2, 10, QLatin1Char('0'))
                              .arg(d.day(), 2, 10, QLatin1Char('0'))
                              .arg(t.hour(), 2, 10, QLatin1Char('0'))
                              .arg(t.minute(), 2, 10, QLatin1Char('0'))
                              .arg(t.second(), 2, 10, QLatin1Char('0'));
    Send(QByteArray(1, kStx) + stamp.toLatin1());
    m_line.Flush();
    return WaitForOk(50);
}
