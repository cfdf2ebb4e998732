#include "userlabel/UserLabelTransfer.h"

#include "printer/Pictures.h"
#include "printer/PrinterModels.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kLf = 0x0A;
constexpr char kDc2 = 0x12;
constexpr char kDc3 = 0x13;
constexpr char kSub = 0x1A;

constexpr int kOkRounds = 50;
constexpr int kOkRound = 50;

QByteArray Frame(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

QByteArray Hex(QByteArrayView bytes)
{
    return bytes.toByteArray().toHex().toUpper();
}

// Every write is flushed at once.
void Send(ScaleLine& line, const QByteArray& bytes)
{
    line.Write(bytes);
    line.Flush();
}

bool WaitForOk(CUserLabelReplyParser& replies, const WaitFunction& wait)
{
    for (int round = 0;; ++round) {
        if (replies.m_bReplyOK.exchange(false))
            return true;
        if (round == kOkRounds)
            return false;
        wait(kOkRound);
    }
}

} // namespace

int UserLabelSlot(bool forMadd)
{
    return forMadd ? 10 : 0;
}

void CUserLabelReplyParser::Parse(const char* bytes, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == kStx) {
            m_nLength = 0;
        } else if (c == kEtx || c == kLf) {
            const std::string_view text(m_buffer.data(), m_buffer.size());
            m_bReplyOK = text.starts_with("OK") || text.starts_with("STOK");
        } else {
            m_buffer[size_t(m_nLength)] = c;
            m_nLength = (m_nLength + 1) % kBufferSize;
        }
    }
}

bool SendUserLabel(ScaleLine& line, CUserLabelReplyParser& replies, const WaitFunction& wait,
    QByteArrayView program, int slot)
{
    const char id = char(0x30 + 2 * slot);
    const qsizetype first = std::min(program.size(), kUserLabelBlock);
    Send(line, "\x02SF\r\n");
    wait(100);
    Send(line, Frame({ kStx, kDc3, id, kEtx }));
    wait(100);
    Send(line, Frame({ kStx, kDc2, id }) + Hex(program.first(first)) + Frame({ kEtx, kEtx }));
    if (program.size() > kUserLabelBlock) {
        Send(line, Frame({ kStx, kSub, kEtx }));
        if (!WaitForOk(replies, wait))
            return false;
        Send(line, Frame({ kStx, kEtx }));
        wait(100);
        const char second = char(id + 1);
        Send(line, Frame({ kStx, kDc3, second, kEtx }));
        wait(100);
        Send(line, Frame({ kStx, kDc2, second }) + Hex(program.sliced(kUserLabelBlock)) + Frame({ kEtx }));
    }
    Send(line, Frame({ kStx, kSub, kEtx }));
    return WaitForOk(replies, wait);
}

std::optional<std::vector<LineStep>> UserLabelPictureFrames(
    int model, const QString& name, const QByteArray& bmp)
{
    const QByteArray narrow = name.toLatin1();
    const qsizetype size = bmp.size();
    const qsizetype settle = size / 100;
    switch (model) {
    case MODEL_BUILTIN: {
        if (size > kMaxBuiltInPicture)
            return std::nullopt;
        const QByteArray line = "DOWNLOAD \"" + narrow + "\"," + QByteArray::number(size) + "\r\n";
        return std::vector<LineStep> { WriteStep(PassThroughFrame(size + line.size())), FlushStep(),
            WaitStep(100), PacedStep(line), FlushStep(), WaitStep(100), PacedStep(bmp), FlushStep(),
            PacedStep(QByteArray(5, kStx)), FlushStep(), WaitStep(settle + 500) };
    }
    case MODEL_GPXXXX:
        return std::vector<LineStep> { WriteStep(
                                           "DOWNLOAD \"" + narrow + "\"," + QByteArray::number(size) + ","),
            WriteStep(bmp), FlushStep(), WriteStep("MOVE\r\n"), FlushStep(), WaitStep(settle + 500) };
    case MODEL_ARGO:
    case MODEL_ZEBRA:
        return EplFrames(model, narrow, BmpToPcx(bmp).value_or(QByteArray()), settle + 300);
    default:
        return std::vector<LineStep> {};
    }
}
