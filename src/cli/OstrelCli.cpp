#include "cli/OstrelCli.h"
#include "startup/ProgramOptions.h"

#include "cli/CommandLine.h"
#include "comm/PortDiscovery.h"
#include "comm/ScaleLineFactory.h"
#include "preview/WindowsFont.h"
#include "userlabel/UserLabel.h"
#include "userlabel/UserLabelDownload.h"
#include "variables/Locale.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <chrono>
#include <optional>
#include <thread>

namespace OstrelCli {
namespace {

const QString kUsage = QStringLiteral(
    "usage: %1 [--fields | --download --port P [--baud 9600] [--set NAME=VALUE]...] [--locale LCID]\n"
    "       %1 --help | --version\n"
    "  --fields                print each editable field of the label as NAME=VALUE\n"
    "  --download --port P     set the fields given by --set as their editors would, then send the\n"
    "                          label to the scale on P: a device path (/dev/ttyUSB0), COMn, or\n"
    "                          tcp://HOST:PORT for a serial device server\n"
    "  without options the program opens its window");

int Usage(const QString& problem)
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return Cli::Tool { name, kUsage.arg(name) }.Usage(problem);
}

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int Fields(const UserLabel& label)
{
    for (const TemplateField& field : label.Fields())
        Cli::Out(field.name + u'=' + field.value);
    return Cli::kSuccess;
}

int Download(UserLabel& label, const Cli::Arguments& args)
{
    bool baudOk = false;
    const int baud = args.Value(QStringLiteral("--baud"), QStringLiteral("9600")).toInt(&baudOk);
    if (!baudOk || baud <= 0)
        return Usage(QStringLiteral("--baud takes a rate"));
    const QStringList values = args.Values(QStringLiteral("--set"));
    for (const QString& assignment : values) {
        if (!assignment.contains(u'='))
            return Usage(QStringLiteral("--set takes NAME=VALUE, not \"%1\"").arg(assignment));
    }
    const QString given = args.Value(QStringLiteral("--port"));
    const std::optional<QString> port = ResolvePort(given, EnumerateSerialPorts());
    if (!port) {
        Cli::Err(QStringLiteral("%1: no such port").arg(given));
        return Cli::kFailure;
    }
    for (const QString& assignment : values) {
        const qsizetype equals = assignment.indexOf(u'=');
        const Result set = label.SetField(assignment.left(equals), assignment.mid(equals + 1));
        if (!set.ok) {
            Cli::Err(QStringLiteral("--set %1: %2").arg(assignment, set.message));
            return Cli::kFailure;
        }
    }

    // A device path, COMn or a serial device server (tcp://HOST:PORT).
    const std::unique_ptr<ScaleLine> opening = MakeScaleLine(*port, baud);
    ScaleLine& line = *opening;
    bool opened = false;
    const TransferReport report { [](const QString& status) { Cli::Out(status); },
        [](const QString& message) { Cli::Out(message); }, [&opened] { opened = true; }, {} };
    if (RunUserLabelDownload(
            label.Doc(), label.CodePage(), line, Sleep, report, UserLabelTextsFor(Locale::Language())))
        return Cli::kSuccess;
    if (opened)
        Cli::Err(QStringLiteral("%1: the scale did not take the label").arg(*port));
    else if (!line.OpenError().isEmpty())
        Cli::Err(QStringLiteral("%1: %2").arg(*port, line.OpenError()));
    else
        Cli::Err(QStringLiteral("%1: the label gives no program the scale can take")
                     .arg(QCoreApplication::applicationFilePath()));
    return Cli::kFailure;
}

} // namespace

bool WantsCommandLine(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]).startsWith("--"))
            return true;
    }
    return false;
}

int Run(int argc, char* argv[])
{
    Cli::QuietToolkitMessages();
    // Drawing and compiling need fonts, and fonts an application object, which needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();

    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << Cli::DecodeArgument(argv[i]);
    QString error;
    const std::optional<Cli::Arguments> args = Cli::Arguments::Parse(words,
        { QStringLiteral("--port"), QStringLiteral("--baud"), QStringLiteral("--set"),
            QStringLiteral("--locale") },
        { QStringLiteral("--fields"), QStringLiteral("--download"), QStringLiteral("--help"),
            QStringLiteral("--version") },
        &error);
    if (!args)
        return Usage(error);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (args->Has(QStringLiteral("--help"))) {
        Cli::Out(kUsage.arg(name));
        return Cli::kSuccess;
    }
    if (args->Has(QStringLiteral("--version"))) {
        Cli::Out(name + u' ' + ProgramVersion());
        return Cli::kSuccess;
    }
    const bool fields = args->Has(QStringLiteral("--fields"));
    const bool download = args->Has(QStringLiteral("--download"));
    if (!args->Positional().isEmpty())
        return Usage(QStringLiteral("unexpected argument %1").arg(args->Positional().first()));
    if (fields == download)
        return Usage(QStringLiteral("give either --fields or --download"));
    if (download && !args->Has(QStringLiteral("--port")))
        return Usage(QStringLiteral("--download takes --port"));
    if (fields && (args->Has(QStringLiteral("--port")) || args->Has(QStringLiteral("--set"))))
        return Usage(QStringLiteral("--fields takes no --port or --set"));
    if (!Cli::ApplyLocale(*args))
        return Usage(QStringLiteral("--locale takes a locale number such as 1033"));

    std::optional<UserLabel> label = UserLabel::Load(QCoreApplication::applicationFilePath(), &error);
    if (!label) {
        Cli::Err(error);
        return Cli::kFailure;
    }
    return fields ? Fields(*label) : Download(*label, *args);
}

} // namespace OstrelCli
