#pragma once

#include "VirtualScale.h"

#include <QString>
#include <QStringList>

// The command line of scalesim.
struct SimOptions
{
    QString storeDir; // empty: a fresh directory under /tmp
    ScaleBehaviour behaviour;
    bool once = false; // stop after the first finished operation
    qint64 closeAfter = -1; // close the line after this many received bytes; -1 never
    qint64 stallAfter = -1; // stop reading after this many received bytes; -1 never
    int delayMs = 0; // pause before each answer
    QString printDir; // draw each label kept into this directory; empty: none
    int printerModel = -1; // the printer that draws them; -1: the one of each program's language
    int paceBaud = 0; // hold each answer until the request and the answer would have
                      // crossed a real line at this baud (10 bits a byte); 0 off
    int tcpPort = -1; // listen on this loopback TCP port instead of a pseudo-terminal (0: any
                      // free port); -1 off
};

struct ParsedCommandLine
{
    enum class Outcome { Run, Help, Error };
    Outcome outcome = Outcome::Run;
    SimOptions options;
    QString error; // for Outcome::Error: what was wrong
};

// `arguments` without the program name.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// The help text, ending with a newline.
QString UsageText();
