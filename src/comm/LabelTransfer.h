#pragma once

#include "comm/ScaleLine.h"
#include "comm/ScaleReplyParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The frames of the label download dialogue with the scale: the label transfer (directly or in
// hex blocks), the pass-through frames the scale relays to its printer, the picture forms of
// each printer model and the clock setting. Every wait goes through the wait function; the
// replies come through the parser, which the line feeds on its receive thread.
class CLabelTransfer
{
public:
    static constexpr int kBlockSize = 512;
    static constexpr int kMaxBlocks = 4;

    CLabelTransfer(ScaleLine& line, CScaleReplyParser& replies, WaitFunction wait)
        : m_line(line)
        , m_replies(replies)
        , m_wait(std::move(wait))
    {
    }

    // Sends the program into label slot labelNumber (0 to 19) and waits for the scale's OK:
    // raw after a "DM" reply with a digit other than 0, else as hex text in up to four blocks
    // of 512 bytes (what lies beyond 2048 bytes is not sent).
    bool DownloadLabel(QByteArrayView program, int labelNumber);

    // Announces a payload of length bytes that the scale relays to its printer.
    void SendPassThrough(int length);

    // The end of a session: STX ESC ETX.
    void SendEnd();

    // Clears the printer's stored files (the built-in printer, through the scale).
    void FormatPrinter();

    // Sends one picture in the form of the printer model (PictureFrames). bmp is its one-bit
    // BMP. False when the picture is too big for the model (the built-in printer takes at most
    // kMaxBuiltInPicture bytes), in which case nothing is sent.
    bool SendPicture(int model, const QString& name, const QByteArray& bmp);

    // Sets the scale's clock and waits for its OK (2.5 s at most).
    bool SetTime(const QDateTime& time);

private:
    // Waits in rounds of 50 ms, at most rounds of them, for an OK, and clears the OK it took.
    bool WaitForOk(int rounds);
    // Every write goes through these, so that the parser knows our own frames if they come back.
    void Send(QByteArrayView bytes);
    void SendPaced(QByteArrayView bytes);
    void WriteLine(QByteArrayView bytes);

    ScaleLine& m_line;
    CScaleReplyParser& m_replies;
    WaitFunction m_wait;
};
