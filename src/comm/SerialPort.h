#pragma once

#include "comm/SerialException.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

#include <termios.h>

// One serial device, opened for exclusive use and always run as raw 8N1 without flow control.
//
// The device is named by its path (/dev/ttyUSB0, /dev/ttyS0, or a pseudo-terminal slave such as
// /dev/pts/7). The descriptor stays non-blocking: the receive thread waits with poll(), and
// Write() waits with poll() whenever the output queue is full, so a write still returns only when
// every byte has been handed to the driver.
//
// Not thread-safe by itself: open and close it from one thread. Writing from one thread while
// another thread polls and reads the same descriptor is fine.
class CSerialPort
{
public:
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, OnePointFive, Two };
    enum class FlowControl { None, RtsCts, DtrDsr, XonXoff };

    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Closes the device if it is still open, then opens `devicePath` for reading and writing,
    // without becoming its controlling terminal and without sharing: a device that another
    // descriptor holds (through this class or TIOCEXCL) counts as busy.
    //
    // Returns false, and stays closed, when the device is missing, busy or otherwise cannot be
    // opened, or when `baud` is not a rate the terminal interface knows; errno then says why
    // (EINVAL for a bad rate or an empty path, EBUSY when another holder has the device).
    // Throws CSerialException (and stays closed) when the device opened but refused to be
    // configured, for example because it is not a terminal at all.
    //
    // The parity, data-bit, stop-bit and flow-control arguments are accepted for the callers'
    // sake and not used: the scales and printers all talk 8N1 without handshake.
    bool Open(const QString& devicePath, int baud, Parity parity = Parity::None, int dataBits = 8,
        StopBits stopBits = StopBits::One, FlowControl flow = FlowControl::None);

    bool IsOpen() const noexcept { return m_hComm >= 0; }

    // The descriptor, or -1 when closed.
    int Handle() const noexcept { return m_hComm; }

    // The path given to the last successful Open (empty when closed).
    const QString& DevicePath() const noexcept { return m_devicePath; }

    // Writes all `count` bytes, retrying partial writes and waiting in poll() while the output
    // queue is full; returns `count`. Returns 0 and writes nothing when the port is closed or
    // `count` is not positive. A write the system refuses (for instance EIO once a USB adapter
    // was unplugged or the far side of a pseudo-terminal hung up) throws CSerialException, and
    // so does a line that stops taking bytes: when the whole write has not gone out within
    // WriteTimeLimit(count) it throws with ETIMEDOUT.
    qsizetype Write(const char* bytes, qsizetype count);

    // How long a write of `count` bytes may take at the open rate: twice the time of ten bits a
    // byte, plus one second.
    std::chrono::milliseconds WriteTimeLimit(qsizetype count) const noexcept;

    // Waits until every written byte has been transmitted (tcdrain). Does nothing when closed;
    // a refusal throws CSerialException.
    void Flush();

    // Discards whatever is queued in both directions (tcflush). Does nothing when closed;
    // a refusal throws CSerialException.
    void Purge();

    // Releases the exclusive hold and closes the descriptor. Safe to call when closed.
    void Close() noexcept;

    // The termios speed for a baud rate, or nothing when the rate is not a standard one.
    static std::optional<speed_t> SpeedForBaud(int baud) noexcept;

private:
    int m_hComm = -1;
    int m_baud = 0;
    QString m_devicePath;
};
