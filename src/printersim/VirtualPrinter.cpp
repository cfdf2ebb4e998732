#include "printersim/VirtualPrinter.h"

#include "printer/PrinterProfile.h"
#include "printersim/PrinterSession.h"

CVirtualPrinter::CVirtualPrinter(PrinterSetup setup)
    : m_setup(setup)
{
}

void CVirtualPrinter::Receive(const PrinterInput& input, const QString& context)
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
            session.Report(PrinterReport::UnknownCommand, 0,
                QStringLiteral("model %1 has no printer to read these bytes").arg(m_setup.model));
        return;
    }
    session.Finish();
}

void CVirtualPrinter::Receive(QByteArrayView bytes, const QString& context)
{
    Receive(PrinterInput(bytes.toByteArray()), context);
}

void CVirtualPrinter::Store(const QString& name, StoredFile file)
{
    m_memory[name] = std::move(file);
}
