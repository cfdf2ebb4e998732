/*
 * Writes print data to a device, plain file or FIFO through an ordinary descriptor, and decides
 * which paths are handled that way. Open must succeed before anything is sent: with m_fd at -1,
 * Write and Flush return without doing anything.
 */
#include "comm/UsbPrinterLine.h"

#include "comm/OpenFailReason.h"
#include "comm/SerialException.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsPrinterDevicePath(const QString& path)
{
    struct stat status
    {
    };
    // Files and FIFOs are known by their type. Anything else, a path that does not exist included,
    // is judged by its name: "lp0" passes, "lp" and "ttyUSB0" do not.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0
        && (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)))
        return true;
    const QString name = QFileInfo(path).fileName();
    return name.size() > 2 && name.startsWith(QLatin1StringView("lp"))
        && std::all_of(name.begin() + 2, name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool UsbPrinterLine::Open()
{
    Close();
    m_openError.clear();
    const QByteArray path = QFile::encodeName(m_devicePath);
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // An output that cannot be opened for reading may still take writes. If this fails too, its
    // error is the one reported, not the first one's.
    if (m_fd < 0)
        m_fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        m_openError = OpenFailReason(errno, OpenFailLine::Printer);
    return m_fd >= 0;
}

void UsbPrinterLine::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void UsbPrinterLine::Write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take only part of the data, so the loop goes on from the first byte not
        // taken.
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw CSerialException(errno, "write");
        // Without this a write that takes nothing would repeat for ever.
        if (written == 0)
            throw CSerialException(EIO, "write"); // the printer takes no more
        data += written;
        left -= written;
    }
}

void UsbPrinterLine::Flush()
{
    if (m_fd < 0)
        return;
    // A printer device may not know fsync at all; that is no failure.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        throw CSerialException(errno, "fsync");
}
