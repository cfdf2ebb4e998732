#include "comm/SerialPort.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// CSerialException

namespace {

std::string DescribeError(int error, const char* call)
{
    std::string text = call != nullptr ? std::string(call) + ": " : std::string("serial port: ");
    return text + std::error_code(error, std::generic_category()).message();
}

} // namespace

CSerialException::CSerialException(int error, const char* call)
    : std::runtime_error(DescribeError(error, call))
    , m_error(error)
{
}

QString CSerialException::GetErrorMessage() const
{
    if (m_error == 0)
        return {};
    // The generic category gives strerror's text without strerror's shared buffer.
    return QString::fromLocal8Bit(std::error_code(m_error, std::generic_category()).message());
}

// ---------------------------------------------------------------------------------------------
// CSerialPort

CSerialPort::~CSerialPort()
{
    Close();
}

std::optional<speed_t> CSerialPort::SpeedForBaud(int baud) noexcept
{
    struct Rate
    {
        int baud;
        speed_t speed;
    };
    static constexpr Rate rates[] = {
        { 50, B50 },
        { 75, B75 },
        { 110, B110 },
        { 134, B134 },
        { 150, B150 },
        { 200, B200 },
        { 300, B300 },
        { 600, B600 },
        { 1200, B1200 },
        { 1800, B1800 },
        { 2400, B2400 },
        { 4800, B4800 },
        { 9600, B9600 },
        { 19200, B19200 },
        { 38400, B38400 },
#ifdef B57600
        { 57600, B57600 },
#endif
#ifdef B115200
        { 115200, B115200 },
#endif
#ifdef B230400
        { 230400, B230400 },
#endif
#ifdef B460800
        { 460800, B460800 },
#endif
#ifdef B500000
        { 500000, B500000 },
#endif
#ifdef B576000
        { 576000, B576000 },
#endif
#ifdef B921600
        { 921600, B921600 },
#endif
#ifdef B1000000
        { 1000000, B1000000 },
#endif
#ifdef B1152000
        { 1152000, B1152000 },
#endif
#ifdef B1500000
        { 1500000, B1500000 },
#endif
#ifdef B2000000
        { 2000000, B2000000 },
#endif
#ifdef B2500000
        { 2500000, B2500000 },
#endif
#ifdef B3000000
        { 3000000, B3000000 },
#endif
#ifdef B3500000
        { 3500000, B3500000 },
#endif
#ifdef B4000000
        { 4000000, B4000000 },
#endif
    };
    for (const Rate& rate : rates) {
        if (rate.baud == baud)
            return rate.speed;
    }
    return std::nullopt;
}

bool CSerialPort::Open(const QString& devicePath, int baud, [[maybe_unused]] Parity parity,
    [[maybe_unused]] int dataBits, [[maybe_unused]] StopBits stopBits, [[maybe_unused]] FlowControl flow)
{
    Close();

    const std::optional<speed_t> speed = SpeedForBaud(baud);
    const QByteArray path = QFile::encodeName(devicePath);
    if (!speed || path.isEmpty()) {
        errno = EINVAL;
        return false;
    }

    int fd;
    do
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false; // missing, busy (TIOCEXCL held elsewhere), no permission

    // TIOCEXCL does not hold back root, so the lock is what keeps a second user off the port.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        errno = EBUSY;
        return false;
    }

    const auto refuse = [fd](const char* call) {
        const int error = errno;
        ::close(fd);
        throw CSerialException(error, call);
    };

    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        refuse("tcgetattr");
    if (::ioctl(fd, TIOCEXCL) != 0)
        refuse("ioctl(TIOCEXCL)");

    // Raw bytes both ways: no line editing, echo, signals, translation or software handshake.
    tio.c_iflag &= ~tcflag_t(
        IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
#ifdef IUCLC
    tio.c_iflag &= ~tcflag_t(IUCLC);
#endif
    tio.c_oflag &= ~tcflag_t(OPOST);
    tio.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    // 8 data bits, no parity, one stop bit, no hardware handshake; ignore the modem lines and
    // enable the receiver. DTR/RTS handling on close (HUPCL) stays as the driver has it.
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB);
#ifdef CRTSCTS
    tio.c_cflag &= ~tcflag_t(CRTSCTS);
#endif
#ifdef CMSPAR
    tio.c_cflag &= ~tcflag_t(CMSPAR);
#endif
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // A read returns as soon as one byte is there; the receive thread does its own framing.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, *speed) != 0)
        refuse("cfsetispeed");
    if (::cfsetospeed(&tio, *speed) != 0)
        refuse("cfsetospeed");
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        refuse("tcsetattr");

    // tcsetattr succeeds when any part of the request took; make sure the framing did.
    termios applied {};
    if (::tcgetattr(fd, &applied) != 0)
        refuse("tcgetattr");
    constexpr tcflag_t framing = CSIZE | PARENB | CSTOPB
#ifdef CRTSCTS
        | CRTSCTS
#endif
        ;
    if ((applied.c_cflag & framing) != CS8) {
        errno = EINVAL;
        refuse("tcsetattr");
    }

    m_hComm = fd;
    m_baud = baud;
    m_devicePath = devicePath;
    return true;
}

std::chrono::milliseconds CSerialPort::WriteTimeLimit(qsizetype count) const noexcept
{
    const qint64 bits = qint64(std::max<qsizetype>(count, 0)) * 10 * 2;
    return std::chrono::milliseconds(1000 + bits * 1000 / std::max(m_baud, 1));
}

qsizetype CSerialPort::Write(const char* bytes, qsizetype count)
{
    if (m_hComm < 0 || bytes == nullptr || count <= 0)
        return 0;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + WriteTimeLimit(count);
    qsizetype done = 0;
    bool hungUp = false;
    while (done < count) {
        const ssize_t n = ::write(m_hComm, bytes + done, size_t(count - done));
        if (n > 0) {
            done += n;
            hungUp = false;
            continue;
        }
        if (n == 0)
            throw CSerialException(EIO, "write");
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw CSerialException(errno, "write");
        // A device that keeps reporting a hang-up yet still claims to be busy will never
        // take the rest.
        if (hungUp)
            throw CSerialException(EIO, "write");

        // The output queue is full: wait until the driver takes more, but not past the
        // deadline: a line whose far side stopped reading would otherwise hold us forever.
        pollfd pfd { m_hComm, POLLOUT, 0 };
        int ready;
        do {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                throw CSerialException(ETIMEDOUT, "write");
            ready = ::poll(&pfd, 1, int(std::min<qint64>(left.count(), INT_MAX)));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0)
            throw CSerialException(ETIMEDOUT, "write");
        if (ready < 0)
            throw CSerialException(errno, "poll");
        if ((pfd.revents & POLLNVAL) != 0)
            throw CSerialException(EBADF, "write");
        hungUp = (pfd.revents & POLLOUT) == 0 && (pfd.revents & (POLLERR | POLLHUP)) != 0;
    }
    return done;
}

void CSerialPort::Flush()
{
    if (m_hComm < 0)
        return;
    int result;
    do
        result = ::tcdrain(m_hComm);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        throw CSerialException(errno, "tcdrain");
}

void CSerialPort::Purge()
{
    if (m_hComm < 0)
        return;
    if (::tcflush(m_hComm, TCIOFLUSH) != 0)
        throw CSerialException(errno, "tcflush");
}

void CSerialPort::Close() noexcept
{
    if (m_hComm < 0)
        return;
    // Clear the exclusive flag so the next open (ours or another program's) is not refused;
    // the lock goes with the descriptor.
    ::ioctl(m_hComm, TIOCNXCL);
    ::close(m_hComm);
    m_hComm = -1;
    m_baud = 0;
    m_devicePath.clear();
}
