#pragma once

#include "comm/PictureFrames.h"
#include "comm/ScaleLine.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

// The user-label program's own, smaller form of the label download dialogue: the program goes
// into one slot in at most two hex blocks, its waits are plain pauses, and its reply parser
// keeps what it read.

// The label slot of a user label: 10 for a label printed only with an accumulation, else 0.
int UserLabelSlot(bool forMadd);

// A program goes in two blocks at most, and each block's frame (STX DC2 id, two hex digits a
// byte, ETX, and the terminating zero) is built in a buffer of 2048 bytes: the second block
// holds at most 1021 bytes.
constexpr qsizetype kUserLabelBlock = 512;
constexpr qsizetype kUserLabelFrameBuffer = 2048;
constexpr qsizetype kMaxUserLabelProgram = kUserLabelBlock + (kUserLabelFrameBuffer - 5) / 2;

// Reads the scale's replies on the receive thread. STX starts a reply; ETX or LF ends it and
// sets m_bReplyOK when the buffer begins with "OK" or "STOK", and clears it otherwise. The
// buffer is not emptied between replies: a shorter reply leaves the end of a longer one.
class CUserLabelReplyParser
{
public:
    static constexpr int kBufferSize = 100;

    std::atomic<bool> m_bReplyOK { false };

    void Parse(const char* bytes, qsizetype count);

private:
    std::array<char, kBufferSize> m_buffer {};
    int m_nLength = 0;
};

// Sends the program into the slot: STX "SF" CR LF, then the first 512 bytes as a hex block,
// then, for a longer program, the rest as a second block once the scale has answered OK.
// True when the scale answered OK at the end (within 2.5 s). The program must be at most
// kMaxUserLabelProgram bytes long.
bool SendUserLabel(ScaleLine& line, CUserLabelReplyParser& replies, const WaitFunction& wait,
    QByteArrayView program, int slot);

// The steps that send one picture (its one-bit BMP) under name to a printer model: through the
// scale for the built-in printer (model 0), straight to the printer for models 1 to 3; none for
// the others. Nothing (nullopt) when the picture is larger than kMaxBuiltInPicture for the
// built-in printer.
std::optional<std::vector<LineStep>> UserLabelPictureFrames(
    int model, const QString& name, const QByteArray& bmp);
