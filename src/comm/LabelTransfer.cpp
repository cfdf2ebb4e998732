/*
 * Speaks the scale's download dialogue: it builds each frame, writes it and waits for the answer
 * where one is expected. Outgoing bytes are noted in the parser before they are written. The
 * receive thread sets the reply flags in the same parser, and the methods here poll them between
 * calls of the wait function. Flushes and pauses separate the frames, so their order is part of
 * the dialogue.
 */
#include "comm/LabelTransfer.h"

#include "comm/PictureFrames.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kDc2 = 0x12;
constexpr char kDc3 = 0x13;
constexpr char kSub = 0x1A;
constexpr char kEsc = 0x1B;

QByteArray Frame(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

} // namespace

void CLabelTransfer::Send(QByteArrayView bytes)
{
    // Noted before writing, since an echo could reach the receive thread before Write returns.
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
        // The exchange takes the OK in one atomic step, so no later wait sees it again. The flag
        // is looked at before the first pause and after the last: 50 rounds mean 51 looks and 2.5
        // s of waiting.
        if (m_replies.m_bReplyOK.exchange(false))
            return true;
        if (round == rounds)
            return false;
        m_wait(50);
    }
}

bool CLabelTransfer::DownloadLabel(QByteArrayView program, int labelNumber)
{
    // Cleared before asking, so that an answer from an earlier download cannot choose the mode.
    // Without a reply within 500 ms the digit stays 0 and block mode is used.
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
        // In slot 3, a program of 700 bytes goes as 512 bytes with id '6' and 188 bytes with id
        // '7', each byte as two hex digits. The test for b == 0 sends one block even for an empty
        // program.
        for (int b = 0; b * kBlockSize < length || b == 0; ++b) {
            const char id = char(0x30 + 2 * labelNumber + b);
            const QByteArray hex
                = program.sliced(b * kBlockSize, std::min<qsizetype>(kBlockSize, length - b * kBlockSize))
                      .toByteArray()
                      .toHex()
                      .toUpper();
            if (b > 0) {
                // The block before must be confirmed before the next one starts; without its OK
                // the transfer ends here.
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
            // The second block is followed by a pause only when a third one comes, and then by a
            // longer one.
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
    // Does not flush; the caller does so before its pause and the payload.
    Send(PassThroughFrame(length));
}

void CLabelTransfer::SendEnd()
{
    WriteLine(Frame({ kStx, kEsc, kEtx }));
}

void CLabelTransfer::FormatPrinter()
{
    // 8 is the length of the payload below, six letters with CR and LF; the two must change
    // together.
    SendPassThrough(8);
    m_line.Flush();
    m_wait(100);
    SendPaced("FORMAT\r\n");
    m_line.Flush();
    m_wait(100);
}

bool CLabelTransfer::SendPicture(int model, const QString& name, const QByteArray& bmp)
{
    const std::optional<std::vector<LineStep>> frames
        = PictureFrames(PictureRoute::Download, model, name, bmp);
    if (!frames)
        return false;
    // PlaySteps writes to the line itself, so the parser learns of the bytes through this callback
    // instead of Send.
    PlaySteps(*frames, m_line, m_wait, [this](QByteArrayView bytes) { m_replies.NoteSent(bytes); });
    return true;
}

bool CLabelTransfer::SetTime(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    // Each field is padded to two digits: the year 2031 gives 31, and 09:07:05 gives 090705.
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
