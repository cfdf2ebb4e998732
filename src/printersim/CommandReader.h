#pragma once

// What the readers of the text languages (TSPL, EPL, EZPL, ZPL) share: a command as read, the
// reports about it, and its arguments read as fields and whole numbers.

#include "printersim/CommandSyntax.h"
#include "printersim/PrinterSession.h"

#include <QByteArrayView>
#include <QString>

#include <string>
#include <vector>

// One command: its name (TSPL's word, EPL's letters, ^FO, ...), its arguments, where each
// starts in the printer's bytes.
struct Command
{
    QByteArrayView name;
    QByteArrayView args;
    qsizetype at;
    qsizetype argsAt;
};

class CCommandReader
{
protected:
    // `noun` is what the language's manual calls an argument ("argument", "parameter"); the
    // texts that count or name arguments are chosen by it ("argumentCount", "parameterCount").
    // `escapes`: how its quoted arguments hold a double quote.
    CCommandReader(CPrinterSession& session, const char* noun, QuoteEscapes escapes = QuoteEscapes::None)
        : s(session)
        , m_noun(noun)
        , m_escapes(escapes)
    {
    }
    virtual ~CCommandReader() = default;

    static QString Name(const Command& c) { return QString::fromLatin1(c.name.data(), c.name.size()); }
    // Reports the command's arguments as bad, naming the command.
    void Bad(const Command& c, const ReportText& why);

    // Splits the arguments (at commas outside double quotes) and checks their count; reports
    // and returns false on a fault.
    virtual bool Fields(const Command& c, qsizetype low, qsizetype high, std::vector<Field>& fields);
    // Reports a count of arguments outside low..high.
    bool CountFits(const Command& c, qsizetype count, qsizetype low, qsizetype high);
    // Whole numbers of the fields from..from+count; a field that is quoted or no number is
    // reported.
    bool Ints(const Command& c, const std::vector<Field>& fields, size_t from, size_t count, int* values);
    // A command of low..high whole numbers that change nothing drawn.
    void NumbersOnly(const Command& c, qsizetype low, qsizetype high);

    CPrinterSession& s;

private:
    std::string m_noun;
    QuoteEscapes m_escapes;
};
