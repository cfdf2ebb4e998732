#pragma once

#include "comm/ScaleLine.h"
#include "plu/PluTable.h"

#include <QString>

#include <array>
#include <atomic>
#include <functional>

// Reads the scale's answers to PLU records on the receive thread: a line that starts with "SP"
// and ends with LF is a positive answer when "OK" follows, a refusal otherwise.
class CPluReplyParser
{
public:
    enum Reply { NONE, OK, REFUSED };

    void Parse(const char* bytes, qsizetype count);
    // The answer that arrived since the last call, taken.
    Reply Take() { return Reply(m_reply.exchange(NONE)); }

private:
    std::array<char, 20> m_buffer {};
    int m_nLength = 0;
    std::atomic<int> m_reply { NONE };
};

struct PluTexts
{
    QString noData = QStringLiteral("No data!");
    QString success = QStringLiteral("Success");
    QString fail = QStringLiteral("Fail");
};

struct PluReport
{
    std::function<void(const QString&)> status;
    std::function<void(const QString&)> message;
};

constexpr int kPluReplyTimeout = 3000; // ms the scale has to answer each record

// The Download command: sends the record of every complete row, one at a time, each after the
// scale's positive answer to the one before, with the progress as " 0%", "33%", ... and then
// "Success"; "Fail" when the scale refuses a record or stays silent for 3 s, or when a row's
// values are out of range (its record is not sent). False when the run did not succeed;
// nothing is sent when the line does not open.
bool RunPluDownload(const CPluTable& table, ScaleLine& line, int textCodePage, const WaitFunction& wait,
    const PluReport& report, const PluTexts& texts = {});
