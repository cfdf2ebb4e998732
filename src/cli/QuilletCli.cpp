// quillet-cli: the label editor's operations without a window.

#include "cli/CommandLine.h"
#include "label/LabelDescription.h"
#include "label/QuilletDoc.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "variables/UserValueStore.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QSaveFile>

#include <functional>
#include <map>

namespace {

const QString kUsage = QStringLiteral(
    "usage: quillet-cli COMMAND [ARGS] [--locale LCID]\n"
    "  info LABEL [--json]     print the paper record and one line per object\n"
    "  convert IN OUT          open IN and save it as OUT (.KLB or .KLT by OUT's extension)\n"
    "  render LABEL --out FILE.png   draw the label as the label view does, one dot one pixel");

int Usage(const QString& problem)
{
    if (!problem.isEmpty())
        Cli::Err(QStringLiteral("quillet-cli: ") + problem);
    Cli::Err(kUsage);
    return Cli::kUsage;
}

// Opens a label file into doc; prints the failure naming the file.
bool OpenLabel(CQuilletDoc& doc, const QString& path)
{
    const FileResult result = doc.Open(path);
    if (!result.ok)
        Cli::Err(QStringLiteral("%1: %2").arg(path, result.message));
    return result.ok;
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
    CQuilletDoc doc;
    if (!OpenLabel(doc, args.Positional()[0]))
        return Cli::kFailure;
    const QString& out = args.Positional()[1];
    const FileResult result = doc.Save(out);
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
    CQuilletDoc doc;
    if (!OpenLabel(doc, args.Positional()[0]))
        return Cli::kFailure;
    const QString out = args.Value(QStringLiteral("--out"));
    const QImage image = RenderLabel(doc, { false, std::nullopt });
    if (image.isNull()) {
        Cli::Err(QStringLiteral("%1: the label's size %2 x %3 cannot be drawn")
                     .arg(args.Positional()[0])
                     .arg(doc.m_paper.m_nWidth)
                     .arg(doc.m_paper.m_nHeight));
        return Cli::kFailure;
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        Cli::Err(QStringLiteral("%1: %2").arg(out, file.errorString()));
        return Cli::kFailure;
    }
    return Cli::kSuccess;
}

struct Command
{
    std::function<int(const Cli::Arguments&)> run;
    QStringList valueOptions;
    QStringList flagOptions;
};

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
    QStringList words = app.arguments().mid(1);
    if (words.isEmpty())
        return Usage({});
    const QString name = words.takeFirst();

    const std::map<QString, Command> commands = {
        { QStringLiteral("info"), { Info, {}, { QStringLiteral("--json") } } },
        { QStringLiteral("convert"), { Convert, {}, {} } },
        { QStringLiteral("render"), { Render, { QStringLiteral("--out") }, {} } },
    };
    const auto command = commands.find(name);
    if (command == commands.end())
        return Usage(name == u"--help" ? QString() : QStringLiteral("unknown command ") + name);

    QString error;
    const std::optional<Cli::Arguments> args = Cli::Arguments::Parse(
        words, command->second.valueOptions + QStringList { QStringLiteral("--locale") },
        command->second.flagOptions, &error);
    if (!args)
        return Usage(error);
    if (!Cli::ApplyLocale(*args))
        return Usage(QStringLiteral("--locale takes a locale number such as 1033"));
    return command->second.run(*args);
}
