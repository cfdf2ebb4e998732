#include "comm/ComPort.h"

CComPort::CComPort(qsizetype chunkSize)
    : m_nChunk(CReadComThread::ClampChunk(chunkSize))
{
}

CComPort::~CComPort()
{
    Close();
}

bool CComPort::Open(const QString& devicePath, int baud)
{
    Close();

    auto port = std::make_unique<CSerialPort>();
    if (!port->Open(devicePath, baud))
        return false;

    // Nothing stale from before this session, in either direction.
    port->Purge();

    ResetReceiveState();

    // The port must be in place before the thread starts: the receive callback may write.
    m_pPort = std::move(port);
    m_devicePath = devicePath;
    auto thread = std::make_unique<CReadComThread>(*this, m_pPort->Handle(), m_nChunk);
    try {
        thread->Start();
    } catch (...) {
        m_pPort.reset();
        throw;
    }
    m_pThread = std::move(thread);
    return true;
}

void CComPort::Close()
{
    if (m_pThread) {
        m_pThread->Stop();
        m_pThread.reset();
    }
    if (m_pPort) {
        m_pPort->Close();
        m_pPort.reset();
    }
}

void CComPort::SetChunkSize(qsizetype chunkSize)
{
    m_nChunk = CReadComThread::ClampChunk(chunkSize);
}

qsizetype CComPort::Write(const char* bytes, qsizetype count)
{
    return m_pPort ? m_pPort->Write(bytes, count) : 0;
}

qsizetype CComPort::WriteString(QByteArrayView text)
{
    return Write(text.data(), text.size());
}

qsizetype CComPort::WritePaced(const char* bytes, qsizetype count)
{
    if (!m_pPort || bytes == nullptr)
        return 0;
    qsizetype written = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (m_pPort->Write(bytes + i, 1) != 0)
            ++written;
        m_pPort->Flush();
        PauseAfterPacedByte();
    }
    return written;
}

qsizetype CComPort::WriteStringPaced(QByteArrayView text)
{
    return WritePaced(text.data(), text.size());
}

void CComPort::SetReadInterval(int ms)
{
    if (!m_pPort)
        return;
    StoreReadInterval(ms);
}

void CComPort::Flush()
{
    if (m_pPort)
        m_pPort->Flush();
}
