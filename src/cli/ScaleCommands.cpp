#include "cli/ScaleCommands.h"

#include "comm/DirectPrint.h"
#include "comm/LabelDownload.h"
#include "comm/PortChoice.h"
#include "comm/PortDiscovery.h"
#include "comm/ScaleLineFactory.h"
#include "comm/UsbPrinterLine.h"
#include "label/QuilletDoc.h"
#include "preview/LabelDrawing.h"
#include "variables/Locale.h"
#include "variables/TextEncoding.h"

#include <QDateTime>

#include <optional>
#include <thread>

namespace ScaleCommands {
namespace {

// The command-line tool waits by sleeping; the replies arrive on the receive thread.
void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Prints the run's texts and notes whether the line opened. What the printer cannot print is
// printed as the window lists it, and the run goes on: a command asks nothing.
TransferReport Printing(bool& opened)
{
    return { [](const QString& status) { Cli::Out(status); },
        [](const QString& message) { Cli::Out(message); }, [&opened] { opened = true; },
        [](const QStringList& lines) {
            for (const QString& line : lines)
                Cli::Out(line);
            return true;
        } };
}

const TransferTexts& Texts()
{
    return TransferTextsFor(Locale::Language());
}

int BadUsage(const QString& problem)
{
    Cli::Err(QStringLiteral("quillet-cli: ") + problem);
    Cli::Err(QStringLiteral("see quillet-cli --help"));
    return Cli::kUsage;
}

int Fail(const QString& line)
{
    Cli::Err(line);
    return Cli::kFailure;
}

// The failure of a run: the line would not open, with the system's reason, or what else went
// wrong.
int RunFailed(const QString& port, const ScaleLine& line, bool opened, const QString& otherwise)
{
    if (!opened && !line.OpenError().isEmpty())
        return Fail(QStringLiteral("%1: %2: %3").arg(port, Texts().openFail, line.OpenError()));
    return Fail(QStringLiteral("%1: %2").arg(port, otherwise));
}

std::optional<QString> PortPath(const Cli::Arguments& args)
{
    return ResolvePort(args.Value(QStringLiteral("--port")), EnumerateSerialPorts());
}

std::optional<int> Baud(const Cli::Arguments& args)
{
    bool ok = false;
    const int baud = args.Value(QStringLiteral("--baud"), QStringLiteral("9600")).toInt(&ok);
    return ok && baud > 0 ? std::optional<int>(baud) : std::nullopt;
}

// The code page box by its item: "default", "GBK" or "BIG5".
std::optional<int> CodePageChoice(const Cli::Arguments& args)
{
    const QString choice = args.Value(QStringLiteral("--codepage"), QStringLiteral("default")).toLower();
    const int item = QStringList { "default", "gbk", "big5" }.indexOf(choice);
    if (item < 0)
        return std::nullopt;
    return LabelCodePageChoice(item, Locale::Current());
}

// Opens a label and prepares it as the view's drawing does before a download or a print.
bool OpenPrepared(CQuilletDoc& doc, const QString& path)
{
    const Result result = doc.Open(path);
    if (!result.ok) {
        Cli::Err(QStringLiteral("%1: %2").arg(path, result.message));
        return false;
    }
    LayoutLabel(doc);
    return true;
}

} // namespace

int Ports(const Cli::Arguments&)
{
    const std::vector<PortItem> items = PrintPortItems(EnumerateUsbPrinters(), EnumerateSerialPorts());
    for (size_t i = 0; i < items.size(); ++i) {
        const QString& port = items[i].port;
        Cli::Out(QStringLiteral("%1\t%2\t%3")
                     .arg(i)
                     .arg(port.isEmpty() ? QStringLiteral("-") : port, items[i].text));
    }
    return Cli::kSuccess;
}

int Download(const Cli::Arguments& args)
{
    if (args.Positional().size() != 1 || !args.Has(QStringLiteral("--port")))
        return BadUsage(QStringLiteral("download takes one label file and --port"));
    const std::optional<int> baud = Baud(args);
    bool slotOk = false;
    const int slot = args.Value(QStringLiteral("--slot"), QStringLiteral("1")).toInt(&slotOk);
    const std::optional<int> codePage = CodePageChoice(args);
    if (!baud || !slotOk || slot < 1 || slot > 10 || !codePage)
        return BadUsage(
            QStringLiteral("--baud takes a rate, --slot 1 to 10, --codepage default, GBK or BIG5"));
    const std::optional<QString> port = PortPath(args);
    if (!port)
        return Fail(QStringLiteral("%1: no such port").arg(args.Value(QStringLiteral("--port"))));

    CQuilletDoc doc;
    if (!OpenPrepared(doc, args.Positional()[0]))
        return Cli::kFailure;
    const std::unique_ptr<ScaleLine> line = MakeScaleLine(*port, *baud);
    const DownloadRequest request { slot - 1, *codePage, args.Has(QStringLiteral("--pictures")),
        args.Has(QStringLiteral("--format-first")) };
    bool opened = false;
    if (!RunLabelDownload(doc, *line, request, Sleep, Printing(opened), Texts()))
        return RunFailed(*port, *line, opened, QStringLiteral("the label download failed"));
    return Cli::kSuccess;
}

int SetTime(const Cli::Arguments& args)
{
    if (!args.Has(QStringLiteral("--port")))
        return BadUsage(QStringLiteral("set-time takes --port"));
    const std::optional<int> baud = Baud(args);
    QDateTime time = QDateTime::currentDateTime();
    if (args.Has(QStringLiteral("--time")))
        time = QDateTime::fromString(
            args.Value(QStringLiteral("--time")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!baud || !time.isValid())
        return BadUsage(QStringLiteral("--baud takes a rate, --time \"YYYY-MM-DD HH:MM:SS\""));
    const std::optional<QString> port = PortPath(args);
    if (!port)
        return Fail(QStringLiteral("%1: no such port").arg(args.Value(QStringLiteral("--port"))));
    const std::unique_ptr<ScaleLine> line = MakeScaleLine(*port, *baud);
    bool opened = false;
    if (RunSetTime(*line, time, Sleep, Printing(opened), Texts()))
        return Cli::kSuccess;
    return RunFailed(*port, *line, opened, QStringLiteral("the scale did not take the time"));
}

int Print(const Cli::Arguments& args)
{
    const bool usb = args.Has(QStringLiteral("--usb"));
    if (args.Positional().size() != 1 || usb == args.Has(QStringLiteral("--port")))
        return BadUsage(QStringLiteral("print takes one label file and either --port or --usb"));
    const std::optional<int> baud = Baud(args);
    const std::optional<int> codePage = CodePageChoice(args);
    if (!baud || !codePage)
        return BadUsage(QStringLiteral("--baud takes a rate, --codepage default, GBK or BIG5"));
    std::optional<QString> output
        = usb ? std::optional<QString>(args.Value(QStringLiteral("--usb"))) : PortPath(args);
    if (!output)
        return Fail(QStringLiteral("%1: no such port").arg(args.Value(QStringLiteral("--port"))));

    CQuilletDoc doc;
    if (!OpenPrepared(doc, args.Positional()[0]))
        return Cli::kFailure;
    std::unique_ptr<ScaleLine> line;
    if (usb)
        line = std::make_unique<UsbPrinterLine>(*output);
    else
        line = MakeScaleLine(*output, *baud);
    bool opened = false;
    if (!RunDirectPrint(doc, *line, usb, { *codePage, args.Has(QStringLiteral("--pictures")) }, Sleep,
            Printing(opened), Texts()))
        return RunFailed(*output, *line, opened, QStringLiteral("nothing was printed"));
    Cli::Out(Texts().succeed);
    return Cli::kSuccess;
}

} // namespace ScaleCommands
