#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class CQuilletDoc;
class QIODevice;

// Releasing a template as the user-label program: the program's executable, followed by a
// payload that carries the template and two texts, closed by a trailer. The program finds the
// payload at the end of its own file. docs/release-payload.md gives the layout.

// What a released program carries.
struct ReleasePayload
{
    QByteArray templateBytes; // a .KLT file as saved
    QString codePageText; // "936", "950" or "0": the code page the program's bytes go in
    QString title; // the program window's title

    bool operator==(const ReleasePayload&) const = default;
};

// The trailer that closes a payload: the three lengths, the checksum and the magic number.
constexpr qsizetype kPayloadTrailerSize = 24;
inline constexpr char kPayloadMagic[] = "OSTRELP1"; // its eight letters end the file

// The payload's bytes, trailer included, to be appended to the program.
QByteArray EncodePayload(const ReleasePayload& payload);

// What reading the payload at the end of a program found.
struct PayloadRead
{
    enum Status {
        Found,
        Missing, // no trailer: the program carries nothing
        Damaged, // a trailer whose lengths or checksum do not fit
        Unreadable, // the file itself could not be read
    };
    Status status = Missing;
    ReleasePayload payload; // when Found
    QString reason; // when Damaged or Unreadable: what was wrong
};

// Reads the payload at the end of a program, from the device (open for reading and seekable),
// or from a file.
PayloadRead ReadPayload(QIODevice& program);
PayloadRead ReadPayload(const QString& programPath);

// Reads a carried template into doc as the released program does at start. A failure carries
// the label reader's message: "Unknow format!!!" for a newer version, else "Unexpected file
// format.".
Result ReadCarriedTemplate(QByteArrayView templateBytes, CQuilletDoc& doc);

// The payload at the end of the program at programPath, as the program finds it at start.
// Nothing, with error set to the message the program stops with (naming the file), when it
// carries none, a damaged one or cannot be read; the template itself is not read here.
std::optional<ReleasePayload> LoadCarriedPayload(const QString& programPath, QString* error);

// The code page text of a locale: its text code page (LocaleTextCodePage), "936" for the
// simplified Chinese locales (2052, 4100) and "950" for the traditional ones (1028, 3076, 5124),
// or "0" (the locale's ANSI code page) for the rest.
QString ReleaseCodePageText(int lcid);

// The file a release writes for the name the user chose. Programs on this platform take no
// ".exe": the name as chosen.
QString ReleaseTargetPath(const QString& chosen);

// The title of a program released to target: its file name, less an ".exe" ending (in any case).
QString ReleaseTitle(const QString& target);

// Writes program followed by the payload to target, with
// the execute bits set wherever the read bits are. The file is written under a temporary name
// and takes the target's name only when complete: a failure, which the message names with the
// target and the reason, leaves an earlier file there as it was and nothing half written.
Result WriteReleasedProgram(QByteArrayView program, const ReleasePayload& payload, const QString& target);
