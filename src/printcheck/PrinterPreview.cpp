#include "printcheck/PrinterPreview.h"

#include "preview/LabelDrawing.h"
#include "printer/PrinterProfile.h"
#include "variables/CodePage.h"

PrinterPreview PreviewOnPrinter(const CQuilletDoc& laidOut)
{
    PrinterPreview preview;
    const int model = laidOut.m_paper.m_nPrinter;
    if (ProfileOf(model).language == PrinterLanguage::None) {
        preview.problem = QStringLiteral("printer model %1 has no command language to simulate").arg(model);
        return preview;
    }
    const CompiledLabel compiled = CompileLabel(laidOut, 0, CodePage::kUtf8);
    if (!compiled.refusal.isEmpty()) {
        preview.problem = compiled.refusal;
        return preview;
    }
    preview.print = SimulateLabel(compiled, model, SimulationOptionsFor(laidOut.m_paper));
    if (preview.print.image.isNull()) {
        preview.problem = QStringLiteral("the printer drew nothing");
        return preview;
    }
    preview.diff = DiffImages(preview.print.image, RenderLabel(laidOut, { false, std::nullopt }));
    return preview;
}
