#pragma once

// The objects a printer model has no command for: its compiler writes nothing for them (or
// leaves part of them out), or writes what the printer prints otherwise than the view draws it.

#include "label/QuilletDoc.h"
#include "variables/Locale.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a printer model leaves out of an object.
enum class PrintLoss {
    Whole, // the object prints not at all
    Digits, // a barcode prints without the readable digits under its bars
    Content, // the object prints, but what it shows may differ from the view's
};

// An object of a label its printer cannot print as the view draws it, and why, in words a
// shop owner understands: "object 3 (picture): the Minyou printer prints no pictures".
struct UnprintableObject
{
    int index = -1; // the object's index in the label, as ObjectName counts it
    PrintLoss loss = PrintLoss::Whole;
    QString reason;
};

// The objects of a laid-out label that its printer model prints not at all or not whole, in
// label order, their reasons in the language.
std::vector<UnprintableObject> UnprintableObjects(const CQuilletDoc& doc, UiLanguage language);

// The message that lists them before a label is sent: a heading, then one line per object.
// Empty when there are none.
QStringList UnprintableLines(const std::vector<UnprintableObject>& objects, UiLanguage language);

// The question that follows the lines in a window: go on or not.
QString UnprintableQuestion(UiLanguage language);
