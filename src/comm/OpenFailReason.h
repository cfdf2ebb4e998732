#pragma once

#include <QString>

// Why a line would not open, as the user reads it beside "Open fail": for the causes a shop
// owner meets (no right to the device, another program holds it, nothing there, a path that is
// no serial port, a serial device server that refuses or cannot be reached) what happened and
// what to do, in the interface language; the system's own text for any other error number.
//
// A printer device is another group's and another device's matter than a serial port: a
// printer line asks for its own words where they differ.
enum class OpenFailLine { Serial, Printer };
QString OpenFailReason(int error, OpenFailLine line = OpenFailLine::Serial);

// Why the name of a serial device server did not resolve: the getaddrinfo code (EAI_...) other
// than EAI_SYSTEM, which carries an error number for OpenFailReason instead.
QString HostLookupFailReason(int lookupError);

// Why a run ended after the line opened without a word from the scale, and what to check.
QString NoAnswerReason();

// A status text with the reason under it, where there is one.
QString StatusWithReason(const QString& status, const QString& reason);
