// Importing and exporting a full pricing table of 1,008 PLUs: CSV import, xls and xlsx both ways;
// and a CSV table of 100,000 rows imported and exported as xlsx, the most rows an import takes,
// with the memory its table takes and the program's peak, both against the file's size.

#include "plu/TableImport.h"
#include "plu/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <malloc.h>
#include <sys/resource.h>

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
        if (ExportWorkbook(table, path, kHeaders).path.isEmpty()) {
            state.SkipWithError("export failed");
            break;
        }
    }
}

void Import(benchmark::State& state, const char* name)
{
    QTemporaryDir dir;
    const QString path = ExportWorkbook(PricingTable(), dir.filePath(QLatin1String(name)), kHeaders).path;
    for (auto _ : state) {
        CPluTable table(CPluTable::PRICING);
        if (!ImportWorkbook(path, table).ok || table.RowCount() != kPlus + 1) {
            state.SkipWithError("import failed");
            break;
        }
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
        if (!ImportCsv(path, table).ok || table.RowCount() != kPlus + 1) {
            state.SkipWithError("import failed");
            break;
        }
    }
}

// Copies the book at from to to, with its first sheet's part replaced by sheet.
bool WriteBookWithSheet(const QString& from, const QString& to, const QByteArray& sheet)
{
    unzFile in = unzOpen64(QFile::encodeName(from).constData());
    zipFile out = zipOpen64(QFile::encodeName(to).constData(), 0);
    bool ok = in && out;
    for (int at = in ? unzGoToFirstFile(in) : UNZ_END_OF_LIST_OF_FILE; ok && at == UNZ_OK;
         at = unzGoToNextFile(in)) {
        char name[256];
        unz_file_info64 info {};
        ok = unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK
            && unzOpenCurrentFile(in) == UNZ_OK;
        QByteArray bytes(qsizetype(info.uncompressed_size), Qt::Uninitialized);
        ok = ok && unzReadCurrentFile(in, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
        unzCloseCurrentFile(in);
        if (QByteArray(name) == "xl/worksheets/sheet1.xml")
            bytes = sheet;
        ok = ok
            && zipOpenNewFileInZip64(out, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1)
                == ZIP_OK
            && zipWriteInFileInZip(out, bytes.constData(), unsigned(bytes.size())) == ZIP_OK
            && zipCloseFileInZip(out) == ZIP_OK;
    }
    if (in)
        unzClose(in);
    return (out && zipClose(out, nullptr) == ZIP_OK) && ok;
}

// The heap in use, in bytes.
double HeapInUse()
{
    return double(mallinfo2().uordblks);
}

double PeakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024;
}

// A CSV table of state.range(0) pricing rows, as PricingRows has them, in UTF-8 with its mark
// (100,000 rows: about 6 MB), imported and exported as xlsx. The time grows with the rows, and
// no faster; the table takes about three times the file's size, and at 100,000 rows (the last
// run, so that the peak is its own) the process's peak stays under ten times the file's size.
void BM_CsvImportExport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    double fileBytes = 0;
    {
        QByteArray bytes = "\xEF\xBB\xBFPLU No.,Unit price,Goods Id,Goods "
                           "Name,Spec,Remark,Expiration(Days),Quantity pricing\r\n";
        for (int i = 1; i <= rows; ++i) {
            bytes += QStringLiteral("%1,%2,G%3,%4,500g,%5,%6,%7\r\n")
                         .arg(i)
                         .arg(i * 0.37, 0, 'f', 2)
                         .arg(i, 6, 10, QChar(u'0'))
                         .arg(QString::fromUtf8("商品名称%1").arg(i), QString::fromUtf8("备注%1").arg(i % 10))
                         .arg(i % 365)
                         .arg(i % 2)
                         .toUtf8();
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the CSV file");
            return;
        }
        fileBytes = double(bytes.size());
    }
    const QString book = dir.filePath("table.xlsx");
    double tableBytes = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        CPluTable table(CPluTable::PRICING);
        if (!ImportCsv(path, table).ok || table.RowCount() != rows + 1) {
            state.SkipWithError("import failed");
            break;
        }
        tableBytes = HeapInUse() - before;
        if (ExportWorkbook(table, book, kHeaders).path.isEmpty()) {
            state.SkipWithError("export failed");
            break;
        }
    }
    state.SetComplexityN(rows);
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["table_per_file_byte"] = tableBytes / fileBytes;
    state.counters["peak_RSS_per_file_byte"] = PeakResidentBytes() / fileBytes;
}

// An xlsx book of 100,000 pricing rows, the most an import takes, as the export writes it, read
// back: every book must be read or refused within two seconds.
void BM_ImportXlsx100000Rows(benchmark::State& state)
{
    QTemporaryDir dir;
    std::vector<QStringList> rows;
    const std::vector<QStringList> plus = PricingRows();
    for (int i = 0; i < kMaxXlsxRows; ++i)
        rows.push_back(plus[size_t(i % kPlus)]);
    CPluTable table(CPluTable::PRICING);
    table.LoadRows(false, rows);
    const QString path = ExportWorkbook(table, dir.filePath("big.xlsx"), kHeaders).path;
    if (path.isEmpty()) {
        state.SkipWithError("export failed");
        return;
    }
    for (auto _ : state) {
        CPluTable imported(CPluTable::PRICING);
        if (!ImportWorkbook(path, imported).ok || imported.RowCount() != kMaxXlsxRows + 1) {
            state.SkipWithError("import failed");
            break;
        }
    }
}

// An xlsx book whose sheet part holds as many bytes as the reader reads of one (what a part that
// says it holds 64 MB makes it go through): cells in a column the table does not have, one
// after another in one row.
void BM_ImportLargestSheetPart(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.xlsx");
    {
        // The smallest book with that part: the export's, with its sheet part replaced.
        CPluTable table(CPluTable::PRICING);
        const QString exported = ExportWorkbook(table, dir.filePath("small.xlsx"), kHeaders).path;
        Q_UNUSED(exported);
    }
    const QByteArray cell = "<c r=\"Z2\"/>";
    const QByteArray sheet = "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"2\">"
        + cell.repeated(int((kMaxImportedText - 200) / cell.size())) + "</row></sheetData></worksheet>";
    if (!WriteBookWithSheet(dir.filePath("small.xlsx"), path, sheet)) {
        state.SkipWithError("cannot write the book");
        return;
    }
    for (auto _ : state) {
        CPluTable table(CPluTable::PRICING);
        ImportWorkbook(path, table);
    }
}

// First, so that the peak resident size is its own.
BENCHMARK(BM_CsvImportExport)
    ->Unit(benchmark::kMillisecond)
    ->Arg(kMaxImportedRows / 4)
    ->Arg(kMaxImportedRows / 2)
    ->Arg(kMaxImportedRows)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx100000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportLargestSheetPart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
