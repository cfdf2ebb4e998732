#pragma once

#include "comm/ScaleLine.h"
#include "label/QuilletDoc.h"
#include "variables/Locale.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The texts the download dialog shows, in the interface language (the "transfer" texts).
struct TransferTexts
{
    QString state; // before anything ran
    QString pleaseWait;
    QString labelDownload; // followed by succeed or fail
    QString succeed;
    QString fail;
    QString openFail;
    QString pictureDownload;
    QString error; // the label compiles to nothing
    QString picturesThroughScale; // before pictures for the built-in printer
    QString connectPrinter; // before pictures for an external printer
    QString pictureTooBig; // followed by the picture's name
    QString pictureDamaged; // followed by the picture's name
    UiLanguage language = UiLanguage::English; // theirs, and that of the run's other messages
};

const TransferTexts& TransferTextsFor(UiLanguage language);

// What the user chose in the download dialog.
struct DownloadRequest
{
    int labelIndex = 0; // the label number box, 0 for "1(PF5)"
    int codePage = 65001;
    bool pictures = false;
    bool formatFirst = false;
};

// How a run tells what happens: the status text as it changes, message boxes, the moment the
// port opened (the window remembers the port and baud rate then), and the question asked when
// the label's printer cannot print all of it.
struct TransferReport
{
    std::function<void(const QString&)> status;
    std::function<void(const QString&)> message;
    std::function<void()> portOpened;
    // Asked before anything is sent with the lines that name what the printer cannot print
    // (UnprintableLines): true goes on, false ends the run with nothing sent. Without it the
    // run goes on.
    std::function<bool(const QStringList&)> unprintable;
    // Why the run failed and what to do, told once after its last status: the line's
    // OpenError() when it would not open (if it has one), NoAnswerReason() when the scale never
    // answered.
    std::function<void(const QString&)> reason = {};
};

// Asks the report's question about the objects of the label its printer cannot print, when
// there are any: true when the run goes on.
bool GoOnDespiteUnprintable(const CQuilletDoc& doc, const TransferReport& report, UiLanguage language);

// Hands a status text or message to the report's receiver, when it has one.
void TellReport(const std::function<void(const QString&)>& to, const QString& text);

// The label number a download uses: the box's index, 10 higher for a label printed only with
// an accumulation.
int DownloadLabelNumber(const CQuilletDoc& doc, int labelIndex);

// The Download button: compiles the label, asks about the objects its printer cannot print
// (GoOnDespiteUnprintable), opens the line, transfers the program, ends the session, formats
// and sends the pictures as asked, and closes the line. True when the scale
// took the label and no picture had to be left out because it does not decode. A serial failure
// ends the run with its message, the status "Fail" and the line closed. A line that would not
// open, or a scale that never answered the label, is followed by the report's reason.
bool RunLabelDownload(CQuilletDoc& doc, ScaleLine& line, const DownloadRequest& request,
    const WaitFunction& wait, const TransferReport& report, const TransferTexts& texts);

// The Set time button: sends the time and waits for the scale's OK. A line that would not open
// shows "Open fail", and a scale that does not answer "Fail", with their reasons as a download
// tells them.
bool RunSetTime(ScaleLine& line, const QDateTime& time, const WaitFunction& wait,
    const TransferReport& report, const TransferTexts& texts);
