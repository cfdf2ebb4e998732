#pragma once

#include "printersim/PrinterInput.h"
#include "printersim/PrinterReport.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <map>
#include <vector>

// The printer of a model as the simulation sees it.
struct PrinterSetup
{
    int model = 0; // printer model 0 to 7, or 20 for ZPL
    int dotsPerMm = 8; // the print head's resolution
    QSize labelSize { 400, 240 }; // the label loaded, in dots: the buffer until a program sizes it
    int codePage = 65001; // the code page the texts arrive in
};

// A file the printer keeps, in the form its download command stored it as.
struct StoredFile
{
    enum Form { Raw, Bmp, Pcx, Grf };
    Form form = Raw; // Raw: the command said nothing of the form (TSPL's DOWNLOAD)
    QByteArray bytes;
    int bytesPerRow = 0; // Grf: the bitmap's rows, one bit a dot, are this many bytes long
};

using PrinterMemory = std::map<QString, StoredFile>;

// What reading bytes came to.
struct PrinterOutput
{
    std::vector<QImage> printed; // one-bit images, index 1 black, in the order printed
    QImage unprinted; // the buffer of a label drawn but never printed, if any
    std::vector<PrinterReport> reports;
    // The content of each text, barcode and QR code drawn, in the order drawn, as the printer
    // read it.
    std::vector<QString> contents;
};

// A label printer of one model that reads its command language byte by byte: it keeps the
// pictures that download commands store, draws the label a program describes and prints it on
// the program's print command. It never gives up on bytes: what it cannot take it reports and
// reads on.
class CVirtualPrinter
{
public:
    explicit CVirtualPrinter(PrinterSetup setup);

    // Reads bytes as they reach the printer. A report's text starts with the context, when
    // given ("picture PIC001: ...").
    void Receive(const PrinterInput& input, const ReportText& context = {});
    void Receive(QByteArrayView bytes, const ReportText& context = {});

    // Puts a file in the printer's memory, as a download would.
    void Store(const QString& name, StoredFile file);

    const PrinterMemory& Memory() const { return m_memory; }
    const PrinterOutput& Output() const { return m_output; }

private:
    PrinterSetup m_setup;
    PrinterMemory m_memory;
    PrinterOutput m_output;
};

// Whether a printer's buffer holds a label of this size: each side from 1 to kMaxPictureSide
// dots, and no more dots in all than a head of 2048 dots holds over 4096 dots of length.
bool PrinterHoldsLabel(QSize size);

// The printer model whose language a stored program is written in, judged by its first
// command: TSPL gives the built-in printer (0), EPL the Zebra printer (3), EZPL the GoDEX
// printer (7), ZPL model 20 and the byte protocol model 6; -1 when none fits.
int GuessPrinterModel(QByteArrayView program);
