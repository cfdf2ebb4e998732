#pragma once

#include "variables/Locale.h"

#include <QString>

#include <concepts>
#include <vector>

// The words of a report, kept as data so that they read in any interface language: the key of
// a text in the "printerReport" section of the interface texts (resources/text/*.json) with the
// arguments that fill its %1, %2, ...; or, without a key, a literal that reads the same in every
// language (a command name, a number, a file name, the characters of a program).
class ReportText
{
public:
    ReportText() = default;
    // A literal: passes into every language as it is.
    ReportText(QString literal)
        : m_literal(std::move(literal))
    {
    }
    // The text of a key, filled in with its arguments.
    ReportText(const char* key, std::vector<ReportText> args)
        : m_key(QString::fromLatin1(key))
        , m_args(std::move(args))
    {
    }

    bool isEmpty() const { return m_key.isEmpty() && m_literal.isEmpty(); }
    // Empty for a literal.
    const QString& Key() const { return m_key; }
    const std::vector<ReportText>& Args() const { return m_args; }

    // The words in a language; English is the line the command-line tools print.
    QString Text(UiLanguage language = UiLanguage::English) const;

    bool operator==(const ReportText&) const = default;

private:
    QString m_key;
    QString m_literal;
    std::vector<ReportText> m_args;
};

inline ReportText ReportArg(ReportText text)
{
    return text;
}
inline ReportText ReportArg(QString literal)
{
    return ReportText(std::move(literal));
}
template <std::integral Number> ReportText ReportArg(Number number)
{
    return ReportText(QString::number(number));
}

// The text of a key of the "printerReport" section filled in with arguments: other texts, or
// names and numbers, which stay as they are.
template <typename... Args> ReportText ReportWords(const char* key, const Args&... args)
{
    return ReportText(key, { ReportArg(args)... });
}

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
    QString text; // the words in English: words.Text()
    ReportText words;

    bool operator==(const PrinterReport&) const = default;
};

// A report of its words, the English text filled in.
PrinterReport MakeReport(PrinterReport::Kind kind, int line, qsizetype offset, ReportText words);

// "unknown command", "bad arguments", ... for a kind.
QString ReportKindName(PrinterReport::Kind kind, UiLanguage language = UiLanguage::English);

// One line for people: "line 12, byte 340: bad arguments: ...", in English.
QString FormatReport(const PrinterReport& report);
// The same line in an interface language; command names and the program's characters stay.
QString FormatReport(const PrinterReport& report, UiLanguage language);
