#pragma once

#include <QString>

// Why a line would not open, as the user reads it beside "Open fail": for the causes a desktop
// user meets (no right to the device, another program holds it, nothing there, a path that is
// no serial port) what happened and what to do, in the interface language; the system's own
// text for any other error number.
QString OpenFailReason(int error);
