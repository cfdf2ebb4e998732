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
        UiText("transfer.noAnswer", language) };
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
    m_table = table;
    m_nTextCodePage = textCodePage;
    m_nSendIndex = 0;
    m_nSendCount = m_table.RowCount();
    m_nBadRow = -1;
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
        if (SendRecord() == Sent::BAD_ROW)
            TellBadRow();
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

CPluDownload::Sent CPluDownload::SendRecord()
{
    while (m_nSendIndex < m_nSendCount && !m_table.IsComplete(m_nSendIndex))
        ++m_nSendIndex;
    if (m_nSendIndex >= m_nSendCount)
        return Sent::NO_MORE;
    const std::optional<QByteArray> record = BuildPluRecord(m_table, m_nSendIndex, m_nTextCodePage);
    if (!record) {
        m_nBadRow = m_nSendIndex;
        return Sent::BAD_ROW;
    }
    m_pLine->Write(*record);
    return Sent::RECORD;
}

void CPluDownload::TellBadRow()
{
    const QString* text = &m_texts.badValue;
    int column = CPluTable::COL_VALUE;
    switch (CheckPluRow(m_table, m_nBadRow)) {
    case PluRowCheck::BAD_PLU_NUMBER:
        text = &m_texts.badPluNumber;
        column = CPluTable::COL_PLU;
        break;
    case PluRowCheck::BAD_HIGH_LIMIT:
        text = &m_texts.badLimit;
        column = CPluTable::COL_HIGH;
        break;
    case PluRowCheck::BAD_LOW_LIMIT:
        text = &m_texts.badLimit;
        column = CPluTable::COL_LOW;
        break;
    default:
        break;
    }
    emit message(text->arg(m_table.Cell(m_nBadRow, CPluTable::COL_NUMBER), m_table.Cell(m_nBadRow, column)));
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
    if (m_nBadRow >= 0)
        return; // nothing is in flight: only the time-out ends this run
    m_replyTimer.start(m_nReplyTimeout);
    ++m_nSendIndex;
    Sent sent = Sent::NO_MORE;
    try {
        sent = SendRecord();
    } catch (const CSerialException& e) {
        EndWithSerialFailure(e.GetErrorMessage());
        return;
    }
    if (m_nSendIndex < m_nSendCount) {
        emit status(QStringLiteral("%1%").arg(m_nSendIndex * 100 / m_nSendCount, 2));
        if (sent == Sent::BAD_ROW)
            TellBadRow();
    } else {
        m_replyTimer.stop();
        m_completionTimer.start(kPluCompletionDelay);
    }
}

void CPluDownload::OnCompletionTimer()
{
    if (m_bRunning)
        End(true);
}

void CPluDownload::OnReplyTimer()
{
    // A bad row's silence is ours: its record was never sent.
    const bool unanswered = !m_bRefused && m_nBadRow < 0;
    if (m_bRunning)
        End(false, {}, unanswered ? m_texts.noAnswer : QString());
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
