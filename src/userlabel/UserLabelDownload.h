#pragma once

#include "comm/LabelDownload.h"
#include "comm/ScaleLine.h"
#include "label/QuilletDoc.h"
#include "variables/Locale.h"

#include <QString>

// The user-label program's texts (its own string table), in English, simplified and
// traditional Chinese; the other languages show the English ones.
struct UserLabelTexts
{
    QString about; // the About command
    QString pleaseWait;
    QString labelDownload; // followed by succeed or fail
    QString pictureDownload; // followed by succeed or fail
    QString succeed;
    QString fail;
    QString connectPrinter; // before pictures for a printer on its own cable
    QString picturesThroughScale; // before pictures for the scale's own printer
    QString pictureTooBig; // followed by the picture's name
    QString pictureDamaged; // followed by the picture's name
    QString download; // the Download button
    QString error; // the label gives no program the scale can take
};

const UserLabelTexts& UserLabelTextsFor(UiLanguage language);

// The Download button: compiles the label (CompileUserLabel) in the code page, and when it
// gives a program of 1 to kMaxUserLabelProgram bytes, opens the line, sends the program into
// slot 0 (10 for a label marked for madd), then the label's pictures in the form of its printer
// model, and closes the line. The report hears the status texts, the messages and the moment
// the line opened; a label that gives no program the scale can take says "Error" (or why the
// compile refused it) and nothing is sent; a line that does not open ends the run silently.
// True when the scale took the program. A serial failure ends the run with its message.
bool RunUserLabelDownload(CQuilletDoc& doc, int codePage, ScaleLine& line, const WaitFunction& wait,
    const TransferReport& report, const UserLabelTexts& texts);
