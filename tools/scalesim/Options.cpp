/*
 * Turns the command line of a simulated scale into a SimOptions and holds its help text.
 * ParseCommandLine goes through the arguments once from left to right, takes the value of each
 * option that needs one and checks numbers with ReadNumber. It stops at the first problem or at a
 * request for help; otherwise the outcome keeps its default, Run. A repeated option overwrites its
 * earlier value. Nothing is opened or created here, so a directory or port that can't be used
 * shows up only later.
 */
#include "Options.h"

#include <limits>

namespace {

// Accepts decimal text from low to high, both included. `value` is written even when the result is
// false, and is 0 for text that is no number or overflows, so use it only after a true result.
bool ReadNumber(const QString& text, qint64 low, qint64 high, qint64& value)
{
    bool ok = false;
    value = text.toLongLong(&ok, 10);
    return ok && value >= low && value <= high;
}

} // namespace

QString UsageText()
{
    // Nothing ties this text to the parser. An option, range or default changed in
    // ParseCommandLine or SimOptions has to be changed here by hand.
    return QStringLiteral(
        "Usage: scalesim [options]\n"
        "A virtual label scale on a pseudo-terminal. Prints \"PORT <slave device>\" and\n"
        "\"STORE <directory>\", then answers on the line like a scale until SIGTERM or SIGINT.\n"
        "\n"
        "Options:\n"
        "  --tcp PORT        be a serial device server in raw TCP mode instead: listen on\n"
        "                    127.0.0.1:PORT (0: a free port) and print \"PORT tcp://127.0.0.1:N\";\n"
        "                    one connection at a time, the scale's state kept between them\n"
        "  --store DIR       keep what arrives in DIR (created if missing); default: a fresh\n"
        "                    directory under /tmp\n"
        "  --dm N            digit answered to SF: 0 block mode (default), 1-9 direct mode,\n"
        "                    -1 no answer to SF\n"
        "  --silent          answer nothing (what arrives is still kept)\n"
        "  --error           answer every request with ER and keep nothing (bytes for the\n"
        "                    built-in printer are still relayed)\n"
        "  --close-after N   close the line (the connection with --tcp) after receiving N\n"
        "                    bytes, then exit\n"
        "  --stall-after N   stop reading after receiving N bytes, keeping the line open\n"
        "                    (a scale that hangs: the PC's writes then stall)\n"
        "  --delay MS        wait MS milliseconds before each answer (default 0)\n"
        "  --pace BAUD       hold each answer back until the bytes received before it and\n"
        "                    the answer itself would have crossed a real line at BAUD (10 bits\n"
        "                    a byte); a pseudo-terminal itself does not pace bytes\n"
        "  --print-dir DIR   draw each label kept, with the pictures its printer holds, as the\n"
        "                    virtual printer prints it: DIR/label-NN.png and its printer's\n"
        "                    reports in DIR/label-NN.txt (created if missing)\n"
        "  --printer-model N the printer drawing them: 0-7, or 20 for ZPL; default: the\n"
        "                    printer of each program's language (TSPL 0, EPL 3, EZPL 7,\n"
        "                    ZPL 20, the byte protocol 6)\n"
        "  --once            exit after the first finished label transfer, clock setting\n"
        "                    or PLU download\n"
        "  --help            show this text\n"
        "\n"
        "Files in the store directory:\n"
        "  label-NN.bin       program of label slot NN, as received (rewritten each time)\n"
        "  printer.bin        every byte relayed to the built-in printer, appended\n"
        "  picture-NAME.bin   each picture downloaded to the printer\n"
        "  clock.txt          the 12 digits yymmddhhmmss of the last clock setting\n"
        "  plu-records.txt    the records of the last PLU download, one per line in hex\n");
}

ParsedCommandLine ParseCommandLine(const QStringList& arguments)
{
    ParsedCommandLine parsed;
    // A reference into the result, so each option is stored where the caller will read it.
    SimOptions& o = parsed.options;
    // Returns a copy of the result, which still carries the options read before the problem.
    // Callers must look at the outcome before they use them.
    const auto fail = [&parsed](const QString& message) {
        parsed.outcome = ParsedCommandLine::Outcome::Error;
        parsed.error = message;
        return parsed;
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Every option that takes a value must be in this list as well as in the chain below.
        // Without it the branch would see an empty value, and the real one would be read as the
        // next argument.
        const bool takesValue = arg == u"--store" || arg == u"--dm" || arg == u"--close-after"
            || arg == u"--delay" || arg == u"--pace" || arg == u"--stall-after" || arg == u"--print-dir"
            || arg == u"--printer-model" || arg == u"--tcp";
        // Only the presence of a next argument is checked, not its look: "--dm -1" needs a value
        // that starts with a dash.
        if (takesValue && i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value").arg(arg));
        // The increment steps over the value, so the loop doesn't meet it again as an option.
        const QString value = takesValue ? arguments[++i] : QString();
        qint64 number = 0;

        if (arg == u"--help" || arg == u"-h") {
            // Help ends the parsing at once, so the order counts: "--help --bogus" shows the help,
            // "--bogus --help" is an error.
            parsed.outcome = ParsedCommandLine::Outcome::Help;
            return parsed;
        } else if (arg == u"--store") {
            // An empty argument counts as a value above, but an empty storeDir means a fresh
            // directory under /tmp, so it is refused here.
            if (value.isEmpty())
                return fail(QStringLiteral("--store needs a directory"));
            o.storeDir = value;
        } else if (arg == u"--dm") {
            if (!ReadNumber(value, -1, 9, number))
                return fail(QStringLiteral("--dm takes a digit 0-9 or -1, not \"%1\"").arg(value));
            // The range check comes first, so the narrowing to int can't change the number. The
            // same holds for the other int options.
            o.behaviour.dmDigit = int(number);
        } else if (arg == u"--close-after") {
            // The upper limit is that of the type, so only the lower one restricts: 0 and negative
            // counts are refused, and -1 stays reserved for "never".
            if (!ReadNumber(value, 1, std::numeric_limits<qint64>::max(), number))
                return fail(
                    QStringLiteral("--close-after takes a byte count of 1 or more, not \"%1\"").arg(value));
            o.closeAfter = number;
        } else if (arg == u"--stall-after") {
            if (!ReadNumber(value, 1, std::numeric_limits<qint64>::max(), number))
                return fail(
                    QStringLiteral("--stall-after takes a byte count of 1 or more, not \"%1\"").arg(value));
            o.stallAfter = number;
        } else if (arg == u"--delay") {
            if (!ReadNumber(value, 0, 600000, number))
                return fail(
                    QStringLiteral("--delay takes milliseconds from 0 to 600000, not \"%1\"").arg(value));
            o.delayMs = int(number);
        } else if (arg == u"--pace") {
            if (!ReadNumber(value, 1, 10000000, number))
                return fail(
                    QStringLiteral("--pace takes a baud rate from 1 to 10000000, not \"%1\"").arg(value));
            o.paceBaud = int(number);
        } else if (arg == u"--print-dir") {
            // An empty printDir means that no labels are drawn, so an empty value would silently
            // switch the option off.
            if (value.isEmpty())
                return fail(QStringLiteral("--print-dir needs a directory"));
            o.printDir = value;
        } else if (arg == u"--printer-model") {
            // ReadNumber knows a single span, so the gap from 8 to 19 is excluded separately: 7
            // and 20 pass, 8 does not. -1 can't be given; it is what the field holds without the
            // option.
            if (!ReadNumber(value, 0, 20, number) || (number > 7 && number != 20))
                return fail(QStringLiteral("--printer-model takes 0-7 or 20, not \"%1\"").arg(value));
            o.printerModel = int(number);
        } else if (arg == u"--tcp") {
            // 0 is a real choice, any free port, which is why "off" is -1 in the options.
            if (!ReadNumber(value, 0, 65535, number))
                return fail(QStringLiteral("--tcp takes a port from 0 to 65535, not \"%1\"").arg(value));
            o.tcpPort = int(number);
        } else if (arg == u"--silent") {
            o.behaviour.silent = true;
        } else if (arg == u"--error") {
            o.behaviour.refuse = true;
        } else if (arg == u"--once") {
            o.once = true;
        } else {
            return fail(QStringLiteral("unknown argument \"%1\"").arg(arg));
        }
    }
    // Checked after the loop, so the order of the two options doesn't matter. A --help among the
    // arguments has already returned by then.
    if (o.behaviour.silent && o.behaviour.refuse)
        return fail(QStringLiteral("--silent and --error exclude each other"));
    return parsed;
}
