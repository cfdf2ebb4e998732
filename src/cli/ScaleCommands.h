#pragma once

#include "cli/CommandLine.h"

// quillet-cli's commands that talk to a scale or a printer, and the port list.
namespace ScaleCommands {

int Ports(const Cli::Arguments& args);
int Download(const Cli::Arguments& args);
int SetTime(const Cli::Arguments& args);
int Print(const Cli::Arguments& args);

} // namespace ScaleCommands
