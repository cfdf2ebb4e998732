#include "printcheck/PrinterPreview.h"

#include "preview/LabelDrawing.h"
#include "printer/PrinterProfile.h"
#include "printersim/VirtualPrinter.h"
#include "variables/CodePage.h"

PrinterPreview PreviewOnPrinter(const CQuilletDoc& laidOut)
{
    PrinterPreview preview;
    const int model = laidOut.m_paper.m_nPrinter;
    if (ProfileOf(model).language == PrinterLanguage::None) {
        preview.problem = QStringLiteral("printer model %1 has no command language to simulate").arg(model);
        return preview;
    }
    // A label larger than any printer's buffer is refused before a dot of it is drawn.
    const SimulationOptions options = SimulationOptionsFor(laidOut.m_paper);
    if (!PrinterHoldsLabel(options.labelSize)) {
        preview.problem = QStringLiteral("a label of %1 x %2 dots cannot be printed: no printer holds it")
                              .arg(options.labelSize.width())
                              .arg(options.labelSize.height());
        return preview;
    }
    const CompiledLabel compiled = CompileLabel(laidOut, 0, CodePage::kUtf8);
    if (!compiled.refusal.isEmpty()) {
        preview.problem = compiled.refusal;
        return preview;
    }
    preview.print = SimulateLabel(compiled, model, options);
    if (preview.print.image.isNull()) {
        preview.problem = QStringLiteral("the printer drew nothing");
        return preview;
    }
    preview.diff = DiffImages(preview.print.image, RenderLabel(laidOut, { false, std::nullopt }));
    return preview;
}
