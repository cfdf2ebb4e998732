#pragma once

#include "comm/LabelDownload.h"
#include "comm/PortChoice.h"
#include "comm/ScaleLine.h"
#include "comm/UsbPrinterLine.h"

#include <QString>

#include <memory>

// The print dialog's last output while the program runs (not kept in the settings): -(k + 1)
// for USB printer k, 0 or more for the index in the COM list.
extern int g_nPrintPort;
// ... and the output the user typed into the print dialog's list instead of choosing an entry
// (a printer device, a serial device or a serial device server), empty when an entry was chosen.
extern QString g_strPrintPath;

// The list item the print dialog selects on opening, with usbCount USB printers listed first;
// a remembered COM index of 20 or more falls back to the first COM item.
int RememberedPrintItem(int usbCount);

// Remembers the chosen item of the print dialog's list.
void RememberPrintItem(int item, int usbCount);

// The output a choice of the print dialog's list prints to: a USB printer (one of the first
// usbCount entries, or a printer device typed in) written as a file, anything else a line at the
// baud rate. The choice is remembered for the next time the dialog opens.
struct PrintOutput
{
    std::unique_ptr<ScaleLine> line;
    bool usb = false;
};
PrintOutput ChoosePrintOutput(const PortPick& pick, int usbCount, int baud);

struct PrintRequest
{
    int codePage = 65001;
    bool pictures = false;
};

// The texts of a print run beyond those of the download.
QString UsbNeedsComPortText();

// The Print button: compiles the label with sample values in place of the variables, opens the
// output, sends the pictures as asked and the program, both to that output, and closes it. When
// a picture to send does not decode, nothing is sent and the message names it. A program framed
// for the scale to pass on to its printer needs the serial line to the scale: a model whose
// profile does not allow USB printing refuses a USB printer. Before the output opens, the report
// is asked about the objects the printer cannot print (GoOnDespiteUnprintable). An output that
// would not open is the message "Open fail" and the report's reason. False when nothing was
// printed.
bool RunDirectPrint(CQuilletDoc& doc, ScaleLine& output, bool usbPrinter, const PrintRequest& request,
    const WaitFunction& wait, const TransferReport& report, const TransferTexts& texts);
