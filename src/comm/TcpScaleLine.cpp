/*
 * Carries a scale's byte stream over one TCP connection. Open resolves the host, tries its
 * addresses in turn under a shared deadline and hands the connected socket to a receive thread;
 * the sending methods then use the same descriptor from the caller's side. m_fd is -1 while the
 * line is closed, and writing, flushing, finishing and setting the read interval do nothing then.
 * The socket is non-blocking, so waits are made with poll or short sleeps, measured against a time
 * limit. A failed connection attempt leaves its reason in m_openError, while a failure on the open
 * line is thrown as CSerialException.
 */
#include "comm/TcpScaleLine.h"

#include "comm/OpenFailReason.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>

#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 0.
int MillisecondsUntil(Clock::time_point deadline)
{
    // Rounded up: with 0.3 ms left this gives 1, where rounding down would give 0 and Connect
    // would report a timeout too early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already past gives a negative count, which poll would take as a wait without
    // limit.
    return int(std::clamp<qint64>(left, 0, INT_MAX));
}

// Connects a non-blocking socket before the deadline; 0 or the error number.
int Connect(int fd, const addrinfo& address, Clock::time_point deadline)
{
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0)
        return 0;
    // On a non-blocking socket EINPROGRESS is the normal answer, and after EINTR the attempt also
    // goes on in the background, so both are waited for below instead of calling connect again.
    if (errno != EINPROGRESS && errno != EINTR)
        return errno;
    pollfd pfd { fd, POLLOUT, 0 };
    for (;;) {
        // Worked out anew in each round, so that interrupted polls do not stretch the time limit.
        const int left = MillisecondsUntil(deadline);
        if (left == 0)
            return ETIMEDOUT;
        const int ready = ::poll(&pfd, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return errno;
        if (ready == 0)
            return ETIMEDOUT;
        break;
    }
    // Writable only means that the attempt has ended. SO_ERROR tells how: 0 when connected,
    // otherwise the error number.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

} // namespace

std::optional<TcpAddress> ParseTcpPort(const QString& text)
{
    constexpr QLatin1StringView scheme("tcp://");
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView rest = QStringView(text).mid(scheme.size());
    // The last colon parts host and port, because an IPv6 address has colons of its own:
    // "[::1]:4001" splits at index 5 into "[::1]" and "4001". The test below turns away both a
    // missing colon (-1) and an empty host (0).
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QStringView host = rest.left(colon);
    const QStringView port = rest.mid(colon + 1);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(u':') || host.contains(u'[') || host.contains(u']'))
        return std::nullopt; // an IPv6 address needs its brackets
    // Checked after the brackets are gone, so "[]" counts as an empty host too.
    if (host.isEmpty() || host.contains(u'/') || host.contains(u' '))
        return std::nullopt;
    bool ok = false;
    // toUInt alone is too lenient, as it takes a leading plus sign or surrounding spaces; the
    // digit check below refuses "+80". An empty port already fails in toUInt.
    const uint number = port.toUInt(&ok);
    if (!ok || number < 1 || number > 65535
        || !std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return TcpAddress { host.toString(), quint16(number) };
}

TcpScaleLine::TcpScaleLine(TcpAddress address, qsizetype chunkSize)
    : m_address(std::move(address))
    , m_nChunk(CReadComThread::ClampChunk(chunkSize))
{
}

TcpScaleLine::~TcpScaleLine()
{
    Close();
}

std::chrono::milliseconds TcpScaleLine::WriteTimeLimit(qsizetype count) noexcept
{
    // Ten bits for each byte, doubled. For 960 bytes that is 19200 bits, or 2000 ms at 9600 baud,
    // so the limit is 3000 ms. A negative count is treated as 0 and gives 1000 ms.
    const qint64 bits = qint64(std::max<qsizetype>(count, 0)) * 10 * 2;
    return std::chrono::milliseconds(1000 + bits * 1000 / 9600);
}

bool TcpScaleLine::Open()
{
    Close();
    m_openError.clear();

    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(
        m_address.host.toUtf8().constData(), QByteArray::number(m_address.port).constData(), &hints, &found);
    if (resolved != 0) {
        // EAI_SYSTEM means that the cause is in errno; the other codes are getaddrinfo's own
        // numbers and need texts of their own.
        m_openError = resolved == EAI_SYSTEM ? OpenFailReason(errno) : HostLookupFailReason(resolved);
        return false;
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);

    // Every address the name has, within one time limit for all of them.
    const Clock::time_point deadline = Clock::now() + ConnectTimeLimit;
    // Reported only if the list holds no address; otherwise the last attempt's error replaces it.
    int error = ECONNREFUSED;
    for (const addrinfo* address = found; address != nullptr && m_fd < 0; address = address->ai_next) {
        const int fd = ::socket(
            address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        error = Connect(fd, *address, deadline);
        if (error == 0)
            m_fd = fd;
        else
            ::close(fd);
    }
    if (m_fd < 0) {
        m_openError = OpenFailReason(error);
        return false;
    }

    // Each write leaves at once: the scale's replies are awaited after short frames.
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    // Done before the thread starts, so that the reset cannot collide with what the thread
    // records.
    ResetReceiveState();
    // The base class is private, so the conversion to LineReceiver has to be made here, inside the
    // class; make_unique could not make it.
    LineReceiver& receiver = *this;
    auto thread = std::make_unique<CReadComThread>(receiver, m_fd, m_nChunk);
    try {
        thread->Start();
    } catch (const CSerialException& e) {
        ::close(m_fd);
        m_fd = -1;
        m_openError = e.GetErrorMessage();
        throw;
    }
    // Stored only once the thread runs. If Start throws, m_pThread stays empty and m_fd is already
    // back at -1, so a later Close finds nothing to undo.
    m_pThread = std::move(thread);
    return true;
}

void TcpScaleLine::Close()
{
    // The thread is stopped before the descriptor is closed: the system may give the freed number
    // to another file, which the thread would then read. Calling Close again does no harm.
    if (m_pThread) {
        m_pThread->Stop();
        m_pThread.reset();
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void TcpScaleLine::SetReceiver(std::function<void(const char*, qsizetype)> receiver)
{
    SetReceiveCallback(std::move(receiver));
}

void TcpScaleLine::SetReadInterval(int milliseconds)
{
    // An interval given while the line is closed is dropped, so it has to be set after Open.
    if (m_fd >= 0)
        StoreReadInterval(milliseconds);
}

void TcpScaleLine::SendAll(const char* bytes, qsizetype count)
{
    // Asked first because TCP can still accept bytes after the peer has closed, and the loss would
    // go unnoticed.
    if (LineLost())
        throw CSerialException(ECONNRESET, "send");
    const Clock::time_point deadline = Clock::now() + WriteTimeLimit(count);
    qsizetype done = 0;
    while (done < count) {
        // send may take only a part, so done advances by what it took. MSG_NOSIGNAL turns a broken
        // connection into an error number instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(m_fd, bytes + done, size_t(count - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw CSerialException(errno, "send");
        // The system holds as much as it takes: the server passes the bytes on no faster than
        // its serial line, or the peer stopped reading.
        pollfd pfd { m_fd, POLLOUT, 0 };
        // The deadline covers the whole call, not each part. When the socket is ready or the poll
        // was interrupted, the loop simply tries send again.
        const int ready = ::poll(&pfd, 1, MillisecondsUntil(deadline));
        if (ready == 0)
            throw CSerialException(ETIMEDOUT, "send");
        if (ready < 0 && errno != EINTR)
            throw CSerialException(errno, "poll");
    }
}

void TcpScaleLine::Write(QByteArrayView bytes)
{
    if (m_fd >= 0 && !bytes.isEmpty())
        SendAll(bytes.data(), bytes.size());
}

void TcpScaleLine::WritePaced(QByteArrayView bytes)
{
    if (m_fd < 0)
        return;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        SendAll(bytes.data() + i, 1);
        // Flushing before the pause lets the pause count from when the byte left the send queue,
        // not from when it was put there.
        Flush();
        PauseAfterPacedByte();
    }
}

void TcpScaleLine::FinishWriting(const WaitFunction& wait)
{
    if (m_fd < 0)
        return;
    // Shutting only the sending side keeps the receive side open, through which the far side's
    // close is noticed.
    Flush();
    // A connection the far side has already reset can no longer be shut.
    if (::shutdown(m_fd, SHUT_WR) != 0)
        throw CSerialException(errno == ENOTCONN ? ECONNRESET : errno, "shutdown");
    constexpr int kStep = 10;
    // Counts the steps asked for, not the clock: 5000 ms in steps of 10 gives up to 500 calls of
    // wait. A lost line with error 0 is the orderly close hoped for; another value is thrown.
    for (auto waited = std::chrono::milliseconds(0); waited < CloseTimeLimit;
         waited += std::chrono::milliseconds(kStep)) {
        if (LineLost()) {
            if (LostError() != 0)
                throw CSerialException(LostError(), "send");
            return;
        }
        wait(kStep);
    }
    throw CSerialException(ETIMEDOUT, "close");
}

void TcpScaleLine::Flush()
{
    if (m_fd < 0)
        return;
    int unsent = 0;
    // SIOCOUTQNSD counts the bytes not yet sent, leaving out those sent but not acknowledged. If
    // it cannot be read, the flush ends without an error.
    if (::ioctl(m_fd, SIOCOUTQNSD, &unsent) != 0 || unsent <= 0)
        return;
    const Clock::time_point deadline = Clock::now() + WriteTimeLimit(unsent);
    // The queue is looked at about once a millisecond, until it is empty, the line is lost or the
    // limit for the bytes first found has passed.
    while (unsent > 0) {
        if (LineLost())
            throw CSerialException(ECONNRESET, "send");
        if (Clock::now() >= deadline)
            throw CSerialException(ETIMEDOUT, "send");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (::ioctl(m_fd, SIOCOUTQNSD, &unsent) != 0)
            return;
    }
}
