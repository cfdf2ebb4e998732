#include "printersim/PrinterReport.h"

QString ReportKindName(PrinterReport::Kind kind)
{
    switch (kind) {
    case PrinterReport::UnknownCommand:
        return QStringLiteral("unknown command");
    case PrinterReport::BadArguments:
        return QStringLiteral("bad arguments");
    case PrinterReport::Truncated:
        return QStringLiteral("truncated");
    case PrinterReport::MissingPicture:
        return QStringLiteral("missing picture");
    case PrinterReport::BadPicture:
        return QStringLiteral("bad picture");
    case PrinterReport::OutsideLabel:
        return QStringLiteral("outside the label");
    case PrinterReport::MissingGlyph:
        return QStringLiteral("missing glyph");
    case PrinterReport::NotDrawn:
        return QStringLiteral("not drawn");
    case PrinterReport::NoPrint:
        return QStringLiteral("no print");
    }
    return QStringLiteral("report");
}

QString FormatReport(const PrinterReport& report)
{
    return QStringLiteral("line %1, byte %2: %3: %4")
        .arg(report.line)
        .arg(report.offset)
        .arg(ReportKindName(report.kind), report.text);
}
