#include "plu/PluDownload.h"

#include "variables/UiText.h"

#include "comm/SerialException.h"
#include "plu/PluRecord.h"
#include "plu/PluStrings.h"

#include <QEventLoop>

void CPluReplyParser::Parse(const char* bytes, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == 0x02) {
            m_nLength = 0;
        } else if (c == '\n') {
            if (m_buffer[0] == 'S' && m_buffer[1] == 'P' && m_handler)
                m_handler(m_buffer[2] == 'O' && m_buffer[3] == 'K' ? OK : REFUSED);
            m_buffer.fill(0);
            m_nLength = 0;
        } else {
            m_buffer[size_t(m_nLength)] = c;
            m_nLength = (m_nLength + 1) % int(m_buffer.size());
        }
    }
}

PluTexts PluDownloadTexts(UiLanguage language)
{
    return { PluText(IDS_NO_DATA, language), PluText(IDS_SUCCESS, language), PluText(IDS_FAIL, language),
        UiText("transfer.openFail", language), UiText("pluDownload.badPluNumber", language),
        UiText("pluDownload.badValue", language), UiText("pluDownload.badLimit", language),
        UiText("transfer.noAnswer", language), UiText("pluDownload.badRows", language) };
}

QStringList BadPluRowLines(const CPluTable& table, const PluTexts& texts)
{
    QStringList lines;
    for (int row = 0; row < table.RowCount(); ++row) {
        for (PluRowCheck problem : PluRowProblems(table, row)) {
            const QString* text = &texts.badValue;
            int column = CPluTable::COL_VALUE;
            switch (problem) {
            case PluRowCheck::INCOMPLETE:
                continue; // never sent
            case PluRowCheck::BAD_PLU_NUMBER:
                text = &texts.badPluNumber;
                column = CPluTable::COL_PLU;
                break;
            case PluRowCheck::BAD_HIGH_LIMIT:
                text = &texts.badLimit;
                column = CPluTable::COL_HIGH;
                break;
            case PluRowCheck::BAD_LOW_LIMIT:
                text = &texts.badLimit;
                column = CPluTable::COL_LOW;
                break;
            default:
                break;
            }
            lines.append(text->arg(table.Cell(row, CPluTable::COL_NUMBER), table.Cell(row, column)));
        }
    }
    if (!lines.isEmpty())
        lines.prepend(texts.badRows);
    return lines;
}

CPluDownload::CPluDownload(PluTexts texts, QObject* parent)
    : QObject(parent)
    , m_texts(std::move(texts))
{
    m_completionTimer.setSingleShot(true);
    m_replyTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early: the scale has its full 3 s.
    m_completionTimer.setTimerType(Qt::PreciseTimer);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_completionTimer, &QTimer::timeout, this, &CPluDownload::OnCompletionTimer);
    connect(&m_replyTimer, &QTimer::timeout, this, &CPluDownload::OnReplyTimer);
}

CPluDownload::~CPluDownload()
{
    if (m_bRunning)
        CloseLine();
}

bool CPluDownload::Start(const CPluTable& table, ScaleLine& line, int textCodePage)
{
    if (m_bRunning)
        return false;
    if (table.RowCount() <= 1) {
        emit message(m_texts.noData);
        return false;
    }
    // Every row is checked before the line opens: while one cannot become a record, nothing of
    // the table is sent.
    const QStringList bad = BadPluRowLines(table, m_texts);
    if (!bad.isEmpty()) {
        emit badRows(bad);
        emit status(m_texts.fail);
        return false;
    }
    std::vector<Record> records;
    for (int row = 0; row < table.RowCount(); ++row) {
        if (std::optional<QByteArray> record = BuildPluRecord(table, row, textCodePage))
            records.push_back({ row, std::move(*record) });
    }
    // A device that opened but could not be set up (a path that is no serial port) is one that
    // would not open.
    if (!TryOpen(line)) {
        emit status(m_texts.openFail);
        if (!line.OpenError().isEmpty())
            emit reason(line.OpenError());
        return false;
    }

    const quint64 session = ++m_nSession;
    m_bRunning = true;
    m_pLine = &line;
    m_records = std::move(records);
    m_nRecord = 0;
    m_nSendIndex = 0;
    m_nSendCount = table.RowCount();
    m_bRefused = false;
    emit portOpened();

    // The receive thread only parses; the answer's work is done here, on this object's thread.
    // A parser per run, so nothing of it is shared with the thread of an earlier run.
    auto parser = std::make_shared<CPluReplyParser>([this, session](CPluReplyParser::Reply reply) {
        QMetaObject::invokeMethod(
            this, [this, session, reply] { OnReply(session, reply); }, Qt::QueuedConnection);
    });
    try {
        // The answers are framed by their LF: hand over every byte as soon as it is read.
        line.SetReadInterval(0);
        line.SetReceiver([parser](const char* bytes, qsizetype count) { parser->Parse(bytes, count); });
        emit status(QStringLiteral(" 0%"));
        SendRecord();
    } catch (const CSerialException& e) {
        // finished() must not come from inside Start.
        QMetaObject::invokeMethod(
            this,
            [this, session, text = e.GetErrorMessage()] {
                if (m_bRunning && session == m_nSession)
                    EndWithSerialFailure(text);
            },
            Qt::QueuedConnection);
        return true;
    }
    m_replyTimer.start(m_nReplyTimeout);
    return true;
}

bool CPluDownload::SendRecord()
{
    if (m_nRecord >= m_records.size()) {
        m_nSendIndex = m_nSendCount;
        return false;
    }
    m_nSendIndex = m_records[m_nRecord].row;
    m_pLine->Write(m_records[m_nRecord].bytes);
    return true;
}

void CPluDownload::OnReply(quint64 session, CPluReplyParser::Reply reply)
{
    if (!m_bRunning || session != m_nSession)
        return; // an answer to a run that has ended
    if (reply == CPluReplyParser::REFUSED) {
        m_bRefused = true;
        m_replyTimer.start(1); // immediate failure, through timer 1 as the window does it
        return;
    }
    m_replyTimer.start(m_nReplyTimeout);
    ++m_nRecord;
    bool sent = false;
    try {
        sent = SendRecord();
    } catch (const CSerialException& e) {
        EndWithSerialFailure(e.GetErrorMessage());
        return;
    }
    if (!sent) {
        m_replyTimer.stop();
        m_completionTimer.start(kPluCompletionDelay);
        return;
    }
    emit status(QStringLiteral("%1%").arg(m_nSendIndex * 100 / m_nSendCount, 2));
}

void CPluDownload::OnCompletionTimer()
{
    if (m_bRunning)
        End(true);
}

void CPluDownload::OnReplyTimer()
{
    if (m_bRunning)
        End(false, {}, m_bRefused ? QString() : m_texts.noAnswer);
}

void CPluDownload::EndWithSerialFailure(const QString& text)
{
    End(false, text);
}

void CPluDownload::CloseLine()
{
    if (!m_pLine)
        return;
    m_pLine->SetReceiver({});
    m_pLine->Close();
    m_pLine = nullptr;
}

void CPluDownload::End(bool succeeded, const QString& failure, const QString& why)
{
    // The run is over before anyone hears of it: a message box the owner opens for the failure
    // runs the event loop, and nothing of this run may act meanwhile.
    if (!m_bRunning)
        return;
    m_completionTimer.stop();
    m_replyTimer.stop();
    ++m_nSession; // answers still queued for this run are dropped
    m_bRunning = false;
    CloseLine();
    m_records.clear();
    if (!failure.isEmpty())
        emit message(failure);
    emit status(succeeded ? m_texts.success : m_texts.fail);
    if (!why.isEmpty())
        emit reason(why);
    emit finished(succeeded);
}

bool RunPluDownload(const CPluTable& table, ScaleLine& line, int textCodePage, const PluReport& report,
    const PluTexts& texts, int replyTimeout)
{
    CPluDownload download(texts);
    download.SetReplyTimeout(replyTimeout);
    if (report.status)
        QObject::connect(&download, &CPluDownload::status, report.status);
    if (report.message)
        QObject::connect(&download, &CPluDownload::message, report.message);
    if (report.portOpened)
        QObject::connect(&download, &CPluDownload::portOpened, report.portOpened);
    if (report.reason)
        QObject::connect(&download, &CPluDownload::reason, report.reason);
    if (report.badRows)
        QObject::connect(&download, &CPluDownload::badRows, report.badRows);
    else if (report.message)
        QObject::connect(&download, &CPluDownload::badRows,
            [&report](const QStringList& lines) { report.message(lines.join(u'\n')); });
    QEventLoop loop;
    bool succeeded = false;
    QObject::connect(&download, &CPluDownload::finished, &loop, [&loop, &succeeded](bool ok) {
        succeeded = ok;
        loop.quit();
    });
    if (!download.Start(table, line, textCodePage))
        return false;
    loop.exec();
    return succeeded;
}
