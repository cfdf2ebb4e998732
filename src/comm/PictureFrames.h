#pragma once

#include "comm/ScaleLine.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// One step of sending something down the line: a write in one piece, a paced write (a byte at
// a time), a flush, or a wait.
struct LineStep
{
    enum Kind { Write, Paced, Flush, Wait } kind;
    QByteArray bytes; // Write, Paced
    int ms = 0; // Wait

    bool operator==(const LineStep&) const = default;
};

// The steps by kind, for the builders of frame sequences.
inline LineStep WriteStep(const QByteArray& bytes)
{
    return { LineStep::Write, bytes, 0 };
}
inline LineStep PacedStep(const QByteArray& bytes)
{
    return { LineStep::Paced, bytes, 0 };
}
inline LineStep FlushStep()
{
    return { LineStep::Flush, {}, 0 };
}
inline LineStep WaitStep(qsizetype ms)
{
    return { LineStep::Wait, {}, int(ms) };
}

// Where a picture goes: after a label download (to the scale's printer, or to a printer the
// cable was moved to), or before a direct print.
enum class PictureRoute { Download, Print };

// The built-in printer stores pictures of at most this many bytes.
constexpr qsizetype kMaxBuiltInPicture = 65490;

// The steps that store a picture in an EPL printer (models 2 and 3) under its narrow name: the old
// one deleted (twice), then the PCX stored, then a wait of `settle` ms; the Argo clears its
// memory first.
std::vector<LineStep> EplFrames(int model, const QByteArray& name, const QByteArray& pcx, qsizetype settle);

// The frame that announces `length` bytes the scale relays to its printer.
QByteArray PassThroughFrame(qsizetype length);

// The steps that send one picture (its one-bit BMP) under `name` to a printer model, in the
// form and with the waits of that route. Nothing for a model that takes no pictures that way;
// no steps at all (nullopt) when the picture is too big for the printer, or for the one
// pass-through frame that carries a ZPL picture through the scale.
std::optional<std::vector<LineStep>> PictureFrames(
    PictureRoute route, int model, const QString& name, const QByteArray& bmp);

// Plays steps onto a line: writes, paced writes and flushes go to the line, waits to the wait
// function. Each write's bytes go to noteSent first, when given.
void PlaySteps(const std::vector<LineStep>& steps, ScaleLine& line, const WaitFunction& wait,
    const std::function<void(QByteArrayView)>& noteSent = {});
