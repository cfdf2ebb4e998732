// The window programs answer --help and --version without a display and refuse an unknown
// option as a usage error instead of opening it as a file.

#include "support/RunProgram.h"

#include <gtest/gtest.h>

namespace {

// No display and no platform chosen: a program that reached for a window would fail here.
RunOptions WithoutDisplay()
{
    RunOptions options;
    options.environment.remove(QStringLiteral("DISPLAY"));
    options.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    options.environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    options.timeoutMs = 10000;
    return options;
}

TEST(WindowProgramOptions, HelpVersionAndUnknownOptions)
{
    const struct
    {
        const char* program;
        const char* name;
    } programs[] = { { QUILLET, "quillet" }, { DALVEX, "dalvex" }, { OSTREL, "ostrel" } };
    const struct
    {
        const char* option;
        int exitCode;
        const char* out; // a part of stdout
        const char* err; // a part of stderr
    } cases[] = {
        { "--help", 0, "usage: ", "" },
        { "--version", 0, " 1.", "" },
        { "--bogus", 2, "", "--bogus" },
    };
    for (const auto& p : programs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << p.name << " " << c.option);
            const ProgramRun run
                = RunProgram(QString::fromUtf8(p.program), { QString::fromUtf8(c.option) }, WithoutDisplay());
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
            EXPECT_TRUE(run.out.contains(c.out)) << run.out.toStdString();
            EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("platform plugin")) << run.err.toStdString();
        }
    }
    // Ostrel's usage names the serial device servers it can reach.
    EXPECT_TRUE(RunProgram(QStringLiteral(OSTREL), { QStringLiteral("--help") }, WithoutDisplay())
                    .out.contains("tcp://HOST:PORT"));
}

} // namespace
