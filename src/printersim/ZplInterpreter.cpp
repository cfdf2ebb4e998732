#include "printersim/PrinterSession.h"

void RunZpl(CPrinterSession& session)
{
    session.Report(
        PrinterReport::NotDrawn, 0, QStringLiteral("the simulation does not read this language yet"));
}
