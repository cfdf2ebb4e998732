#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The virtual scale (scalesim) in a process of its own, with a store folder of its own, for the
// lifetime of the object. Port() is empty when it did not start.
class VirtualScale
{
public:
    VirtualScale(const QString& program, const QStringList& options)
    {
        m_process.start(program, QStringList { "--store", m_store.path() } + options);
        if (!m_process.waitForStarted(5000))
            return;
        while (m_port.isEmpty() && m_process.waitForReadyRead(5000)) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(u"PORT "))
                    m_port = line.mid(5);
            }
        }
    }
    ~VirtualScale()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    VirtualScale(const VirtualScale&) = delete;
    VirtualScale& operator=(const VirtualScale&) = delete;

    const QString& Port() const { return m_port; }
    // A file the scale stored ("label-00.bin", "plu-records.txt", ...); empty when there is none.
    QByteArray Stored(const QString& name) const
    {
        QFile file(QDir(m_store.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_store;
    QProcess m_process;
    QString m_port;
};
