#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a whole file that a user named. Only a regular file (a symbolic link is followed) is
// read: a FIFO, a device or a directory would make the read block or run on without end.
namespace RegularFile {

inline const QString kNotRegular = QStringLiteral("Not a regular file");

// The file's bytes, read up to the size it had when it was opened; nullopt with error set
// (the system's reason, or kNotRegular) when it cannot be read.
std::optional<QByteArray> ReadAll(const QString& path, QString* error);

} // namespace RegularFile
