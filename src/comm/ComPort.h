#pragma once

#include "comm/LineReceiver.h"
#include "comm/ReadComThread.h"
#include "comm/SerialException.h"
#include "comm/SerialPort.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <memory>

// A serial port with a receive thread: the channel to the scale or to a label printer.
//
// Open, Close, SetReadInterval and the setters are for one thread (the user-interface thread).
// Writes may come from that thread or from inside the receive callback, but never from two
// threads at once. The receive callback runs on the receive thread and must not call Close()
// or Open(); after Close() returns it is not called again.
//
// The receive callback, the read interval and the lost line are those of LineReceiver.
class CComPort : public LineReceiver
{
public:
    static constexpr qsizetype QuilletChunk = 50; // bytes per delivery in Quillet
    static constexpr qsizetype DalvexChunk = 2048; // Dalvex takes the whole buffer
    static constexpr qsizetype MaxChunk = CReadComThread::MaxChunk; // the receive buffer

    // `chunkSize` is clamped to 1..MaxChunk.
    explicit CComPort(qsizetype chunkSize = QuilletChunk);
    ~CComPort();
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    // Opens `devicePath` at `baud`, 8N1 without flow control, discards whatever both directions
    // held, sets the read interval to DefaultReadInterval and starts the receive thread. A port
    // that is still open is closed first.
    //
    // Returns false, leaving the object closed, when the device is missing, in use or the rate
    // is not supported. Throws CSerialException (object closed) when the device refuses to be
    // configured or the receive thread cannot be started.
    bool Open(const QString& devicePath, int baud);

    // Stops the receive thread, then closes the device. Safe to call when closed.
    void Close();

    bool IsOpen() const noexcept { return m_pPort != nullptr; }

    // The device path of the last successful Open.
    const QString& DevicePath() const noexcept { return m_devicePath; }

    // Takes effect at the next Open. Clamped to 1..MaxChunk.
    void SetChunkSize(qsizetype chunkSize);
    qsizetype ChunkSize() const noexcept { return m_nChunk; }

    // Writes all bytes and returns their number (0 when closed). Throws CSerialException when
    // the system refuses the write.
    qsizetype Write(const char* bytes, qsizetype count);
    qsizetype WriteString(QByteArrayView text);

    // Writes one byte at a time: write, drain, then busy-wait 1.5 ms before the next byte,
    // for scales whose receive buffer cannot take a continuous stream. Returns the number of
    // bytes written (0 when closed). Throws CSerialException like Write.
    qsizetype WritePaced(const char* bytes, qsizetype count);
    qsizetype WriteStringPaced(QByteArrayView text);

    // The silence (ms) that ends a received chunk; negative values count as 0, which delivers
    // whatever one read brings. Does nothing when closed: Open starts every session at
    // DefaultReadInterval.
    void SetReadInterval(int ms);

    // Waits until every written byte has been transmitted. Does nothing when closed; a refusal
    // throws CSerialException.
    void Flush();

    // The receive thread is running: true from Open until Close or a lost line. For the thread
    // that opens and closes the port.
    bool ReceiveThreadRunning() const noexcept { return m_pThread && m_pThread->IsRunning(); }

private:
    std::unique_ptr<CSerialPort> m_pPort;
    std::unique_ptr<CReadComThread> m_pThread;
    QString m_devicePath;
    qsizetype m_nChunk;
};
