#pragma once

#include <QString>

// Something the virtual printer noticed while it read a program: a command it does not know,
// arguments it cannot take, a command cut short, a picture it does not hold, a drawing that
// leaves the label. Line and offset point at the start of the command in the bytes as they
// were handed in (the scale's stored program when the scale filled the variables), the line
// counted from 1.
struct PrinterReport
{
    enum Kind {
        UnknownCommand,
        BadArguments,
        Truncated, // a command or a data block cut off by the end of the bytes
        MissingPicture, // a program names a picture the printer does not hold
        BadPicture, // a picture whose data the printer cannot read in the form it was stored as
        OutsideLabel, // something drawn partly or wholly beyond the label's edges
        MissingGlyph, // a text holds characters its font has no glyphs for
        NotDrawn, // a command understood but not drawn by the simulation
        NoPrint, // the bytes end without a print command
    };

    Kind kind = UnknownCommand;
    int line = 0;
    qsizetype offset = 0;
    QString text;

    bool operator==(const PrinterReport&) const = default;
};

// "unknown command", "bad arguments", ... for a kind.
QString ReportKindName(PrinterReport::Kind kind);

// One line for people: "line 12, byte 340: bad arguments: ...".
QString FormatReport(const PrinterReport& report);
