// quillet-cli: the label editor's operations without a window.

#include "cli/CommandLine.h"
#include "cli/ScaleCommands.h"
#include "label/LabelDescription.h"
#include "label/QuilletDoc.h"
#include "label/Release.h"
#include "label/TemplateResources.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "printcheck/PrinterPreview.h"
#include "printer/LabelCompiler.h"
#include "printer/PrinterProfile.h"
#include "printer/ProgramExport.h"
#include "userlabel/ReleaseProgram.h"
#include "variables/CodePage.h"
#include "variables/Locale.h"
#include "variables/TextEncoding.h"
#include "variables/UserValueStore.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QSaveFile>

#include <optional>

#include <functional>
#include <map>

namespace {

const QString kUsage = QStringLiteral(
    "usage: quillet-cli COMMAND [ARGS] [--locale LCID]\n"
    "  info LABEL [--json]     print the paper record and one line per object\n"
    "  convert IN OUT          open IN and save it as OUT (.KLB or .KLT by OUT's extension)\n"
    "  render LABEL --out FILE.png   draw the label as the label view does, one dot one pixel\n"
    "  compile LABEL [--label-number N] [--codepage CP] [--bytes download|print] [--as-stored]\n"
    "                          the printer program, or the bytes a download or a direct print sends\n"
    "  export LABEL OUTPUT [--as-stored]   write the program as .txt, or as bytes (.bin)\n"
    "  download LABEL --port P [--baud 9600] [--slot 1-10] [--codepage default|GBK|BIG5] [--pictures] "
    "[--format-first]\n"
    "  set-time --port P [--baud 9600] [--time \"YYYY-MM-DD HH:MM:SS\"]\n"
    "  print LABEL (--port P | --usb PATH) [--baud 9600] [--codepage default|GBK|BIG5] [--pictures]\n"
    "  ports                   the port list as the dialogs show it\n"
    "  release TEMPLATE.klt --out PATH [--title T]\n"
    "                          write the user-label program carrying the template (the title defaults\n"
    "                          to PATH's file name; the code page follows the locale)\n"
    "  template NAME --out FILE.klt   write a built-in template: NAME is the text of a template button of\n"
    "                          the English ribbon (\"Weighing 1\") or a resource number (510)\n"
    "  simulate LABEL --out FILE.png [--diff DIFF.png]\n"
    "                          run the compiled label through the virtual printer: what it prints, its\n"
    "                          reports one a line, and beside the view's drawing the dots that differ\n"
    "P is a device path (/dev/ttyUSB0), COMn (the n-th entry of ports) or tcp://HOST:PORT (a serial\n"
    "device server in raw TCP mode; the baud rate is then the server's setting)");

const Cli::Tool kTool { QStringLiteral("quillet-cli"), kUsage };

int Usage(const QString& problem)
{
    return kTool.Usage(problem);
}

// Opens a label file into doc; prints the failure naming the file.
bool OpenLabel(CQuilletDoc& doc, const QString& path)
{
    const Result result = doc.Open(path);
    if (!result.ok)
        Cli::Err(QStringLiteral("%1: %2").arg(path, result.message));
    return result.ok;
}

// Checks the name of a file the command writes: a name that is not UTF-8 would be written
// under another name, so it is refused with a message.
bool WritableName(const QString& path)
{
    if (Cli::WasUtf8(path))
        return true;
    Cli::Err(QStringLiteral("%1: a file whose name is not UTF-8 cannot be written").arg(path));
    return false;
}

int Info(const Cli::Arguments& args)
{
    if (args.Positional().size() != 1)
        return Usage(QStringLiteral("info takes one label file"));
    CQuilletDoc doc;
    if (!OpenLabel(doc, args.Positional()[0]))
        return Cli::kFailure;
    if (args.Has(QStringLiteral("--json"))) {
        Cli::OutRaw(QJsonDocument(LabelToJson(doc)).toJson(QJsonDocument::Indented));
        return Cli::kSuccess;
    }
    for (const QString& line : DescribeLabel(doc))
        Cli::Out(line);
    return Cli::kSuccess;
}

int Convert(const Cli::Arguments& args)
{
    if (args.Positional().size() != 2)
        return Usage(QStringLiteral("convert takes an input and an output file"));
    const QString& out = args.Positional()[1];
    CQuilletDoc doc;
    if (!WritableName(out) || !OpenLabel(doc, args.Positional()[0]))
        return Cli::kFailure;
    const Result result = doc.Save(out);
    if (!result.ok) {
        Cli::Err(QStringLiteral("%1: %2").arg(out, result.message));
        return Cli::kFailure;
    }
    return Cli::kSuccess;
}

int Render(const Cli::Arguments& args)
{
    if (args.Positional().size() != 1 || !args.Has(QStringLiteral("--out")))
        return Usage(QStringLiteral("render takes one label file and --out FILE.png"));
    const QString out = args.Value(QStringLiteral("--out"));
    CQuilletDoc doc;
    if (!WritableName(out) || !OpenLabel(doc, args.Positional()[0]))
        return Cli::kFailure;
    LayoutLabel(doc);
    const QImage image = RenderLabel(doc, { false, std::nullopt });
    if (image.isNull()) {
        Cli::Err(QStringLiteral("%1: the label's size %2 x %3 cannot be drawn")
                     .arg(args.Positional()[0])
                     .arg(doc.m_paper.m_nWidth)
                     .arg(doc.m_paper.m_nHeight));
        return Cli::kFailure;
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.flush() || !file.commit()) {
        Cli::Err(QStringLiteral("%1: %2").arg(out, file.errorString()));
        return Cli::kFailure;
    }
    return Cli::kSuccess;
}

// Opens a label for compiling: prepared as the view's drawing prepares it unless --as-stored.
bool OpenForCompile(CQuilletDoc& doc, const Cli::Arguments& args)
{
    if (!OpenLabel(doc, args.Positional()[0]))
        return false;
    if (!args.Has(QStringLiteral("--as-stored")))
        LayoutLabel(doc);
    return true;
}

std::optional<int> IntOption(const Cli::Arguments& args, const QString& option, int fallback)
{
    if (!args.Has(option))
        return fallback;
    bool ok = false;
    const int value = args.Value(option).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int Compile(const Cli::Arguments& args)
{
    if (args.Positional().size() != 1)
        return Usage(QStringLiteral("compile takes one label file"));
    const std::optional<int> labelNumber = IntOption(args, QStringLiteral("--label-number"), 0);
    const std::optional<int> codePage = IntOption(args, QStringLiteral("--codepage"), CodePage::kUtf8);
    const QString bytes = args.Value(QStringLiteral("--bytes"));
    if (!labelNumber || !codePage)
        return Usage(QStringLiteral("--label-number and --codepage take numbers"));
    if (args.Has(QStringLiteral("--bytes")) && bytes != u"download" && bytes != u"print")
        return Usage(QStringLiteral("--bytes takes download or print"));
    if (!CodePage::IsSupported(*codePage))
        return Usage(QStringLiteral("unknown code page %1").arg(*codePage));

    CQuilletDoc doc;
    if (!OpenForCompile(doc, args))
        return Cli::kFailure;
    const CompiledLabel compiled = CompileLabel(doc, *labelNumber, *codePage);
    if (!compiled.refusal.isEmpty()) {
        Cli::Err(QStringLiteral("%1: %2").arg(args.Positional()[0], compiled.refusal));
        return Cli::kFailure;
    }
    const QString& program = compiled.program;
    if (bytes == u"download")
        Cli::OutRaw(ProgramToDownloadBytes(program, *codePage, kDownloadCapacity));
    else if (bytes == u"print")
        Cli::OutRaw(ProgramToPrintBytes(program, *codePage));
    else
        Cli::OutRaw(program.toUtf8());
    return Cli::kSuccess;
}

int Export(const Cli::Arguments& args)
{
    if (args.Positional().size() != 2)
        return Usage(QStringLiteral("export takes a label file and an output file"));
    const QString& output = args.Positional()[1];
    const QString path = ExportPath(output, !output.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive));
    CQuilletDoc doc;
    if (!WritableName(output) || !OpenForCompile(doc, args))
        return Cli::kFailure;
    const Result result = ExportProgram(doc, path, Locale::Current());
    if (!result.ok) {
        Cli::Err(QStringLiteral("%1: %2").arg(args.Positional()[0], result.message));
        return Cli::kFailure;
    }
    Cli::Out(result.message);
    return Cli::kSuccess;
}

// Writes an image as PNG into a save file that is not yet committed; prints the failure.
bool WritePng(QSaveFile& file, const QImage& image)
{
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
        return true;
    Cli::Err(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    return false;
}

bool Commit(QSaveFile& file)
{
    if (file.flush() && file.commit())
        return true;
    Cli::Err(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    return false;
}

int Simulate(const Cli::Arguments& args)
{
    if (args.Positional().size() != 1 || !args.Has(QStringLiteral("--out")))
        return Usage(QStringLiteral("simulate takes one label file and --out FILE.png"));
    const QString& label = args.Positional()[0];
    const QString out = args.Value(QStringLiteral("--out"));
    const bool withDiff = args.Has(QStringLiteral("--diff"));
    const QString diffPath = args.Value(QStringLiteral("--diff"));
    CQuilletDoc doc;
    if (!WritableName(out) || (withDiff && !WritableName(diffPath)) || !OpenLabel(doc, label))
        return Cli::kFailure;
    LayoutLabel(doc);
    const PrinterPreview preview = PreviewOnPrinter(doc);
    for (const PrinterReport& report : preview.print.reports)
        Cli::Out(FormatReport(report));
    if (!preview.problem.isEmpty()) {
        Cli::Err(QStringLiteral("%1: %2").arg(label, preview.problem));
        return Cli::kFailure;
    }
    const SimulatedPrint& print = preview.print;
    const ImageDiff& diff = preview.diff;
    // Both files are written before either takes its name: a failure leaves neither.
    QSaveFile printed(out);
    QSaveFile beside(diffPath);
    if (!WritePng(printed, print.image) || (withDiff && !WritePng(beside, diff.image)))
        return Cli::kFailure;
    if (!Commit(printed) || (withDiff && !Commit(beside)))
        return Cli::kFailure;
    if (withDiff)
        Cli::Out(QStringLiteral("differing pixels: %1% (%2 of %3)")
                     .arg(100.0 * diff.Share(), 0, 'f', 2)
                     .arg(diff.differing)
                     .arg(diff.compared));
    return Cli::kSuccess;
}

// The Release command: the template as the window saves it, written out inside the user-label
// program.
int Release(const Cli::Arguments& args)
{
    if (args.Positional().size() != 1 || !args.Has(QStringLiteral("--out")))
        return Usage(QStringLiteral("release takes one template file and --out PATH"));
    const QString& path = args.Positional()[0];
    const QString out = args.Value(QStringLiteral("--out"));
    if (!WritableName(out))
        return Cli::kFailure;
    if (FormFromPath(path) != LabelForm::Template) {
        Cli::Err(QStringLiteral("%1: the program carries a template: give a .klt file").arg(path));
        return Cli::kFailure;
    }
    CQuilletDoc doc;
    if (!OpenLabel(doc, path))
        return Cli::kFailure;
    const QString target = ReleaseTargetPath(out);
    const QString title
        = args.Has(QStringLiteral("--title")) ? args.Value(QStringLiteral("--title")) : ReleaseTitle(target);
    const Result result = ReleaseProgram(doc.Write(LabelForm::Template), target, title, Locale::Current());
    if (!result.ok) {
        Cli::Err(result.message);
        return Cli::kFailure;
    }
    Cli::Out(result.message);
    return Cli::kSuccess;
}

// Writes a built-in template's file, as the template buttons write it before opening it.
int Template(const Cli::Arguments& args)
{
    if (args.Positional().size() != 1 || !args.Has(QStringLiteral("--out")))
        return Usage(QStringLiteral("template takes a template's name or number and --out FILE.klt"));
    const QString& name = args.Positional()[0];
    const QString out = args.Value(QStringLiteral("--out"));
    if (FormFromPath(out) != LabelForm::Template)
        return Usage(QStringLiteral("%1: a template is written to a .klt file").arg(out));
    const std::optional<int> resource = TemplateResourceNamed(name);
    if (!resource)
        return Usage(
            QStringLiteral("no built-in template \"%1\": give the text of a template button of the "
                           "English ribbon, such as \"Weighing 1\", or a resource number such as 510")
                .arg(name));
    if (!WritableName(out))
        return Cli::kFailure;
    const Result written = WriteBuiltInTemplate(*resource, out);
    if (!written.ok) {
        Cli::Err(written.message);
        return Cli::kFailure;
    }
    return Cli::kSuccess;
}

} // namespace

int main(int argc, char* argv[])
{
    Cli::QuietToolkitMessages();
    // Drawing needs fonts, and fonts a GUI application, which here needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    StoreLoad();
    const std::map<QString, Cli::Command> commands = {
        { QStringLiteral("info"), { Info, {}, { QStringLiteral("--json") } } },
        { QStringLiteral("convert"), { Convert, {}, {} } },
        { QStringLiteral("render"), { Render, { QStringLiteral("--out") }, {} } },
        { QStringLiteral("compile"),
            { Compile,
                { QStringLiteral("--label-number"), QStringLiteral("--codepage"), QStringLiteral("--bytes") },
                { QStringLiteral("--as-stored") } } },
        { QStringLiteral("export"), { Export, {}, { QStringLiteral("--as-stored") } } },
        { QStringLiteral("ports"), { ScaleCommands::Ports, {}, {} } },
        { QStringLiteral("release"),
            { Release, { QStringLiteral("--out"), QStringLiteral("--title") }, {} } },
        { QStringLiteral("template"), { Template, { QStringLiteral("--out") }, {} } },
        { QStringLiteral("simulate"),
            { Simulate, { QStringLiteral("--out"), QStringLiteral("--diff") }, {} } },
        { QStringLiteral("download"),
            { ScaleCommands::Download,
                { QStringLiteral("--port"), QStringLiteral("--baud"), QStringLiteral("--slot"),
                    QStringLiteral("--codepage") },
                { QStringLiteral("--pictures"), QStringLiteral("--format-first") } } },
        { QStringLiteral("set-time"),
            { ScaleCommands::SetTime,
                { QStringLiteral("--port"), QStringLiteral("--baud"), QStringLiteral("--time") }, {} } },
        { QStringLiteral("print"),
            { ScaleCommands::Print,
                { QStringLiteral("--port"), QStringLiteral("--usb"), QStringLiteral("--baud"),
                    QStringLiteral("--codepage") },
                { QStringLiteral("--pictures") } } },
    };
    return kTool.Run(argc, argv, commands);
}
