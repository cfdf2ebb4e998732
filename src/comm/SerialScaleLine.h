#pragma once

#include "comm/ComPort.h"
#include "comm/OpenFailReason.h"
#include "comm/ScaleLine.h"

#include <cerrno>

// The line to a scale over a serial port: opened on a device path at a baud rate. Why it would
// not open is told as OpenFailReason tells it.
class SerialScaleLine : public ScaleLine
{
public:
    SerialScaleLine(QString devicePath, int baud, qsizetype chunkSize = CComPort::QuilletChunk)
        : m_port(chunkSize)
        , m_devicePath(std::move(devicePath))
        , m_baud(baud)
    {
    }

    bool Open() override
    {
        m_openError.clear();
        if (m_devicePath.isEmpty()) { // a port list entry with no device behind it
            m_openError = OpenFailReason(ENODEV);
            return false;
        }
        try {
            if (m_port.Open(m_devicePath, m_baud))
                return true;
            m_openError = OpenFailReason(errno);
        } catch (const CSerialException& e) {
            m_openError = OpenFailReason(e.GetError());
            throw;
        }
        return false;
    }
    QString OpenError() const override { return m_openError; }
    void Close() override { m_port.Close(); }
    void SetReceiver(std::function<void(const char*, qsizetype)> receiver) override
    {
        m_port.SetReceiveCallback(std::move(receiver));
    }
    void SetReadInterval(int milliseconds) override { m_port.SetReadInterval(milliseconds); }
    void Write(QByteArrayView bytes) override { m_port.Write(bytes.data(), bytes.size()); }
    void WritePaced(QByteArrayView bytes) override { m_port.WritePaced(bytes.data(), bytes.size()); }
    void Flush() override { m_port.Flush(); }

private:
    CComPort m_port;
    QString m_devicePath;
    int m_baud;
    QString m_openError;
};
