#include "plu/Workbook.h"
#include "FreeXlBook.h"
#include "XlsxXmlBook.h"
#include "plu/PluStrings.h"
#include "support/TestFiles.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

using WorkbookDetail::CellValue;
using WorkbookDetail::Sheet;

namespace {

const QString kScrew = QString::fromUtf8("螺丝 M3");

// Two PLU rows in every exported column, a Chinese name among them.
CPluTable Filled(CPluTable::Mode mode, bool limits)
{
    CPluTable table(mode, limits);
    table.LoadRows(limits,
        { { "12", "3.5", "A1", kScrew, "Red", "15.5", "10" }, { "13", "1", "B2", "Pear", "", "x,y", "" } });
    return table;
}

QString Text(const CellValue& cell)
{
    const QString* text = std::get_if<QString>(&cell);
    return text ? *text : QStringLiteral("<number>");
}

std::optional<Sheet> Read(const QString& path)
{
    return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ? WorkbookDetail::ReadXls(path)
                                                                     : WorkbookDetail::ReadXlsx(path);
}

class WorkbookFiles : public testing::Test
{
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Files() const
    {
        QStringList files
            = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(files.begin(), files.end());
        return files;
    }

    QTemporaryDir m_dir;
};

struct Layout
{
    const char* what;
    const char* name;
    CPluTable::Mode mode;
    bool limits;
    int columns;
};

const Layout kLayouts[] = {
    { "xlsx counting", "t.xlsx", CPluTable::COUNTING, false, 5 },
    { "xlsx counting with limits", "t.xlsx", CPluTable::COUNTING, true, 7 },
    { "xlsx pricing", "t.XLSX", CPluTable::PRICING, false, 7 },
    { "xls counting", "t.xls", CPluTable::COUNTING, false, 5 },
    { "xls counting with limits", "t.xls", CPluTable::COUNTING, true, 7 },
    { "xls pricing", "t.XLS", CPluTable::PRICING, false, 7 },
};

// A full table of 1,008 PLUs with texts of every kind: Latin-1 ones (one byte a character in an
// xls book), Chinese ones (two bytes), repeated ones (one shared string) and empty cells; in an
// xls book its shared strings need several CONTINUE records.
CPluTable Large(CPluTable::Mode mode, bool limits)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= 1008; ++i) {
        rows.push_back({ QString::number(i), QString::number(i * 0.25, 'f', 2),
            QStringLiteral("ID%1").arg(i, 6, 10, QChar(u'0')), QString::fromUtf8("商品%1号 Café").arg(i),
            i % 3 == 0 ? QString() : QStringLiteral("Spec %1").arg(i % 7),
            QStringLiteral("Remark, %1").arg(i), i % 5 == 0 ? QString() : QString::number(i % 30) });
    }
    CPluTable table(mode, limits);
    table.LoadRows(limits, rows);
    return table;
}

TEST_F(WorkbookFiles, ExportedSheetHoldsHeadersRowsAndTheEmptyNewRow)
{
    for (const Layout& layout : kLayouts) {
        const CPluTable table = Filled(layout.mode, layout.limits);
        const QStringList headers = ColumnHeaders(table, UiLanguage::English);
        ASSERT_EQ(headers.size(), layout.columns) << layout.what;
        const QString path = ExportWorkbook(table, Path(layout.name), headers).path;
        ASSERT_EQ(path, Path(layout.name)) << layout.what;
        const std::optional<Sheet> sheet = Read(path);
        ASSERT_TRUE(sheet) << layout.what;
        ASSERT_EQ(sheet->usedColumns, layout.columns) << layout.what;
        ASSERT_EQ(sheet->usedRows, 1 + table.RowCount()) << layout.what;
        for (int j = 0; j < layout.columns; ++j) {
            EXPECT_EQ(Text(sheet->At(0, j)), headers[j]) << layout.what << " header " << j;
            for (int i = 0; i < table.RowCount(); ++i)
                EXPECT_EQ(Text(sheet->At(i + 1, j)), table.Cell(i, j + 1))
                    << layout.what << " row " << i << " column " << j;
            EXPECT_EQ(Text(sheet->At(sheet->usedRows - 1, j)), QString()) << layout.what << " column " << j;
        }
    }
}

// The table an import of an exported table gives: the same rows, and the exported new row back
// as the new row, not as a row of its own.
void ExpectImportedAsExported(const CPluTable& table, const CPluTable& imported, const Layout& layout)
{
    EXPECT_EQ(imported.HasLimits(), layout.limits) << layout.what;
    ASSERT_EQ(imported.RowCount(), table.RowCount()) << layout.what;
    for (int i = 0; i < table.RowCount(); ++i) {
        EXPECT_EQ(imported.Cell(i, CPluTable::COL_NUMBER), QString::number(i + 1)) << layout.what;
        for (int column = CPluTable::COL_PLU; column <= layout.columns; ++column)
            ASSERT_EQ(imported.Cell(i, column), table.Cell(i, column))
                << layout.what << " row " << i << " column " << column;
    }
    EXPECT_TRUE(imported.IsNewRow(table.RowCount() - 1)) << layout.what;
    EXPECT_FALSE(imported.IsComplete(table.RowCount() - 1)) << layout.what;
}

TEST_F(WorkbookFiles, ALargeTableComesBackWhole)
{
    for (const Layout& layout : kLayouts) {
        const CPluTable table = Large(layout.mode, layout.limits);
        const QString path
            = ExportWorkbook(table, Path(layout.name), ColumnHeaders(table, UiLanguage::SimplifiedChinese))
                  .path;
        ASSERT_FALSE(path.isEmpty()) << layout.what;
        CPluTable imported(layout.mode, !layout.limits);
        ASSERT_TRUE(ImportWorkbook(path, imported).ok) << layout.what;
        ExpectImportedAsExported(table, imported, layout);
    }
}

TEST_F(WorkbookFiles, XlsBooksOpenInAnIndependentReader)
{
    // FreeXL reads the books we write as our reader does, the large one with its CONTINUE
    // records included.
    for (const Layout& layout : kLayouts) {
        if (!QString::fromLatin1(layout.name).endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
            continue;
        const CPluTable table = Large(layout.mode, layout.limits);
        const QString path
            = ExportWorkbook(table, Path(layout.name), ColumnHeaders(table, UiLanguage::SimplifiedChinese))
                  .path;
        ASSERT_FALSE(path.isEmpty()) << layout.what;
        const std::optional<Sheet> ours = WorkbookDetail::ReadXls(path);
        const std::optional<Sheet> theirs = ReadWithFreeXl(path);
        ASSERT_TRUE(ours && theirs) << layout.what;
        ASSERT_EQ(theirs->usedRows, ours->usedRows) << layout.what;
        ASSERT_EQ(theirs->usedColumns, ours->usedColumns) << layout.what;
        for (int i = 0; i < ours->usedRows; ++i) {
            for (int j = 0; j < ours->usedColumns; ++j)
                ASSERT_EQ(Text(theirs->At(i, j)), Text(ours->At(i, j)))
                    << layout.what << " row " << i << " column " << j;
        }
    }
}

TEST_F(WorkbookFiles, ExportThenImportKeepsTheTable)
{
    for (const Layout& layout : kLayouts) {
        const CPluTable table = Filled(layout.mode, layout.limits);
        const QString path
            = ExportWorkbook(table, Path(layout.name), ColumnHeaders(table, UiLanguage::English)).path;
        ASSERT_FALSE(path.isEmpty()) << layout.what;

        CPluTable imported(layout.mode, !layout.limits);
        ASSERT_TRUE(ImportWorkbook(path, imported).ok) << layout.what;
        ExpectImportedAsExported(table, imported, layout);
    }
}

// Texts with characters XML 1.0 does not allow, as a crafted xls book brings them: the xlsx book
// holds every other character as it was, and says how many it replaced; the xls book holds all.
TEST_F(WorkbookFiles, CharactersXmlCannotHoldAreReplacedAndCounted)
{
    const QChar replacement = QChar::ReplacementCharacter;
    const struct
    {
        const char* what;
        QString text;
        QString inXlsx; // the text as the xlsx book holds it
        int replaced;
        bool xlsHoldsIt = true; // else it holds it as the xlsx book
    } cases[] = {
        { "U+FFFF", QStringLiteral("a\uFFFFb"), QStringLiteral("a") + replacement + u'b', 1 },
        { "U+FFFE", QStringLiteral("\uFFFE\uFFFE"), QString(2, replacement), 2 },
        { "a lone high surrogate", QStringLiteral("a") + QChar(0xD800) + u'b',
            QStringLiteral("a") + replacement + u'b', 1, false },
        { "a lone low surrogate", QChar(0xDC00) + QStringLiteral("b"), replacement + QStringLiteral("b"), 1,
            false },
        { "U+0000", QStringLiteral("a") + QChar(0) + u'b', QStringLiteral("a") + replacement + u'b', 1,
            false },
        { "a surrogate pair", QString::fromUtf8("\xF0\x9F\x8D\x8E"), QString::fromUtf8("\xF0\x9F\x8D\x8E"),
            0 },
        { "control characters", QStringLiteral("\x01\x08\x0B\x0C\x1F|"),
            QStringLiteral("\x01\x08\x0B\x0C\x1F|"), 0 },
        { "line ends and tabs", QStringLiteral("a\r\nb\rc\td\n"), QStringLiteral("a\r\nb\rc\td\n"), 0 },
        { "a text that reads as an escape", QStringLiteral("_x0041_ _x005F_ _x00_ _xZZZZ_"),
            QStringLiteral("_x0041_ _x005F_ _x00_ _xZZZZ_"), 0 },
        { "U+FFFD itself", QString(replacement), QString(replacement), 0 },
    };
    for (const auto& c : cases) {
        CPluTable table(CPluTable::PRICING);
        table.LoadRows(false, { { "1", "2", "", c.text, c.text } });
        const QStringList headers = ColumnHeaders(table, UiLanguage::English);

        const ExportResult xlsx = ExportWorkbook(table, Path("t.xlsx"), headers);
        ASSERT_TRUE(xlsx.Written()) << c.what;
        const QStringList notes
            = { QStringLiteral("%1 characters that the book cannot hold were written as ").arg(2 * c.replaced)
                  + replacement };
        EXPECT_EQ(xlsx.notes, c.replaced ? notes : QStringList()) << c.what;
        const auto theirs = ReadXlsxTexts(xlsx.path);
        ASSERT_TRUE(theirs) << c.what;
        EXPECT_EQ(theirs->at({ 1, 3 }), c.inXlsx) << c.what;
        EXPECT_EQ(theirs->at({ 1, 4 }), c.inXlsx) << c.what;
        CPluTable imported(CPluTable::PRICING);
        ASSERT_TRUE(ImportWorkbook(xlsx.path, imported).ok) << c.what;
        EXPECT_EQ(imported.Cell(0, CPluTable::COL_NAME), c.inXlsx) << c.what;
        EXPECT_EQ(imported.Cell(0, CPluTable::COL_SPEC), c.inXlsx) << c.what;

        const ExportResult xls = ExportWorkbook(table, Path("t.xls"), headers);
        ASSERT_TRUE(xls.Written()) << c.what;
        EXPECT_EQ(xls.notes, c.xlsHoldsIt ? QStringList() : notes) << c.what;
        ASSERT_TRUE(ImportWorkbook(xls.path, imported).ok) << c.what;
        const QString inXls = c.xlsHoldsIt ? c.text : c.inXlsx;
        EXPECT_EQ(imported.Cell(0, CPluTable::COL_NAME), inXls) << c.what;
        const std::optional<Sheet> theirXls = ReadWithFreeXl(xls.path);
        ASSERT_TRUE(theirXls) << c.what;
        EXPECT_EQ(Text(theirXls->At(1, 3)), inXls) << c.what;
    }
}

// The cells of a table as an import gives them back.
std::vector<QStringList> Cells(const CPluTable& table)
{
    std::vector<QStringList> cells;
    for (int i = 0; i < table.RowCount(); ++i) {
        QStringList row;
        for (int j = 1; j < CPluTable::kColumnCount; ++j)
            row.append(table.Cell(i, j));
        cells.push_back(row);
    }
    return cells;
}

// Texts up to the most a cell of each format holds, in one byte a character and in two, read back
// equal; a longer text is refused with the reason, where the xls export cut it before.
TEST_F(WorkbookFiles, TextsUpToTheMostACellHoldsComeBackEqual)
{
    const struct
    {
        const char* name;
        int most;
    } cases[] = { { "t.xls", kMaxXlsCellText }, { "t.xlsx", kMaxXlsxCellText } };
    for (const auto& c : cases) {
        const QString latin = QString(c.most - 1, u'x') + QChar(0xE9);
        const QString chinese = QString(c.most, QChar(0x87BA));
        CPluTable table(CPluTable::PRICING);
        table.LoadRows(
            false, { { "1", "2", "i", latin, chinese, "r", "3" }, { "2", "3", chinese, "", latin } });
        const ExportResult result
            = ExportWorkbook(table, Path(c.name), ColumnHeaders(table, UiLanguage::English));
        ASSERT_TRUE(result.Written()) << c.name << result.reason.toStdString();
        CPluTable imported(CPluTable::PRICING);
        ASSERT_TRUE(ImportWorkbook(result.path, imported).ok) << c.name;
        EXPECT_TRUE(Cells(imported) == Cells(table)) << c.name;
        if (c.most == kMaxXlsCellText) {
            const std::optional<Sheet> theirs = ReadWithFreeXl(result.path);
            ASSERT_TRUE(theirs) << c.name;
            EXPECT_EQ(Text(theirs->At(1, 3)), latin);
            EXPECT_EQ(Text(theirs->At(1, 4)), chinese);
        } else {
            const auto theirs = ReadXlsxTexts(result.path);
            ASSERT_TRUE(theirs) << c.name;
            EXPECT_EQ(theirs->at({ 1, 3 }), latin);
            EXPECT_EQ(theirs->at({ 1, 4 }), chinese);
        }
        CPluTable tooLong(CPluTable::PRICING);
        tooLong.LoadRows(false, { { "1", "2" }, { "2", "3", "", latin + u'x' } });
        const ExportResult refused
            = ExportWorkbook(tooLong, Path(QStringLiteral("long-") + QLatin1String(c.name)), {});
        EXPECT_FALSE(refused.Written()) << c.name;
        EXPECT_EQ(refused.reason,
            QStringLiteral("row 2 holds a text of %1 characters, and a cell holds at most %2")
                .arg(c.most + 1)
                .arg(c.most))
            << c.name;
    }
    EXPECT_EQ(Files(), (QStringList { "t.xls", "t.xlsx" }));
}

// As many PLU rows as a book holds read back equal: the empty new row, which reads back as no row,
// is left out where it would pass the limit. One more row is refused with the reason.
TEST_F(WorkbookFiles, AsManyRowsAsABookHoldsComeBackEqual)
{
    const struct
    {
        const char* name;
        int rows;
        const char* reason; // empty: written
    } cases[] = {
        { "t.xls", kMaxXlsRows - 1, "" }, // with the new row
        { "t.xls", kMaxXlsRows, "" }, // without
        { "t.xls", kMaxXlsRows + 1, "the table has 65536 rows, and an xls book holds at most 65535" },
        { "t.xlsx", kMaxXlsxRows, "" },
        { "t.xlsx", kMaxXlsxRows + 1, "the table has 100001 rows, and an xlsx book holds at most 100000" },
    };
    for (const auto& c : cases) {
        std::vector<QStringList> rows(size_t(c.rows), QStringList { "7", "1" });
        CPluTable table(CPluTable::COUNTING);
        table.LoadRows(false, rows);
        QFile::remove(Path(c.name));
        const ExportResult result = ExportWorkbook(table, Path(c.name), {});
        EXPECT_EQ(result.reason, QLatin1String(c.reason)) << c.name << " " << c.rows;
        EXPECT_EQ(result.Written(), !*c.reason) << c.name << " " << c.rows;
        if (!result.Written()) {
            EXPECT_FALSE(QFile::exists(Path(c.name)));
            continue;
        }
        CPluTable imported(CPluTable::COUNTING);
        ASSERT_TRUE(ImportWorkbook(result.path, imported).ok) << c.name << " " << c.rows;
        EXPECT_TRUE(Cells(imported) == Cells(table)) << c.name << " " << c.rows;
    }
}

TEST_F(WorkbookFiles, RowsWithNothingInThemTakeNoRow)
{
    // A header, two PLUs with an empty row between them, a row with a specification alone, and
    // the empty row an export ends with.
    const std::vector<QStringList> sheet = { { "PLU", "Weight", "Id", "Name", "Spec" },
        { "12", "3.5", "A1", "Apple", "Red" }, { "", "", "", "", "" }, { "13", "1", "B2", "Pear", "" },
        { "", "", "", "", "x" }, { "", "", "", "", "" } };
    const WorkbookDetail::SheetRows rows { sheet.size(), [&sheet](size_t i) { return sheet[i]; } };
    QByteArray csv;
    for (const QStringList& row : sheet)
        csv += row.join(u',').toUtf8() + "\r\n";
    const struct
    {
        const char* name;
        std::function<bool(const QString&)> write;
    } cases[] = {
        { "t.csv", [&csv](const QString& path) { return WriteBytes(path, csv); } },
        { "t.xls", [&rows](const QString& path) { return WorkbookDetail::WriteXls(path, rows).ok; } },
        { "t.xlsx", [&rows](const QString& path) { return WorkbookDetail::WriteXlsx(path, rows).ok; } },
    };
    for (const auto& c : cases) {
        const QString path = Path(c.name);
        ASSERT_TRUE(c.write(path)) << c.name;
        CPluTable table(CPluTable::COUNTING);
        ASSERT_TRUE(ImportTableFile(path, table).ok) << c.name;
        ASSERT_EQ(table.RowCount(), 4) << c.name;
        const QStringList expected[] = { { "1", "12", "3.5", "A1", "Apple", "Red" },
            { "2", "13", "1", "B2", "Pear", "" }, { "3", "", "", "", "", "x" } };
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column <= CPluTable::COL_SPEC; ++column)
                EXPECT_EQ(table.Cell(row, column), expected[row][column])
                    << c.name << " row " << row << " column " << column;
        }
        EXPECT_TRUE(table.IsNewRow(3)) << c.name;
        EXPECT_EQ(table.Cell(3, CPluTable::COL_NUMBER), u"4") << c.name;
    }
}

TEST_F(WorkbookFiles, SevenColumnsGiveLimitsWhenCountingAndRemarksWhenPricing)
{
    for (const char* name : { "limits.xlsx", "limits.xls" }) {
        const QString path = ExportWorkbook(Filled(CPluTable::COUNTING, true), Path(name), {}).path;
        ASSERT_FALSE(path.isEmpty()) << name;

        CPluTable counting(CPluTable::COUNTING, false);
        ASSERT_TRUE(ImportWorkbook(path, counting).ok) << name;
        EXPECT_TRUE(counting.HasLimits()) << name;
        EXPECT_EQ(counting.Cell(0, CPluTable::COL_HIGH), u"15.5") << name;
        EXPECT_EQ(counting.Cell(0, CPluTable::COL_LOW), u"10") << name;

        CPluTable pricing(CPluTable::PRICING);
        ASSERT_TRUE(ImportWorkbook(path, pricing).ok) << name;
        EXPECT_FALSE(pricing.HasLimits()) << name;
        EXPECT_EQ(pricing.Cell(0, CPluTable::COL_REMARK), u"15.5") << name;
        EXPECT_EQ(pricing.Cell(0, CPluTable::COL_SHELF_LIFE), u"10") << name;
        EXPECT_EQ(pricing.Cell(1, CPluTable::COL_REMARK), u"x,y") << name;
    }
}

// A book written elsewhere, with number cells: 7.9 in the PLU column, 12.34 in the unit column,
// 1.5 and -2.25 in sheet columns 5 and 6, and the quantity-pricing column as numbers and texts.
QString WriteNumberBook(const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Numbers");
    worksheet_write_string(sheet, 0, 0, "PLU", nullptr);
    const double values[][8] = { { 7.9, 12.34, 5, 0, 0, 1.5, -2.25, 3 }, { -7.9, 0.1, 0, 0, 0, 0, 0, 0.5 } };
    for (lxw_row_t row = 1; row <= 2; ++row) {
        for (lxw_col_t column = 0; column < 8; ++column)
            worksheet_write_number(sheet, row, column, values[row - 1][column], nullptr);
    }
    worksheet_write_string(sheet, 3, 0, "1", nullptr);
    worksheet_write_string(sheet, 3, 1, "2.5", nullptr);
    worksheet_write_string(sheet, 3, 7, "0", nullptr);
    worksheet_write_string(sheet, 4, 0, "2", nullptr);
    worksheet_write_string(sheet, 4, 7, "yes", nullptr);
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}

TEST_F(WorkbookFiles, NumberCellsBecomeTextByTheirColumn)
{
    const QString path = WriteNumberBook(Path("numbers.xlsx"));
    const struct
    {
        CPluTable::Mode mode;
        int row;
        int column;
        const char* expected;
    } cases[] = {
        { CPluTable::COUNTING, 0, CPluTable::COL_PLU, "7" },
        { CPluTable::COUNTING, 0, CPluTable::COL_VALUE, "12.340000" },
        { CPluTable::COUNTING, 0, CPluTable::COL_ID, "5" },
        { CPluTable::COUNTING, 0, CPluTable::COL_HIGH, "1.500000" },
        { CPluTable::COUNTING, 0, CPluTable::COL_LOW, "-2.250000" },
        { CPluTable::COUNTING, 0, CPluTable::COL_BY_QUANTITY, "3" },
        { CPluTable::COUNTING, 1, CPluTable::COL_PLU, "-7" },
        { CPluTable::COUNTING, 1, CPluTable::COL_VALUE, "0.100000" },
        { CPluTable::COUNTING, 2, CPluTable::COL_VALUE, "2.5" },
        { CPluTable::COUNTING, 2, CPluTable::COL_ID, "" },
        { CPluTable::PRICING, 0, CPluTable::COL_PLU, "7" },
        { CPluTable::PRICING, 0, CPluTable::COL_VALUE, "12.340000" },
        { CPluTable::PRICING, 0, CPluTable::COL_REMARK, "1" },
        { CPluTable::PRICING, 0, CPluTable::COL_SHELF_LIFE, "-2" },
        { CPluTable::PRICING, 0, CPluTable::COL_BY_QUANTITY, "√" },
        { CPluTable::PRICING, 1, CPluTable::COL_BY_QUANTITY, "×" },
        { CPluTable::PRICING, 2, CPluTable::COL_BY_QUANTITY, "×" },
        { CPluTable::PRICING, 3, CPluTable::COL_BY_QUANTITY, "√" },
    };
    for (const auto& c : cases) {
        CPluTable table(c.mode);
        ASSERT_TRUE(ImportWorkbook(path, table).ok);
        ASSERT_EQ(table.RowCount(), 5);
        EXPECT_FALSE(table.HasLimits()); // eight columns
        EXPECT_EQ(table.Cell(c.row, c.column), QString::fromUtf8(c.expected))
            << c.mode << " row " << c.row << " column " << c.column;
    }
}

// An xls book whose last cell, row 1 column 7, is a BOOLERR record: a boolean (error 0) or an
// error code (error 1). The book is written with a text there, whose LABELSST record, the last
// before the sheet's EOF, is then overwritten in place by the shorter BOOLERR and the EOF.
QString WriteBoolErrBook(const QString& path, quint8 value, quint8 error)
{
    const WorkbookDetail::SheetRows rows { 2, [](size_t i) {
                                              return i == 0
                                                  ? QStringList(8, QStringLiteral("h"))
                                                  : QStringList({ "1", "2.5", "", "", "", "", "", "x" });
                                          } };
    if (!WorkbookDetail::WriteXls(path, rows).ok)
        return {};
    QByteArray bytes = ReadBytes(path);
    const QByteArray label("\xFD\x00\x0A\x00\x01\x00\x07\x00", 8);
    const qsizetype at = bytes.indexOf(label);
    if (at < 0 || bytes.indexOf(label, at + 1) >= 0
        || bytes.mid(at + 14, 4) != QByteArray("\x0A\x00\x00\x00", 4))
        return {};
    QByteArray boolErr("\x05\x02\x08\x00\x01\x00\x07\x00", 8);
    boolErr += bytes.mid(at + 8, 2); // the cell's format
    boolErr += char(value);
    boolErr += char(error);
    boolErr += QByteArray("\x0A\x00\x00\x00\x00\x00", 6); // EOF, then the stream's padding
    bytes.replace(at, boolErr.size(), boolErr);
    return WriteBytes(path, bytes) ? path : QString();
}

TEST_F(WorkbookFiles, XlsBooleanCellsTickTheQuantityColumn)
{
    const struct
    {
        quint8 value;
        quint8 error;
        const char* expected;
    } cases[] = {
        { 1, 0, "√" }, { 0, 0, "×" }, { 0x07, 1, "×" }, // #DIV/0!
    };
    for (const auto& c : cases) {
        const QString path = WriteBoolErrBook(Path("bool.xls"), c.value, c.error);
        ASSERT_FALSE(path.isEmpty());
        CPluTable table(CPluTable::PRICING);
        ASSERT_TRUE(ImportWorkbook(path, table).ok) << int(c.value);
        ASSERT_EQ(table.RowCount(), 2) << int(c.value);
        EXPECT_EQ(table.Cell(0, CPluTable::COL_VALUE), u"2.5");
        EXPECT_EQ(table.Cell(0, CPluTable::COL_BY_QUANTITY), QString::fromUtf8(c.expected)) << int(c.value);
    }
    // A boolean in another column reads as the spreadsheet shows it.
    const QString path = WriteBoolErrBook(Path("bool.xls"), 1, 0);
    ASSERT_FALSE(path.isEmpty());
    CPluTable counting(CPluTable::COUNTING);
    ASSERT_TRUE(ImportWorkbook(path, counting).ok);
    EXPECT_EQ(counting.Cell(0, CPluTable::COL_BY_QUANTITY), u"TRUE");
}

TEST_F(WorkbookFiles, FormatFollowsTheName)
{
    const CPluTable table = Filled(CPluTable::PRICING, false);
    const struct
    {
        const char* name;
        const char* written;
        QByteArray magic;
    } cases[] = {
        { "book", "book.xls", QByteArray("\xD0\xCF\x11\xE0", 4) },
        { "book.csv", "book.csv.xls", QByteArray("\xD0\xCF\x11\xE0", 4) },
        { "book.XlS", "book.XlS", QByteArray("\xD0\xCF\x11\xE0", 4) },
        { "book.xLsX", "book.xLsX", QByteArray("PK\x03\x04", 4) },
    };
    for (const auto& c : cases) {
        const QString path
            = ExportWorkbook(table, Path(c.name), ColumnHeaders(table, UiLanguage::English)).path;
        EXPECT_EQ(path, Path(c.written)) << c.name;
        EXPECT_TRUE(ReadBytes(Path(c.written)).startsWith(c.magic)) << c.name;
    }
    EXPECT_EQ(Files(), QStringList({ "book.XlS", "book.csv.xls", "book.xLsX", "book.xls" }));
}

TEST_F(WorkbookFiles, DamagedBooksImportAsAnEmptyTableAndSayWhy)
{
    QByteArray zipWithoutBook;
    {
        const QString path = Path("other.zip");
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        workbook_add_worksheet(book, nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
        zipWithoutBook = ReadBytes(path);
        zipWithoutBook.replace("xl/workbook.xml", "xl/workbook.xmZ");
    }
    const QByteArray xls
        = ReadBytes(ExportWorkbook(Large(CPluTable::COUNTING, false), Path("whole.xls"), {}).path);
    const QByteArray xlsx
        = ReadBytes(ExportWorkbook(Large(CPluTable::COUNTING, false), Path("whole.xlsx"), {}).path);
    ASSERT_GT(xls.size(), 40000);
    ASSERT_GT(xlsx.size(), 10000);
    const QString noXls = QStringLiteral("The file is no xls book with a sheet, or it is damaged");
    const QString noXlsx = QStringLiteral("The file is no xlsx book with a sheet, or it is damaged");
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "noise.xlsx", "this is no book", noXlsx },
        { "noise.xls", "this is no book", noXls },
        { "empty.xls", "", QStringLiteral("The file is empty") },
        { "empty.xlsx", "", QStringLiteral("The file is empty") },
        { "header.xls", xls.left(512), noXls },
        { "cut.xls", xls.left(600), noXls },
        { "cutsectors.xls", xls.left(xls.size() / 2), noXls },
        { "lastsector.xls", xls.left(xls.size() - 512), noXls },
        { "cut.xlsx", xlsx.left(600), noXlsx },
        { "half.xlsx", xlsx.left(xlsx.size() / 2), noXlsx },
        { "nodirectory.xlsx", xlsx.left(xlsx.size() - 22), noXlsx },
        { "nobook.xlsx", zipWithoutBook, noXlsx },
        { "xlsx.xls", xlsx, noXls },
        { "xls.xlsx", xls, noXlsx },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(Path(c.name), c.bytes)) << c.name;
        CPluTable table = Filled(CPluTable::COUNTING, true);
        const Result result = ImportWorkbook(Path(c.name), table);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_EQ(table.RowCount(), 1) << c.name;
        EXPECT_TRUE(table.HasLimits()) << c.name;
    }
    for (const char* name : { "missing.xlsx", "missing.xls" }) {
        CPluTable table = Filled(CPluTable::PRICING, false);
        const Result result = ImportWorkbook(Path(name), table);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.message, u"Open file fail") << name;
        EXPECT_EQ(table.RowCount(), 1) << name;
    }
}

// Whatever the place a book is cut at, reading it gives an answer and no crash.
TEST_F(WorkbookFiles, BooksCutAnywhereAreReadWithoutACrash)
{
    for (const char* name : { "whole.xls", "whole.xlsx" }) {
        const QByteArray bytes
            = ReadBytes(ExportWorkbook(Filled(CPluTable::PRICING, false), Path(name), {}).path);
        ASSERT_FALSE(bytes.isEmpty()) << name;
        const QString cut = Path(QStringLiteral("cut.") + QFileInfo(name).suffix());
        for (qsizetype size = 1; size < bytes.size(); size += size < 1024 ? 37 : 509) {
            ASSERT_TRUE(WriteBytes(cut, bytes.left(size)));
            CPluTable table(CPluTable::PRICING);
            const Result result = ImportWorkbook(cut, table);
            EXPECT_FALSE(result.ok) << name << " cut at " << size;
            EXPECT_EQ(table.RowCount(), 1) << name << " cut at " << size;
        }
    }
}

TEST_F(WorkbookFiles, FailedExportLeavesNoFile)
{
    const CPluTable table = Filled(CPluTable::COUNTING, true);
    for (const char* name : { "missing/book.xlsx", "missing/book.xls" })
        EXPECT_EQ(ExportWorkbook(table, Path(name), {}).path, QString()) << name;
    // A directory in the book's place cannot be replaced.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken.xlsx"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken.xls"));
    for (const char* name : { "taken.xlsx", "taken.xls" })
        EXPECT_EQ(ExportWorkbook(table, Path(name), {}).path, QString()) << name;
    EXPECT_EQ(Files(), QStringList({ "taken.xls", "taken.xlsx" }));
}

TEST_F(WorkbookFiles, FailedExportLeavesTheOldBookAsItWas)
{
    // An xlsx cell holds at most 32,767 characters; an xls sheet at most 65,536 rows.
    CPluTable longText(CPluTable::PRICING);
    longText.LoadRows(false, { { "1", "2", "id", QString(40000, u'n') } });
    std::vector<QStringList> manyRows(65536, QStringList({ "1", "2" }));
    CPluTable tooLong(CPluTable::COUNTING);
    tooLong.LoadRows(false, manyRows);
    const struct
    {
        const char* name;
        const CPluTable& table;
    } cases[] = { { "book.xlsx", longText }, { "book.xls", tooLong } };
    for (const auto& c : cases) {
        const QString path = Path(c.name);
        ASSERT_EQ(ExportWorkbook(Filled(CPluTable::PRICING, false), path, {}).path, path) << c.name;
        const QByteArray old = ReadBytes(path);
        EXPECT_EQ(ExportWorkbook(c.table, path, {}).path, QString()) << c.name;
        EXPECT_EQ(ReadBytes(path), old) << c.name;
    }
    EXPECT_EQ(Files(), QStringList({ "book.xls", "book.xlsx" }));
}

TEST_F(WorkbookFiles, ExportReplacesAnExistingBook)
{
    for (const char* name : { "book.xlsx", "book.xls" }) {
        const QString path = Path(name);
        ASSERT_TRUE(WriteBytes(path, "old"));
        ASSERT_TRUE(QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        ASSERT_EQ(ExportWorkbook(Filled(CPluTable::PRICING, false), path, {}).path, path);
        CPluTable table(CPluTable::PRICING);
        EXPECT_TRUE(ImportWorkbook(path, table).ok) << name;
        EXPECT_EQ(table.Cell(0, CPluTable::COL_NAME), kScrew) << name;
        // The book keeps the permissions of the file it replaced.
        EXPECT_EQ(QFile::permissions(path) & 0x0FFF,
            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup)
            << name;
    }
    EXPECT_EQ(Files(), QStringList({ "book.xls", "book.xlsx" }));
}

TEST(WorkbookHeaders, TextsByLayout)
{
    EXPECT_EQ(ColumnHeaders(CPluTable(CPluTable::COUNTING, false), UiLanguage::SimplifiedChinese),
        QStringList({ "PLU编号", "单重", "物品编号", "物品名称", "规格(备注1)" }));
    EXPECT_EQ(ColumnHeaders(CPluTable(CPluTable::COUNTING, true), UiLanguage::SimplifiedChinese),
        QStringList({ "PLU编号", "单重", "物品编号", "物品名称", "规格(备注1)", "上限", "下限" }));
    EXPECT_EQ(ColumnHeaders(CPluTable(CPluTable::PRICING, false), UiLanguage::SimplifiedChinese),
        QStringList(
            { "PLU编号", "单价", "物品编号", "物品名称", "规格(备注1)", "备注(备注2)", "保质期(天)" }));

    // English, and every other language, by the same identifiers
    const QStringList english = ColumnHeaders(CPluTable(CPluTable::PRICING, false), UiLanguage::English);
    const int ids[] = { IDS_PLU_NO, IDS_UNIT_PRICE, IDS_GOODS_ID, IDS_GOODS_NAME, IDS_GOODS_SPEC, IDS_REMARK,
        IDS_EXPIRATION };
    ASSERT_EQ(english.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(english[i], PluText(ids[i], UiLanguage::English)) << ids[i];
    EXPECT_EQ(english.mid(0, 2), QStringList({ "PLU No.", "Unit price" }));
    EXPECT_EQ(english.mid(5), QStringList({ "Remark", "Expiration(Days)" }));
    EXPECT_EQ(ColumnHeaders(CPluTable(CPluTable::COUNTING, true), UiLanguage::German).mid(5),
        QStringList({ PluText(IDS_HIGH, UiLanguage::German), PluText(IDS_LOW, UiLanguage::German) }));
    EXPECT_TRUE(PluText(999, UiLanguage::English).isEmpty());
}

TEST(WorkbookHeaders, LongHeadersAreCutAt40)
{
    QTemporaryDir dir;
    const QString path = ExportWorkbook(CPluTable(), dir.filePath("h.xlsx"), { QString(50, u'h'), "b" }).path;
    const std::optional<Sheet> sheet = WorkbookDetail::ReadXlsx(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(Text(sheet->At(0, 0)), QString(40, u'h'));
    EXPECT_EQ(Text(sheet->At(0, 1)), u"b");
    EXPECT_EQ(Text(sheet->At(0, 2)), QString()); // no header text given
}

} // namespace
