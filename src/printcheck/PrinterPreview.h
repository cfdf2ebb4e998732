#pragma once

#include "label/QuilletDoc.h"
#include "printcheck/SimulateLabel.h"

#include <QString>

// A laid-out label as its printer would print it, beside the view's drawing: what the printer
// preview of the editor and `quillet-cli simulate` show.
struct PrinterPreview
{
    QString problem; // why nothing could be printed: no command language, a refused compile, ...
    SimulatedPrint print;
    ImageDiff diff; // the print beside the view's drawing, with the dots that differ
};

// Compiles the label (label number 0, UTF-8) and runs it with its pictures through the virtual
// printer of its model. The label must be laid out as the view draws it.
PrinterPreview PreviewOnPrinter(const CQuilletDoc& laidOut);
