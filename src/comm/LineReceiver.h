#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CReadComThread;

// The receiving side of a line that a receive thread (CReadComThread) serves: the owner's
// callback, the silence that ends a received chunk, and whether the line went away. A serial
// port and a TCP connection share it.
class LineReceiver
{
public:
    // Called on the receive thread with one chunk (count >= 1). The bytes are a private copy
    // that lives until the callback returns.
    using ReceiveCallback = std::function<void(const char* bytes, qsizetype count)>;

    static constexpr int DefaultReadInterval = 30; // ms of silence that end a chunk

    LineReceiver(const LineReceiver&) = delete;
    LineReceiver& operator=(const LineReceiver&) = delete;

    // May be set at any time, also while open; an empty function drops received bytes.
    void SetReceiveCallback(ReceiveCallback callback);

    int ReadInterval() const noexcept { return m_nReadInterval.load(); }

    // The receive loop ended on its own since the line opened, because the device reported an
    // error, a hang-up or an end of file. Writes will then normally throw; the owner should
    // close the line.
    bool LineLost() const noexcept { return m_bLineLost.load(); }
    // Once the line is lost: the system's error that ended it (a reset, ECONNRESET), or 0 when
    // the far side closed it in order (an end of file, a hang-up).
    int LostError() const noexcept { return m_nLostError.load(); }

protected:
    LineReceiver() = default;
    ~LineReceiver() = default;

    // A new session starts at DefaultReadInterval, with the line not lost.
    void ResetReceiveState() noexcept
    {
        m_nReadInterval.store(DefaultReadInterval);
        m_bLineLost.store(false);
        m_nLostError.store(0);
    }
    // Negative values count as 0, which delivers whatever one read brings.
    void StoreReadInterval(int ms) noexcept { m_nReadInterval.store(std::max(ms, 0)); }

    // The pause after each byte of a paced write, the same on every line.
    static void PauseAfterPacedByte();

private:
    friend class CReadComThread;
    // On the receive thread: hands a chunk to the callback, outside any lock, so that the
    // callback may install another one, or write.
    void Deliver(const char* bytes, qsizetype count);
    void ReportLineLost(int error) noexcept
    {
        m_nLostError.store(error);
        m_bLineLost.store(true);
    }

    std::atomic<int> m_nReadInterval { DefaultReadInterval };
    std::atomic<bool> m_bLineLost { false };
    std::atomic<int> m_nLostError { 0 };
    std::mutex m_receiveMutex;
    std::shared_ptr<const ReceiveCallback> m_pfnReceive;
};
