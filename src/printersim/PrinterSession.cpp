/*
 * Carries out what a printer program asks for: sizes and clears the label, draws on it, prints it,
 * and stores or deletes files. The drawing methods reach the canvas through Canvas(), which notes
 * in m_drawn that something awaits printing, then have CheckPlaced report what leaves the label.
 * PrintLabel clears that note, and Finish, to be called once the bytes are used up, reports work
 * left unprinted. Positions passed as at count in the bytes being read; Report turns them into
 * source offsets and lines.
 */
#include "printersim/PrinterSession.h"

#include "printersim/PictureFiles.h"
#include "variables/CodePage.h"

namespace {

// The form to read as is the caller's choice and is not compared with anything kept in the file,
// so bytes of another form fail in the reader, which then gives the reason. Raw bytes are tried as
// BMP.
PictureRead ReadStored(const StoredFile& file, StoredFile::Form readAs)
{
    switch (readAs) {
    case StoredFile::Pcx:
        return ReadPcxPicture(file.bytes);
    case StoredFile::Grf:
        return ReadGrfPicture(file.bytes, file.bytesPerRow);
    case StoredFile::Raw:
    case StoredFile::Bmp:
        break;
    }
    return ReadBmpPicture(file.bytes);
}

// Must pair forms with names as ReadStored pairs them with readers, so that a report names the
// form that was tried: Raw shows as BMP.
ReportText FormName(StoredFile::Form form)
{
    switch (form) {
    case StoredFile::Pcx:
        return QStringLiteral("PCX");
    case StoredFile::Grf:
        return ReportWords("formZplGraphic");
    case StoredFile::Raw:
    case StoredFile::Bmp:
        break;
    }
    return QStringLiteral("BMP");
}

} // namespace

CPrinterSession::CPrinterSession(const PrinterSetup& setup, const PrinterInput& input, PrinterMemory& memory,
    PrinterOutput& output, ReportText context)
    : m_setup(setup)
    , m_input(input)
    , m_memory(memory)
    , m_output(output)
    , m_context(std::move(context))
    , m_codePage(setup.codePage)
    , m_labelSize(setup.labelSize)
    , m_canvas(PrinterHoldsLabel(setup.labelSize) ? setup.labelSize : QSize())
{
}

void CPrinterSession::Report(PrinterReport::Kind kind, qsizetype at, const ReportText& words)
{
    const qsizetype offset = m_input.SourceOffset(at);
    m_output.reports.push_back(MakeReport(kind, m_input.LineOf(offset), offset,
        m_context.isEmpty() ? words : ReportWords("join", m_context, words)));
}

// Call this to draw, not m_canvas directly, or Finish will miss the drawing.
CLabelCanvas& CPrinterSession::Canvas()
{
    m_drawn = true;
    return m_canvas;
}

void CPrinterSession::SizeLabel(QSize size, qsizetype at, const ReportText& command)
{
    // A refused size leaves the former label and its drawing as they were; an accepted one starts
    // a fresh canvas.
    if (!PrinterHoldsLabel(size)) {
        Report(PrinterReport::BadArguments, at,
            ReportWords("labelSizeUnprintable", command, size.width(), size.height()));
        return;
    }
    m_labelSize = size;
    m_canvas.Reset(size);
}

void CPrinterSession::ClearLabel()
{
    m_canvas.Reset(m_labelSize);
    // A cleared label counts as work too: a program that clears and then ends without printing
    // gets the NoPrint report.
    m_drawn = true;
}

// There is no Reset here, as there is in ClearLabel and SizeLabel. Dropping the unprinted image
// and m_drawn means that Finish looks at what came after the last print.
void CPrinterSession::PrintLabel()
{
    m_output.printed.push_back(m_canvas.Printed());
    m_output.unprinted = QImage();
    m_drawn = false;
}

void CPrinterSession::Finish()
{
    if (!m_drawn)
        return;
    m_output.unprinted = m_canvas.Printed();
    Report(PrinterReport::NoPrint, Bytes().size(), ReportWords("neverPrinted"));
}

QString CPrinterSession::Decode(QByteArrayView bytes) const
{
    return CodePage::ToUnicode(bytes.toByteArray(), m_codePage);
}

void CPrinterSession::CheckPlaced(const QRect& area, qsizetype at, const ReportText& what)
{
    // An empty area has drawn nothing that could leave the label, so it passes without a report.
    if (area.isEmpty() || m_canvas.Holds(area))
        return;
    const QRect label(QPoint(0, 0), m_labelSize);
    const bool nothing = !area.intersects(label);
    // The far edges are left plus width and top plus height, since QRect::right() and bottom() are
    // one less. On a label 800 dots wide, an area at 780 that is 40 wide is reported as reaching
    // 820, and one starting at 800 is wholly outside.
    Report(PrinterReport::OutsideLabel, at,
        ReportWords(nothing ? "outsideWholly" : "outsidePartly", what, area.left(), area.top(),
            area.left() + area.width(), area.top() + area.height(), m_labelSize.width(),
            m_labelSize.height()));
}

void CPrinterSession::DrawArea(Ink ink, const QRect& area, qsizetype at, const ReportText& what)
{
    Canvas().Apply(ink, area);
    CheckPlaced(area, at, what);
}

void CPrinterSession::DrawFrame(
    const QRect& box, int side, int top, qsizetype at, const ReportText& what, Ink ink)
{
    Canvas().Frame(box, side, top, ink);
    CheckPlaced(box, at, what);
}

QRect CPrinterSession::DrawText(const ResidentFont& font, QByteArrayView data, const TextPlacement& placement,
    qsizetype at, const ReportText& what)
{
    const QString text = Decode(data);
    // The text is recorded before it is drawn, so contents holds it even when glyphs are missing.
    // Missing glyphs are reported without ending the method, and the area is still checked and
    // returned.
    m_output.contents.push_back(text);
    const DrawnText drawn = DrawResidentText(Canvas(), font, text, placement);
    if (!drawn.missingGlyphs.isEmpty())
        Report(PrinterReport::MissingGlyph, at,
            ReportWords("noGlyphs", what, QString::fromLatin1(font.code.data(), qsizetype(font.code.size())),
                drawn.missingGlyphs));
    CheckPlaced(drawn.area, at, what);
    return drawn.area;
}

void CPrinterSession::DrawBarcode(
    const LinearSymbol& symbol, QPoint anchor, QByteArrayView data, qsizetype at, const ReportText& what)
{
    m_output.contents.push_back(Decode(data));
    // The symbol is made from the raw bytes; the decoded text is for the contents list. Canvas()
    // runs before a problem can show, so refused data still counts as drawn, but its area is not
    // checked.
    const DrawnSymbol drawn = DrawLinearBarcode(Canvas(), anchor, symbol, data);
    if (!drawn.problem.isEmpty()) {
        Report(PrinterReport::BadArguments, at, ReportWords("join", what, drawn.problem));
        return;
    }
    CheckPlaced(drawn.area, at, what);
}

void CPrinterSession::DrawQr(QPoint anchor, int cell, int level, int quarterTurns, QByteArrayView data,
    qsizetype at, const ReportText& what, QrInput input)
{
    m_output.contents.push_back(Decode(data));
    const DrawnSymbol drawn = DrawQrSymbol(Canvas(), anchor, cell, level, quarterTurns, data, input);
    // As with the bar code, one report per symbol: either the problem or the placement.
    if (!drawn.problem.isEmpty()) {
        Report(PrinterReport::BadArguments, at, ReportWords("join", what, drawn.problem));
        return;
    }
    CheckPlaced(drawn.area, at, what);
}

void CPrinterSession::PutPicture(const QString& name, StoredFile::Form readAs, QPoint topLeft, qsizetype at,
    const ReportText& what, Ink ink)
{
    // Called for its mark alone: a picture that is missing or unreadable still leaves a label
    // waiting to be printed, which Finish will report.
    Canvas();
    const auto stored = m_memory.find(name);
    if (stored == m_memory.end()) {
        Report(PrinterReport::MissingPicture, at, ReportWords("pictureNotSent", what, name));
        return;
    }
    const PictureRead read = ReadStored(stored->second, readAs);
    if (read.image.isNull()) {
        Report(PrinterReport::BadPicture, at,
            ReportWords("pictureUnreadable", what, name, FormName(readAs), read.problem));
        return;
    }
    StampPicture(read.image, topLeft, ink, at, what);
}

void CPrinterSession::StampPicture(
    const QImage& picture, QPoint topLeft, Ink ink, qsizetype at, const ReportText& what)
{
    Canvas().Stamp(picture, topLeft, ink);
    CheckPlaced(QRect(topLeft, picture.size()), at, what);
}

void CPrinterSession::StoreFile(const QString& name, StoredFile file)
{
    // A file stored under a name already in use replaces the earlier one.
    m_memory[name] = std::move(file);
}

bool CPrinterSession::DeleteFile(const QString& name)
{
    // False when no file had that name; nothing is reported here, so the caller decides whether
    // that matters.
    return m_memory.erase(name) > 0;
}
