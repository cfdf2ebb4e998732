// The line to a serial device server in raw TCP mode, against a server on the loopback played
// by the test.

#include "comm/TcpScaleLine.h"
#include "comm/PortDiscovery.h"
#include "comm/ScaleLineFactory.h"
#include "comm/SerialScaleLine.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto Patience = 5s; // for what should happen at once; only reached on failure

// The server's side: listens on a free loopback port, takes one connection and talks on it.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackServer()
    {
        Hangup();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    quint16 Port() const { return m_port; }
    TcpAddress Address() const { return { QStringLiteral("127.0.0.1"), m_port }; }

    bool Accept()
    {
        pollfd pfd { m_listener, POLLIN, 0 };
        if (::poll(&pfd, 1, int(std::chrono::milliseconds(Patience).count())) <= 0)
            return false;
        m_connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_connection >= 0;
    }
    bool Send(const QByteArray& bytes)
    {
        return ::send(m_connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    QByteArray Receive(qsizetype count)
    {
        QByteArray got;
        while (got.size() < count) {
            pollfd pfd { m_connection, POLLIN, 0 };
            if (::poll(&pfd, 1, int(std::chrono::milliseconds(Patience).count())) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(m_connection, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }
    // Closes with a reset instead of an orderly close, as a peer that drops the job does.
    void Reset()
    {
        const linger abort { 1, 0 };
        ::setsockopt(m_connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        Hangup();
    }
    // Whether the client has shut its sending side (the server reads an end of file).
    bool ReadsEndOfFile()
    {
        pollfd pfd { m_connection, POLLIN, 0 };
        char byte = 0;
        return ::poll(&pfd, 1, int(std::chrono::milliseconds(Patience).count())) > 0
            && ::read(m_connection, &byte, 1) == 0;
    }
    void Hangup()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
    }

private:
    int m_listener = -1;
    int m_connection = -1;
    quint16 m_port = 0;
};

// Collects what the line delivers, from its receive thread.
class Chunks
{
public:
    std::function<void(const char*, qsizetype)> Receiver()
    {
        return [this](const char* bytes, qsizetype count) {
            const std::lock_guard lock(m_mutex);
            m_chunks.emplace_back(bytes, count);
            m_total += count;
            m_changed.notify_all();
        };
    }
    bool WaitFor(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, Patience, [&] { return m_total >= count; });
    }
    std::vector<QByteArray> All()
    {
        const std::lock_guard lock(m_mutex);
        return m_chunks;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QByteArray> m_chunks;
    qsizetype m_total = 0;
};

TEST(TcpPortText, NamesAServerAddressOrNothing)
{
    const struct
    {
        const char* text;
        std::optional<TcpAddress> address;
    } cases[] = {
        { "tcp://127.0.0.1:4001", TcpAddress { "127.0.0.1", 4001 } },
        { "TCP://scale-7.local:23", TcpAddress { "scale-7.local", 23 } },
        { "tcp://[::1]:65535", TcpAddress { "::1", 65535 } },
        { "tcp://127.0.0.1", std::nullopt },
        { "tcp://:4001", std::nullopt },
        { "tcp://host:0", std::nullopt },
        { "tcp://host:65536", std::nullopt },
        { "tcp://host:+401", std::nullopt },
        { "tcp://host:4001/", std::nullopt },
        { "tcp://::1:4001", std::nullopt },
        { "tcp://a b:4001", std::nullopt },
        { "udp://host:4001", std::nullopt },
        { "/dev/ttyUSB0", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTcpPort(QString::fromLatin1(c.text)), c.address) << c.text;
}

TEST(TcpPortText, ChoosesTheLineAndPassesThePortList)
{
    const auto tcp = MakeScaleLine(QStringLiteral("tcp://127.0.0.1:4001"), 9600);
    EXPECT_NE(dynamic_cast<TcpScaleLine*>(tcp.get()), nullptr);
    const auto serial = MakeScaleLine(QStringLiteral("/dev/ttyUSB0"), 9600);
    EXPECT_NE(dynamic_cast<SerialScaleLine*>(serial.get()), nullptr);

    // The command-line tools take the address as it is; a malformed one names no port.
    EXPECT_EQ(ResolvePort(QStringLiteral("tcp://10.0.0.7:4001"), {}), QStringLiteral("tcp://10.0.0.7:4001"));
    EXPECT_EQ(ResolvePort(QStringLiteral("tcp://10.0.0.7"), {}), std::nullopt);
}

TEST(TcpScaleLine, BytesGoBothWaysAndRepliesArriveInBoundedChunks)
{
    LoopbackServer server;
    ASSERT_NE(server.Port(), 0);
    TcpScaleLine line(server.Address());
    Chunks received;
    ASSERT_TRUE(line.Open()) << line.OpenError().toStdString();
    line.SetReceiver(received.Receiver());
    ASSERT_TRUE(server.Accept());

    QByteArray everyByte;
    for (int i = 0; i < 512; ++i)
        everyByte.append(char(i));
    line.Write(everyByte);
    line.Flush();
    EXPECT_EQ(server.Receive(everyByte.size()), everyByte);

    // 120 bytes in one burst reach Quillet's callback in chunks of at most 50, in order.
    const QByteArray reply = QByteArray("\x02OK\x03").repeated(30);
    ASSERT_TRUE(server.Send(reply));
    ASSERT_TRUE(received.WaitFor(reply.size()));
    QByteArray joined;
    for (const QByteArray& chunk : received.All()) {
        EXPECT_LE(chunk.size(), CComPort::QuilletChunk);
        joined += chunk;
    }
    EXPECT_EQ(joined, reply);
    line.Close();
    EXPECT_FALSE(line.IsOpen());
}

TEST(TcpScaleLine, APacedWriteSendsEachByteWithAPauseAfterIt)
{
    LoopbackServer server;
    TcpScaleLine line(server.Address());
    ASSERT_TRUE(line.Open());
    ASSERT_TRUE(server.Accept());
    const Clock::time_point start = Clock::now();
    line.WritePaced("0123456789");
    EXPECT_GE(Clock::now() - start, 15ms);
    EXPECT_EQ(server.Receive(10), "0123456789");
}

TEST(TcpScaleLine, NobodyListeningIsAPortThatWouldNotOpenAndSaysWhatToCheck)
{
    quint16 port = 0;
    {
        LoopbackServer gone; // a port that was free a moment ago, and is closed again
        port = gone.Port();
    }
    TcpScaleLine line({ QStringLiteral("127.0.0.1"), port });
    EXPECT_FALSE(line.Open());
    EXPECT_FALSE(line.IsOpen());
    EXPECT_EQ(line.OpenError(),
        u"Connection refused — the address refused the connection: check the address and port of the serial "
        u"device server");
    EXPECT_FALSE(TryOpen(line)); // and again, the same way
}

TEST(TcpScaleLine, APeerThatHangsUpIsALostLine)
{
    LoopbackServer server;
    TcpScaleLine line(server.Address());
    ASSERT_TRUE(line.Open());
    ASSERT_TRUE(server.Accept());
    server.Hangup();
    const Clock::time_point until = Clock::now() + Patience;
    while (!line.LineLost() && Clock::now() < until)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(line.LineLost());
    EXPECT_THROW(line.Write("\x02SF\r\n"), CSerialException);

    // Opened again, the line is a new one.
    ASSERT_TRUE(line.Open());
    ASSERT_TRUE(server.Accept());
    EXPECT_FALSE(line.LineLost());
    EXPECT_NO_THROW(line.Write("\x02SF\r\n"));
}

// A run that only writes succeeds once the far side has read everything and closed in order; a
// reset, or a far side that keeps the connection, is a failure.
TEST(TcpScaleLine, FinishingAWriteWaitsForTheFarSidesOrderlyClose)
{
    enum class Far { ReadsAndCloses, ClosesUnread, Resets, StaysOpen };
    const struct
    {
        const char* what;
        Far far;
        int error; // 0: finished
    } cases[] = {
        { "reads all and closes", Far::ReadsAndCloses, 0 },
        // Closing with the job unread resets the connection.
        { "closes at once", Far::ClosesUnread, ECONNRESET },
        { "resets", Far::Resets, ECONNRESET },
        { "stays", Far::StaysOpen, ETIMEDOUT },
    };
    const QByteArray job(20000, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server;
        TcpScaleLine line(server.Address());
        ASSERT_TRUE(line.Open());
        ASSERT_TRUE(server.Accept());
        line.Write(job);
        std::future<void> farSide = std::async(std::launch::async, [&] {
            if (c.far == Far::Resets || c.far == Far::ClosesUnread) {
                c.far == Far::Resets ? server.Reset() : server.Hangup();
                return;
            }
            EXPECT_EQ(server.Receive(job.size()).size(), job.size());
            EXPECT_TRUE(server.ReadsEndOfFile());
            if (c.far == Far::ReadsAndCloses)
                server.Hangup();
        });
        // The wait sleeps while the far side is expected to act, and counts only once it
        // cannot (a far side that stays never closes, however long the wait).
        int waited = 0;
        const WaitFunction wait = [&](int ms) {
            waited += ms;
            if (c.far != Far::StaysOpen)
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
        int error = 0;
        try {
            line.Flush();
            line.FinishWriting(wait);
        } catch (const CSerialException& e) {
            error = e.GetError();
        }
        farSide.wait();
        EXPECT_EQ(error, c.error);
        if (c.far == Far::StaysOpen) {
            EXPECT_EQ(waited, TcpScaleLine::CloseTimeLimit.count());
        }
    }
}

TEST(TcpScaleLine, AClosedLineWritesNothingAndClosesPromptly)
{
    TcpScaleLine line({ QStringLiteral("127.0.0.1"), 9 });
    EXPECT_NO_THROW(line.Write("ignored"));
    EXPECT_NO_THROW(line.WritePaced("ignored"));
    EXPECT_NO_THROW(line.Flush());

    LoopbackServer server;
    TcpScaleLine open(server.Address());
    ASSERT_TRUE(open.Open());
    ASSERT_TRUE(server.Accept());
    const Clock::time_point start = Clock::now();
    auto closing = std::async(std::launch::async, [&open] { open.Close(); });
    if (closing.wait_for(Patience) == std::future_status::timeout) {
        // Still closing: the peer hanging up ends any read it waits for, then fail.
        server.Hangup();
        closing.wait();
        ADD_FAILURE() << "Close() blocked";
        return;
    }
    const Clock::duration took = Clock::now() - start;
    EXPECT_NO_THROW(closing.get());
    EXPECT_LT(took, 1s);
}

TEST(TcpScaleLine, TheWriteTimeLimitFollowsTheByteCount)
{
    EXPECT_EQ(TcpScaleLine::WriteTimeLimit(0), 1000ms);
    EXPECT_EQ(TcpScaleLine::WriteTimeLimit(4800), 1000ms + 10000ms);
}

} // namespace
