#pragma once

// The command line of a released user-label program: its fields, and its Download button
// without the window.
namespace OstrelCli {

// True when the program was started with an option ("--fields", "--download", "--help", ...):
// it then runs without a window.
bool WantsCommandLine(int argc, char* argv[]);

// Runs the command line, with an application object of its own that needs no display, and
// returns the exit status.
int Run(int argc, char* argv[]);

} // namespace OstrelCli
