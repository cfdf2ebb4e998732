#include "common/AtomicFile.h"

#include <QSaveFile>

#include <cerrno>

Result WriteFileAtomically(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    // The writes are buffered: a failure may only show when the buffer is flushed, which
    // commit() would not report. QSaveFile may lose the system's reason for a failed write
    // ("Unknown error"): errno, cleared before, keeps it.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()
        || !file.flush() || !file.commit())
        return Result::Failure(errno != 0 ? qt_error_string(errno) : file.errorString());
    return Result::Success();
}
