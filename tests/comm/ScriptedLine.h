#pragma once

// A line to a scripted scale, for testing the transfers without a port: it records every write,
// paced write, flush and wait in order, and lets the scale answer each write at once.

#include "comm/ScaleLine.h"
#include "comm/SerialException.h"

#include <QByteArray>

#include <functional>
#include <vector>

struct LineEvent
{
    enum Kind { Write, Paced, Flush, Wait } kind;
    QByteArray bytes; // Write, Paced
    int ms = 0; // Wait

    bool operator==(const LineEvent&) const = default;
};

inline LineEvent W(const QByteArray& bytes)
{
    return { LineEvent::Write, bytes, 0 };
}
inline LineEvent P(const QByteArray& bytes)
{
    return { LineEvent::Paced, bytes, 0 };
}
inline LineEvent F()
{
    return { LineEvent::Flush, {}, 0 };
}
inline LineEvent Sleep(int ms)
{
    return { LineEvent::Wait, {}, ms };
}

inline std::ostream& operator<<(std::ostream& out, const LineEvent& e)
{
    static const char* kinds[] = { "Write", "Paced", "Flush", "Wait" };
    out << kinds[e.kind];
    if (e.kind == LineEvent::Wait)
        out << " " << e.ms;
    else if (e.kind != LineEvent::Flush)
        out << " " << e.bytes.toHex(' ').constData();
    return out;
}

class ScriptedLine : public ScaleLine
{
public:
    // The scale: sees every written chunk and answers through Reply().
    std::function<void(ScriptedLine&, const QByteArray&)> scale;
    bool openResult = true;
    int failAfterWrites = -1; // the line is lost at that write
    int opens = 0;
    int closes = 0;
    int readInterval = 0;
    int elapsed = 0;
    std::vector<LineEvent> events;

    WaitFunction Waiter()
    {
        return [this](int ms) {
            events.push_back(Sleep(ms));
            elapsed += ms;
        };
    }

    void Reply(const QByteArray& bytes)
    {
        if (m_receiver)
            m_receiver(bytes.constData(), bytes.size());
    }

    bool Open() override
    {
        ++opens;
        return openResult;
    }
    void Close() override { ++closes; }
    void SetReceiver(std::function<void(const char*, qsizetype)> receiver) override
    {
        m_receiver = std::move(receiver);
    }
    void SetReadInterval(int ms) override { readInterval = ms; }
    void Write(QByteArrayView bytes) override { Record(LineEvent::Write, bytes); }
    void WritePaced(QByteArrayView bytes) override { Record(LineEvent::Paced, bytes); }
    void Flush() override { events.push_back(F()); }

    // Everything written, plain and paced, in order.
    QByteArray Written() const
    {
        QByteArray all;
        for (const LineEvent& e : events)
            all += e.bytes;
        return all;
    }

private:
    void Record(LineEvent::Kind kind, QByteArrayView bytes)
    {
        if (failAfterWrites == 0)
            throw CSerialException(5, "write");
        --failAfterWrites;
        events.push_back({ kind, bytes.toByteArray(), 0 });
        if (scale)
            scale(*this, bytes.toByteArray());
    }

    std::function<void(const char*, qsizetype)> m_receiver;
};
