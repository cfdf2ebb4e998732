// Opening a built-in template and drawing it, as a template button does before the view shows
// it: the resource written to its file, the file read back as a template, the label laid out
// and drawn. The goal is under 20 ms a template.

#include "label/QuilletDoc.h"
#include "label/TemplateResources.h"
#include "preview/LabelDrawing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One template from its resource to the image the view shows.
bool OpenAndDraw(int resource, const QString& path)
{
    const std::optional<QByteArray> bytes = TemplateBytes(resource);
    QFile file(path);
    if (!bytes || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(*bytes) != bytes->size())
        return false;
    file.close();
    CQuilletDoc doc;
    if (!doc.Open(path).ok)
        return false;
    LayoutLabel(doc);
    const QImage image = RenderLabel(doc, { false, std::nullopt });
    benchmark::DoNotOptimize(image.constBits());
    return !image.isNull();
}

// A few templates by resource number: the plain weighing label, the one with the logo, the one
// with a fixed QR code, the one with a turned barcode and the large 60 x 40 mm one.
void BM_OpenAndDrawTemplate(benchmark::State& state)
{
    const QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Weighing10.klt"));
    for (auto _ : state) {
        if (!OpenAndDraw(int(state.range(0)), path)) {
            state.SkipWithError("the template could not be opened");
            break;
        }
    }
}
BENCHMARK(BM_OpenAndDrawTemplate)
    ->Arg(510)
    ->Arg(511)
    ->Arg(512)
    ->Arg(726)
    ->Arg(717)
    ->Unit(benchmark::kMillisecond);

// All 50 in turn: an iteration's time is that of all of them, and the counter
// seconds_per_template gives the time of one.
void BM_OpenAndDrawEveryTemplate(benchmark::State& state)
{
    const QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("template.klt"));
    for (auto _ : state) {
        for (const BuiltInTemplate& t : BuiltInTemplates()) {
            if (!OpenAndDraw(t.resource, path)) {
                state.SkipWithError("a template could not be opened");
                return;
            }
        }
    }
    const qint64 templates = state.iterations() * qint64(BuiltInTemplates().size());
    state.SetItemsProcessed(templates);
    state.counters["seconds_per_template"]
        = benchmark::Counter(double(templates), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenAndDrawEveryTemplate)->Unit(benchmark::kMillisecond);

} // namespace
