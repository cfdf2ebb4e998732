#pragma once

// The scale between the PC and its printer: it keeps label programs with their variables as
// codes and fills them in each time it prints, and it relays the PC's pass-through frames to
// the printer it drives.

#include "printersim/PrinterInput.h"
#include "printersim/PrinterReport.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

// The text the scale puts in place of a variable code.
using VariableValues = std::function<QString(int code)>;

// The values the label view shows: the user's own value for the variable, else its sample.
VariableValues PreviewValues();

struct FilledProgram
{
    PrinterInput input; // what the printer reads, pointing back into the stored program
    std::vector<PrinterReport> reports;
};

// What the scale sends its printer for a stored program (a label download's bytes): a zero
// byte leads a code; 00 00 is one zero byte, 00 FF the end of the program, the accumulation
// and loop marks (78, 79, 7A, 7B) and the UTF-8 mark (13) print nothing, and every other code
// becomes its value in the code page. A program that ends without 00 FF is reported.
FilledProgram FillVariables(QByteArrayView program, const VariableValues& values, int codePage);

// The bytes the scale relays to its printer out of what the PC sent it: the payloads of the
// pass-through frames (02 02 02 11 13, five digits of length, CR LF, then the payload); the
// bytes between frames are the scale's own and go nowhere. A frame cut short relays what came.
QByteArray RelayedToPrinter(QByteArrayView line);
