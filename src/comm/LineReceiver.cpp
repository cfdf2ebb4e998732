#include "comm/LineReceiver.h"

void LineReceiver::SetReceiveCallback(ReceiveCallback callback)
{
    auto shared = callback ? std::make_shared<const ReceiveCallback>(std::move(callback)) : nullptr;
    const std::lock_guard lock(m_receiveMutex);
    m_pfnReceive = std::move(shared);
}

void LineReceiver::Deliver(const char* bytes, qsizetype count)
{
    std::shared_ptr<const ReceiveCallback> callback;
    {
        const std::lock_guard lock(m_receiveMutex);
        callback = m_pfnReceive;
    }
    if (callback)
        (*callback)(bytes, count);
}
