#pragma once

// What the language interpreters share while they read one batch of bytes: the bytes, the
// printer's memory, its image buffer, and the reports.

#include "printersim/LabelCanvas.h"
#include "printersim/ResidentFonts.h"
#include "printersim/SymbolDrawing.h"
#include "printersim/VirtualPrinter.h"

#include <QByteArrayView>
#include <QString>

class CPrinterSession
{
public:
    CPrinterSession(const PrinterSetup& setup, const PrinterInput& input, PrinterMemory& memory,
        PrinterOutput& output, ReportText context);

    const QByteArray& Bytes() const { return m_input.Bytes(); }
    int Model() const { return m_setup.model; }
    int DotsPerMm() const { return m_setup.dotsPerMm; }

    // A report about the command at `at` of Bytes().
    void Report(PrinterReport::Kind kind, qsizetype at, const ReportText& words);

    // The buffer of the label being drawn; asking for it counts as drawing.
    CLabelCanvas& Canvas();
    // A new buffer of the label's size, in dots; empty sizes are refused with a report.
    void SizeLabel(QSize size, qsizetype at, const ReportText& command);
    QSize LabelSize() const { return m_labelSize; }
    // A white buffer, the label being drawn from the start (which counts as drawing).
    void ClearLabel();
    // The buffer goes to paper.
    void PrintLabel();
    // Ends the batch: a label drawn and not printed is reported.
    void Finish();

    // A text of the program in the code page it came in, or the one the program chose.
    QString Decode(QByteArrayView bytes) const;
    void ChooseCodePage(int codePage) { m_codePage = codePage; }

    // Reports a drawing that reaches beyond the label.
    void CheckPlaced(const QRect& area, qsizetype at, const ReportText& what);

    // An area made black, white or inverted, and a box's frame (see CLabelCanvas::Frame), each
    // reported when it reaches beyond the label.
    using Ink = ::Ink;
    void DrawArea(Ink ink, const QRect& area, qsizetype at, const ReportText& what);
    void DrawFrame(
        const QRect& box, int side, int top, qsizetype at, const ReportText& what, Ink ink = Ink::Black);

    // Draws a text in a resident font, reporting characters the font lacks and a text that
    // leaves the label; returns what the text covers.
    QRect DrawText(const ResidentFont& font, QByteArrayView data, const TextPlacement& placement,
        qsizetype at, const ReportText& what);
    void DrawBarcode(
        const LinearSymbol& symbol, QPoint anchor, QByteArrayView data, qsizetype at, const ReportText& what);
    void DrawQr(QPoint anchor, int cell, int level, int quarterTurns, QByteArrayView data, qsizetype at,
        const ReportText& what, QrInput input = QrInput::Automatic);

    // Prints a stored picture read in a form, its top left corner at a point, its black dots
    // black or inverting what is under them; a name the printer does not hold, or a file it
    // cannot read in that form, is reported.
    void PutPicture(const QString& name, StoredFile::Form readAs, QPoint topLeft, qsizetype at,
        const ReportText& what, Ink ink = Ink::Black);
    // Prints a one-bit picture (index 1 black) that came with the program.
    void StampPicture(const QImage& picture, QPoint topLeft, Ink ink, qsizetype at, const ReportText& what);
    const PrinterMemory& Memory() const { return m_memory; }
    void StoreFile(const QString& name, StoredFile file);
    bool DeleteFile(const QString& name);
    void ClearMemory() { m_memory.clear(); }

private:
    const PrinterSetup& m_setup;
    const PrinterInput& m_input;
    PrinterMemory& m_memory;
    PrinterOutput& m_output;
    ReportText m_context;
    int m_codePage;
    QSize m_labelSize;
    CLabelCanvas m_canvas;
    bool m_drawn = false; // drawn since the last print
    qsizetype m_drawnAt = 0;
};

// One interpreter a language.
void RunTspl(CPrinterSession& session);
void RunEpl(CPrinterSession& session);
void RunEzpl(CPrinterSession& session);
void RunZpl(CPrinterSession& session);
void RunMinyou(CPrinterSession& session);
