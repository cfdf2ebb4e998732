// Releasing a template as the user-label program (goal: under 200 ms), and the program's start
// reading the template back from the end of its own file.

#include "label/QuilletDoc.h"
#include "label/Release.h"
#include "userlabel/ReleaseProgram.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray Template()
{
    QFile file(QStringLiteral(FIXTURE_DIR "/label/all_kinds.klt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window's Release: the program and the template written to a target that already holds
// an earlier release, replaced through a temporary file.
void BM_Release(benchmark::State& state)
{
    const QByteArray bytes = Template();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Shop"));
    for (auto _ : state) {
        const Result result = ReleaseProgram(bytes, target, QStringLiteral("Shop"), 2052);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * (CarriedUserLabelProgram().size() + bytes.size()));
    state.counters["program_bytes"] = double(CarriedUserLabelProgram().size());
}
BENCHMARK(BM_Release)->Unit(benchmark::kMillisecond);

// What the released program does first: the trailer and the template read from its file.
void BM_ReadCarriedTemplate(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Shop"));
    if (!ReleaseProgram(Template(), target, QStringLiteral("Shop"), 2052).ok) {
        state.SkipWithError("the release failed");
        return;
    }
    for (auto _ : state) {
        const PayloadRead read = ReadPayload(target);
        CQuilletDoc doc;
        if (read.status != PayloadRead::Found
            || doc.Read(read.payload.templateBytes, LabelForm::Template) != ReadStatus::Ok) {
            state.SkipWithError("the template did not read back");
            break;
        }
        benchmark::DoNotOptimize(doc.m_objects.data());
    }
}
BENCHMARK(BM_ReadCarriedTemplate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
