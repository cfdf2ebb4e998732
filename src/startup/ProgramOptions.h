#pragma once

// What a window program answers from its command line before it opens a window, without a
// display: --help prints its usage and --version its version, each ending the program with 0;
// any other option is a usage error, 2, not a file to open.

#include <QString>
#include <QStringList>

#include <optional>

// The program's version, as the package carries it.
QString ProgramVersion();

struct ProgramAnswer
{
    int exitCode = 0;
    QString out; // for stdout
    QString err; // for stderr
};

// The answer to the arguments (without the program's name), or nothing when the window is to
// open. `usage` names the program and what it takes.
std::optional<ProgramAnswer> AnswerProgramOptions(
    const QStringList& args, const QString& program, const QString& usage);

// Prints the answer and gives its exit code.
int PrintAnswer(const ProgramAnswer& answer);

// The arguments of main() as text, the program's name left out.
QStringList ProgramArguments(int argc, char* argv[]);
