#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Small helpers for tests that read fixtures and write scratch files.
inline QString FixturePath(const QString& relative)
{
    return QStringLiteral(FIXTURE_DIR "/") + relative;
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray ReadFixture(const QString& relative)
{
    return ReadBytes(FixturePath(relative));
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A text as a file in UTF-16, little-endian, after its byte order mark.
inline QByteArray Utf16WithMark(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}
