#include "common/AtomicFile.h"

#include <QSaveFile>

Result WriteFileAtomically(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    // The writes are buffered: a failure may only show when the buffer is flushed, which
    // commit() would not report.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()
        || !file.flush() || !file.commit())
        return Result::Failure(file.errorString());
    return Result::Success();
}
