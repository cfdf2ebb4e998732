#pragma once

#include "comm/ScaleLine.h"
#include "plu/PluTable.h"
#include "variables/Catalogue.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Reads the scale's answers to PLU records: a line that starts with "SP" and ends with LF is a
// positive answer when "OK" follows, a refusal otherwise; other lines are ignored. Each complete
// answer goes to the handler at once, on the thread that parses (the receive thread).
class CPluReplyParser
{
public:
    enum Reply { OK, REFUSED };
    using Handler = std::function<void(Reply)>;

    explicit CPluReplyParser(Handler handler = {})
        : m_handler(std::move(handler))
    {
    }

    void Parse(const char* bytes, qsizetype count);

private:
    Handler m_handler;
    std::array<char, 20> m_buffer {};
    int m_nLength = 0;
};

// The texts the download shows, in the window's language. badRows heads the list of the rows that
// cannot be sent; badPluNumber, badValue and badLimit name one such row each: %1 is its Sr.No.
// (column 0), %2 the cell's text.
struct PluTexts
{
    QString noData = QStringLiteral("No data!");
    QString success = QStringLiteral("Success");
    QString fail = QStringLiteral("Fail");
    QString openFail = QStringLiteral("Open fail");
    QString badPluNumber = QStringLiteral("Row %1: the PLU number \"%2\" is not a number from 0 to 1008");
    QString badValue = QStringLiteral(
        "Row %1: the unit weight or price \"%2\" is not a number above 0 that fits 8 characters");
    QString badLimit = QStringLiteral("Row %1: the limit \"%2\" is not a number that fits 8 characters");
    QString noAnswer = QStringLiteral("The scale did not answer — is it switched on, its cable plugged in, "
                                      "and the right port and baud rate chosen?");
    QString badRows = QStringLiteral("Nothing was sent to the scale. Correct these rows and download again:");
};

// The download's texts in an interface language: strings 128 to 130 of the string table, the
// transfers' "Open fail" and "the scale did not answer", and the bad-row texts.
PluTexts PluDownloadTexts(UiLanguage language);

// Why the download would send nothing of the table: texts.badRows, then a line for each value
// that keeps a complete row from becoming a record (a row can have several), in the table's
// order. Nothing when every complete row can be sent; incomplete rows are never sent and never
// listed.
QStringList BadPluRowLines(const CPluTable& table, const PluTexts& texts);

constexpr int kPluReplyTimeout = 3000; // ms the scale has to answer each record (timer 1)
constexpr int kPluCompletionDelay = 1; // ms from the last answer to "Success" (timer 0)

// The Download command of the PLU window, driven by the owner's event loop. Start makes the
// record of every complete row first, and sends nothing when any of them cannot be made; else it
// sends the first record, each positive answer of the scale sends the next one and advances the
// progress (" 0%", "33%", ...), and after the last one "Success" follows. The scale's refusal or
// 3 s of silence give "Fail"; silence while a record waits for its answer is followed by the
// reason noAnswer. A serial failure ends the run at once with the system's message and "Fail".
// The port is closed at every end.
//
// Threads: the receive thread only parses the answers and hands each complete one to this
// object's thread with a queued call; records are written, the status is set and the timers run
// on that thread only, so closing the port never waits on work that needs this thread. An
// answer that arrives after the run ended is dropped.
class CPluDownload : public QObject
{
    Q_OBJECT

public:
    explicit CPluDownload(PluTexts texts = {}, QObject* parent = nullptr);
    // Closes the line of a run still going, without further signals.
    ~CPluDownload() override;

    void SetTexts(const PluTexts& texts) { m_texts = texts; }
    // Timer 1's interval (kPluReplyTimeout unless a test shortens it); takes effect at its next
    // start.
    void SetReplyTimeout(int ms) { m_nReplyTimeout = ms; }
    int ReplyTimeout() const { return m_nReplyTimeout; }

    // Starts a transfer of the table's records over the line, which must outlive the run. False
    // when nothing started: a transfer is running already, the table has no row but the new one
    // ("No data!" as a message), a complete row cannot become a record (badRows() lists every
    // such row, "Fail" as the status; the line is not opened), or the line did not open or could
    // not be set up ("Open fail" as the status, then the line's OpenError() as the reason). After true,
    // finished() follows exactly once, from the event loop, never from inside Start.
    bool Start(const CPluTable& table, ScaleLine& line, int textCodePage);
    bool IsRunning() const { return m_bRunning; }

    // The timers' handlers (public so that tests can fire them): timer 0 ends the run with
    // "Success", timer 1 with "Fail". Nothing happens when no transfer runs.
    void OnCompletionTimer();
    void OnReplyTimer();

    // The row whose record was sent last (m_nSendIndex) and the rows counted at the start.
    int SendIndex() const { return m_nSendIndex; }
    int SendCount() const { return m_nSendCount; }

signals:
    void status(const QString& text);
    // Why the run failed and what to do, after the status that says it failed.
    void reason(const QString& text);
    void message(const QString& text);
    // The lines of BadPluRowLines, from inside Start: nothing was sent.
    void badRows(const QStringList& lines);
    // The line opened: the window remembers the port and the baud rate now.
    void portOpened();
    void finished(bool succeeded);

private:
    // A complete row's record.
    struct Record
    {
        int row;
        QByteArray bytes;
    };

    void OnReply(quint64 session, CPluReplyParser::Reply reply);
    // Sends the record at m_nRecord and moves m_nSendIndex to its row; false when none is left.
    bool SendRecord();
    void EndWithSerialFailure(const QString& text);
    // Ends a run (nothing when none runs): timers stopped, line closed, then the failure's
    // message if any, the status, the reason if any and finished().
    void End(bool succeeded, const QString& failure = {}, const QString& why = {});
    void CloseLine();

    PluTexts m_texts;
    int m_nReplyTimeout = kPluReplyTimeout;
    QTimer m_completionTimer; // timer 0
    QTimer m_replyTimer; // timer 1

    bool m_bRunning = false;
    quint64 m_nSession = 0; // tells the answers of one run from a later one's
    std::vector<Record> m_records; // made at the start, in the table's order
    size_t m_nRecord = 0; // the record sent last
    ScaleLine* m_pLine = nullptr;
    int m_nSendIndex = 0;
    int m_nSendCount = 0;
    bool m_bRefused = false; // the scale refused a record: timer 1 ends the run at once
};

struct PluReport
{
    std::function<void(const QString&)> status;
    std::function<void(const QString&)> message;
    std::function<void()> portOpened;
    std::function<void(const QString&)> reason = {};
    // The rows that cannot be sent; without it they go to message as one text, a line each.
    std::function<void(const QStringList&)> badRows = {};
};

// The Download command for the command-line tool: runs a CPluDownload in a local event loop
// until it has finished (needs a QCoreApplication). True when the transfer succeeded.
bool RunPluDownload(const CPluTable& table, ScaleLine& line, int textCodePage, const PluReport& report,
    const PluTexts& texts = {}, int replyTimeout = kPluReplyTimeout);
