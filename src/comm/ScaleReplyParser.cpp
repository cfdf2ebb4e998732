/*
 * Cuts bytes into framed texts and publishes those that read as replies through atomic flags.
 * Parse and NoteSent frame and classify alike but each on its own framer, so only the list of sent
 * texts needs the mutex. Evaluate consults that list before it sets a flag, so NoteSent has to run
 * before the bytes are written.
 */
#include "comm/ScaleReplyParser.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kLf = 0x0A;
} // namespace

void CScaleReplyParser::Framer::Reset()
{
    m_buffer.fill(0);
    m_nLength = 0;
}

template <typename OnText>
void CScaleReplyParser::Framer::Feed(const char* bytes, qsizetype count, OnText onText)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == kStx) {
            m_nLength = 0;
        } else if (c == kEtx || c == kLf) {
            // A full buffer holds no zero byte, so strnlen stops at its size.
            onText(std::string_view(m_buffer.data(), strnlen(m_buffer.data(), m_buffer.size())));
            Reset();
        } else {
            m_buffer[size_t(m_nLength)] = c;
            m_nLength = (m_nLength + 1) % kBufferSize;
        }
    }
}

void CScaleReplyParser::Reset()
{
    m_received.Reset();
}

void CScaleReplyParser::Parse(const char* bytes, qsizetype count)
{
    m_received.Feed(bytes, count, [this](std::string_view text) { Evaluate(text); });
}

void CScaleReplyParser::NoteSent(QByteArrayView bytes)
{
    m_sent.Feed(bytes.data(), bytes.size(), [this](std::string_view text) {
        if (Classify(text) == Kind::None)
            return;
        const std::lock_guard lock(m_sentMutex);
        // On a line without echo nothing takes entries off, so the oldest goes once 256 are held.
        if (m_sentReplies.size() == kMaxSentReplies)
            m_sentReplies.pop_front();
        m_sentReplies.emplace_back(text);
    });
}

CScaleReplyParser::Kind CScaleReplyParser::Classify(std::string_view text)
{
    if (text.find("OK") != std::string_view::npos)
        return Kind::Ok;
    if (text.starts_with("DM"))
        return Kind::Dm;
    return Kind::None;
}

bool CScaleReplyParser::TakeEcho(std::string_view text)
{
    const std::lock_guard lock(m_sentMutex);
    const auto echo = std::find(m_sentReplies.begin(), m_sentReplies.end(), text);
    if (echo == m_sentReplies.end())
        return false;
    // An echo comes back in order: what was sent before it will not come any more.
    m_sentReplies.erase(m_sentReplies.begin(), echo + 1);
    return true;
}

void CScaleReplyParser::Evaluate(std::string_view text)
{
    const Kind kind = Classify(text);
    if (kind == Kind::None || TakeEcho(text))
        return;
    m_bReplied = true;
    if (kind == Kind::Ok) {
        m_bReplyOK = true;
    } else {
        // Stored before its flag, so a thread that sees m_bReplyDM finds the number in place:
        // "DM3" gives 3, a bare "DM" gives -48.
        m_nReplyDM = text.size() > 2 ? text[2] - '0' : -'0';
        m_bReplyDM = true;
    }
}
