#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// The shared pieces of the command-line tools: exit codes, argument parsing, output lines.
namespace Cli {

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

// A command's arguments: its positional words and its --options.
class Arguments
{
public:
    // Splits args (without the program and command names). valueOptions take a value
    // ("--port P"), flagOptions take none. Returns nullopt with error set for an unknown
    // option or a missing value.
    static std::optional<Arguments> Parse(const QStringList& args, const QStringList& valueOptions,
        const QStringList& flagOptions, QString* error);

    const QStringList& Positional() const { return m_positional; }
    bool Has(const QString& option) const { return m_values.contains(option); }
    // The option's value; the last one when it was given more than once.
    QString Value(const QString& option, const QString& fallback = {}) const
    {
        const auto values = m_values.find(option);
        return values == m_values.end() ? fallback : values->constLast();
    }
    // Every value of an option that may be given more than once, in order.
    QStringList Values(const QString& option) const { return m_values.value(option); }

private:
    QStringList m_positional;
    QHash<QString, QStringList> m_values;
};

// One command of a tool: what runs it and which options it takes.
struct Command
{
    std::function<int(const Arguments&)> run;
    QStringList valueOptions;
    QStringList flagOptions;
};

// A command-line tool: its name and usage text.
struct Tool
{
    QString name;
    QString usage;

    // Prints the problem (when there is one) and the usage; returns kUsage.
    int Usage(const QString& problem) const;
    // Runs the command the words name (the arguments after the program's name), with its
    // options and --locale; a usage error for anything else.
    int Run(QStringList words, const std::map<QString, Command>& commands) const;
    // The same with the program's own argc and argv (after the application object has taken
    // its options out), each argument decoded by DecodeArgument.
    int Run(int argc, char* argv[], const std::map<QString, Command>& commands) const;
};

// An argument as the program sees it. Valid UTF-8 is decoded as it stands. A file name in any
// other encoding cannot pass through a QString unharmed (file names are encoded as UTF-8 on
// the way to the system), so an argument that is not UTF-8 and names an existing file becomes
// the path of a symbolic link to that file, in a private folder that is removed at exit. Any
// other argument that is not UTF-8 is decoded with each invalid byte replaced. Either way the
// lines that Err writes show the argument's own bytes in its place.
QString DecodeArgument(const char* argument);

// False for what DecodeArgument made of an argument that was not UTF-8: such a name can be read
// through its link, but a file cannot be written under it.
bool WasUtf8(const QString& argument);

// Sets the program's locale, and with it the catalogue language, from --locale or from the
// environment without it.
// Returns false for a value that is not a locale number.
bool ApplyLocale(const Arguments& args);

// Keeps the toolkit's own warnings and debug lines off the output; critical errors still show.
void QuietToolkitMessages();

// One line on stdout or stderr, in UTF-8.
void Out(const QString& line);
void Err(const QString& line);
// Text on stdout exactly as given, with no newline added.
void OutRaw(const QByteArray& bytes);

} // namespace Cli
