// Importing and exporting a full pricing table of 1,008 PLUs: CSV import, xls and xlsx both ways.

#include "plu/TableImport.h"
#include "plu/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPlus = 1008;

std::vector<QStringList> PricingRows()
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= kPlus; ++i) {
        rows.push_back({ QString::number(i), QString::number(i * 0.37, 'f', 2),
            QStringLiteral("G%1").arg(i, 6, 10, QChar(u'0')), QString::fromUtf8("商品名称%1").arg(i),
            QStringLiteral("500g"), QString::fromUtf8("备注%1").arg(i % 10), QString::number(i % 365),
            i % 2 ? CPluTable::kTicked : CPluTable::kUnticked });
    }
    return rows;
}

CPluTable PricingTable()
{
    CPluTable table(CPluTable::PRICING);
    table.LoadRows(false, PricingRows());
    return table;
}

const QStringList kHeaders = ColumnHeaders(CPluTable(CPluTable::PRICING), UiLanguage::English);

void Export(benchmark::State& state, const char* name)
{
    QTemporaryDir dir;
    const CPluTable table = PricingTable();
    const QString path = dir.filePath(QLatin1String(name));
    for (auto _ : state) {
        if (ExportWorkbook(table, path, kHeaders).isEmpty())
            state.SkipWithError("export failed");
    }
}

void Import(benchmark::State& state, const char* name)
{
    QTemporaryDir dir;
    const QString path = ExportWorkbook(PricingTable(), dir.filePath(QLatin1String(name)), kHeaders);
    for (auto _ : state) {
        CPluTable table(CPluTable::PRICING);
        if (!ImportWorkbook(path, table).ok || table.RowCount() != kPlus + 2)
            state.SkipWithError("import failed");
    }
}

void BM_ExportXls(benchmark::State& state)
{
    Export(state, "table.xls");
}
void BM_ExportXlsx(benchmark::State& state)
{
    Export(state, "table.xlsx");
}
void BM_ImportXls(benchmark::State& state)
{
    Import(state, "table.xls");
}
void BM_ImportXlsx(benchmark::State& state)
{
    Import(state, "table.xlsx");
}

void BM_ImportCsv(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    QString text = QStringLiteral(
        "PLU No.,Unit price,Goods Id,Goods Name,Spec,Remark,Expiration(Days),Quantity pricing\r\n");
    for (QStringList row : PricingRows()) {
        row.back() = row.back() == CPluTable::kTicked ? QStringLiteral("1") : QStringLiteral("0");
        text += row.join(u',') + QStringLiteral("\r\n");
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("\xEF\xBB\xBF" + text.toUtf8()) < 0) {
        state.SkipWithError("cannot write the CSV file");
        return;
    }
    file.close();
    for (auto _ : state) {
        CPluTable table(CPluTable::PRICING);
        if (!ImportCsv(path, table).ok || table.RowCount() != kPlus + 1)
            state.SkipWithError("import failed");
    }
}

BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
