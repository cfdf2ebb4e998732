#pragma once

// An object's text as an argument of a printer command. Label texts are written in the escape
// language of label texts; a character that would end the argument early or start a command of
// its own (a double quote in TSPL and EPL, a line end, a ^ or ~ in ZPL, a zero byte that the
// scale would read as a code) is written the way the language documents, so that the printer
// prints what was typed. What a language has no way to carry is refused. Variables stay as they
// are: the scale puts their values in.

#include <QString>
#include <QStringView>

namespace Compiler {

enum class TextArgument {
    TsplQuoted, // between double quotes; \["] is a double quote
    EplQuoted, // between double quotes; \" and \\ are a double quote and a backslash
    GodexLine, // the last argument of a line, up to the line end
    GodexCounted, // a counted block of bytes on a line of its own (the QR data)
    ZplField, // ^FD data; with ^FH, _ and two hexadecimal digits are a byte
    MinyouBytes, // bytes up to a terminating zero
};

struct QuotedText
{
    QString text; // in the escape language, ready for the command
    bool hex = false; // ZPL: the data holds _XX bytes and needs ^FH before ^FD
    QString problem; // why the text cannot be carried; empty when it can
};

QuotedText QuoteText(QStringView text, TextArgument argument);

// The bytes a text's data comes to for a command that announces its length: each variable
// counts by its name, as MeasureTextBytes counts it, each byte escape and each backslash that
// stands for itself as the one byte it becomes.
int TextByteLength(const QString& text, int codePage);

} // namespace Compiler
