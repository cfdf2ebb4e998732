#include "comm/DirectPrint.h"

#include "comm/SerialException.h"
#include "printer/LabelCompiler.h"
#include "printer/Pictures.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray Narrow(const QString& name) { return name.toLatin1(); }

QByteArray PassThroughPrefix(qsizetype length)
{
    return QByteArray("\x02\x02\x02\x11\x13") + QByteArray::number(length).rightJustified(5, '0') + "\r\n";
}

// One picture in the print dialog's form for the printer model.
void SendPrintPicture(ScaleLine& out, const WaitFunction& wait, int model, const QString& name, const QByteArray& bmp)
{
    const qsizetype size = bmp.size();
    const QByteArray pcx = model >= 2 && model <= 5 ? BmpToPcx(bmp).value_or(QByteArray()) : QByteArray();
    switch (model) {
    case 1:
        out.Write("DOWNLOAD \"" + Narrow(name) + "\"," + QByteArray::number(size) + "\r\n");
        out.Flush();
        wait(500);
        out.Write(bmp);
        out.Flush();
        out.Flush();
        wait(int(size / 10 + 500));
        break;
    case 2:
    case 3:
        if (model == 2)
            out.Write("ZS\n");
        out.Write("GK\"" + Narrow(name) + "\"\n");
        out.Flush();
        out.Write("GK\"" + Narrow(name) + "\"\n");
        out.Flush();
        out.Write("GM\"" + Narrow(name) + "\"" + QByteArray::number(pcx.size()) + "\n");
        out.Write(pcx);
        out.Flush();
        wait(int(size / 20 + 300));
        break;
    case 4:
        out.Write("DOWNLOAD \"" + Narrow(name) + "\"," + QByteArray::number(pcx.size()) + ",");
        out.Write(pcx);
        out.Flush();
        out.Write("MOVE\r\n");
        out.Flush();
        wait(int(size / 100 + 500));
        break;
    case 5: {
        const QByteArray line = "DOWNLOAD \"" + Narrow(name) + "\"," + QByteArray::number(pcx.size()) + ",";
        out.Write(PassThroughPrefix(line.size() + pcx.size() + 6));
        out.Flush();
        wait(100);
        out.WritePaced(line);
        out.Flush();
        out.WritePaced(pcx);
        out.Flush();
        out.WritePaced("MOVE\r\n" + QByteArray(5, '\x02'));
        out.Flush();
        wait(int(size / 100 + 500));
        break;
    }
    default: // the built-in, Minyou and GoDEX printers take no pictures here
        break;
    }
}

} // namespace

int g_nPrintPort = 0;

int RememberedPrintItem(int usbCount)
{
    if (g_nPrintPort >= 20)
        g_nPrintPort = 0;
    return g_nPrintPort < 0 ? -g_nPrintPort - 1 : g_nPrintPort + usbCount;
}

void RememberPrintItem(int item, int usbCount)
{
    g_nPrintPort = item < usbCount ? -(item + 1) : item - usbCount;
}

bool UsbPrinterLine::Open()
{
    Close();
    m_openError.clear();
    const QByteArray path = QFile::encodeName(m_devicePath);
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        m_fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        m_openError = CSerialException(errno).GetErrorMessage();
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
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw CSerialException(errno, "write");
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

QString UsbNeedsComPortText()
{
    return UiText("transfer.usbNeedsComPort");
}

bool RunDirectPrint(CQuilletDoc& doc, ScaleLine& output, bool usbPrinter, const PrintRequest& request,
    const WaitFunction& wait, const TransferReport& report, const TransferTexts& texts)
{
    const QByteArray program = ProgramToPrintBytes(CompileLabel(doc, 0, request.codePage), request.codePage);
    if (program.isEmpty())
        return false;
    const int model = doc.m_paper.m_nPrinter;
    if (usbPrinter && (model == 1 || model == 5)) {
        if (report.message)
            report.message(UsbNeedsComPortText());
        return false;
    }
    if (request.pictures && model >= 1 && model <= 5) {
        // Nothing is printed when a picture would reach the printer damaged: the label would
        // come out without it.
        for (const CPrintContentType& object : doc.m_objects) {
            if (object.HasPictureToSend() && !IsOneBitBmp(object.m_pData)) {
                if (report.message)
                    report.message(texts.pictureDamaged + object.PictureName());
                return false;
            }
        }
    }
    if (!TryOpen(output)) {
        if (report.message)
            report.message(texts.openFail);
        return false;
    }
    if (report.portOpened)
        report.portOpened();
    try {
        if (request.pictures) {
            for (const CPrintContentType& object : doc.m_objects) {
                if (object.HasPictureToSend())
                    SendPrintPicture(output, wait, model, object.PictureName(), object.m_pData);
            }
        }
        if (model == 5) {
            output.Write(PassThroughPrefix(program.size()));
            output.Flush();
            wait(50);
            output.WritePaced(program);
            output.Flush();
        } else {
            output.Write(program);
            output.Flush();
        }
    } catch (const CSerialException& e) {
        output.Close();
        if (report.message)
            report.message(e.GetErrorMessage());
        return false;
    }
    output.Close();
    return true;
}
