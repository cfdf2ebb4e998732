#pragma once

#include "comm/ComPort.h"
#include "comm/ScaleLine.h"

#include <QString>

#include <memory>

// The line a port names, as the user types it or the settings keep it: "tcp://HOST:PORT" a
// connection to a serial device server in raw TCP mode (the baud rate is then the server's
// business), anything else the serial device at that path, opened at the baud rate.
std::unique_ptr<ScaleLine> MakeScaleLine(
    const QString& port, int baud, qsizetype chunkSize = CComPort::QuilletChunk);
