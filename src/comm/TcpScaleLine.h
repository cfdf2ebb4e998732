#pragma once

#include "comm/ComPort.h"
#include "comm/LineReceiver.h"
#include "comm/ReadComThread.h"
#include "comm/ScaleLine.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// Where a serial device server listens.
struct TcpAddress
{
    QString host; // a name or an address, an IPv6 address without its brackets
    quint16 port = 0;

    bool operator==(const TcpAddress&) const = default;
};

// The address a port text "tcp://HOST:PORT" names (the scheme in any case, an IPv6 address in
// brackets, the port from 1 to 65535); nothing for any other text.
std::optional<TcpAddress> ParseTcpPort(const QString& text);

// The line to a scale through a serial device server in raw TCP mode: the server relays the
// bytes of one TCP connection to its RS232 port and back, so the protocols run over it as over
// a serial port, with the same receive thread and chunks. The baud rate is the server's setting.
//
// Writes go out at once (no Nagle delay); a paced write sends each byte on its own, 1.5 ms
// apart, as on a serial line. A flush returns once the system has sent every written byte. A
// peer that closed the connection is a lost line: the writes after it throw CSerialException.
// A run that only writes ends with FinishWriting, which counts only an orderly close by the
// far side as success.
class TcpScaleLine : public ScaleLine, private LineReceiver
{
public:
    static constexpr std::chrono::milliseconds ConnectTimeLimit { 3000 };
    static constexpr std::chrono::milliseconds CloseTimeLimit { 5000 };

    explicit TcpScaleLine(TcpAddress address, qsizetype chunkSize = CComPort::QuilletChunk);
    ~TcpScaleLine() override;
    TcpScaleLine(const TcpScaleLine&) = delete;
    TcpScaleLine& operator=(const TcpScaleLine&) = delete;

    // Connects and starts the receive thread. False, with the reason in OpenError(), when the
    // host name does not resolve, nobody takes the connection, or none comes within
    // ConnectTimeLimit. Throws CSerialException when the receive thread cannot be started.
    bool Open() override;
    QString OpenError() const override { return m_openError; }
    void Close() override;
    void SetReceiver(std::function<void(const char*, qsizetype)> receiver) override;
    void SetReadInterval(int milliseconds) override;
    void Write(QByteArrayView bytes) override;
    void WritePaced(QByteArrayView bytes) override;
    void Flush() override;
    // Shuts the sending side and waits up to CloseTimeLimit for the far side's orderly close:
    // a printer on a raw TCP port closes once it has taken the job.
    void FinishWriting(const WaitFunction& wait) override;

    bool IsOpen() const noexcept { return m_fd >= 0; }
    using LineReceiver::LineLost;
    using LineReceiver::ReadInterval;

    // How long a write or a flush of `count` bytes may take: one second, and twice the time the
    // bytes take on a 9600 baud line behind the server.
    static std::chrono::milliseconds WriteTimeLimit(qsizetype count) noexcept;

private:
    void SendAll(const char* bytes, qsizetype count);

    TcpAddress m_address;
    qsizetype m_nChunk;
    int m_fd = -1;
    std::unique_ptr<CReadComThread> m_pThread;
    QString m_openError;
};
