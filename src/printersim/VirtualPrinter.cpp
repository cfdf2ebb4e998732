/*
 * Hands the bytes sent to a simulated printer to the interpreter of its model's command language.
 * Each Receive builds a new session over the printer's memory and output, so stored files and
 * printed labels carry over from call to call. The interpreter runs first, then the session is
 * finished. Two free functions need no printer: one checks a label's size, the other guesses a
 * model from a program's first bytes.
 */
#include "printersim/VirtualPrinter.h"

#include "printer/PrinterModels.h"
#include "printer/PrinterProfile.h"
#include "printersim/PictureFiles.h"
#include "printersim/PrinterSession.h"

CVirtualPrinter::CVirtualPrinter(PrinterSetup setup)
    : m_setup(setup)
{
}

void CVirtualPrinter::Receive(const PrinterInput& input, const ReportText& context)
{
    CPrinterSession session(m_setup, input, m_memory, m_output, context);
    switch (ProfileOf(m_setup.model).language) {
    case PrinterLanguage::Tspl:
        RunTspl(session);
        break;
    case PrinterLanguage::Epl:
        RunEpl(session);
        break;
    case PrinterLanguage::Godex:
        RunEzpl(session);
        break;
    case PrinterLanguage::Zpl:
        RunZpl(session);
        break;
    case PrinterLanguage::Minyou:
        RunMinyou(session);
        break;
    case PrinterLanguage::None:
        if (!input.Bytes().isEmpty())
            session.Report(PrinterReport::UnknownCommand, 0, ReportWords("noPrinterForModel", m_setup.model));
        // Leaves without finishing the session, as no interpreter has run; empty input is not even
        // reported.
        return;
    }
    session.Finish();
}

void CVirtualPrinter::Receive(QByteArrayView bytes, const ReportText& context)
{
    Receive(PrinterInput(bytes.toByteArray()), context);
}

void CVirtualPrinter::Store(const QString& name, StoredFile file)
{
    m_memory[name] = std::move(file);
}

bool PrinterHoldsLabel(QSize size)
{
    constexpr qint64 kMaxLabelDots = qint64(2048) * 4096;
    // The area is computed in 64 bits so that it cannot overflow an int; the limit is 8,388,608
    // dots.
    return size.width() >= 1 && size.height() >= 1 && size.width() <= kMaxPictureSide
        && size.height() <= kMaxPictureSide && qint64(size.width()) * size.height() <= kMaxLabelDots;
}

int GuessPrinterModel(QByteArrayView program)
{
    // The accumulation mark may stand in front of the program.
    if (program.startsWith(QByteArrayView("\x00\x78", 2)))
        program = program.sliced(2);
    // Blank lines before the first command are skipped, because the tests below look at the very
    // first characters.
    while (
        !program.isEmpty() && (program.front() == '\r' || program.front() == '\n' || program.front() == ' '))
        program = program.sliced(1);
    if (program.startsWith("\x1A"))
        return MODEL_MINYOU;
    if (program.startsWith("^XA"))
        return kZplModel;
    if (program.startsWith("^Q") || program.startsWith("^W") || program.startsWith("^L"))
        return MODEL_GODEX;
    if (program.startsWith("JF") || program.startsWith("q") || program.startsWith("Q")
        || program.startsWith("N\r") || program.startsWith("N\n"))
        return MODEL_ZEBRA;
    if (program.startsWith("SIZE") || program.startsWith("GAP") || program.startsWith("CLS"))
        return MODEL_BUILTIN;
    return -1;
}
