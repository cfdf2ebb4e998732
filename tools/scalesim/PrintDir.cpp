/*
 * Draws stored labels into image files with the printer's reports beside them. LabelStored and
 * PictureStored keep the latest program of each slot and the latest picture of each name, and both
 * end in Print, which runs a program through a virtual printer holding the kept pictures. Results
 * and failures go to the log, not to the caller.
 */
#include "PrintDir.h"

#include "common/AtomicFile.h"
#include "printersim/ScaleStage.h"

#include <QBuffer>
#include <QDir>

CPrintDir::CPrintDir(QString dir, int model, Logger log)
    : m_dir(std::move(dir))
    , m_model(model)
    , m_log(std::move(log))
{
}

void CPrintDir::LabelStored(int slot, const QByteArray& program)
{
    m_programs[slot] = program;
    Print(slot);
}

void CPrintDir::PictureStored(const QByteArray& name, const QByteArray& picture)
{
    m_pictures[QString::fromLatin1(name)] = { StoredFile::Raw, picture };
    // A label may have arrived before a picture it uses, so all kept labels are drawn again.
    for (const auto& [slot, program] : m_programs)
        Print(slot);
}

void CPrintDir::Print(int slot)
{
    const QByteArray& program = m_programs[slot];
    const int model = m_model >= 0 ? m_model : GuessPrinterModel(program);
    // The slot is padded to two digits: 7 gives label-07.
    const QString base = QDir(m_dir).filePath(QStringLiteral("label-%1").arg(slot, 2, 10, QLatin1Char('0')));
    if (model < 0) {
        m_log(QStringLiteral("label %1 not printed: its language is none the printers read").arg(slot));
        return;
    }
    // A new printer for each drawing, so nothing carries over from another label.
    CVirtualPrinter printer({ model, 8, QSize(400, 240), 65001 });
    for (const auto& [name, file] : m_pictures)
        printer.Store(name, file);
    const FilledProgram filled = FillVariables(program, PreviewValues(), 65001);
    printer.Receive(filled.input);
    const PrinterOutput& output = printer.Output();
    QStringList reports;
    for (const PrinterReport& report : output.reports)
        reports << FormatReport(report);
    for (const PrinterReport& report : filled.reports)
        reports << FormatReport(report);
    // Of several printed labels only the first is kept.
    const QImage image = output.printed.empty() ? output.unprinted : output.printed.front();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull())
            image.save(&buffer, "PNG");
    }
    const QByteArray text = reports.isEmpty() ? QByteArray() : (reports.join(u'\n') + u'\n').toUtf8();
    // Returns before writing, so files from an earlier drawing stay.
    if (image.isNull()) {
        m_log(QStringLiteral("label %1: the printer drew nothing").arg(slot));
        return;
    }
    if (!WriteFileAtomically(base + QStringLiteral(".png"), png).ok
        || !WriteFileAtomically(base + QStringLiteral(".txt"), text).ok) {
        m_log(QStringLiteral("cannot write %1.png or .txt").arg(base));
        return;
    }
    m_log(QStringLiteral("label %1 printed by model %2 into %3.png, %4 reports")
              .arg(slot)
              .arg(model)
              .arg(base)
              .arg(reports.size()));
}
