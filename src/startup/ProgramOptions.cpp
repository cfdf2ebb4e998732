#include "startup/ProgramOptions.h"

#include <cstdio>

QString ProgramVersion()
{
    return QStringLiteral(QUILLET_VERSION);
}

std::optional<ProgramAnswer> AnswerProgramOptions(
    const QStringList& args, const QString& program, const QString& usage)
{
    for (const QString& arg : args) {
        if (arg == u"--help" || arg == u"-h")
            return ProgramAnswer { 0, usage + u'\n', {} };
        if (arg == u"--version")
            return ProgramAnswer { 0, program + u' ' + ProgramVersion() + u'\n', {} };
    }
    for (const QString& arg : args) {
        // A file to open never starts with a dash here: the windows open what they are given.
        if (arg.startsWith(u'-') && arg.size() > 1)
            return ProgramAnswer { 2, {},
                QStringLiteral("%1: unknown option %2\n%3\n").arg(program, arg, usage) };
    }
    return std::nullopt;
}

int PrintAnswer(const ProgramAnswer& answer)
{
    std::fputs(answer.out.toLocal8Bit().constData(), stdout);
    std::fputs(answer.err.toLocal8Bit().constData(), stderr);
    return answer.exitCode;
}

QStringList ProgramArguments(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}
