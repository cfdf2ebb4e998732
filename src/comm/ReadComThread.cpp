#include "comm/ReadComThread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
} // namespace

qsizetype CReadComThread::ClampChunk(qsizetype chunk)
{
    return std::clamp<qsizetype>(chunk, 1, MaxChunk);
}

CReadComThread::CReadComThread(LineReceiver& owner, int fd, qsizetype chunk)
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

namespace {

// The error a device reported by POLLERR: a socket's own (a reset), EIO for anything else.
int PendingError(int fd)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error == 0)
        return EIO;
    return error;
}

} // namespace

void CReadComThread::Run()
{
    RaisePriority();

    qsizetype filled = 0;
    Clock::time_point lastByte;
    bool lost = false;
    int lostError = 0; // 0: the far side ended the line (end of file, hang-up)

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
            lostError = errno;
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
            lostError = n < 0 ? errno : 0;
            break;
        }
        if ((device & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            lost = true;
            lostError = (device & POLLERR) != 0 ? PendingError(m_fd) : 0;
            break;
        }
    }

    if (lost) {
        // Whatever arrived before the line went away is still a valid part of the reply.
        if (filled > 0)
            Deliver(filled);
        m_owner.ReportLineLost(lostError);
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
