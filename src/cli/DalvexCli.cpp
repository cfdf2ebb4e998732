// dalvex-cli: the PLU program's operations without a window.

#include "cli/CommandLine.h"
#include "comm/PortDiscovery.h"
#include "comm/ScaleLineFactory.h"
#include "plu/DalvexSettings.h"
#include "plu/PluDownload.h"
#include "plu/PluRecord.h"
#include "plu/TableImport.h"
#include "plu/Workbook.h"
#include "variables/Locale.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <functional>
#include <map>
#include <thread>

namespace {

const QString kUsage = QStringLiteral(
    "usage: dalvex-cli COMMAND [ARGS] [--locale LCID]\n"
    "  download TABLE --port P [--baud 9600] [--mode pricing|counting] [--limits] "
    "[--codepage default|GBK|BIG5|UTF-8]\n"
    "                          import TABLE (.csv, .xls or .xlsx) and send its PLUs to the scale\n"
    "  convert INPUT OUTPUT [--mode pricing|counting] [--limits]\n"
    "                          import INPUT and export it as OUTPUT (.xlsx, else .xls: appended when "
    "missing)\n"
    "P is a device path (/dev/ttyUSB0), COMn (the n-th port of quillet-cli ports) or tcp://HOST:PORT\n"
    "(a serial device server in raw TCP mode; the baud rate is then the server's setting)");

const Cli::Tool kTool { QStringLiteral("dalvex-cli"), kUsage };

int Usage(const QString& problem)
{
    return kTool.Usage(problem);
}

// The code page of a choice of the window's code page box, named in any case.
std::optional<int> TextCodePage(const QString& choice)
{
    const QStringList& choices = DalvexCodePageChoices();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].compare(choice, Qt::CaseInsensitive) == 0)
            return TextCodePageOfChoice(int(i), Locale::Current());
    }
    return std::nullopt;
}

// Imports a table as the Import command does.
bool Import(const QString& path, CPluTable& table)
{
    if (!QFileInfo::exists(path)) {
        Cli::Err(QStringLiteral("%1: no such file").arg(path));
        return false;
    }
    const Result result = ImportTableFile(path, table);
    if (!result.ok)
        Cli::Err(QStringLiteral("%1: %2").arg(path, result.message));
    return result.ok;
}

std::optional<CPluTable::Mode> Mode(const Cli::Arguments& args)
{
    const QString mode = args.Value(QStringLiteral("--mode"), QStringLiteral("counting"));
    if (mode == u"pricing")
        return CPluTable::PRICING;
    if (mode == u"counting")
        return CPluTable::COUNTING;
    return std::nullopt;
}

int Convert(const Cli::Arguments& args)
{
    if (args.Positional().size() != 2)
        return Usage(QStringLiteral("convert takes an input and an output file"));
    const std::optional<CPluTable::Mode> mode = Mode(args);
    if (!mode)
        return Usage(QStringLiteral("--mode pricing or counting"));
    const QString& output = args.Positional()[1];
    // A name that is not UTF-8 would be written under another name (its bytes replaced).
    if (!Cli::WasUtf8(output)) {
        Cli::Err(QStringLiteral("%1: a file whose name is not UTF-8 cannot be written").arg(output));
        return Cli::kFailure;
    }
    CPluTable table(*mode, args.Has(QStringLiteral("--limits")));
    if (!Import(args.Positional()[0], table))
        return Cli::kFailure;
    const ExportResult exported = ExportWorkbook(table, output, ColumnHeaders(table, UiLanguage::English));
    if (!exported.Written()) {
        Cli::Err(QStringLiteral("%1: cannot be written: %2").arg(output, exported.reason));
        return Cli::kFailure;
    }
    for (const QString& note : exported.notes)
        Cli::Err(QStringLiteral("%1: %2").arg(exported.path, note));
    return Cli::kSuccess;
}

int Download(const Cli::Arguments& args)
{
    if (args.Positional().size() != 1 || !args.Has(QStringLiteral("--port")))
        return Usage(QStringLiteral("download takes one table file and --port"));
    const std::optional<CPluTable::Mode> mode = Mode(args);
    bool baudOk = false;
    const int baud = args.Value(QStringLiteral("--baud"), QStringLiteral("9600")).toInt(&baudOk);
    const std::optional<int> codePage
        = TextCodePage(args.Value(QStringLiteral("--codepage"), QStringLiteral("default")));
    if (!mode || !baudOk || !codePage)
        return Usage(QStringLiteral(
            "--mode pricing or counting, --baud a rate, --codepage default, GBK, BIG5 or UTF-8"));
    const std::optional<QString> port
        = ResolvePort(args.Value(QStringLiteral("--port")), EnumerateSerialPorts());
    if (!port) {
        Cli::Err(QStringLiteral("%1: no such port").arg(args.Value(QStringLiteral("--port"))));
        return Cli::kFailure;
    }

    CPluTable table(*mode, args.Has(QStringLiteral("--limits")));
    if (!Import(args.Positional()[0], table))
        return Cli::kFailure;
    const std::unique_ptr<ScaleLine> line = MakeScaleLine(*port, baud, CComPort::DalvexChunk);
    bool opened = false;
    bool badRows = false;
    const PluReport report { [](const QString& status) { Cli::Out(status); },
        [](const QString& message) { Cli::Out(message); }, [&opened] { opened = true; },
        [&opened](const QString& reason) {
            if (opened) // a port that would not open is told below
                Cli::Err(reason);
        },
        [&badRows](const QStringList& lines) {
            badRows = true;
            for (const QString& text : lines)
                Cli::Out(text);
        } };
    const PluTexts texts;
    if (RunPluDownload(table, *line, *codePage, report, texts))
        return Cli::kSuccess;
    if (badRows)
        Cli::Err(QStringLiteral("%1: rows that cannot be sent to the scale; nothing was sent")
                     .arg(args.Positional()[0]));
    else if (!opened && !line->OpenError().isEmpty())
        Cli::Err(QStringLiteral("%1: %2: %3").arg(*port, texts.openFail, line->OpenError()));
    else
        Cli::Err(QStringLiteral("%1: the PLU download failed").arg(*port));
    return Cli::kFailure;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Cli::QuietToolkitMessages();
    const std::map<QString, Cli::Command> commands = {
        { QStringLiteral("convert"),
            { Convert, { QStringLiteral("--mode") }, { QStringLiteral("--limits") } } },
        { QStringLiteral("download"),
            { Download,
                { QStringLiteral("--port"), QStringLiteral("--baud"), QStringLiteral("--mode"),
                    QStringLiteral("--codepage") },
                { QStringLiteral("--limits") } } },
    };
    return kTool.Run(argc, argv, commands);
}
