#include "comm/ComPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The pause after each byte of a paced write.
constexpr std::chrono::microseconds PacedByteGap { 1500 };

qsizetype ClampChunk(qsizetype chunk)
{
    return std::clamp<qsizetype>(chunk, 1, CComPort::MaxChunk);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CReadComThread

CReadComThread::CReadComThread(CComPort& owner, int fd, qsizetype chunk)
    : m_owner(owner)
    , m_fd(fd)
    , m_nChunk(ClampChunk(chunk))
    , m_buffer(size_t(m_nChunk))
{
}

CReadComThread::~CReadComThread()
{
    Stop();
}

void CReadComThread::Start()
{
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw CSerialException(errno, "pipe2");
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    m_bStop.store(false);
    m_bFinished.store(false);
    try {
        m_thread = std::thread(&CReadComThread::Run, this);
    } catch (const std::system_error& e) {
        m_bFinished.store(true);
        ::close(m_wakeRead);
        ::close(m_wakeWrite);
        m_wakeRead = m_wakeWrite = -1;
        throw CSerialException(e.code().value(), "pthread_create");
    }
}

void CReadComThread::Stop()
{
    m_bStop.store(true);
    if (m_thread.joinable()) {
        const char wake = 1;
        // The pipe is empty and non-blocking; should the write fail anyway, the thread still
        // sees m_bStop at its next wake-up, so nothing is lost but promptness.
        [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &wake, 1);
        m_thread.join();
    }
    if (m_wakeRead >= 0)
        ::close(m_wakeRead);
    if (m_wakeWrite >= 0)
        ::close(m_wakeWrite);
    m_wakeRead = m_wakeWrite = -1;
}

void CReadComThread::RaisePriority() noexcept
{
    // Two steps above the process, like a "highest" thread elsewhere. Lowering the nice value
    // needs privileges we may not have; then the thread simply runs at normal priority.
    const id_t self = id_t(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, self);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, self, nice - 2);
}

void CReadComThread::Run()
{
    RaisePriority();

    qsizetype filled = 0;
    Clock::time_point lastByte;
    bool lost = false;

    while (!m_bStop.load()) {
        int timeout = -1; // nothing collected yet: wait for the first byte
        if (filled > 0) {
            const auto interval = std::chrono::milliseconds(m_owner.ReadInterval());
            const auto left = lastByte + interval - Clock::now();
            timeout = left <= Clock::duration::zero()
                ? 0
                : int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }

        pollfd fds[2] = { { m_fd, POLLIN, 0 }, { m_wakeRead, POLLIN, 0 } };
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            lost = true;
            break;
        }
        if (fds[1].revents != 0)
            break; // woken by Stop()
        if (ready == 0) {
            // The line has been quiet for the read interval.
            Deliver(filled);
            filled = 0;
            continue;
        }

        const short device = fds[0].revents;
        if ((device & POLLIN) != 0) {
            const ssize_t n = ::read(m_fd, m_buffer.data() + filled, size_t(m_nChunk - filled));
            if (n > 0) {
                filled += n;
                lastByte = Clock::now();
                if (filled == m_nChunk) {
                    Deliver(filled);
                    filled = 0;
                }
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            // 0 is end of file: the device hung up. Anything else is a read error.
            lost = true;
            break;
        }
        if ((device & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            lost = true;
            break;
        }
    }

    if (lost) {
        // Whatever arrived before the line went away is still a valid part of the reply.
        if (filled > 0)
            Deliver(filled);
        m_owner.ReportLineLost();
    }
    m_bFinished.store(true);
}

void CReadComThread::Deliver(qsizetype count)
{
    if (count <= 0 || m_bStop.load())
        return;
    // The callback gets its own copy, so nothing it keeps can alias the next read.
    const std::vector<char> copy(m_buffer.begin(), m_buffer.begin() + count);
    m_owner.Deliver(copy.data(), count);
}

// ---------------------------------------------------------------------------------------------
// CComPort

CComPort::CComPort(qsizetype chunkSize)
    : m_nChunk(ClampChunk(chunkSize))
{
}

CComPort::~CComPort()
{
    Close();
}

bool CComPort::Open(const QString& devicePath, int baud)
{
    Close();

    auto port = std::make_unique<CSerialPort>();
    if (!port->Open(devicePath, baud))
        return false;

    // Nothing stale from before this session, in either direction.
    port->Purge();

    m_nReadInterval.store(DefaultReadInterval);
    m_bLineLost.store(false);

    // The port must be in place before the thread starts: the receive callback may write.
    m_pPort = std::move(port);
    m_devicePath = devicePath;
    auto thread = std::make_unique<CReadComThread>(*this, m_pPort->Handle(), m_nChunk);
    try {
        thread->Start();
    } catch (...) {
        m_pPort.reset();
        throw;
    }
    m_pThread = std::move(thread);
    return true;
}

void CComPort::Close()
{
    if (m_pThread) {
        m_pThread->Stop();
        m_pThread.reset();
    }
    if (m_pPort) {
        m_pPort->Close();
        m_pPort.reset();
    }
}

void CComPort::SetReceiveCallback(ReceiveCallback callback)
{
    auto shared = callback ? std::make_shared<const ReceiveCallback>(std::move(callback)) : nullptr;
    const std::lock_guard lock(m_receiveMutex);
    m_pfnReceive = std::move(shared);
}

void CComPort::SetChunkSize(qsizetype chunkSize)
{
    m_nChunk = ClampChunk(chunkSize);
}

void CComPort::Deliver(const char* bytes, qsizetype count)
{
    std::shared_ptr<const ReceiveCallback> callback;
    {
        const std::lock_guard lock(m_receiveMutex);
        callback = m_pfnReceive;
    }
    // Called outside the lock so the callback may install another one, or write.
    if (callback)
        (*callback)(bytes, count);
}

qsizetype CComPort::Write(const char* bytes, qsizetype count)
{
    return m_pPort ? m_pPort->Write(bytes, count) : 0;
}

qsizetype CComPort::WriteString(QByteArrayView text)
{
    return Write(text.data(), text.size());
}

qsizetype CComPort::WritePaced(const char* bytes, qsizetype count)
{
    if (!m_pPort || bytes == nullptr)
        return 0;
    qsizetype written = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (m_pPort->Write(bytes + i, 1) != 0)
            ++written;
        m_pPort->Flush();
        // A busy wait: a sleep would come back far too late on most systems.
        const auto until = Clock::now() + PacedByteGap;
        while (Clock::now() < until) { }
    }
    return written;
}

qsizetype CComPort::WriteStringPaced(QByteArrayView text)
{
    return WritePaced(text.data(), text.size());
}

void CComPort::SetReadInterval(int ms)
{
    if (!m_pPort)
        return;
    m_nReadInterval.store(std::max(ms, 0));
}

void CComPort::Flush()
{
    if (m_pPort)
        m_pPort->Flush();
}
