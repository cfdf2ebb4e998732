#pragma once

// Reading the text commands the printer languages share: lines, comma-separated arguments
// with quoted strings, and numbers.

#include "printersim/PrinterReport.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// One argument of a command: its text (without the quotes of a quoted one, its escapes read)
// and where it starts in the printer's bytes.
struct Field
{
    QByteArrayView text;
    qsizetype offset = 0;
    bool quoted = false;
    // The text of a quoted argument that held escapes, which `text` views. (A QByteArray shares
    // its bytes with its copies, so the view holds in copies of the field.)
    QByteArray unescaped;
};

// How a language writes a double quote inside a quoted argument.
enum class QuoteEscapes {
    None, // it cannot: the next double quote closes the argument
    Tspl, // \["] is a double quote
    Epl, // \" is a double quote, \\ a backslash
};

// The arguments of a command, split at commas outside double quotes. A quoted argument runs to
// the next double quote that no escape of the language holds; anything but a comma after it is
// a fault, and so is a quote left open. `offset` is where args starts in the printer's bytes.
struct SplitResult
{
    std::vector<Field> fields;
    ReportText problem; // empty when the arguments could be split
};
SplitResult SplitFields(QByteArrayView args, qsizetype offset, QuoteEscapes escapes = QuoteEscapes::None);

// A printer's name for something (a barcode type, ...) and what it stands for.
struct NamedCode
{
    std::string_view code;
    int value;
};
// The value of the first row with the code; nothing when no row has it.
std::optional<int> LookUpCode(std::span<const NamedCode> table, QByteArrayView code);
// Whether the name is among the names.
bool IsListed(std::span<const std::string_view> names, QByteArrayView name);
// The error-correction level 0 to 3 of a QR level letter L, M, Q or H.
std::optional<int> QrLevelOf(QByteArrayView letter);

// The view without spaces and tabs at either end.
QByteArrayView Trimmed(QByteArrayView text);

// Numbers beyond this are no printer's: no label, font or barcode is that large, and sums of two
// such numbers stay far from overflowing.
constexpr int kMaxNumber = 1'000'000;

// A whole decimal number, optionally signed, between spaces; nothing for anything else or a
// number beyond +-kMaxNumber.
std::optional<int> ReadInt(QByteArrayView text);

// A decimal number with an optional fraction ("50", "50.5").
std::optional<double> ReadDecimal(QByteArrayView text);

// The text for a report: printable ASCII as it is, other bytes as \xNN, cut after 60 bytes.
QString Shown(QByteArrayView bytes);

// The next line from `pos`: up to the line feed (not included), a carriage return before it
// dropped. `pos` moves past the line feed; `ended` tells whether there was one.
QByteArrayView NextLine(QByteArrayView data, qsizetype& pos, bool& ended);
