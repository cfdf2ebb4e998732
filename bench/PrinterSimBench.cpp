// The virtual printer reading the busiest fixture label (every kind of object, a text of 240
// characters running off the label) in each printer language: the scale filling in the
// variables and the printer drawing the label, with its pictures already in its memory. Goal:
// under 5 ms a label.

#include "label/QuilletDoc.h"
#include "preview/LabelDrawing.h"
#include "printcheck/SimulateLabel.h"
#include "printer/LabelCompiler.h"
#include "printersim/ScaleStage.h"
#include "printersim/VirtualPrinter.h"
#include "variables/TextEncoding.h"

#include <benchmark/benchmark.h>

namespace {

const QString kBusiestLabel = QStringLiteral(FIXTURE_DIR "/label/all_kinds.klb");

struct Prepared
{
    int model;
    QByteArray stored; // the program as the scale keeps it
    std::vector<CompiledPicture> pictures;
    QSize size;
    QString error; // why there is no program to interpret; empty when there is one
};

Prepared Prepare(int model)
{
    CQuilletDoc doc;
    const Result opened = doc.Open(kBusiestLabel);
    if (!opened.ok)
        return { model, {}, {}, {}, kBusiestLabel + QStringLiteral(": ") + opened.message };
    doc.m_paper.m_nPrinter = model;
    LayoutLabel(doc);
    const CompiledLabel compiled = CompileLabel(doc, 0, 65001);
    if (!compiled.refusal.isEmpty())
        return { model, {}, {}, {}, QStringLiteral("the compile refused: ") + compiled.refusal };
    return { model, ProgramToDownloadBytes(compiled.program, 65001), compiled.pictures,
        QSize(doc.m_paper.m_nWidth, doc.m_paper.m_nHeight), {} };
}

void BM_InterpretBusiestLabel(benchmark::State& state)
{
    const Prepared label = Prepare(int(state.range(0)));
    if (!label.error.isEmpty()) {
        state.SkipWithError(qPrintable(label.error));
        return;
    }
    const VariableValues values = PreviewValues();
    for (auto _ : state) {
        CVirtualPrinter printer({ label.model, 8, label.size, 65001 });
        for (const CompiledPicture& picture : label.pictures)
            printer.Store(picture.name, { StoredFile::Raw, picture.bmp });
        printer.Receive(FillVariables(label.stored, values, 65001).input);
        benchmark::DoNotOptimize(printer.Output().printed);
    }
}
BENCHMARK(BM_InterpretBusiestLabel)
    ->ArgName("model")
    ->Arg(0)
    ->Arg(2)
    ->Arg(6)
    ->Arg(7)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

// The whole road of the simulate command after the compile: pictures sent as the download sends
// them, the program filled in and printed.
void BM_SimulateBusiestLabel(benchmark::State& state)
{
    CQuilletDoc doc;
    const Result opened = doc.Open(kBusiestLabel);
    if (!opened.ok) {
        state.SkipWithError(qPrintable(kBusiestLabel + QStringLiteral(": ") + opened.message));
        return;
    }
    LayoutLabel(doc);
    const CompiledLabel compiled = CompileLabel(doc, 0, 65001);
    if (!compiled.refusal.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("the compile refused: ") + compiled.refusal));
        return;
    }
    const SimulationOptions options = SimulationOptionsFor(doc.m_paper);
    for (auto _ : state)
        benchmark::DoNotOptimize(SimulateLabel(compiled, 0, options));
}
BENCHMARK(BM_SimulateBusiestLabel)->Unit(benchmark::kMillisecond);

} // namespace
