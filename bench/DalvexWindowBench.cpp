// The PLU window with a full table: importing 1,008 and 10,000 rows into the list (filling the
// window grows linearly with the rows: 10,000 take about ten times as long as 1,008), sorting
// them by a column, and deleting a row near the top (which renumbers all that follow).

#include "controls/widgets/ListCtrlEx.h"
#include "plu/widgets/DalvexDlg.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString WriteTable(const QTemporaryDir& dir, int rows = 1008)
{
    QByteArray csv = "PLU,Price,Id,Name,Spec,Remark,Days,ByQuantity\n";
    for (int plu = 1; plu <= rows; ++plu)
        csv += QStringLiteral("%1,%2.%3,ID%1,Goods %1,Spec,Remark,%4,%5\n")
                   .arg(plu)
                   .arg(plu % 97)
                   .arg(plu % 100, 2, 10, QLatin1Char('0'))
                   .arg(plu % 30)
                   .arg(plu % 2)
                   .toUtf8();
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        return {};
    return path;
}

DalvexSettings Pricing()
{
    DalvexSettings settings;
    settings.pluMode = 0;
    return settings;
}

void BM_ImportRows(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteTable(dir, int(state.range(0)));
    CDalvexDlg window(Pricing(), {});
    for (auto _ : state)
        window.ImportTable(path);
    state.counters["rows"] = window.List()->GetItemCount();
    state.counters["per_row"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportRows)->Arg(1008)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Sort1008RowsByPrice(benchmark::State& state)
{
    QTemporaryDir dir;
    CDalvexDlg window(Pricing(), {});
    window.ImportTable(WriteTable(dir));
    bool ascending = true;
    for (auto _ : state) {
        window.List()->SortByColumn(2, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
}
BENCHMARK(BM_Sort1008RowsByPrice)->Unit(benchmark::kMillisecond);

void BM_DeleteARowOf1008(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteTable(dir);
    CDalvexDlg window(Pricing(), {});
    for (auto _ : state) {
        state.PauseTiming();
        window.ImportTable(path);
        window.List()->selectRow(1);
        state.ResumeTiming();
        window.DeleteRow();
    }
}
BENCHMARK(BM_DeleteARowOf1008)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile; // the window's settings stay out of the user's profile
    qputenv("XDG_CONFIG_HOME", profile.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
