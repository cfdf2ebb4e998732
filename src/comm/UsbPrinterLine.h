#pragma once

#include "comm/ScaleLine.h"

#include <QString>

// Whether a path the user gave as a printer's output is written as a file rather than opened as
// a serial port: a printer device (/dev/usb/lp0, /dev/lp0), a plain file or a FIFO.
bool IsPrinterDevicePath(const QString& path);

// The print dialog's output: a USB printer device, written as a file.
class UsbPrinterLine : public ScaleLine
{
public:
    explicit UsbPrinterLine(QString devicePath)
        : m_devicePath(std::move(devicePath))
    {
    }
    ~UsbPrinterLine() override { Close(); }
    UsbPrinterLine(const UsbPrinterLine&) = delete;
    UsbPrinterLine& operator=(const UsbPrinterLine&) = delete;

    bool Open() override;
    QString OpenError() const override { return m_openError; }
    void Close() override;
    void SetReceiver(std::function<void(const char*, qsizetype)>) override { } // a printer says nothing
    void SetReadInterval(int) override { }
    // A write or flush the device refuses, or a device that takes no more, throws
    // CSerialException like a serial line.
    void Write(QByteArrayView bytes) override;
    void WritePaced(QByteArrayView bytes) override { Write(bytes); }
    void Flush() override;

private:
    QString m_devicePath;
    QString m_openError;
    int m_fd = -1;
};
