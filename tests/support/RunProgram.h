#pragma once

// Runs a program to its end, as a user or a script runs it, for tests.

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramRun
{
    int exitCode = -1; // -1 when it did not start, crashed or was killed at the time-out
    QByteArray out;
    QByteArray err;
    qint64 milliseconds = 0; // from its start to its end
    bool timedOut = false;
};

struct RunOptions
{
    QString workingFolder {}; // empty: the test's own
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    int timeoutMs = 30000;
};

// Runs the program with the arguments and waits for its end; one that is still running after
// the time-out is killed.
inline ProgramRun RunProgram(const QString& program, const QStringList& args, const RunOptions& options = {})
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setWorkingDirectory(options.workingFolder);
    process.setProcessEnvironment(options.environment);
    process.start(program, args);
    ProgramRun run;
    if (!process.waitForFinished(options.timeoutMs)) {
        run.timedOut = process.state() != QProcess::NotRunning;
        process.kill();
        process.waitForFinished(5000);
    }
    run.milliseconds = timer.elapsed();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (!run.timedOut && process.error() != QProcess::FailedToStart
        && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

// What `quillet-cli info --json` tells of a label or template file: its paper and its objects.
inline QJsonObject LabelInfo(const QString& quilletCli, const QString& path)
{
    RunOptions options;
    options.timeoutMs = 20000;
    const ProgramRun run
        = RunProgram(quilletCli, { QStringLiteral("info"), path, QStringLiteral("--json") }, options);
    return QJsonDocument::fromJson(run.out).object();
}
