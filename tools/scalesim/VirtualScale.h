#pragma once

#include "ScalePrinter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

// How the virtual scale answers.
struct ScaleBehaviour
{
    // The digit the scale puts after "DM" when asked "SF": 0 asks for block mode, 1 to 9 for
    // direct mode; -1 leaves SF unanswered.
    int dmDigit = 0;
    // Answer nothing at all (what arrives is still kept).
    bool silent = false;
    // Answer every request with ER instead of OK (or DM) and keep nothing the scale itself
    // would store; frames for its printer are still relayed, they carry no answer.
    bool refuse = false;
};

// Who wants to know what the scale keeps: a label program once its transfer is over, a picture
// once its printer has it.
struct ScaleObserver
{
    std::function<void(int slot, const QByteArray& program)> labelStored;
    std::function<void(const QByteArray& name, const QByteArray& picture)> pictureStored;
};

// The scale's side of the RS232 line, without the line: bytes from the PC go in through Feed(),
// the scale's answers come out of it, and what the scale keeps is written to the store
// directory. Time enters only through Idle(), which the caller invokes while the line is quiet.
//
// Frames the scale understands (STX = 02, ETX = 03, DC2 = 12, DC3 = 13, SUB = 1A, ESC = 1B):
//   STX "SF" CR LF                  asks for the transfer mode; answer STX "DM" digit ETX
//   STX DC3 id ETX                  announces label block `id`
//   STX DC2 id HEX ETX              label block `id`, its bytes as upper-case hex text
//   STX SUB ETX                     end of the blocks sent so far; answer STX "OK" ETX
//   STX ETX                         more blocks follow
//   STX "SD" c NNNN CR LF + NNNN bytes   a whole label program, raw; answer STX "OK" ETX
//   STX ESC ETX                     end of the session; no answer
//   STX "ST" yymmddhhmmss CR LF     sets the clock; answer STX "OK" ETX
//   STX "SP" ... CR LF              one PLU record (77, 79 or 93 bytes); answer
//                                   STX "SPOK" CR LF, or STX "SPER" CR LF when malformed
//   STX STX STX DC1 DC3 NNNNN CR LF + NNNNN bytes   bytes for the built-in printer; no answer
// A refusing scale answers STX "ER" ETX (STX "SPER" CR LF to a PLU record) instead.
//
// Label slots: block id 30 hex + 2n + b is block b of slot n; a transfer belongs to the slot of
// its first block and goes on with consecutive ids (a long program runs into the ids of the
// next slot). In direct mode c is 30 hex + n. Slot n's program is kept as label-NN.bin,
// rewritten with everything received so far at every SUB of a block transfer.
//
// Between frames anything that is not a frame is skipped.
class CVirtualScale
{
public:
    using Logger = std::function<void(const QString&)>;

    // Quiet time after which a frame that has not been completed is dropped, and a block
    // transfer whose blocks were all acknowledged counts as finished.
    static constexpr qint64 FrameTimeoutMs = 1000;
    // Quiet time after which a PLU download, or a block transfer left open, is over.
    static constexpr qint64 SessionTimeoutMs = 3000;

    // `storeDir` must exist. `log` receives one line per served request (and per oddity).
    CVirtualScale(const QString& storeDir, ScaleBehaviour behaviour, Logger log = {});

    // Takes bytes from the PC; returns the answers due, one entry per answer, in order.
    std::vector<QByteArray> Feed(QByteArrayView bytes);

    // The line has been quiet for `quietMs` milliseconds. May be called repeatedly.
    void Idle(qint64 quietMs);

    // Ends whatever is still open (the simulator is stopping).
    void Finish();

    // Tells the observer of every label and picture kept from now on.
    void SetObserver(ScaleObserver observer);

    // Operations finished so far: label transfers (block or direct), clock settings and PLU
    // downloads, whether their data was kept or refused.
    int OperationsServed() const { return m_served; }

private:
    enum class Kind {
        ModeQuery,
        BlockAnnounce,
        BlockData,
        BlockEnd,
        Continue,
        EndSession,
        Direct,
        Clock,
        PluRecord,
        PassThrough
    };
    struct Frame
    {
        Kind kind = Kind::Continue;
        int id = 0; // block id or direct-mode slot character
        QByteArray body; // hex text, payload, clock digits or the whole PLU record
        bool wellFormed = true;
    };
    enum class Parse { NeedMore, Invalid, Complete };

    static Parse ParseFrame(const QByteArray& input, qsizetype start, qsizetype& length, Frame& frame);

    void Handle(const Frame& frame);
    void OnModeQuery();
    void OnBlockAnnounce(int id);
    void OnBlockData(const Frame& frame);
    void OnBlockEnd();
    void OnDirect(const Frame& frame);
    void OnClock(const Frame& frame);
    void OnPluRecord(const Frame& frame);
    void OnPassThrough(const Frame& frame);

    void StartTransfer(int id);
    void EndTransfer();
    void EndPluDownload();
    void DropPartialFrame();

    void Answer(const QByteArray& reply);
    void Log(const QString& line) const;
    bool WriteFile(const QString& name, const QByteArray& bytes) const;

    QString m_dir;
    ScaleBehaviour m_behaviour;
    Logger m_log;
    CScalePrinter m_printer;
    ScaleObserver m_observer;

    QByteArray m_input; // bytes not yet consumed as frames
    std::vector<QByteArray> m_answers; // answers due from the current Feed
    int m_served = 0;

    struct BlockTransfer
    {
        bool active = false;
        int slot = 0;
        int nextId = 0;
        int announcedId = -1;
        int blocks = 0; // blocks accepted
        int openBlocks = 0; // blocks accepted since the last SUB
        QByteArray program; // bytes of the accepted blocks
        qsizetype stored = -1; // bytes written to the slot's file, -1 none
        bool ended = false; // a SUB has come
        bool moreAnnounced = false; // STX ETX or DC3 after the last SUB
        bool broken = false; // a block was rejected; nothing more is kept
    } m_transfer;

    struct PluDownload
    {
        bool active = false;
        int stored = 0;
        int refused = 0;
    } m_plu;
};
