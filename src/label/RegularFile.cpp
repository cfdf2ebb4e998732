#include "label/RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace RegularFile {

std::optional<QByteArray> ReadAll(const QString& path, QString* error)
{
    // Opening a FIFO for reading would already wait for a writer, so the type is looked at
    // first; a missing file falls through to the open and its own message.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *error = kNotRegular;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // The path may have been replaced since it was looked at.
    if (file.isSequential()) {
        *error = kNotRegular;
        return std::nullopt;
    }
    const qint64 size = file.size();
    QByteArray bytes = file.read(size);
    if (file.error() != QFileDevice::NoError || bytes.size() != size) {
        *error = file.error() != QFileDevice::NoError ? file.errorString()
                                                      : QStringLiteral("The file changed while it was read");
        return std::nullopt;
    }
    return bytes;
}

} // namespace RegularFile
