#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <climits>
#include <cstdlib>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair for the serial tests. The test holds the master: it plays the scale
// at the far end of the line, while the port under test opens the slave path.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0)
            return;
        char name[PATH_MAX];
        if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0
            || ::ptsname_r(m_master, name, sizeof name) != 0) {
            CloseMaster();
            return;
        }
        m_slavePath = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal() { CloseMaster(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsValid() const { return m_master >= 0; }
    const QString& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }

    // Sends bytes from the far side; true when all of them went out.
    bool Send(QByteArrayView bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    // Reads until `count` bytes have come from the port or `limit` has passed; returns what
    // arrived.
    QByteArray Receive(qsizetype count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        QByteArray got;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd pfd { m_master, POLLIN, 0 };
            const int ready = ::poll(&pfd, 1, int(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0 || (pfd.revents & POLLIN) == 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

    // The line settings of the slave as its driver holds them (the master reports the slave's).
    bool SlaveAttributes(termios& tio) const { return ::tcgetattr(m_master, &tio) == 0; }

    // Hangs up the line: the slave side sees end of file and EIO from then on.
    void CloseMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_slavePath;
};
