#include "printcheck/SimulateLabel.h"

#include "comm/PictureFrames.h"
#include "label/PrintPaperType.h"
#include "printer/PrinterModels.h"
#include "printer/PrinterProfile.h"
#include "printersim/VirtualPrinter.h"
#include "variables/TextEncoding.h"

#include <QPainter>

namespace {

// The bytes a picture's steps put on the line.
QByteArray LineBytes(const std::vector<LineStep>& steps)
{
    QByteArray bytes;
    for (const LineStep& step : steps) {
        if (step.kind == LineStep::Write || step.kind == LineStep::Paced)
            bytes += step.bytes;
    }
    return bytes;
}

bool Dark(const QImage& image, int x, int y)
{
    if (x >= image.width() || y >= image.height())
        return false;
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

SimulationOptions SimulationOptionsFor(const CPrintPaperType& paper)
{
    SimulationOptions options;
    options.dotsPerMm = DotsPerMillimetre(paper.m_nFlags);
    options.labelSize = QSize(paper.m_nWidth, paper.m_nHeight);
    return options;
}

SimulatedPrint SimulateLabel(const CompiledLabel& compiled, int model, const SimulationOptions& options)
{
    const PrinterProfile& profile = ProfileOf(model);
    const bool download = options.route == SimulatedRoute::Download;
    CVirtualPrinter printer({ model, options.dotsPerMm, options.labelSize, options.codePage });
    std::vector<PrinterReport> reports;

    for (const CompiledPicture& picture : compiled.pictures) {
        if (!picture.ToSend())
            continue;
        const auto steps = PictureFrames(
            download ? PictureRoute::Download : PictureRoute::Print, model, picture.name, picture.bmp);
        if (!steps)
            continue; // too big to send: the program's reference to it reports the gap
        const QByteArray line = LineBytes(*steps);
        // Through the scale they go as pass-through frames, which the scale unwraps.
        const bool throughScale = download ? profile.picturesThroughScale : profile.printThroughScale;
        printer.Receive(
            throughScale ? RelayedToPrinter(line) : line, ReportWords("pictureContext", picture.name));
    }

    if (download) {
        const QByteArray stored = ProgramToDownloadBytes(compiled.program, options.codePage);
        FilledProgram filled
            = FillVariables(stored, options.values ? options.values : PreviewValues(), options.codePage);
        printer.Receive(filled.input);
        reports = std::move(filled.reports);
    } else {
        printer.Receive(ProgramToPrintBytes(compiled.program, options.codePage));
    }

    const PrinterOutput& output = printer.Output();
    SimulatedPrint result;
    result.image = output.printed.empty() ? output.unprinted : output.printed.front();
    result.reports = output.reports;
    result.contents = output.contents;
    result.reports.insert(result.reports.end(), reports.begin(), reports.end());
    return result;
}

ImageDiff DiffImages(const QImage& printed, const QImage& view)
{
    const int width = std::max(printed.width(), view.width());
    const int height = std::max(printed.height(), view.height());
    constexpr int kGap = 8;
    ImageDiff diff;
    diff.compared = qint64(width) * height;
    if (width == 0 || height == 0)
        return diff;
    diff.image = QImage(2 * width + kGap, height, QImage::Format_RGB32);
    diff.image.fill(QColor(160, 160, 160));
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb red = qRgb(255, 0, 0);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(diff.image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool a = Dark(printed, x, y);
            const bool b = Dark(view, x, y);
            if (a != b)
                ++diff.differing;
            row[x] = a != b ? red : a ? black : white;
            row[width + kGap + x] = a != b ? red : b ? black : white;
        }
    }
    return diff;
}
