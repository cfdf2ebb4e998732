#include "cli/CommandLine.h"

#include "variables/Catalogue.h"
#include "variables/Locale.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace Cli {
namespace {

// The arguments that were not UTF-8: links that stand for the files they name, and texts
// decoded with their invalid bytes replaced, each with the argument's own bytes.
class StandIns
{
public:
    // Keeps text as what stands for raw.
    QString Keep(const QString& text, const QByteArray& raw)
    {
        m_links.emplace_back(text.toUtf8(), raw);
        m_texts.push_back(text);
        return text;
    }

    bool Holds(const QString& text) const
    {
        return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
    }

    // A link to the file that raw names, or nullopt when none can be made.
    std::optional<QString> Add(const QByteArray& raw)
    {
        if (!m_folder)
            m_folder.emplace(QDir::tempPath() + QStringLiteral("/cli-arguments-XXXXXX"));
        if (!m_folder->isValid())
            return std::nullopt;
        QByteArray target = raw;
        if (!target.startsWith('/')) {
            char* cwd = ::getcwd(nullptr, 0);
            if (!cwd)
                return std::nullopt;
            target = QByteArray(cwd) + '/' + raw;
            std::free(cwd);
        }
        // Each link has a folder of its own, so that it keeps the argument's last part
        // (its extension above all), with the bytes that are not UTF-8 replaced.
        const QString folder = m_folder->filePath(QString::number(m_links.size() + 1));
        QString leaf = QString::fromUtf8(raw.mid(raw.lastIndexOf('/') + 1));
        if (leaf.isEmpty())
            leaf = QStringLiteral("argument");
        const QString link = folder + u'/' + leaf;
        if (!QDir().mkdir(folder) || ::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
            return std::nullopt;
        return Keep(link, raw);
    }

    // A line with every link's path given back as the argument's own bytes.
    QByteArray Restore(QByteArray line) const
    {
        for (const auto& [link, raw] : m_links)
            line.replace(link, raw);
        return line;
    }

private:
    std::optional<QTemporaryDir> m_folder;
    std::vector<std::pair<QByteArray, QByteArray>> m_links;
    std::vector<QString> m_texts;
};

StandIns& ArgumentStandIns()
{
    static StandIns standIns;
    return standIns;
}

} // namespace

std::optional<Arguments> Arguments::Parse(
    const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions, QString* error)
{
    Arguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(u"--") || arg == u"--") {
            parsed.m_positional << arg;
            continue;
        }
        if (flagOptions.contains(arg)) {
            parsed.m_values[arg] << QString();
        } else if (valueOptions.contains(arg)) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(arg);
                return std::nullopt;
            }
            parsed.m_values[arg] << args[++i];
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
    const std::optional<Arguments> args
        = Arguments::Parse(words, command->second.valueOptions + QStringList { QStringLiteral("--locale") },
            command->second.flagOptions, &error);
    if (!args)
        return Usage(error);
    if (!ApplyLocale(*args))
        return Usage(QStringLiteral("--locale takes a locale number such as 1033"));
    return command->second.run(*args);
}

int Tool::Run(int argc, char* argv[], const std::map<QString, Command>& commands) const
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << DecodeArgument(argv[i]);
    return Run(words, commands);
}

QString DecodeArgument(const char* argument)
{
    const QByteArray raw(argument);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(raw);
    if (!decoder.hasError())
        return text;
    struct stat status;
    std::optional<QString> link;
    if (::lstat(argument, &status) == 0)
        link = ArgumentStandIns().Add(raw);
    return link ? *link : ArgumentStandIns().Keep(text, raw);
}

bool WasUtf8(const QString& argument)
{
    return !ArgumentStandIns().Holds(argument);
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
    const QByteArray bytes = ArgumentStandIns().Restore((line + u'\n').toUtf8());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void OutRaw(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace Cli
