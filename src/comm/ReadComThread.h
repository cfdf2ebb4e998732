#pragma once

#include "comm/LineReceiver.h"
#include "comm/SerialException.h"

#include <QtGlobal>

#include <atomic>
#include <thread>
#include <vector>

// The receive side of a line: a thread that waits in poll() on the line's descriptor (a serial
// device or a socket) and on a wake-up pipe, collects bytes into chunks and hands each chunk to
// the owner's receive callback.
//
// A chunk is delivered once the line has been silent for the owner's read interval after at
// least one byte, or as soon as it holds `chunk` bytes, whichever comes first. The thread ends
// when Stop() wakes it, or by itself when the descriptor reports an error, a hang-up or an end
// of file (a USB adapter pulled out, the far side of a pseudo-terminal or of a connection
// closed); the owner then reports LineLost().
class CReadComThread
{
public:
    CReadComThread(LineReceiver& owner, int fd, qsizetype chunk);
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

    // Chunk sizes are kept within 1 and the receive buffer's size.
    static constexpr qsizetype MaxChunk = 2048;
    static qsizetype ClampChunk(qsizetype chunk);

private:
    void Run();
    void RaisePriority() noexcept;
    // Hands the first `count` bytes of the buffer to the owner unless a stop was requested.
    void Deliver(qsizetype count);

    LineReceiver& m_owner;
    const int m_fd;
    const qsizetype m_nChunk;
    std::vector<char> m_buffer;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::atomic<bool> m_bStop { false };
    std::atomic<bool> m_bFinished { true };
    std::thread m_thread;
};
