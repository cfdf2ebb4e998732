// scalesim: a virtual label scale on a pseudo-terminal, or behind a TCP port as a serial device
// server would be. The protocol lives in CVirtualScale; this file only owns the line, the clock
// and the process.

#include "Options.h"
#include "PrintDir.h"
#include "VirtualScale.h"
#include "preview/WindowsFont.h"
#include "variables/UserValueStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void Say(const QString& line)
{
    std::fprintf(stderr, "scalesim: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

qint64 MsSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Waits `ms` milliseconds unless a stop signal comes first; false when stopped.
bool Pause(int ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!g_stop) {
        const qint64 left
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return true;
        ::poll(nullptr, 0, int(std::min<qint64>(left, 100)));
    }
    return false;
}

// Waits until `until` unless a stop signal comes first; false when stopped. Finer than Pause:
// the pace of a fast line is a few milliseconds an answer.
bool PauseUntil(Clock::time_point until)
{
    while (!g_stop) {
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(100)));
    }
    return false;
}

// A real line at a baud rate, for --pace: bytes cross it one after another, 10 bits each, in
// each direction. The pseudo-terminal delivers at once; an answer is held back until the moment
// its last byte would have reached the PC on the real line.
class LinePace
{
public:
    explicit LinePace(int baud)
        : m_byteTime(
            baud > 0 ? std::chrono::nanoseconds(10'000'000'000LL / baud) : std::chrono::nanoseconds(0))
    {
    }
    bool On() const { return m_byteTime.count() > 0; }
    // `count` bytes from the PC were read now: they would still be arriving.
    void Received(qint64 count) { m_inboundEnd = std::max(m_inboundEnd, Clock::now()) + m_byteTime * count; }
    // When an answer of `count` bytes, sent once what came before it has arrived, would have
    // reached the PC.
    Clock::time_point AnswerDue(qint64 count)
    {
        m_outboundEnd = std::max(m_outboundEnd, m_inboundEnd) + m_byteTime * count;
        return m_outboundEnd;
    }

private:
    std::chrono::nanoseconds m_byteTime;
    Clock::time_point m_inboundEnd {};
    Clock::time_point m_outboundEnd {};
};

// Writes all of `bytes` to the (non-blocking) master; false when the line refuses them.
bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd pfd { fd, POLLOUT, 0 };
            if (::poll(&pfd, 1, 2000) <= 0)
                return false; // nobody reads the port: give the answer up
            continue;
        }
        return false;
    }
    return true;
}

struct Terminal
{
    int master = -1;
    int slave = -1; // held open so that the line survives the PC closing and reopening its port
    QString slavePath;
};

bool OpenTerminal(Terminal& t)
{
    t.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.master < 0)
        return false;
    char name[PATH_MAX];
    if (::grantpt(t.master) != 0 || ::unlockpt(t.master) != 0
        || ::ptsname_r(t.master, name, sizeof name) != 0)
        return false;
    t.slavePath = QString::fromLocal8Bit(name);
    t.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.slave < 0)
        return false;
    termios tio {};
    if (::tcgetattr(t.slave, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    if (::tcsetattr(t.slave, TCSANOW, &tio) != 0)
        return false;
    const int flags = ::fcntl(t.master, F_GETFL);
    return flags >= 0 && ::fcntl(t.master, F_SETFL, flags | O_NONBLOCK) == 0;
}

void CloseTerminal(Terminal& t)
{
    if (t.master >= 0)
        ::close(t.master);
    if (t.slave >= 0)
        ::close(t.slave);
    t.master = t.slave = -1;
}

// Closing the master throws away whatever the PC has not read yet. Before a planned end, give
// it up to five seconds to read the last answers (the slave's input queue runs empty).
void LetThePcReadTheLastAnswers(const Terminal& t)
{
    int emptyChecks = 0;
    for (int waited = 0; waited < 5000 && emptyChecks < 2 && !g_stop; waited += 10) {
        int pending = 0;
        if (::ioctl(t.slave, FIONREAD, &pending) != 0)
            return;
        emptyChecks = pending == 0 ? emptyChecks + 1 : 0;
        ::poll(nullptr, 0, 10);
    }
}

// The loopback listener of --tcp: a serial device server in raw TCP mode takes one connection at
// a time and relays its bytes to the scale.
struct TcpServer
{
    int listener = -1;
    int connection = -1;
    quint16 port = 0;
};

bool Listen(TcpServer& server, int port)
{
    server.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (server.listener < 0)
        return false;
    const int on = 1;
    ::setsockopt(server.listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    if (::bind(server.listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(server.listener, 4) != 0)
        return false;
    socklen_t length = sizeof address;
    if (::getsockname(server.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    server.port = ntohs(address.sin_port);
    return true;
}

// Waits up to `ms` for the PC to connect; true when it did.
bool Accept(TcpServer& server, int ms)
{
    pollfd pfd { server.listener, POLLIN, 0 };
    if (::poll(&pfd, 1, ms) <= 0)
        return false;
    server.connection = ::accept4(server.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return server.connection >= 0;
}

void Disconnect(TcpServer& server)
{
    if (server.connection >= 0)
        ::close(server.connection);
    server.connection = -1;
}

// Ends the connection so that the PC still gets every answer sent: our side is shut first, then
// what the PC still sends is read and dropped until it closes too (at most five seconds), since
// closing with unread bytes would reset the connection and could take the last answers with it.
void DisconnectGently(TcpServer& server)
{
    if (server.connection < 0)
        return;
    ::shutdown(server.connection, SHUT_WR);
    for (int waited = 0; waited < 5000 && !g_stop; waited += 10) {
        char buffer[4096];
        const ssize_t n = ::read(server.connection, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            break;
        if (n < 0)
            ::poll(nullptr, 0, 10);
    }
    Disconnect(server);
}

void CloseServer(TcpServer& server)
{
    Disconnect(server);
    if (server.listener >= 0)
        ::close(server.listener);
    server.listener = -1;
}

QString MakeStore(const QString& wanted)
{
    if (!wanted.isEmpty()) {
        if (!QDir().mkpath(wanted))
            return {};
        return QFileInfo(wanted).absoluteFilePath();
    }
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/scalesim-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return QString::fromLocal8Bit(pattern);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (parsed.outcome == ParsedCommandLine::Outcome::Help) {
        std::fputs(UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parsed.outcome == ParsedCommandLine::Outcome::Error) {
        std::fprintf(stderr, "scalesim: %s\n%s", parsed.error.toLocal8Bit().constData(),
            UsageText().toLocal8Bit().constData());
        return 2;
    }
    const SimOptions& options = parsed.options;

    const QString store = MakeStore(options.storeDir);
    if (store.isEmpty()) {
        Say(QStringLiteral("cannot create the store directory"));
        return 1;
    }

    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: poll() returns at once on a signal
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const bool tcp = options.tcpPort >= 0;
    Terminal terminal;
    TcpServer server;
    if (tcp) {
        if (!Listen(server, options.tcpPort)) {
            Say(QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                    .arg(options.tcpPort)
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
            CloseServer(server);
            return 1;
        }
        std::printf("PORT tcp://127.0.0.1:%u\n", unsigned(server.port));
    } else {
        if (!OpenTerminal(terminal)) {
            Say(QStringLiteral("cannot open a pseudo-terminal: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
            CloseTerminal(terminal);
            return 1;
        }
        std::printf("PORT %s\n", terminal.slavePath.toLocal8Bit().constData());
    }
    std::printf("STORE %s\n", store.toLocal8Bit().constData());
    std::fflush(stdout);

    CVirtualScale scale(store, options.behaviour, Say);
    // Drawing labels needs fonts, and fonts a GUI application, which needs no display here.
    std::unique_ptr<QGuiApplication> gui;
    std::unique_ptr<CPrintDir> printDir;
    if (!options.printDir.isEmpty()) {
        if (!QDir().mkpath(options.printDir)) {
            Say(QStringLiteral("cannot create the print directory %1").arg(options.printDir));
            CloseTerminal(terminal);
            return 1;
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        gui = std::make_unique<QGuiApplication>(argc, argv);
        InstallFontSubstitutions();
        StoreLoad();
        printDir = std::make_unique<CPrintDir>(
            QFileInfo(options.printDir).absoluteFilePath(), options.printerModel, Say);
        scale.SetObserver(
            { [&printDir](int slot, const QByteArray& program) { printDir->LabelStored(slot, program); },
                [&printDir](const QByteArray& name, const QByteArray& picture) {
                    printDir->PictureStored(name, picture);
                } });
    }
    LinePace pace(options.paceBaud);
    auto lastActivity = Clock::now();
    qint64 received = 0;
    bool lineClosed = false;

    while (!g_stop) {
        if (tcp && server.connection < 0) {
            // No PC on the line: time still passes for the scale.
            if (!Accept(server, 100))
                scale.Idle(MsSince(lastActivity));
            continue;
        }
        const int line = tcp ? server.connection : terminal.master;
        if (options.stallAfter >= 0 && received >= options.stallAfter) {
            // A hung scale: the line stays open, nothing more is read.
            Pause(100);
            continue;
        }
        pollfd pfd { line, POLLIN, 0 };
        const int ready = ::poll(&pfd, 1, 100);
        if (ready < 0 && errno != EINTR) {
            Say(QStringLiteral("poll failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
            break;
        }
        if (ready > 0 && (pfd.revents & POLLIN) != 0) {
            char buffer[4096];
            size_t want = sizeof buffer;
            if (options.closeAfter >= 0)
                want = size_t(std::min<qint64>(qint64(want), options.closeAfter - received));
            if (options.stallAfter >= 0)
                want = size_t(std::min<qint64>(qint64(want), options.stallAfter - received));
            const ssize_t n = ::read(line, buffer, want);
            if (n > 0) {
                received += n;
                lastActivity = Clock::now();
                if (pace.On())
                    pace.Received(n);
                for (const QByteArray& answer : scale.Feed(QByteArrayView(buffer, n))) {
                    if (options.delayMs > 0 && !Pause(options.delayMs))
                        break;
                    if (pace.On() && !PauseUntil(pace.AnswerDue(answer.size())))
                        break;
                    if (!WriteAll(line, answer))
                        Say(QStringLiteral("an answer of %1 bytes could not be sent").arg(answer.size()));
                    lastActivity = Clock::now();
                }
                if (options.closeAfter >= 0 && received >= options.closeAfter) {
                    Say(QStringLiteral("closing the line after %1 bytes").arg(received));
                    CloseTerminal(terminal);
                    CloseServer(server);
                    lineClosed = true;
                    break;
                }
            } else if (n == 0 && tcp) {
                // The PC closed the connection; the next one finds the scale as this one left it.
                Disconnect(server);
            } else if (n < 0 && tcp && errno != EAGAIN && errno != EINTR) {
                Disconnect(server); // reset by the PC
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                Say(QStringLiteral("read failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
                break;
            }
        } else if (ready > 0 && tcp) {
            Disconnect(server); // hang-up or error without data
        } else if (ready > 0) {
            Pause(50); // hang-up or error without data: do not spin
        } else {
            scale.Idle(MsSince(lastActivity));
        }
        if (options.once && scale.OperationsServed() > 0)
            break;
    }

    scale.Finish();
    if (!lineClosed && tcp) {
        DisconnectGently(server);
        CloseServer(server);
    } else if (!lineClosed) {
        LetThePcReadTheLastAnswers(terminal);
        CloseTerminal(terminal);
    }
    return 0;
}
