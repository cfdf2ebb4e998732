/*
 * Picks the line type by whether ParseTcpPort yields an address; baud reaches only the serial
 * line, chunkSize both.
 */
#include "comm/ScaleLineFactory.h"

#include "comm/SerialScaleLine.h"
#include "comm/TcpScaleLine.h"

std::unique_ptr<ScaleLine> MakeScaleLine(const QString& port, int baud, qsizetype chunkSize)
{
    if (const std::optional<TcpAddress> address = ParseTcpPort(port))
        return std::make_unique<TcpScaleLine>(*address, chunkSize);
    return std::make_unique<SerialScaleLine>(port, baud, chunkSize);
}
