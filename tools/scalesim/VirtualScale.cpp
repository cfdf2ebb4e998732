/*
 * Plays the scale's end of the serial line. Feed() buffers bytes, ParseFrame() cuts frames out of
 * them, and Handle() passes each frame to a request method that may write a file and queue an
 * answer. Two kinds of session span several frames, the block transfer and the PLU download; a
 * request of one kind closes the other, so at most one is open. A session is counted and summed up
 * in the log when it closes, which a later request, Idle() or Finish() brings about.
 */
#include "VirtualScale.h"

#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char DC1 = 0x11;
constexpr char DC2 = 0x12;
constexpr char DC3 = 0x13;
constexpr char SUB = 0x1A;
constexpr char ESC = 0x1B;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;

// Label slots 0..99 (the PC uses 0..19); block ids 30 hex .. 30 hex + 199.
constexpr int FirstId = 0x30;
constexpr int SlotCount = 100;
// 48 + 200 - 1 = 247, so an id fits in one byte, provided that byte is read as unsigned.
constexpr int LastId = FirstId + 2 * SlotCount - 1;
// Longest hex text accepted in one block (the PC sends at most 1024 digits, a little more
// from the user-label program's second block).
constexpr qsizetype MaxHexDigits = 16384;
// A PLU record is at most 93 bytes; its LF is at offset 76, 78 or 92.
constexpr qsizetype MaxPluRecord = 93;

const QByteArray OkAnswer = QByteArrayLiteral("\x02OK\x03");
// The literal is split because E is a hex digit and would otherwise be read as part of the escape
// before it.
const QByteArray ErrorAnswer = QByteArrayLiteral("\x02"
                                                 "ER\x03");
const QByteArray PluOkAnswer = QByteArrayLiteral("\x02SPOK\r\n");
const QByteArray PluErrorAnswer = QByteArrayLiteral("\x02SPER\r\n");

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Lower-case digits are refused here on purpose of the format, although QByteArray::fromHex()
// would decode them.
bool IsUpperHex(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F');
}

QString IdText(int id)
{
    // Two upper-case hex digits, so id 58 reads 3A.
    return QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')).toUpper();
}

QString SlotFileName(int slot)
{
    return QStringLiteral("label-%1.bin").arg(slot, 2, 10, QLatin1Char('0'));
}

// Reads bytes of a frame under construction: each check says whether the byte is there yet
// and whether it is the one required.
class Reader
{
public:
    // Only a reference is kept, so a Reader must not outlive its input or be used after the input
    // changes.
    Reader(const QByteArray& input)
        : m_input(input)
    {
    }
    bool Has(qsizetype i) const { return i < m_input.size(); }
    char At(qsizetype i) const { return m_input[i]; }

    // 1: byte i is `c`; 0: not there yet; -1: another byte.
    int Is(qsizetype i, char c) const { return !Has(i) ? 0 : (At(i) == c ? 1 : -1); }

    // Like Is() for `count` decimal digits from i; on success `value` holds their number.
    int Digits(qsizetype i, int count, qsizetype& value) const
    {
        // Digits are checked from left to right, so a wrong byte is reported at once, even while
        // later ones are still missing.
        value = 0;
        for (int k = 0; k < count; ++k) {
            if (!Has(i + k))
                return 0;
            if (!IsDigit(At(i + k)))
                return -1;
            value = value * 10 + (At(i + k) - '0');
        }
        return 1;
    }

private:
    const QByteArray& m_input;
};

} // namespace

// The printer logs through Log(), which copes with an empty logger. The lambda holds this object's
// address, so the object must stay where it was built.
CVirtualScale::CVirtualScale(const QString& storeDir, ScaleBehaviour behaviour, Logger log)
    : m_dir(storeDir)
    , m_behaviour(behaviour)
    , m_log(std::move(log))
    , m_printer(storeDir, [this](const QString& line) { Log(line); })
{
}

void CVirtualScale::SetObserver(ScaleObserver observer)
{
    m_observer = std::move(observer);
    // The printer reports pictures itself and needs its own function; labels are reported from
    // m_observer.
    m_printer.SetPictureObserver(m_observer.pictureStored);
}

void CVirtualScale::Log(const QString& line) const
{
    if (m_log)
        m_log(line);
}

// A silent scale does all its work as usual and drops only the reply. Otherwise replies wait here
// until Feed() hands them over.
void CVirtualScale::Answer(const QByteArray& reply)
{
    if (!m_behaviour.silent)
        m_answers.push_back(reply);
}

bool CVirtualScale::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = QDir(m_dir).filePath(name);
    const Result written = WriteFileAtomically(path, bytes);
    if (!written.ok)
        Log(QStringLiteral("cannot write %1: %2").arg(path, written.message));
    return written.ok;
}

// Frame parsing ------------------------------------------------------------------------------

CVirtualScale::Parse CVirtualScale::ParseFrame(
    const QByteArray& input, qsizetype start, qsizetype& length, Frame& frame)
{
    // Nothing is consumed here: after NeedMore the same frame is parsed again from its first STX
    // once more bytes are there. A complete frame's length is counted from `start` and so covers
    // the extra STX too.
    const Reader in(input);
    // A run of STX: only the printer's frames begin with three; for the others the extra ones
    // are noise before the frame.
    qsizetype q = start;
    while (in.Has(q) && in.At(q) == STX)
        ++q;
    if (!in.Has(q))
        return Parse::NeedMore;
    const qsizetype stxRun = q - start;

    // Combines the results of Reader checks: first failure or first missing byte wins.
    Parse status = Parse::Complete;
    // The status sticks at the first check that does not pass. Callers chain calls with &&, so
    // later bytes are not looked at until the earlier ones are right, and a wrong byte is told
    // apart from one that is merely late.
    const auto need = [&status](int check) {
        if (status != Parse::Complete)
            return false;
        if (check < 0)
            status = Parse::Invalid;
        else if (check == 0)
            status = Parse::NeedMore;
        return status == Parse::Complete;
    };
    const auto validId = [&](qsizetype i) {
        if (!in.Has(i))
            return 0;
        // Ids from 80 hex up would be negative where char is signed, hence the conversion.
        const int id = quint8(in.At(i));
        return id >= FirstId && id <= LastId ? 1 : -1;
    };
    const auto payload = [&](qsizetype from, qsizetype size) {
        // Looking for the last byte is enough. A size of 3 waits for the byte at from + 2; a size
        // of 0 completes at once with an empty body.
        if (status == Parse::Complete && !in.Has(from + size - 1) && size > 0)
            status = Parse::NeedMore;
        if (status == Parse::Complete) {
            frame.body = input.sliced(from, size);
            length = from + size - start;
        }
    };

    qsizetype n = 0;
    switch (in.At(q)) {
    case ETX:
        frame.kind = Kind::Continue;
        length = q + 1 - start;
        return Parse::Complete;
    case SUB:
    case ESC:
        frame.kind = in.At(q) == SUB ? Kind::BlockEnd : Kind::EndSession;
        if (need(in.Is(q + 1, ETX)))
            length = q + 2 - start;
        return status;
    case DC3:
        frame.kind = Kind::BlockAnnounce;
        if (need(validId(q + 1)) && need(in.Is(q + 2, ETX))) {
            frame.id = quint8(in.At(q + 1));
            length = q + 3 - start;
        }
        return status;
    case DC2: {
        frame.kind = Kind::BlockData;
        if (!need(validId(q + 1)))
            return status;
        frame.id = quint8(in.At(q + 1));
        // A block carries no length, so the scan runs to its ETX. Other characters that are not
        // hex only mark the frame as malformed: it is still consumed whole, and OnBlockData() can
        // reject it instead of it vanishing as noise.
        for (qsizetype i = q + 2;; ++i) {
            if (i - (q + 2) > MaxHexDigits)
                return Parse::Invalid;
            if (!in.Has(i))
                return Parse::NeedMore;
            const char c = in.At(i);
            if (c == ETX) {
                frame.body = input.sliced(q + 2, i - (q + 2));
                frame.wellFormed = frame.wellFormed && frame.body.size() % 2 == 0;
                length = i + 1 - start;
                return Parse::Complete;
            }
            // STX cannot occur in hex text, so this block was cut short. Calling it invalid lets
            // Feed() try again from the later STX.
            if (c == STX)
                return Parse::Invalid;
            if (!IsUpperHex(c))
                frame.wellFormed = false;
        }
    }
    case DC1:
        frame.kind = Kind::PassThrough;
        if (stxRun < 3)
            return Parse::Invalid;
        // The payload is taken by count, so it may hold STX, ETX or any other byte without ending
        // the frame.
        if (need(in.Is(q + 1, DC3)) && need(in.Digits(q + 2, 5, n)) && need(in.Is(q + 7, CR))
            && need(in.Is(q + 8, LF)))
            payload(q + 9, n);
        return status;
    case 'S':
        if (!in.Has(q + 1))
            return Parse::NeedMore;
        switch (in.At(q + 1)) {
        case 'F':
            frame.kind = Kind::ModeQuery;
            if (need(in.Is(q + 2, CR)) && need(in.Is(q + 3, LF)))
                length = q + 4 - start;
            return status;
        case 'D':
            frame.kind = Kind::Direct;
            // Any slot character passes, so that a frame for an unknown slot is consumed together
            // with its payload and OnDirect() can answer it.
            if (need(in.Has(q + 2) ? 1 : 0)) {
                frame.id = quint8(in.At(q + 2));
                if (need(in.Digits(q + 3, 4, n)) && need(in.Is(q + 7, CR)) && need(in.Is(q + 8, LF)))
                    payload(q + 9, n);
            }
            return status;
        case 'T':
            frame.kind = Kind::Clock;
            // CR and LF must be present but are not part of the length, which ends after the
            // twelfth digit. Feed() then skips them as noise before the next STX.
            if (need(in.Digits(q + 2, 12, n)) && need(in.Is(q + 14, CR)) && need(in.Is(q + 15, LF)))
                payload(q + 2, 12);
            return status;
        case 'P': {
            // Offsets count from the last STX of the run: S and P are at 1 and 2, the PLU number
            // at 3 to 6.
            frame.kind = Kind::PluRecord;
            // The record runs from its STX to the first LF.
            const qsizetype record = q - 1;
            for (qsizetype k = 3; k < MaxPluRecord; ++k) {
                if (!in.Has(record + k))
                    return Parse::NeedMore;
                const char c = in.At(record + k);
                if (c == STX)
                    return Parse::Invalid;
                if (c != LF)
                    continue;
                frame.body = input.sliced(record, k + 1);
                length = record + k + 1 - start;
                const QByteArray& r = frame.body;
                bool plu = true;
                // A record may end early, so the size is checked as well; k >= 7 below then
                // rejects one without room for four digits.
                for (int i = 3; i < 7 && i < r.size(); ++i)
                    plu = plu && IsDigit(r[i]);
                // k is the offset of the LF, so the accepted records are 77 and 93 bytes long for
                // counting and 79 for pricing. Any other length still makes a complete frame,
                // which gets an error answer.
                const bool counting = (k == 76 && r[75] == CR) || (k == 92 && r[91] == CR);
                const bool pricing = k == 78 && r[77] == CR && r[76] == 'd' && (r[75] == '0' || r[75] == '1');
                frame.wellFormed = plu && k >= 7 && (counting || pricing);
                return Parse::Complete;
            }
            return Parse::Invalid;
        }
        default:
            return Parse::Invalid;
        }
    default:
        return Parse::Invalid;
    }
}

std::vector<QByteArray> CVirtualScale::Feed(QByteArrayView bytes)
{
    m_answers.clear();
    m_input.append(bytes.data(), bytes.size());

    // Everything before pos is done with. It moves past noise and finished frames, and the loop
    // stops at a frame that still lacks bytes.
    qsizetype pos = 0;
    while (pos < m_input.size()) {
        const qsizetype stx = m_input.indexOf(STX, pos);
        if (stx < 0) {
            pos = m_input.size(); // nothing but noise
            break;
        }
        qsizetype length = 0;
        Frame frame;
        const Parse result = ParseFrame(m_input, stx, length, frame);
        if (result == Parse::NeedMore) {
            // The unfinished frame stays in m_input from its STX on, for the next Feed() to
            // complete or Idle() to drop.
            pos = stx;
            break;
        }
        if (result == Parse::Invalid) {
            // Skipping just one byte matters: a real frame may begin inside what looked like this
            // one.
            pos = stx + 1; // not a frame after all: look for the next STX
            continue;
        }
        pos = stx + length;
        Handle(frame);
    }
    m_input.remove(0, pos);

    std::vector<QByteArray> answers;
    answers.swap(m_answers);
    return answers;
}

void CVirtualScale::DropPartialFrame()
{
    const bool onlyStx = m_input.count(STX) == m_input.size();
    if (!onlyStx) // a trailing run of STX is how the PC ends its pictures: nothing to report
        Log(QStringLiteral("dropped an unfinished frame of %1 bytes").arg(m_input.size()));
    m_input.clear();
}

// Repeated calls do no harm, because everything ended here is also cleared and the second call
// finds nothing open.
void CVirtualScale::Idle(qint64 quietMs)
{
    if (quietMs >= FrameTimeoutMs) {
        if (!m_input.isEmpty())
            DropPartialFrame();
        m_printer.Reset();
        // All blocks acknowledged and no sign of more: the transfer is complete.
        if (m_transfer.active && m_transfer.ended && m_transfer.openBlocks == 0 && !m_transfer.moreAnnounced)
            EndTransfer();
    }
    if (quietMs >= SessionTimeoutMs) {
        EndTransfer();
        EndPluDownload();
    }
}

void CVirtualScale::Finish()
{
    if (!m_input.isEmpty())
        DropPartialFrame();
    m_printer.Reset();
    EndTransfer();
    EndPluDownload();
}

// Requests ------------------------------------------------------------------------------------

void CVirtualScale::Handle(const Frame& frame)
{
    switch (frame.kind) {
    case Kind::ModeQuery:
        OnModeQuery();
        break;
    case Kind::BlockAnnounce:
        OnBlockAnnounce(frame.id);
        break;
    case Kind::BlockData:
        OnBlockData(frame);
        break;
    case Kind::BlockEnd:
        OnBlockEnd();
        break;
    case Kind::Continue:
        // This keeps Idle() from closing the transfer at the shorter timeout. Outside a transfer
        // the frame means nothing and is ignored.
        if (m_transfer.active)
            m_transfer.moreAnnounced = true;
        break;
    case Kind::EndSession:
        EndTransfer();
        EndPluDownload();
        break;
    case Kind::Direct:
        OnDirect(frame);
        break;
    case Kind::Clock:
        OnClock(frame);
        break;
    case Kind::PluRecord:
        OnPluRecord(frame);
        break;
    case Kind::PassThrough:
        OnPassThrough(frame);
        break;
    }
}

void CVirtualScale::OnModeQuery()
{
    // A mode query begins a new session, so whatever the previous one left open is closed and
    // reported first.
    EndTransfer();
    EndPluDownload();
    if (m_behaviour.refuse) {
        Answer(ErrorAnswer);
        Log(QStringLiteral("SF answered ER"));
    } else if (m_behaviour.dmDigit < 0) {
        Log(QStringLiteral("SF left unanswered"));
    } else {
        // Split for the same reason as ErrorAnswer: D is a hex digit too.
        Answer(QByteArray("\x02"
                          "DM")
            + char('0' + m_behaviour.dmDigit) + ETX);
        Log(QStringLiteral("SF answered DM %1").arg(m_behaviour.dmDigit));
    }
}

void CVirtualScale::StartTransfer(int id)
{
    m_transfer = BlockTransfer {};
    m_transfer.active = true;
    // Two ids share a slot: 34 and 35 hex both give slot 2, since 4 / 2 and 5 / 2 are both 2.
    m_transfer.slot = (id - FirstId) / 2;
    m_transfer.nextId = id;
}

void CVirtualScale::OnBlockAnnounce(int id)
{
    EndPluDownload();
    // nextId advances only when a block is accepted, so announcing the same block twice is
    // harmless. An unexpected id closes the running transfer and opens one for its own slot.
    if (!m_transfer.active || id != m_transfer.nextId) {
        EndTransfer();
        StartTransfer(id);
    }
    m_transfer.announcedId = id;
    m_transfer.moreAnnounced = true;
}

void CVirtualScale::OnBlockData(const Frame& frame)
{
    EndPluDownload();
    const int id = frame.id;
    auto& t = m_transfer;
    // Announcements are optional, but one that was made binds the next block. A mismatch spoils
    // the transfer rather than starting another; the announcement is then used up.
    if (t.active && t.announcedId >= 0 && id != t.announcedId) {
        Log(QStringLiteral("block %1 rejected: block %2 was announced")
                .arg(IdText(id), IdText(t.announcedId)));
        t.broken = true;
        t.announcedId = -1;
        return;
    }
    // Without an announcement an id out of sequence means a new label: after blocks 30 and 31 hex,
    // block 34 closes slot 0 and opens slot 2.
    if (!t.active || id != t.nextId) {
        EndTransfer();
        StartTransfer(id);
    }
    t.announcedId = -1;
    t.moreAnnounced = true;
    // A malformed block adds no bytes and leaves nextId alone, but `broken` stays set, so every
    // later SUB of this transfer is answered with ER.
    if (!frame.wellFormed) {
        Log(QStringLiteral("block %1 rejected: not an even number of upper-case hex digits").arg(IdText(id)));
        t.broken = true;
        return;
    }
    t.program += QByteArray::fromHex(frame.body);
    t.nextId = id + 1;
    ++t.blocks;
    ++t.openBlocks;
}

void CVirtualScale::OnBlockEnd()
{
    EndPluDownload();
    auto& t = m_transfer;
    if (!t.active) {
        Answer(m_behaviour.refuse ? ErrorAnswer : OkAnswer);
        Log(QStringLiteral("SUB outside a label transfer answered %1").arg(m_behaviour.refuse ? "ER" : "OK"));
        return;
    }
    // These are reset before the outcome is known, because a refused SUB also settles the blocks
    // before it and lets Idle() close the transfer.
    t.ended = true;
    t.openBlocks = 0;
    t.moreAnnounced = false;
    if (m_behaviour.refuse || t.broken) {
        Answer(ErrorAnswer);
        return;
    }
    // The file is rewritten from the start, not appended to. With 512 bytes before each of two
    // SUBs it holds 512 bytes after the first and 1024 after the second.
    if (!t.program.isEmpty() && WriteFile(SlotFileName(t.slot), t.program))
        t.stored = t.program.size();
    Answer(OkAnswer);
}

// May be called at any time and does nothing when no transfer is open, so request methods call it
// without asking first.
void CVirtualScale::EndTransfer()
{
    auto& t = m_transfer;
    if (!t.active)
        return;
    // Bytes received but not covered by a successful write; a `stored` of -1 counts as 0 here.
    const qsizetype open = t.program.size() - std::max<qsizetype>(t.stored, 0);
    // Without a SUB nothing was written or answered, so this does not count as an operation
    // served.
    if (!t.ended) {
        Log(QStringLiteral("label %1: transfer abandoned before its SUB, %2 bytes in %3 blocks not kept")
                .arg(t.slot)
                .arg(t.program.size())
                .arg(t.blocks));
    } else {
        ++m_served;
        if (m_behaviour.refuse)
            Log(QStringLiteral("label %1 refused, %2 bytes received, block mode")
                    .arg(t.slot)
                    .arg(t.program.size()));
        else if (t.broken && t.stored < 0)
            Log(QStringLiteral("label %1 not stored: a block was rejected").arg(t.slot));
        else if (t.stored < 0)
            Log(QStringLiteral("label %1 not stored: no block arrived").arg(t.slot));
        else
            Log(QStringLiteral("label %1 stored, %2 bytes, block mode (%3 blocks)%4")
                    .arg(t.slot)
                    .arg(t.stored)
                    .arg(t.blocks)
                    .arg(t.broken      ? QStringLiteral("; a later block was rejected")
                            : open > 0 ? QStringLiteral("; %1 bytes after the last SUB not kept").arg(open)
                                       : QString()));
        // The observer hears of a label once, at the end, not at each SUB. It gets just the bytes
        // that are in the file, even if later blocks were rejected or never confirmed.
        if (!m_behaviour.refuse && t.stored >= 0 && m_observer.labelStored)
            m_observer.labelStored(t.slot, t.program.first(t.stored));
    }
    // Cleared last, since the log lines and the observer call above still read from it.
    t = BlockTransfer {};
}

void CVirtualScale::OnDirect(const Frame& frame)
{
    EndTransfer();
    EndPluDownload();
    ++m_served;
    // One id per slot here, unlike block mode: 35 hex is slot 5. Characters below 30 hex give a
    // negative slot and are refused next.
    const int slot = frame.id - FirstId;
    if (slot < 0 || slot >= SlotCount) {
        Answer(ErrorAnswer);
        Log(QStringLiteral("direct transfer to slot character %1 refused, %2 bytes")
                .arg(IdText(frame.id))
                .arg(frame.body.size()));
        return;
    }
    if (m_behaviour.refuse) {
        Answer(ErrorAnswer);
        Log(QStringLiteral("label %1 refused, %2 bytes received, direct mode")
                .arg(slot)
                .arg(frame.body.size()));
        return;
    }
    const bool kept = WriteFile(SlotFileName(slot), frame.body);
    Answer(kept ? OkAnswer : ErrorAnswer);
    if (kept)
        Log(QStringLiteral("label %1 stored, %2 bytes, direct mode").arg(slot).arg(frame.body.size()));
    // A direct label is complete in its single frame, so the observer is told at once.
    if (kept && m_observer.labelStored)
        m_observer.labelStored(slot, frame.body);
}

void CVirtualScale::OnClock(const Frame& frame)
{
    EndTransfer();
    EndPluDownload();
    ++m_served;
    const QString digits = QString::fromLatin1(frame.body);
    if (m_behaviour.refuse) {
        Answer(ErrorAnswer);
        Log(QStringLiteral("clock setting %1 refused").arg(digits));
        return;
    }
    // The file gets the twelve digits as they came; the century and the separators exist only in
    // the log line.
    const bool kept = WriteFile(QStringLiteral("clock.txt"), frame.body);
    Answer(kept ? OkAnswer : ErrorAnswer);
    if (kept)
        Log(QStringLiteral("clock set to 20%1-%2-%3 %4:%5:%6")
                .arg(digits.mid(0, 2), digits.mid(2, 2), digits.mid(4, 2), digits.mid(6, 2), digits.mid(8, 2),
                    digits.mid(10, 2)));
}

void CVirtualScale::OnPluRecord(const Frame& frame)
{
    EndTransfer();
    const QString records = QStringLiteral("plu-records.txt");
    // The first record opens the download and empties the file. A refusing scale opens it as well,
    // for the counts, but leaves the earlier records in place.
    if (!m_plu.active) {
        m_plu = PluDownload {};
        m_plu.active = true;
        if (!m_behaviour.refuse)
            WriteFile(records, {}); // a new download replaces the previous one's records
    }
    const QByteArray& r = frame.body;
    const QString number = QString::fromLatin1(r.mid(3, 4));
    // A refused record does not end the download; the following ones are still judged on their
    // own.
    if (!frame.wellFormed || m_behaviour.refuse) {
        ++m_plu.refused;
        Answer(PluErrorAnswer);
        Log(frame.wellFormed
                ? QStringLiteral("PLU %1 refused").arg(number)
                : QStringLiteral("PLU record of %1 bytes refused: not a counting or pricing record")
                      .arg(r.size()));
        return;
    }
    QFile file(QDir(m_dir).filePath(records));
    // Each record becomes one line of hex with its STX, CR and LF included, so 77 bytes give 154
    // digits.
    const QByteArray line = r.toHex().toUpper() + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size()) {
        Log(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
        ++m_plu.refused;
        Answer(PluErrorAnswer);
        return;
    }
    ++m_plu.stored;
    Answer(PluOkAnswer);
    const char* kind = r.size() == 79 ? "pricing" : r.size() == 93 ? "counting with limits" : "counting";
    Log(QStringLiteral("PLU %1 stored, %2 record").arg(number, QLatin1String(kind)));
}

void CVirtualScale::EndPluDownload()
{
    if (!m_plu.active)
        return;
    // The whole download counts as one operation, however many records it had.
    ++m_served;
    Log(QStringLiteral("PLU download ended: %1 records stored, %2 refused")
            .arg(m_plu.stored)
            .arg(m_plu.refused));
    m_plu = PluDownload {};
}

void CVirtualScale::OnPassThrough(const Frame& frame)
{
    // Printer data closes open sessions like any other request, but it is neither answered nor
    // counted as an operation.
    EndTransfer();
    EndPluDownload();
    Log(QStringLiteral("printer: %1 bytes relayed").arg(frame.body.size()));
    m_printer.Receive(frame.body);
}
