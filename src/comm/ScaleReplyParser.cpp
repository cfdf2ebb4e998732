#include "comm/ScaleReplyParser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kLf = 0x0A;
} // namespace

void CScaleReplyParser::Reset()
{
    m_buffer.fill(0);
    m_nLength = 0;
}

void CScaleReplyParser::Parse(const char* bytes, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == kStx) {
            m_nLength = 0;
        } else if (c == kEtx || c == kLf) {
            Evaluate();
            Reset();
        } else {
            m_buffer[size_t(m_nLength)] = c;
            m_nLength = (m_nLength + 1) % kBufferSize;
        }
    }
}

void CScaleReplyParser::Evaluate()
{
    // The buffer as a text: up to its first zero byte.
    const std::string_view text(m_buffer.data(), strnlen(m_buffer.data(), m_buffer.size()));
    if (text.find("OK") != std::string_view::npos) {
        m_bReplyOK = true;
    } else if (text.starts_with("DM")) {
        m_nReplyDM = text.size() > 2 ? text[2] - '0' : -'0';
        m_bReplyDM = true;
    }
}
