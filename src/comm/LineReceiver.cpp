/*
 * Keeps the receive callback exchangeable while the receive thread delivers chunks, and times
 * paced writes.
 */
#include "comm/LineReceiver.h"

#include <chrono>

void LineReceiver::PauseAfterPacedByte()
{
    // A busy wait: a sleep would come back far too late on most systems.
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::microseconds(1500);
    while (Clock::now() < until) { }
}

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
    // The local shared pointer keeps the callback alive during the call, even if
    // SetReceiveCallback replaces it meanwhile. The mutex is already released, so the callback may
    // do that itself.
    if (callback)
        (*callback)(bytes, count);
}
