// Loading and saving a large label: 1,000 objects, 100 of them pictures of 60 KB each.

#include "label/QuilletDoc.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

CQuilletDoc LargeLabel()
{
    CQuilletDoc doc;
    for (int i = 0; i < 1000; ++i) {
        CPrintContentType object;
        object.m_nX = i % 400;
        object.m_nY = i % 240;
        if (i % 10 == 0) {
            object.m_nKind = KIND_PICTURE;
            object.m_strText = QStringLiteral("PIC%1").arg(i / 10 + 1, 3, 10, QLatin1Char('0'));
            object.m_strFont = QStringLiteral("/home/shop/pictures/logo%1.bmp").arg(i);
            object.m_pData = QByteArray(60 * 1024, char(i));
        } else {
            object.m_nKind = KIND_TEXT;
            object.m_strText = QStringLiteral("Net weight \\x00\\x01 kg, item %1").arg(i);
            object.m_strFont = QStringLiteral("TSS24.BF2");
        }
        object.m_strEditName = QStringLiteral("Field %1").arg(i);
        doc.AddObject(object);
    }
    return doc;
}

void BM_WriteLabel(benchmark::State& state)
{
    CQuilletDoc doc = LargeLabel();
    for (auto _ : state) {
        QByteArray bytes = doc.Write(LabelForm::Template);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * doc.Write(LabelForm::Template).size());
}
BENCHMARK(BM_WriteLabel)->Unit(benchmark::kMillisecond);

void BM_ReadLabel(benchmark::State& state)
{
    CQuilletDoc source = LargeLabel();
    const QByteArray bytes = source.Write(LabelForm::Template);
    for (auto _ : state) {
        CQuilletDoc doc;
        if (doc.Read(bytes, LabelForm::Template) != ReadStatus::Ok) {
            state.SkipWithError("the label did not read back");
            break;
        }
        benchmark::DoNotOptimize(doc.m_objects.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadLabel)->Unit(benchmark::kMillisecond);

// The same through the files, as Open and Save do them (the temporary file and rename included).
void BM_SaveAndOpenFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.klt"));
    CQuilletDoc doc = LargeLabel();
    for (auto _ : state) {
        if (!doc.Save(path).ok || !doc.Open(path).ok) {
            state.SkipWithError("save or open failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveAndOpenFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
