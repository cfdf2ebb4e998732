#pragma once

#include "comm/SerialException.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

// How a transfer waits: the window keeps painting, the command-line tool sleeps, tests advance
// a clock. The replies arrive on the receive thread meanwhile.
using WaitFunction = std::function<void(int milliseconds)>;

// The line to a scale or printer as the transfers see it: the serial port, or a stand-in in
// tests. Writes and flushes that the system refuses throw CSerialException.
class ScaleLine
{
public:
    virtual ~ScaleLine() = default;

    // False when the line is missing or busy; throws CSerialException when it opened but could
    // not be set up (a path that is no terminal). Either way OpenError() then gives the reason,
    // in words the user can act on (OpenFailReason).
    virtual bool Open() = 0;
    virtual QString OpenError() const { return {}; }
    virtual void Close() = 0;
    // Called on the receive thread with each chunk that arrives.
    virtual void SetReceiver(std::function<void(const char* bytes, qsizetype count)> receiver) = 0;
    virtual void SetReadInterval(int milliseconds) = 0;

    virtual void Write(QByteArrayView bytes) = 0; // in one piece
    virtual void WritePaced(QByteArrayView bytes) = 0; // a byte at a time, each drained, 1.5 ms apart
    virtual void Flush() = 0; // returns once every written byte has left
    // Ends a run that only writes (a direct print) after Flush: on a line whose far side says
    // that it took everything by closing in order (a printer on a raw TCP port), ends the
    // writing side and waits, by wait, for that close. Throws CSerialException when the far side
    // resets the connection or does not close in time. Other lines return at once.
    virtual void FinishWriting(const WaitFunction& wait) { (void)wait; }
};

// Opens the line for a run: a device that opened but could not be set up counts as one that
// would not open, with its reason in OpenError().
inline bool TryOpen(ScaleLine& line)
{
    try {
        return line.Open();
    } catch (const CSerialException&) {
        return false;
    }
}

// Closes the line however the run that opened it ends, after taking the receiver off it: the
// receiver's parser lives no longer than the run.
class ClosingLine
{
public:
    explicit ClosingLine(ScaleLine& line)
        : m_line(line)
    {
    }
    ~ClosingLine()
    {
        m_line.SetReceiver({});
        m_line.Close();
    }
    ClosingLine(const ClosingLine&) = delete;
    ClosingLine& operator=(const ClosingLine&) = delete;

private:
    ScaleLine& m_line;
};
