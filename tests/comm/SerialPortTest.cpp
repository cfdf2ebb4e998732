/*
 * Runs CSerialPort, CComPort and CSerialException against real pseudo-terminals, with the test
 * acting as the far end of the line. A typical test opens a port on the slave path, moves bytes
 * through the master and checks line settings, return values or exceptions. Incoming bytes arrive
 * on the port's receive thread, so Receiver gathers them under a mutex and the test waits for a
 * byte total before it looks at them. Tests that compare received data close the port first, so
 * that nothing more can arrive during the comparison. Conditions that give no signal, such as a
 * lost line, are polled against a deadline.
 */
#include "PseudoTerminal.h"

#include "comm/ComPort.h"
#include "comm/SerialPort.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/ioctl.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Generous limit for anything that should happen "at once"; only reached on failure.
constexpr auto Patience = 5s;

// Collects what a CComPort delivers, from the receive thread.
class Receiver
{
public:
    // The lambda keeps a bare this, so the Receiver has to stay alive until the port has made its
    // last delivery.
    CComPort::ReceiveCallback Callback()
    {
        return [this](const char* bytes, qsizetype count) {
            // One lock covers the chunk, its time and the total, so entry i of m_times always
            // belongs to entry i of m_chunks.
            const std::lock_guard lock(m_mutex);
            // Builds a QByteArray that owns a copy of the bytes, so the chunk stays valid whatever
            // the port does with its buffer afterwards.
            m_chunks.emplace_back(bytes, count);
            m_times.push_back(Clock::now());
            m_total += count;
            m_changed.notify_all();
        };
    }

    // Waits until at least `count` bytes in all have arrived.
    bool WaitForBytes(qsizetype count, std::chrono::milliseconds limit = Patience)
    {
        // The total counts from the Receiver's creation and is not reset by a wait. After "first"
        // (5 bytes), waiting for "second" means asking for 11, not 6. Bytes that came before the
        // call count too, because the predicate is tested before the first sleep.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_total >= count; });
    }

    // Returns a copy made under the lock, so the caller can walk it while the receive thread goes
    // on adding chunks.
    std::vector<QByteArray> Chunks()
    {
        const std::lock_guard lock(m_mutex);
        return m_chunks;
    }

    std::vector<Clock::time_point> Times()
    {
        const std::lock_guard lock(m_mutex);
        return m_times;
    }

    // Joins the chunks in order of arrival, for tests where the places at which the stream was cut
    // do not matter.
    QByteArray All()
    {
        const std::lock_guard lock(m_mutex);
        QByteArray all;
        for (const QByteArray& chunk : m_chunks)
            all += chunk;
        return all;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QByteArray> m_chunks;
    std::vector<Clock::time_point> m_times;
    qsizetype m_total = 0;
};

// Every byte value, twice over, so control characters (CR, LF, XON, XOFF, ^C, DEL) are in it.
QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int round = 0; round < 2; ++round) {
        // Values from 128 up become negative where char is signed, but the bit pattern is kept, so
        // the result is 512 bytes with each value present twice.
        for (int value = 0; value < 256; ++value)
            bytes.append(char(value));
    }
    return bytes;
}

// Repeats A to Z: index 25 gives Z and index 26 gives A again. With no control characters in it, a
// difference on arrival points to lost, doubled or reordered bytes rather than to translation.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < size; ++i)
        bytes.append(char('A' + i % 26));
    return bytes;
}

qsizetype ThreadCount()
{
    // Linux lists one directory per thread of the process here, so the count includes the main
    // thread and any thread a library has started.
    qsizetype count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A thread that has been joined may linger in /proc for a moment while the kernel reaps it.
bool WaitForThreadCount(qsizetype expected, std::chrono::milliseconds limit = Patience)
{
    const auto until = Clock::now() + limit;
    // The count is taken before the deadline is checked, so even a limit of zero gets one look.
    while (ThreadCount() != expected) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// For conditions that can't notify the test, such as a flag inside the port. The predicate runs on
// the calling thread about once a millisecond, and at least once.
template <typename Predicate> bool WaitUntil(Predicate predicate, std::chrono::milliseconds limit = Patience)
{
    const auto until = Clock::now() + limit;
    while (!predicate()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Sets the slave to cooked mode with parity, two stop bits, 7 bits and both handshakes, so a
// test sees whether opening the port really resets all of it.
void SpoilLineSettings(const PseudoTerminal& pty)
{
    termios tio {};
    // ASSERT macros need a function returning void. A failure here leaves this helper and is
    // recorded, but the calling test carries on.
    ASSERT_TRUE(pty.SlaveAttributes(tio));
    // CSIZE is a field of several bits, so it is cleared before CS7 goes in. On Linux CS8 sets the
    // whole field, and CS7 or-ed onto it would still read as CS8.
    tio.c_cflag &= ~tcflag_t(CSIZE);
    tio.c_cflag |= CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
    tio.c_iflag |= IXON | IXOFF | ICRNL | INPCK | ISTRIP;
    tio.c_oflag |= OPOST | ONLCR;
    tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    // On Linux, setting attributes through the master changes those of the slave, so the slave
    // need not be opened for this.
    ASSERT_EQ(::tcsetattr(pty.Master(), TCSANOW, &tio), 0);
}

// Uses EXPECT throughout, so one run reports every setting that is wrong instead of stopping at
// the first.
void ExpectRaw8N1(const termios& tio)
{
    // Compares the whole size field. Testing for a non-zero result with CS8 would also accept CS7,
    // which shares a bit with it.
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & PARENB, 0u) << "parity";
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u) << "two stop bits";
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u) << "RTS/CTS handshake";
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
    EXPECT_NE(tio.c_cflag & CREAD, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY), 0u) << "XON/XOFF handshake";
    EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u) << "input translation";
    EXPECT_EQ(tio.c_oflag & OPOST, 0u) << "output processing";
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << "line discipline";
    // VMIN 1 with VTIME 0 makes a blocking read return as soon as one byte is there, with no timer
    // in the driver. Any grouping by silence is then up to the port.
    EXPECT_EQ(tio.c_cc[VMIN], 1);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

const QString MissingDevice = QStringLiteral("/dev/no-such-serial-device-xyz");

} // namespace

// ---------------------------------------------------------------------------------------------
// CSerialException

class SerialExceptionText : public testing::TestWithParam<int>
{
};

TEST_P(SerialExceptionText, CarriesErrnoAndTheSystemText)
{
    const int error = GetParam();
    const CSerialException e(error, "write");
    EXPECT_EQ(e.GetError(), error);
    EXPECT_FALSE(e.GetErrorMessage().isEmpty());
    // The expected text comes from strerror for the same number, so the test does not depend on
    // the wording the C library uses.
    EXPECT_EQ(e.GetErrorMessage(), QString::fromLocal8Bit(std::strerror(error)));
    // Looks for the operation name anywhere in what(), which leaves the rest of that text free to
    // change.
    EXPECT_NE(std::string(e.what()).find("write"), std::string::npos);
}

// The lambda names each case after its number, for example Errno5 for EIO on Linux.
INSTANTIATE_TEST_SUITE_P(Errors, SerialExceptionText, testing::Values(EIO, EBUSY, ENOENT, ENOTTY, EINVAL),
    [](const testing::TestParamInfo<int>& param) { return "Errno" + std::to_string(param.param); });

// strerror(0) still returns a text ("Success" in glibc), so the empty message asked for here needs
// zero to be treated apart from real error numbers.
TEST(SerialException, NoErrorHasNoText)
{
    EXPECT_TRUE(CSerialException(0).GetErrorMessage().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Baud rates

struct BaudCase
{
    int baud;
    // The termios constant for the rate, which programs must not assume to be the rate's own
    // number.
    speed_t speed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BaudCase. Failures then show "9600 baud" instead of raw bytes.
void PrintTo(const BaudCase& c, std::ostream* os)
{
    *os << c.baud << " baud";
}

class SerialPortBaud : public testing::TestWithParam<BaudCase>
{
};

TEST_P(SerialPortBaud, MapsToTheTermiosSpeed)
{
    const auto speed = CSerialPort::SpeedForBaud(GetParam().baud);
    // Must be an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(speed.has_value());
    EXPECT_EQ(*speed, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(StandardRates, SerialPortBaud,
    testing::Values(BaudCase { 300, B300 }, BaudCase { 1200, B1200 }, BaudCase { 2400, B2400 },
        BaudCase { 4800, B4800 }, BaudCase { 9600, B9600 }, BaudCase { 19200, B19200 },
        BaudCase { 38400, B38400 }, BaudCase { 57600, B57600 }, BaudCase { 115200, B115200 },
        BaudCase { 230400, B230400 }),
    [](const testing::TestParamInfo<BaudCase>& param) { return "Baud" + std::to_string(param.param.baud); });

class SerialPortBadBaud : public testing::TestWithParam<int>
{
};

TEST_P(SerialPortBadBaud, IsRefusedWithoutOpening)
{
    EXPECT_FALSE(CSerialPort::SpeedForBaud(GetParam()).has_value());

    PseudoTerminal pty;
    // The device is real and free, so the refusal that follows can be put down to the rate. It is
    // reported as false, not as an exception.
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    EXPECT_FALSE(port.Open(pty.SlavePath(), GetParam()));
    EXPECT_FALSE(port.IsOpen());
    // The device was not left held: a supported rate opens it.
    EXPECT_TRUE(port.Open(pty.SlavePath(), 9600));
}

// Covers zero, a negative value and rates without a termios constant. 9601 shows that a near miss
// is not rounded to 9600, and 14400 that a rate known from modems is refused as well.
INSTANTIATE_TEST_SUITE_P(OddRates, SerialPortBadBaud, testing::Values(0, -9600, 1234, 9601, 14400),
    [](const testing::TestParamInfo<int>& param) {
        // A minus sign is not allowed in a test name, so -9600 becomes BaudMinus9600, which also
        // keeps it distinct from a positive 9600.
        return (param.param < 0 ? "BaudMinus" : "Baud") + std::to_string(qAbs(param.param));
    });

// ---------------------------------------------------------------------------------------------
// Opening

TEST(SerialPortOpen, MissingDeviceGivesFalseAndStaysClosedTwice)
{
    CComPort port;
    // The second round shows that a failed Open leaves nothing behind that changes the outcome of
    // the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(port.Open(MissingDevice, 9600));
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.ReceiveThreadRunning());
        EXPECT_EQ(port.WriteString("x"), 0);
    }
}

TEST(SerialPortOpen, EmptyPathGivesFalse)
{
    CSerialPort port;
    EXPECT_FALSE(port.Open(QString(), 9600));
    EXPECT_FALSE(port.IsOpen());
    // -1 is the handle of a closed port, both after a failed Open and after Close.
    EXPECT_EQ(port.Handle(), -1);
}

TEST(SerialPortOpen, FileThatIsNoTerminalThrowsAndStaysClosed)
{
    // A regular file can be opened, but terminal calls on it fail with ENOTTY. That separates this
    // case, which throws, from a missing device, which gives false.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    CComPort port;
    try {
        port.Open(file.fileName(), 9600);
        // Reached only if Open returns normally. The try block is used because the caught
        // exception is examined afterwards.
        ADD_FAILURE() << "no exception";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetError(), ENOTTY);
        EXPECT_FALSE(e.GetErrorMessage().isEmpty());
    }
    EXPECT_FALSE(port.IsOpen());
    // Nothing kept the file locked.
    CSerialPort other;
    // A device that is still held makes Open return false, as
    // SecondHolderIsRefusedUntilTheFirstCloses shows. Getting the exception again therefore means
    // the second port came past that point.
    EXPECT_THROW(other.Open(file.fileName(), 9600), CSerialException);
}

struct FramingCase
{
    // Becomes part of the test name, so it may hold letters and digits but no spaces or
    // punctuation.
    const char* name;
    int baud;
    speed_t speed;
    // This and the next three fields are passed to Open but have no part in the expected result;
    // only the rate does.
    CSerialPort::Parity parity;
    int dataBits;
    CSerialPort::StopBits stopBits;
    CSerialPort::FlowControl flow;
};

void PrintTo(const FramingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SerialPortFraming : public testing::TestWithParam<FramingCase>
{
};

TEST_P(SerialPortFraming, IsAlwaysRaw8N1WithoutFlowControl)
{
    const FramingCase& c = GetParam();
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    SpoilLineSettings(pty);

    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath(), c.baud, c.parity, c.dataBits, c.stopBits, c.flow));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.DevicePath(), pty.SlavePath());

    termios tio {};
    // Read through the master while the port is open, which avoids a second descriptor on the
    // slave.
    ASSERT_TRUE(pty.SlaveAttributes(tio));
    ExpectRaw8N1(tio);
    EXPECT_EQ(::cfgetospeed(&tio), c.speed);
    EXPECT_EQ(::cfgetispeed(&tio), c.speed);

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Handle(), -1);
}

using P = CSerialPort::Parity;
using S = CSerialPort::StopBits;
using F = CSerialPort::FlowControl;

// Each case has its own rate and parity, and between them they ask for 5 to 8 data bits, three
// stop bit settings and four kinds of flow control. All must end as the same raw 8N1 line,
// differing in speed alone.
INSTANTIATE_TEST_SUITE_P(Arguments, SerialPortFraming,
    testing::Values(FramingCase { "Plain9600", 9600, B9600, P::None, 8, S::One, F::None },
        FramingCase { "Even7Two", 4800, B4800, P::Even, 7, S::Two, F::None },
        FramingCase { "OddRtsCts", 19200, B19200, P::Odd, 8, S::One, F::RtsCts },
        FramingCase { "MarkXonXoff", 115200, B115200, P::Mark, 5, S::OnePointFive, F::XonXoff },
        FramingCase { "SpaceDtrDsr", 1200, B1200, P::Space, 6, S::Two, F::DtrDsr }),
    [](const testing::TestParamInfo<FramingCase>& param) { return std::string(param.param.name); });

TEST(ComPortOpen, ConfiguresRaw8N1AndRecordsThePath)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    SpoilLineSettings(pty);

    CComPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath(), 38400));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.ReceiveThreadRunning());
    EXPECT_FALSE(port.LineLost());
    EXPECT_EQ(port.DevicePath(), pty.SlavePath());
    // The interval is checked right after Open, before anything sets it, so this pins the value a
    // new session starts with.
    EXPECT_EQ(port.ReadInterval(), CComPort::DefaultReadInterval);

    termios tio {};
    ASSERT_TRUE(pty.SlaveAttributes(tio));
    ExpectRaw8N1(tio);
    EXPECT_EQ(::cfgetospeed(&tio), speed_t(B38400));
}

TEST(ComPortOpen, SecondHolderIsRefusedUntilTheFirstCloses)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort first;
    CComPort second;
    ASSERT_TRUE(first.Open(pty.SlavePath(), 9600));

    EXPECT_FALSE(second.Open(pty.SlavePath(), 9600));
    EXPECT_FALSE(second.IsOpen());
    // A bare CSerialPort is refused as well, so the hold on the device is not just a matter
    // between CComPort objects.
    CSerialPort bare;
    EXPECT_FALSE(bare.Open(pty.SlavePath(), 9600));

    // The refused attempts did not disturb the holder.
    EXPECT_EQ(first.WriteString("ok"), 2);
    EXPECT_EQ(pty.Receive(2), QByteArray("ok"));

    first.Close();
    EXPECT_TRUE(second.Open(pty.SlavePath(), 9600));
}

TEST(ComPortOpen, ReopensAfterClose)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    for (int session = 0; session < 3; ++session) {
        SCOPED_TRACE(session);
        ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
        const QByteArray out = "out" + QByteArray::number(session);
        EXPECT_EQ(port.WriteString(out), out.size());
        EXPECT_EQ(pty.Receive(out.size()), out);
        // The callback survives Close and serves the next session.
        const QByteArray in = "in" + QByteArray::number(session);
        ASSERT_TRUE(pty.Send(in));
        // The total runs on across sessions. Each "inN" is 3 bytes, so the rounds wait for 3, 6
        // and 9.
        ASSERT_TRUE(received.WaitForBytes((session + 1) * in.size()));
        port.Close();
        EXPECT_FALSE(port.IsOpen());
    }
    EXPECT_EQ(received.All(), QByteArray("in0in1in2"));
}

TEST(ComPortOpen, OpenWhileOpenReleasesThePreviousDevice)
{
    PseudoTerminal a;
    PseudoTerminal b;
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    CComPort port;
    ASSERT_TRUE(port.Open(a.SlavePath(), 9600));
    ASSERT_TRUE(port.Open(b.SlavePath(), 9600));
    EXPECT_EQ(port.DevicePath(), b.SlavePath());

    // The first port is still open on b here, so this Open can succeed only if moving to b gave up
    // a.
    CComPort other;
    EXPECT_TRUE(other.Open(a.SlavePath(), 9600));
    EXPECT_EQ(port.WriteString("b"), 1);
    EXPECT_EQ(b.Receive(1), QByteArray("b"));
}

TEST(ComPortOpen, OpenDiscardsBytesThatArrivedBefore)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    // Hold the slave open so the stale bytes wait in its input queue.
    const int holder = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // Raw mode is needed before the bytes are sent. In canonical mode Linux does not report an
    // unfinished line through FIONREAD, and "stale" has no newline, so the wait below would not
    // see 5.
    termios raw {};
    ASSERT_EQ(::tcgetattr(holder, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(holder, TCSANOW, &raw), 0);
    ASSERT_TRUE(pty.Send("stale"));
    // The bytes must be queued before the port opens. If they arrived later, delivering them would
    // be correct and the test would prove nothing.
    ASSERT_TRUE(WaitUntil([&] {
        int queued = 0;
        return ::ioctl(holder, FIONREAD, &queued) == 0 && queued == 5;
    }));

    CComPort port;
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    ::close(holder);
    ASSERT_TRUE(pty.Send("fresh"));
    ASSERT_TRUE(received.WaitForBytes(5));
    port.Close();
    // "stale" and "fresh" are both 5 bytes long, so the wait above would accept either. This
    // comparison is what tells them apart.
    EXPECT_EQ(received.All(), QByteArray("fresh"));
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(ComPortWrite, BytesArriveAtTheFarSideInOrderUntouched)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    const QByteArray bytes = AllByteValues();
    EXPECT_EQ(port.Write(bytes.constData(), bytes.size()), bytes.size());
    // Seven bytes: STX, three letters, CR, LF and ETX. The P ends the \x02 escape because it is
    // not a hex digit.
    EXPECT_EQ(port.WriteString("\x02PLU\r\n\x03"), 7);
    port.Flush();
    EXPECT_EQ(pty.Receive(bytes.size() + 7), bytes + QByteArray("\x02PLU\r\n\x03"));
}

TEST(ComPortWrite, LargeWriteWaitsForTheFarSideToReadAndSendsEverything)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    // Far more than the pseudo-terminal buffers: the write has to wait for the reader.
    const QByteArray bytes = Pattern(256 * 1024);
    QByteArray got;
    // The reader has to run beside the write, since the write cannot finish until someone empties
    // the buffer. got belongs to that thread until the join.
    std::thread reader([&] { got = pty.Receive(bytes.size(), 30s); });
    EXPECT_EQ(port.Write(bytes.constData(), bytes.size()), bytes.size());
    reader.join();
    EXPECT_EQ(got.size(), bytes.size());
    // Wrapped in EXPECT_TRUE so that a mismatch does not print two 256 KB arrays.
    EXPECT_TRUE(got == bytes);
}

TEST(SerialPortWrite, TheTimeLimitFollowsTheByteCountAndTheRate)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    // 960 bytes at 9600 baud are 9600 bits, or 1 s; doubled, plus the extra second, that gives
    // 3000 ms. One byte at 1200 baud takes 8.33 ms, doubled 16.67, and the expected 1016 shows
    // that the fraction is cut off, not rounded. An empty write still has the full second.
    const struct
    {
        int baud;
        qsizetype count;
        qint64 milliseconds; // twice ten bit times a byte, plus a second
    } cases[] = {
        { 9600, 0, 1000 },
        { 9600, 960, 3000 },
        { 9600, 60000, 126000 },
        { 115200, 57600, 11000 },
        { 1200, 1, 1016 },
    };
    for (const auto& c : cases) {
        CSerialPort port;
        ASSERT_TRUE(port.Open(pty.SlavePath(), c.baud));
        EXPECT_EQ(port.WriteTimeLimit(c.count).count(), c.milliseconds) << c.baud << " " << c.count;
    }
}

TEST(SerialPortWrite, AFarSideThatStopsReadingEndsTheWriteWithATimeOut)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    // The limit comes from 65536 bytes times 10 bits over 921600, about 0.71 s, doubled, plus one
    // second. A low rate would make the test slow: at 9600 the same write would be given over two
    // minutes.
    ASSERT_TRUE(port.Open(pty.SlavePath(), 921600));
    // Far more than the pseudo-terminal holds, and nobody reads: without a limit this blocks for
    // ever. At this rate the limit is 2.4 s.
    const QByteArray bytes = Pattern(64 * 1024);
    try {
        port.Write(bytes.constData(), bytes.size());
        ADD_FAILURE() << "the write returned";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetError(), ETIMEDOUT);
        EXPECT_FALSE(e.GetErrorMessage().isEmpty());
    }
    // The port is still usable once the far side reads again.
    EXPECT_FALSE(pty.Receive(1).isEmpty());
}

TEST(ComPortWrite, PacedWriteSendsEveryByteWithAPauseAfterEach)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    const QByteArray bytes = "0123456789";
    const auto start = Clock::now();
    EXPECT_EQ(port.WritePaced(bytes.constData(), bytes.size()), 10);
    const auto took = Clock::now() - start;
    // Ten pauses have to add up to at least 15 ms, an average of 1.5 ms a byte. There is no upper
    // bound, because a busy machine may stretch any sleep.
    EXPECT_GE(took, 15ms);
    EXPECT_EQ(pty.Receive(10), bytes);

    EXPECT_EQ(port.WriteStringPaced("ab\r"), 3);
    EXPECT_EQ(pty.Receive(3), QByteArray("ab\r"));
}

TEST(ComPortWrite, ClosedPortWritesNothingAndDoesNotThrow)
{
    CComPort port;
    EXPECT_EQ(port.Write("abc", 3), 0);
    EXPECT_EQ(port.WriteString("abc"), 0);
    EXPECT_EQ(port.WritePaced("abc", 3), 0);
    EXPECT_EQ(port.WriteStringPaced("abc"), 0);
    EXPECT_NO_THROW(port.Flush());
    // Setting the interval on a closed port has no effect: the default is still reported
    // afterwards.
    port.SetReadInterval(500);
    EXPECT_EQ(port.ReadInterval(), CComPort::DefaultReadInterval);
    EXPECT_NO_THROW(port.Close());
}

TEST(ComPortWrite, EmptyWriteWritesNothing)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    EXPECT_EQ(port.Write("abc", 0), 0);
    EXPECT_EQ(port.WriteString(""), 0);
    EXPECT_EQ(port.WritePaced("abc", 0), 0);
    EXPECT_EQ(port.WriteString("z"), 1);
    // Had one of the empty writes sent anything, it would stand in front of the z.
    EXPECT_EQ(pty.Receive(1), QByteArray("z"));
}

// ---------------------------------------------------------------------------------------------
// Receiving

struct ChunkCase
{
    // The largest number of bytes one callback may get; burst is how many the far side sends in
    // one go.
    qsizetype chunk;
    qsizetype burst;
};

void PrintTo(const ChunkCase& c, std::ostream* os)
{
    *os << c.burst << " bytes to a " << c.chunk << "-byte reader";
}

class ComPortChunks : public testing::TestWithParam<ChunkCase>
{
};

TEST_P(ComPortChunks, BurstArrivesInBoundedChunksInOrder)
{
    const ChunkCase& c = GetParam();
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port(c.chunk);
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    const QByteArray burst = Pattern(c.burst);
    ASSERT_TRUE(pty.Send(burst));
    ASSERT_TRUE(received.WaitForBytes(c.burst));
    port.Close();

    const std::vector<QByteArray> chunks = received.Chunks();
    ASSERT_FALSE(chunks.empty());
    for (const QByteArray& chunk : chunks) {
        EXPECT_GE(chunk.size(), 1);
        EXPECT_LE(chunk.size(), c.chunk);
    }
    // The fewest chunks that can hold the burst, rounded up: 16 bytes at a limit of 1 need (16 + 1
    // - 1) / 1 = 16. More is allowed, since a silence may end a chunk before it is full.
    EXPECT_GE(qsizetype(chunks.size()), (c.burst + c.chunk - 1) / c.chunk);
    EXPECT_TRUE(received.All() == burst);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ComPortChunks,
    testing::Values(ChunkCase { CComPort::QuilletChunk, 120 }, ChunkCase { CComPort::DalvexChunk, 120 },
        ChunkCase { CComPort::DalvexChunk, 10000 }, ChunkCase { CComPort::QuilletChunk, 10000 },
        ChunkCase { 1, 16 }),
    [](const testing::TestParamInfo<ChunkCase>& param) {
        // Gives names such as Chunk1Burst16, so the two sizes together must be unique in the list.
        return "Chunk" + std::to_string(param.param.chunk) + "Burst" + std::to_string(param.param.burst);
    });

struct ClampCase
{
    qsizetype asked;
    qsizetype used;
};

void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.asked << " -> " << c.used;
}

class ComPortChunkClamp : public testing::TestWithParam<ClampCase>
{
};

TEST_P(ComPortChunkClamp, StaysWithinTheBuffer)
{
    // The constructor and SetChunkSize are both checked, so the two ways of setting the size must
    // clamp alike.
    EXPECT_EQ(CComPort(GetParam().asked).ChunkSize(), GetParam().used);
    CComPort port;
    port.SetChunkSize(GetParam().asked);
    EXPECT_EQ(port.ChunkSize(), GetParam().used);
}

// The accepted range is 1 to 2048. Both ends are tried along with values outside them: -5 and 0
// rise to 1, and 5000 drops to 2048.
INSTANTIATE_TEST_SUITE_P(Sizes, ComPortChunkClamp,
    testing::Values(ClampCase { -5, 1 }, ClampCase { 0, 1 }, ClampCase { 1, 1 }, ClampCase { 50, 50 },
        ClampCase { 2048, 2048 }, ClampCase { 5000, 2048 }),
    [](const testing::TestParamInfo<ClampCase>& param) {
        const qsizetype asked = param.param.asked;
        return (asked < 0 ? "AskMinus" : "Ask") + std::to_string(qAbs(asked));
    });

TEST(ComPortReceive, ReceivedBytesAreRaw)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port(CComPort::DalvexChunk);
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    // Includes ^C, XON and XOFF, which a line in cooked mode or with software handshake would act
    // on and swallow instead of delivering.
    const QByteArray bytes = AllByteValues();
    ASSERT_TRUE(pty.Send(bytes));
    ASSERT_TRUE(received.WaitForBytes(bytes.size()));
    port.Close();
    EXPECT_TRUE(received.All() == bytes);
    // Nothing was echoed back to the far side.
    EXPECT_TRUE(pty.Receive(1, 50ms).isEmpty());
}

TEST(ComPortReceive, ReadIntervalSeparatesBursts)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port(CComPort::DalvexChunk);
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    ASSERT_TRUE(pty.Send("first"));
    // With a full buffer of room, only the silence can have ended the first chunk.
    ASSERT_TRUE(received.WaitForBytes(5));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(pty.Send("second"));
    ASSERT_TRUE(received.WaitForBytes(11));
    port.Close();

    const std::vector<QByteArray> chunks = received.Chunks();
    QByteArray first;
    qsizetype i = 0;
    // The first burst may itself come in several chunks, so they are added up until 5 bytes are
    // reached. A chunk that mixed both bursts would push the sum past that, to "firstse" for
    // example, and fail the comparison.
    while (i < qsizetype(chunks.size()) && first.size() < 5)
        first += chunks[size_t(i++)];
    EXPECT_EQ(first, QByteArray("first")) << "a chunk mixes both bursts";
    EXPECT_EQ(received.All(), QByteArray("firstsecond"));
}

TEST(ComPortReceive, PiecesWithinTheReadIntervalMakeOneChunk)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port(CComPort::DalvexChunk);
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    // Set after Open and far longer than the 10 ms gap below, so the gap cannot end the chunk even
    // if the sleep overruns a good deal.
    port.SetReadInterval(1000);
    EXPECT_EQ(port.ReadInterval(), 1000);

    // The literal is split because a hex escape takes every hex digit that follows: "\x0212" would
    // be one escape and not three characters.
    ASSERT_TRUE(pty.Send("\x02"
                         "12"));
    std::this_thread::sleep_for(10ms);
    // Taken before the send, so the measured time is never shorter than the real silence and a
    // correct port cannot fail the check at the end.
    const auto lastSent = Clock::now();
    ASSERT_TRUE(pty.Send("34\x03"));
    ASSERT_TRUE(received.WaitForBytes(6));
    port.Close();

    ASSERT_EQ(received.Chunks().size(), 1u);
    EXPECT_EQ(received.Chunks().front(),
        QByteArray("\x02"
                   "1234\x03"));
    // Delivered only after a full interval of silence following the last byte.
    EXPECT_GE(received.Times().front() - lastSent, 1000ms);
}

TEST(ComPortReceive, FullChunkIsDeliveredWithoutWaitingForSilence)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port(CComPort::QuilletChunk);
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    // A silence this long would outlast the test's patience: only a full chunk can be delivered.
    port.SetReadInterval(60'000);

    // Exactly one chunk's worth. With one byte fewer the port would sit out the 60 s interval and
    // the wait below would give up first.
    ASSERT_TRUE(pty.Send(Pattern(CComPort::QuilletChunk)));
    ASSERT_TRUE(received.WaitForBytes(CComPort::QuilletChunk));
    port.Close();
    EXPECT_EQ(received.All(), Pattern(CComPort::QuilletChunk));
}

TEST(ComPortReceive, CallbackCanAnswerFromTheReceiveThread)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    // Atomic because the receive thread counts while the test thread reads.
    std::atomic<int> calls { 0 };
    port.SetReceiveCallback([&](const char* bytes, qsizetype count) {
        ++calls;
        // Like the PLU download: the reply handler sends the next record itself.
        port.Write(bytes, count);
    });
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    ASSERT_TRUE(pty.Send("ping"));
    EXPECT_EQ(pty.Receive(4), QByteArray("ping"));
    port.Close();
    // At least one and not exactly one, because "ping" may be delivered in pieces, each answered
    // by its own call.
    EXPECT_GE(calls.load(), 1);
}

TEST(ComPortReceive, CallbackCanBeReplacedWhileOpen)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    Receiver before;
    Receiver after;
    port.SetReceiveCallback(before.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    ASSERT_TRUE(pty.Send("one"));
    // The delivery has to be complete before the callback is swapped, or "one" could reach the
    // second receiver.
    ASSERT_TRUE(before.WaitForBytes(3));
    port.SetReceiveCallback(after.Callback());
    ASSERT_TRUE(pty.Send("two"));
    ASSERT_TRUE(after.WaitForBytes(3));

    // With no callback the bytes are dropped and the port carries on.
    port.SetReceiveCallback(nullptr);
    ASSERT_TRUE(pty.Send("lost"));
    // With no callback there is nothing to wait on, so a fixed pause gives the thread time to read
    // and drop the bytes.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(port.ReceiveThreadRunning());
    port.Close();

    EXPECT_EQ(before.All(), QByteArray("one"));
    // The exact comparisons also show that "lost" reached neither receiver.
    EXPECT_EQ(after.All(), QByteArray("two"));
}

// ---------------------------------------------------------------------------------------------
// Closing and losing the line

TEST(ComPortClose, WithNothingReceivedIsPromptAndLeavesNoThread)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    // One session first, so whatever the runtime starts on first use is already there.
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    port.Close();
    ASSERT_TRUE(WaitForThreadCount(ThreadCount()));
    const qsizetype baseline = ThreadCount();

    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    EXPECT_TRUE(port.ReceiveThreadRunning());
    // An open port adds exactly one thread, its receive thread.
    EXPECT_EQ(ThreadCount(), baseline + 1);
    // Lets the receive thread settle into waiting for input, so that the time taken below is that
    // of a Close which has to end an idle wait.
    std::this_thread::sleep_for(50ms);

    const auto start = Clock::now();
    port.Close();
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.ReceiveThreadRunning());
    EXPECT_TRUE(WaitForThreadCount(baseline));
    // Closing the port oneself does not count as losing the line.
    EXPECT_FALSE(port.LineLost());
}

TEST(ComPortClose, DestructorClosesAndReleasesTheDevice)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    {
        // The inner scope makes the destructor run before the next port opens; Close is
        // deliberately not called.
        CComPort port;
        ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    }
    CComPort next;
    EXPECT_TRUE(next.Open(pty.SlavePath(), 9600));
}

TEST(ComPortClose, NoDeliveryAfterCloseReturns)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    // One-byte chunks turn the 2000 bytes below into as many as 2000 callbacks, so Close is likely
    // to land among them.
    CComPort port(1);
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));

    // Keep the thread busy delivering one-byte chunks while Close comes in.
    ASSERT_TRUE(pty.Send(Pattern(2000)));
    ASSERT_TRUE(received.WaitForBytes(1));
    port.Close();
    const size_t atClose = received.Chunks().size();
    // Time for a stray callback to show itself, if the thread were still delivering.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(received.Chunks().size(), atClose);
    // Close may drop bytes that were not delivered yet, but those that were must form an unbroken
    // start of what was sent.
    EXPECT_TRUE(Pattern(2000).startsWith(received.All()));
}

TEST(ComPortLineLost, FarSideHangUpEndsTheReceiveLoop)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port(CComPort::DalvexChunk);
    Receiver received;
    port.SetReceiveCallback(received.Callback());
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    ASSERT_TRUE(pty.Send("reply"));
    // The reply is waited for before the hang-up, so the test does not depend on what becomes of
    // unread bytes when the line goes.
    ASSERT_TRUE(received.WaitForBytes(5));
    EXPECT_FALSE(port.LineLost());

    pty.CloseMaster();

    ASSERT_TRUE(WaitUntil([&] { return port.LineLost(); }));
    // A separate wait, because the flag may be visible shortly before the thread has ended.
    EXPECT_TRUE(WaitUntil([&] { return !port.ReceiveThreadRunning(); }));
    // A lost line does not close the port by itself; the owner still has to call Close.
    EXPECT_TRUE(port.IsOpen());

    const auto start = Clock::now();
    port.Close();
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.LineLost()) << "the loss stays visible until the next Open";
}

TEST(ComPortLineLost, WriteAndFlushAfterHangUpThrow)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    pty.CloseMaster();
    // Waits until the port has noticed the hang-up, so that the calls below meet a line already
    // known to be lost.
    ASSERT_TRUE(WaitUntil([&] { return port.LineLost(); }));

    try {
        port.WriteString("hello");
        ADD_FAILURE() << "no exception from Write";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetError(), EIO);
        EXPECT_FALSE(e.GetErrorMessage().isEmpty());
    }
    // A lost port that is still open throws, whereas a closed one returns 0 without an exception,
    // as ClosedPortWritesNothingAndDoesNotThrow shows.
    EXPECT_THROW(port.WritePaced("x", 1), CSerialException);
    EXPECT_THROW(port.Flush(), CSerialException);
    EXPECT_NO_THROW(port.Close());
}

TEST(ComPortLineLost, ReopenAfterLossClearsIt)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CComPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath(), 9600));
    pty.CloseMaster();
    ASSERT_TRUE(WaitUntil([&] { return port.LineLost(); }));
    port.Close();

    // A new pair is needed, because a slave whose master has been closed cannot be brought back.
    PseudoTerminal fresh;
    ASSERT_TRUE(fresh.IsValid());
    ASSERT_TRUE(port.Open(fresh.SlavePath(), 9600));
    // The flag outlives Close, so it is Open that has to clear it; otherwise a healthy new session
    // would look lost.
    EXPECT_FALSE(port.LineLost());
    EXPECT_TRUE(port.ReceiveThreadRunning());
}
