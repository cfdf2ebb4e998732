// quillet-cli: the label editor's operations without a window.

#include "cli/CommandLine.h"
#include "label/LabelDescription.h"
#include "label/QuilletDoc.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <functional>
#include <map>

namespace {

const QString kUsage = QStringLiteral(
    "usage: quillet-cli COMMAND [ARGS] [--locale LCID]\n"
    "  info LABEL [--json]     print the paper record and one line per object\n"
    "  convert IN OUT          open IN and save it as OUT (.KLB or .KLT by OUT's extension)");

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

struct Command
{
    std::function<int(const Cli::Arguments&)> run;
    QStringList valueOptions;
    QStringList flagOptions;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);
    if (words.isEmpty())
        return Usage({});
    const QString name = words.takeFirst();

    const std::map<QString, Command> commands = {
        { QStringLiteral("info"), { Info, {}, { QStringLiteral("--json") } } },
        { QStringLiteral("convert"), { Convert, {}, {} } },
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
