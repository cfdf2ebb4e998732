// The list control filled row by row through its own list operations, as an owner without a
// model of its own fills it: 1,008 and 10,000 rows of nine texts, an editor per text cell and a
// colour kept under each row's item data. Each row inserted and each colour set still walks the
// colour entries, so this grows faster than the rows; an owner with many rows shows them through
// a model instead, as the PLU window does (dalvex_window_bench).

#include "controls/widgets/ListCtrlEx.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void Fill(CMFCListCtrlEx& list, int rows)
{
    list.DeleteAllItems();
    for (int row = 0; row < rows; ++row) {
        list.InsertItem(row, QString::number(row + 1));
        list.SetItemData(row, 1000 + row);
        for (int column = 1; column < 9; ++column) {
            list.SetItemText(row, column, QStringLiteral("cell %1").arg(column));
            list.SetCellEditor(row, column, CMFCListCtrlEx::CELL_EDIT);
        }
        list.SetRowColor(1000 + row, row % 2 ? Qt::white : QColor(240, 100, 100));
    }
}

void BM_FillRows(benchmark::State& state)
{
    CMFCListCtrlEx list;
    for (int column = 0; column < 9; ++column)
        list.InsertColumn(column, QStringLiteral("Column %1").arg(column), 80);
    for (auto _ : state)
        Fill(list, int(state.range(0)));
    state.counters["per_row"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillRows)->Arg(1008)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
