#pragma once

#include "comm/SerialException.h"
#include "comm/SerialPort.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CComPort;

// The receive side of a CComPort: a thread that waits in poll() on the device and on a wake-up
// pipe, collects bytes into chunks and hands each chunk to the owner's receive callback.
//
// A chunk is delivered once the line has been silent for the owner's read interval after at
// least one byte, or as soon as it holds `chunk` bytes, whichever comes first. The thread ends
// when Stop() wakes it, or by itself when the device reports an error or a hang-up (a USB
// adapter pulled out, the far side of a pseudo-terminal closed); the owner then reports
// LineLost().
class CReadComThread
{
public:
    CReadComThread(CComPort& owner, int fd, qsizetype chunk);
    ~CReadComThread();
    CReadComThread(const CReadComThread&) = delete;
    CReadComThread& operator=(const CReadComThread&) = delete;

    // Creates the wake-up pipe and starts the thread. Throws CSerialException when the system
    // refuses either.
    void Start();

    // Asks the thread to stop, wakes it and waits for it. Returns promptly: the thread never
    // blocks anywhere but in poll() and in the receive callback. Safe to call more than once.
    void Stop();

    // The receive loop is running (it has not stopped or ended on a line error).
    bool IsRunning() const noexcept { return !m_bFinished.load(); }

    qsizetype ChunkSize() const noexcept { return m_nChunk; }

private:
    void Run();
    void RaisePriority() noexcept;
    // Hands the first `count` bytes of the buffer to the owner unless a stop was requested.
    void Deliver(qsizetype count);

    CComPort& m_owner;
    const int m_fd;
    const qsizetype m_nChunk;
    std::vector<char> m_buffer;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::atomic<bool> m_bStop { false };
    std::atomic<bool> m_bFinished { true };
    std::thread m_thread;
};

// A serial port with a receive thread: the channel to the scale or to a label printer.
//
// Open, Close, SetReadInterval and the setters are for one thread (the user-interface thread).
// Writes may come from that thread or from inside the receive callback, but never from two
// threads at once. The receive callback runs on the receive thread and must not call Close()
// or Open(); after Close() returns it is not called again.
class CComPort
{
public:
    // Called on the receive thread with one chunk (count >= 1). The bytes are a private copy
    // that lives until the callback returns.
    using ReceiveCallback = std::function<void(const char* bytes, qsizetype count)>;

    static constexpr qsizetype QuilletChunk = 50; // bytes per delivery in Quillet
    static constexpr qsizetype DalvexChunk = 2048; // Dalvex takes the whole buffer
    static constexpr qsizetype MaxChunk = 2048; // the receive buffer
    static constexpr int DefaultReadInterval = 30; // ms of silence that end a chunk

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

    // May be set at any time, also while open; an empty function drops received bytes.
    void SetReceiveCallback(ReceiveCallback callback);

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
    int ReadInterval() const noexcept { return m_nReadInterval.load(); }

    // Waits until every written byte has been transmitted. Does nothing when closed; a refusal
    // throws CSerialException.
    void Flush();

    // The receive loop ended on its own since the last Open because the device reported an
    // error or a hang-up. Writes will then normally throw; the owner should Close.
    bool LineLost() const noexcept { return m_bLineLost.load(); }

    // The receive thread is running: true from Open until Close or a lost line. For the thread
    // that opens and closes the port.
    bool ReceiveThreadRunning() const noexcept { return m_pThread && m_pThread->IsRunning(); }

private:
    friend class CReadComThread;
    void Deliver(const char* bytes, qsizetype count);
    void ReportLineLost() noexcept { m_bLineLost.store(true); }

    std::unique_ptr<CSerialPort> m_pPort;
    std::unique_ptr<CReadComThread> m_pThread;
    QString m_devicePath;
    qsizetype m_nChunk;
    std::atomic<int> m_nReadInterval { DefaultReadInterval };
    std::atomic<bool> m_bLineLost { false };
    std::mutex m_receiveMutex;
    std::shared_ptr<const ReceiveCallback> m_pfnReceive;
};
