#pragma once

#include <QByteArrayView>

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

// Reads the scale's replies on the receive thread. A reply starts after STX and ends at ETX or
// LF: one that holds "OK" anywhere sets m_bReplyOK; one that starts with "DM" sets m_bReplyDM
// and m_nReplyDM to the digit that follows. The waiting thread reads the flags and clears
// m_bReplyOK when it has taken an OK. m_bReplied stays set once the scale gave either reply, so a
// run that failed can tell a scale that said nothing from one that said no.
//
// A line that echoes (a console on the port, a loop-back plug, a terminal server with echo on)
// hands our own frames back. The sender notes what it writes with NoteSent(), and a reply that is
// only such a frame read back does not count, so a program line holding "OK" can never pass for
// the scale's OK.
class CScaleReplyParser
{
public:
    static constexpr int kBufferSize = 100;

    std::atomic<bool> m_bReplyOK { false };
    std::atomic<bool> m_bReplyDM { false };
    std::atomic<int> m_nReplyDM { 0 };
    std::atomic<bool> m_bReplied { false };

    // Empties the reply buffer; the flags stay as they are.
    void Reset();
    void Parse(const char* bytes, qsizetype count);

    // Bytes about to be written to the scale, framed as replies are. Called on the writing thread.
    void NoteSent(QByteArrayView bytes);

private:
    // Collects bytes between STX and ETX or LF into a buffer of kBufferSize that wraps.
    class Framer
    {
    public:
        void Reset();
        // Calls onText with the buffer's text (up to its first zero byte) at each ETX or LF.
        template <typename OnText> void Feed(const char* bytes, qsizetype count, OnText onText);

    private:
        std::array<char, kBufferSize> m_buffer {};
        int m_nLength = 0;
    };

    enum class Kind { None, Ok, Dm };
    static Kind Classify(std::string_view text);
    void Evaluate(std::string_view text);
    // True when text is one of our own frames that would read as a reply; takes it off the list.
    bool TakeEcho(std::string_view text);

    Framer m_received;
    Framer m_sent;
    // Texts of our frames that would read as OK or DM, oldest first, until their echo comes.
    std::mutex m_sentMutex;
    std::deque<std::string> m_sentReplies;
    static constexpr size_t kMaxSentReplies = 256;
};
