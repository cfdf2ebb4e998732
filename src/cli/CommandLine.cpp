#include "cli/CommandLine.h"

#include "variables/Catalogue.h"
#include "variables/Locale.h"

#include <QtGlobal>

#include <cstdio>

namespace Cli {

std::optional<Arguments> Arguments::Parse(const QStringList& args, const QStringList& valueOptions,
    const QStringList& flagOptions, QString* error)
{
    Arguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(u"--") || arg == u"--") {
            parsed.m_positional << arg;
            continue;
        }
        if (flagOptions.contains(arg)) {
            parsed.m_values.insert(arg, QString());
        } else if (valueOptions.contains(arg)) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(arg);
                return std::nullopt;
            }
            parsed.m_values.insert(arg, args[++i]);
        } else {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return std::nullopt;
        }
    }
    return parsed;
}

int Tool::Usage(const QString& problem) const
{
    if (!problem.isEmpty())
        Err(name + QStringLiteral(": ") + problem);
    Err(usage);
    return kUsage;
}

int Tool::Run(QStringList words, const std::map<QString, Command>& commands) const
{
    if (words.isEmpty())
        return Usage({});
    const QString commandName = words.takeFirst();
    const auto command = commands.find(commandName);
    if (command == commands.end())
        return Usage(commandName == u"--help" ? QString() : QStringLiteral("unknown command ") + commandName);
    QString error;
    const std::optional<Arguments> args = Arguments::Parse(
        words, command->second.valueOptions + QStringList { QStringLiteral("--locale") }, command->second.flagOptions, &error);
    if (!args)
        return Usage(error);
    if (!ApplyLocale(*args))
        return Usage(QStringLiteral("--locale takes a locale number such as 1033"));
    return command->second.run(*args);
}

bool ApplyLocale(const Arguments& args)
{
    int lcid = Locale::FromEnvironment();
    if (args.Has(QStringLiteral("--locale"))) {
        bool ok = false;
        lcid = args.Value(QStringLiteral("--locale")).toInt(&ok);
        if (!ok || lcid <= 0)
            return false;
    }
    Locale::SetCurrent(lcid);
    SelectCatalogueLanguage(lcid);
    return true;
}

void QuietToolkitMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            Err(message);
    });
}

void Out(const QString& line)
{
    OutRaw((line + u'\n').toUtf8());
}

void Err(const QString& line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void OutRaw(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace Cli
