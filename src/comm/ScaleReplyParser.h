#pragma once

#include <QByteArrayView>

#include <array>
#include <atomic>

// Reads the scale's replies on the receive thread. A reply starts after STX and ends at ETX or
// LF: one that holds "OK" anywhere sets m_bReplyOK; one that starts with "DM" sets m_bReplyDM
// and m_nReplyDM to the digit that follows. The waiting thread reads the flags and clears
// m_bReplyOK when it has taken an OK.
class CScaleReplyParser
{
public:
    static constexpr int kBufferSize = 100;

    std::atomic<bool> m_bReplyOK { false };
    std::atomic<bool> m_bReplyDM { false };
    std::atomic<int> m_nReplyDM { 0 };

    // Empties the reply buffer; the flags stay as they are.
    void Reset();
    void Parse(const char* bytes, qsizetype count);

private:
    void Evaluate();

    std::array<char, kBufferSize> m_buffer {};
    int m_nLength = 0;
};
