#include "plu/PluDownload.h"

#include "comm/SerialException.h"
#include "plu/PluRecord.h"

#include <cstring>

void CPluReplyParser::Parse(const char* bytes, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == 0x02) {
            m_nLength = 0;
        } else if (c == '\n') {
            if (m_buffer[0] == 'S' && m_buffer[1] == 'P')
                m_reply = m_buffer[2] == 'O' && m_buffer[3] == 'K' ? OK : REFUSED;
            m_buffer.fill(0);
            m_nLength = 0;
        } else {
            m_buffer[size_t(m_nLength)] = c;
            m_nLength = (m_nLength + 1) % int(m_buffer.size());
        }
    }
}

namespace {

// Sends the record of the first complete row at or after index (moved there); false when no
// complete row remains or the row's values are out of range.
bool SendRecord(const CPluTable& table, ScaleLine& line, int textCodePage, int& index, int count)
{
    while (index < count && !table.IsComplete(index))
        ++index;
    if (index >= count)
        return false;
    const std::optional<QByteArray> record = BuildPluRecord(table, index, textCodePage);
    if (!record)
        return false;
    line.Write(*record);
    return true;
}

} // namespace

bool RunPluDownload(const CPluTable& table, ScaleLine& line, int textCodePage, const WaitFunction& wait,
    const PluReport& report, const PluTexts& texts)
{
    auto say = [](const std::function<void(const QString&)>& to, const QString& text) {
        if (to)
            to(text);
    };
    if (table.RowCount() <= 1) {
        say(report.message, texts.noData);
        return false;
    }
    if (!line.Open())
        return false;
    CPluReplyParser replies;
    line.SetReceiver([&replies](const char* bytes, qsizetype count) { replies.Parse(bytes, count); });
    say(report.status, QStringLiteral(" 0%"));

    const int count = table.RowCount();
    int index = 0;
    bool succeeded = false;
    try {
        SendRecord(table, line, textCodePage, index, count);
        constexpr int kStep = 10;
        for (int silent = 0; silent < kPluReplyTimeout;) {
            wait(kStep);
            silent += kStep;
            const CPluReplyParser::Reply reply = replies.Take();
            if (reply == CPluReplyParser::REFUSED)
                break;
            if (reply != CPluReplyParser::OK)
                continue;
            silent = 0;
            ++index;
            SendRecord(table, line, textCodePage, index, count);
            if (index >= count) {
                succeeded = true;
                break;
            }
            say(report.status, QStringLiteral("%1%").arg(index * 100 / count, 2));
        }
    } catch (const CSerialException& e) {
        say(report.message, e.GetErrorMessage());
    }
    line.SetReceiver({});
    line.Close();
    say(report.status, succeeded ? texts.success : texts.fail);
    return succeeded;
}
