// Files that lie about their size or are damaged in ways no spreadsheet program writes: the
// import refuses them with a reason, or reads them within its bounds, and never trusts their
// numbers with the program's memory. The crafted books under fixtures/plu/ are written by
// fixtures/make_crafted_plu_fixtures.py; the variants here are built by the tests.

#include "FreeXlBook.h"
#include "plu/TableImport.h"
#include "plu/Workbook.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <minizip/zip.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString kNoXlsx = QStringLiteral("The file is no xlsx book with a sheet, or it is damaged");
const QString kNoXls = QStringLiteral("The file is no xls book with a sheet, or it is damaged");

// A table with rows and limits, so that a refused import shows that it emptied the table.
CPluTable Filled()
{
    CPluTable table(CPluTable::COUNTING, true);
    table.LoadRows(true, { { "1", "2.5" }, { "2", "3" } });
    return table;
}

TEST(CraftedBooks, AreRefusedWithTheirReasonOrReadWithinBounds)
{
    const struct
    {
        const char* name;
        QString message; // empty: imported
        int rows; // the table's rows, the new row included
    } cases[] = {
        { "crafted_reference_overflow.xlsx", kNoXlsx, 1 }, // column letters beyond 32 bits
        { "crafted_row_number_overflow.xlsx", kNoXlsx, 1 }, // <row r="2147483647">
        { "crafted_far_cell.xlsx", kTooManyRows, 1 }, // XFD1048576
        { "crafted_deep_text.xlsx", kNoXlsx, 1 }, // 200,000 elements inside a text
        { "crafted_string_bomb.xlsx", kTooMuchText, 1 }, // two million shared strings
        { "crafted_entity_bomb.xlsx", kNoXlsx, 1 }, // a DTD entity used 100,000 times
        { "crafted_long_text.xlsx", kNoXlsx, 1 }, // three million characters in one cell
        // The last cell of an xls sheet is no more than a PLU table's rows may be: the book is
        // read, and as only the columns the table has are read, its rows are all empty and take
        // no row of the table.
        { "crafted_far_cell.xls", {}, 1 },
    };
    for (const auto& c : cases) {
        CPluTable table = Filled();
        const Result result
            = ImportWorkbook(FixturePath(QStringLiteral("plu/") + QLatin1String(c.name)), table);
        EXPECT_EQ(result.ok, c.message.isEmpty()) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_EQ(table.RowCount(), c.rows) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(table.HasLimits()) << c.name; // a refused book leaves the setting
        }
    }
}

TEST(CraftedBooks, AFarXlsCellGivesNoRowsAndNoLimits)
{
    CPluTable table(CPluTable::COUNTING, true);
    ASSERT_TRUE(ImportWorkbook(FixturePath("plu/crafted_far_cell.xls"), table).ok);
    EXPECT_FALSE(table.HasLimits()); // 256 columns, not 7
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_TRUE(table.IsNewRow(0));
}

// An xlsx book of one sheet, written part by part as given.
bool WriteBook(const QString& path, const QByteArray& sheetData, const QByteArray& sharedStrings = {})
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QList<std::pair<const char*, QByteArray>> parts = {
        { "xl/workbook.xml",
            "<?xml version=\"1.0\"?><workbook xmlns=\"" + main
                + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                  "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>" },
        { "xl/_rels/workbook.xml.rels",
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>" },
        { "xl/worksheets/sheet1.xml",
            "<?xml version=\"1.0\"?><worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData
                + "</sheetData></worksheet>" },
        { "xl/sharedStrings.xml", sharedStrings },
    };
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), 0);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        if (bytes.isEmpty())
            continue;
        ok = ok
            && zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1)
                == ZIP_OK
            && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

const QByteArray kHeaderRow = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>PLU</t></is></c></row>";

struct Variant
{
    const char* what;
    QByteArray sheetData;
    QString message; // empty: imported
    QStringList firstRow = {}; // the first PLU row's cells 1 and 2, when imported
};

void ExpectImports(const std::vector<Variant>& variants, const QByteArray& sharedStrings = {})
{
    QTemporaryDir dir;
    for (const Variant& v : variants) {
        const QString path = dir.filePath("book.xlsx");
        ASSERT_TRUE(WriteBook(path, kHeaderRow + v.sheetData, sharedStrings)) << v.what;
        CPluTable table = Filled();
        const Result result = ImportWorkbook(path, table);
        EXPECT_EQ(result.message, v.message) << v.what;
        EXPECT_EQ(result.ok, v.message.isEmpty()) << v.what;
        if (!v.message.isEmpty()) {
            EXPECT_EQ(table.RowCount(), 1) << v.what;
        } else {
            EXPECT_EQ(QStringList({ table.Cell(0, 1), table.Cell(0, 2) }), v.firstRow) << v.what;
        }
    }
}

// Spreadsheet programs write a ticked box as a boolean cell; a boolean elsewhere reads as the
// spreadsheet shows it.
TEST(CraftedBooks, BooleanCellsTickTheQuantityColumn)
{
    const struct
    {
        const char* cell; // column H, the quantity-pricing column
        const char* expected;
    } cases[] = {
        { "<c r=\"H2\" t=\"b\"><v>1</v></c>", "√" },
        { "<c r=\"H2\" t=\"b\"><v>0</v></c>", "×" },
        { "<c r=\"H2\" t=\"str\"><v>true</v></c>", "√" },
        { "<c r=\"H2\" t=\"str\"><v>FALSE</v></c>", "×" },
        { "<c r=\"H2\" t=\"inlineStr\"><is><t>False</t></is></c>", "×" },
        { "<c r=\"H2\" t=\"e\"><v>#N/A</v></c>", "×" },
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    for (const auto& c : cases) {
        const QByteArray row = "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2.5</v></c>"
                               "<c r=\"D2\" t=\"b\"><v>1</v></c>"
            + QByteArray(c.cell) + "</row>";
        ASSERT_TRUE(WriteBook(path, kHeaderRow + row)) << c.cell;
        CPluTable table(CPluTable::PRICING);
        ASSERT_TRUE(ImportWorkbook(path, table).ok) << c.cell;
        ASSERT_EQ(table.RowCount(), 2) << c.cell;
        EXPECT_EQ(table.Cell(0, CPluTable::COL_BY_QUANTITY), QString::fromUtf8(c.expected)) << c.cell;
        EXPECT_EQ(table.Cell(0, CPluTable::COL_NAME), u"TRUE") << c.cell;
    }
}

TEST(CraftedBooks, CellReferencesOutsideASheetAreDamage)
{
    const QByteArray value = "<v>7</v></c></row>";
    ExpectImports({
        { "A2", "<row r=\"2\"><c r=\"A2\">" + value, {}, { "7", "" } },
        { "lower case", "<row r=\"2\"><c r=\"b2\">" + value, {}, { "", "7.000000" } },
        { "last column", "<row r=\"2\"><c r=\"XFD2\">" + value, {}, { "", "" } },
        { "a column too far", "<row r=\"2\"><c r=\"XFE2\">" + value, kNoXlsx },
        { "column letters beyond 32 bits", "<row r=\"2\"><c r=\"ZZZZZZZZZZ2\">" + value, kNoXlsx },
        { "row 0", "<row r=\"2\"><c r=\"A0\">" + value, kNoXlsx },
        { "a row too far", "<row r=\"2\"><c r=\"A1048577\">" + value, kNoXlsx },
        { "row digits beyond 32 bits", "<row r=\"2\"><c r=\"A99999999999\">" + value, kNoXlsx },
        { "no row", "<row r=\"2\"><c r=\"A\">" + value, kNoXlsx },
        { "no column", "<row r=\"2\"><c r=\"2\">" + value, kNoXlsx },
        { "other letters", "<row r=\"2\"><c r=\"Ä2\">" + value, kNoXlsx },
        { "a sign", "<row r=\"2\"><c r=\"A+2\">" + value, kNoXlsx },
    });
}

TEST(CraftedBooks, RowNumbersOutsideASheetAreDamage)
{
    const QByteArray cells = "><c><v>7</v></c><c><v>8</v></c></row>";
    ExpectImports({
        { "numbered", "<row r=\"2\"" + cells, {}, { "7", "8.000000" } },
        { "unnumbered rows follow the one before", "<row" + cells, {}, { "7", "8.000000" } },
        { "the last row", "<row r=\"1048576\"" + cells, kTooManyRows },
        { "a row too far", "<row r=\"1048577\"" + cells, kNoXlsx },
        { "beyond 32 bits", "<row r=\"2147483647\"" + cells, kNoXlsx },
        { "row 0", "<row r=\"0\"" + cells, kNoXlsx },
        { "no number", "<row r=\"two\"" + cells, kNoXlsx },
    });
}

TEST(CraftedBooks, AHundredThousandRowsAfterTheHeaderAndNoMore)
{
    ExpectImports({
        { "row 100,001",
            "<row r=\"2\"><c><v>7</v></c></row><row r=\"100001\"><c r=\"A100001\"><v>1</v></c></row>", {},
            { "7", "" } },
        { "row 100,002",
            "<row r=\"2\"><c><v>7</v></c></row><row r=\"100002\"><c r=\"A100002\"><v>1</v></c></row>",
            kTooManyRows },
        // A cell in a column the table does not have counts as well: the sheet's rows become the
        // table's rows.
        { "row 100,002 far right", "<row r=\"100002\"><c r=\"XFD100002\"><v>1</v></c></row>", kTooManyRows },
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    ASSERT_TRUE(WriteBook(path, kHeaderRow + "<row r=\"100001\"><c r=\"A100001\"><v>1</v></c></row>"));
    CPluTable table;
    ASSERT_TRUE(ImportWorkbook(path, table).ok);
    // The rows between hold nothing and take no row: the far row is the first, the new row follows.
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(0, CPluTable::COL_PLU), u"1");
}

TEST(CraftedBooks, TextsAreReadWithoutRecursionAndWithinBounds)
{
    const auto nested = [](int depth) {
        return "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray("<b>").repeated(depth) + "1"
            + QByteArray("</b>").repeated(depth) + "2</t></is></c></row>";
    };
    const QByteArray inlineCell = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>";
    ExpectImports({
        // Child elements of a text give their text, as far down as any book goes.
        { "nested 50 deep", nested(50), {}, { "12", "" } },
        { "nested 200,000 deep", nested(200000), kNoXlsx },
        // What no spreadsheet program writes, and what would let the XML reader hold a text,
        // a comment or an entity's expansion of any size, is damage.
        { "a comment", inlineCell + "1<!-- - -->2</t></is></c></row>", kNoXlsx },
        { "a CDATA section", inlineCell + "<![CDATA[12]]></t></is></c></row>", kNoXlsx },
        { "a processing instruction", inlineCell + "1<?pi x?>2</t></is></c></row>", kNoXlsx },
        { "a NUL byte", inlineCell + QByteArray::fromHex("310032") + "</t></is></c></row>", kNoXlsx },
        { "a text of a million bytes", inlineCell + QByteArray(1000000, 'x') + "</t></is></c></row>", {},
            { QString(1000000, u'x'), "" } },
        { "a text of more", inlineCell + QByteArray(1100000, 'x') + "</t></is></c></row>", kNoXlsx },
        // Entities that the XML defines and character references are no DTD.
        { "predefined entities", inlineCell + "&lt;1&amp;&#x32;</t></is></c></row>", {}, { "<1&2", "" } },
    });
}

TEST(CraftedBooks, SharedStringsWithinTheTextBound)
{
    const QByteArray stringCell = "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>";
    const QByteArray entityBomb = "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY e \""
        + QByteArray(4000, 'y') + "\">]><sst><si><t>a</t></si><si><t>&e;&e;</t></si></sst>";
    ExpectImports({ { "a DTD", stringCell, kNoXlsx } }, entityBomb);
    // The bound counts a text's characters and its bookkeeping: 1,600,000 empty texts fit it,
    // 1,700,000 do not; neither do 34 texts of a million characters.
    ExpectImports({ { "1,600,000 texts", stringCell, {}, { "b", "" } } },
        "<sst><si><t>a</t></si><si><t>b</t></si>" + QByteArray("<si/>").repeated(1600000) + "</sst>");
    ExpectImports({ { "1,700,000 texts", stringCell, kTooMuchText } },
        "<sst><si><t>a</t></si><si><t>b</t></si>" + QByteArray("<si/>").repeated(1700000) + "</sst>");
    ExpectImports({ { "34 long texts", stringCell, kTooMuchText } },
        "<sst>" + ("<si><t>" + QByteArray(1000000, 'z') + "</t></si>").repeated(34) + "</sst>");
    // Damaged shared strings are no longer taken as none.
    ExpectImports({ { "unclosed", stringCell, kNoXlsx } }, "<sst><si><t>a</t></si><si><t>b</t>");
}

// count rows after the header, each with the shared string 0 in column A.
QByteArray SharedStringRows(int count)
{
    QByteArray rows;
    for (int row = 2; row < count + 2; ++row)
        rows += "<row r=\"" + QByteArray::number(row) + "\"><c t=\"s\"><v>0</v></c></row>";
    return rows;
}

const QByteArray kLongSharedString = "<sst><si><t>" + QByteArray(32000, 'w') + "</t></si></sst>";

// One long text used by many cells is held once by the book but once in each row of the table:
// every use counts against the bound.
TEST(CraftedBooks, EveryUseOfASharedStringCounts)
{
    // 1,000 uses of 32,000 characters take 64 MB, 1,100 more.
    ExpectImports(
        { { "1,000 uses", SharedStringRows(1000), {}, { QString(32000, u'w'), "" } } }, kLongSharedString);
    ExpectImports({ { "1,100 uses", SharedStringRows(1100), kTooMuchText } }, kLongSharedString);

    // The same in an xls book, whose writer keeps one string for equal texts.
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    const QString text(4000, u'w');
    const struct
    {
        int uses;
        QString message;
    } cases[] = { { 8000, {} }, { 8500, kTooMuchText } };
    for (const auto& c : cases) {
        const WorkbookDetail::SheetRows rows { size_t(c.uses) + 1,
            [&text](size_t i) { return i == 0 ? QStringList { "PLU" } : QStringList { text }; } };
        ASSERT_TRUE(WorkbookDetail::WriteXls(path, rows).ok) << c.uses;
        const std::optional<WorkbookDetail::Sheet> independent = ReadWithFreeXl(path);
        ASSERT_TRUE(independent) << c.uses;
        ASSERT_EQ(independent->usedRows, c.uses + 1);
        CPluTable table = Filled();
        const Result result = ImportWorkbook(path, table);
        EXPECT_EQ(result.message, c.message) << c.uses;
        EXPECT_EQ(table.RowCount(), c.message.isEmpty() ? c.uses + 1 : 1) << c.uses;
    }
}

// The program's address space in bytes, from /proc.
qint64 AddressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The import of the file that MEMORY_LIMITED_IMPORT names, with an address space that leaves no
// room for its table; run by MemoryThatRunsOutEndsTheImport in a fresh process of its own, whose
// heap holds no memory that earlier tests freed.
TEST(CraftedBooks, ImportUnderAMemoryLimit)
{
    const QString path = qEnvironmentVariable("MEMORY_LIMITED_IMPORT");
    if (path.isEmpty())
        GTEST_SKIP() << "run by MemoryThatRunsOutEndsTheImport";
    // Large blocks from fresh pages.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024);
    CPluTable table = Filled();
    const rlimit limit { rlim_t(AddressSpace() + 16 * 1024 * 1024), RLIM_INFINITY };
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    const Result result = ImportTableFile(path, table);
    EXPECT_EQ(result.message, kTooMuchText);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_TRUE(table.HasLimits());
}

// Should memory run out within the bounds, the import ends with a reason, not the program.
TEST(CraftedBooks, MemoryThatRunsOutEndsTheImport)
{
    QTemporaryDir dir;
    const QString book = dir.filePath("book.xlsx");
    // 900 uses of 32,000 characters: within the bound, and some 58 MB as a table.
    ASSERT_TRUE(WriteBook(book, kHeaderRow + SharedStringRows(900), kLongSharedString));
    const QString csv = dir.filePath("table.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Name\r\n" + ("1," + QByteArray(30000, 'c') + "\r\n").repeated(700)));
    for (const QString& path : { book, csv }) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MEMORY_LIMITED_IMPORT", path);
        const ProgramRun run = RunProgram(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
            { QStringLiteral("--gtest_filter=CraftedBooks.ImportUnderAMemoryLimit") },
            { .environment = environment, .timeoutMs = 60000 });
        EXPECT_EQ(run.exitCode, 0) << path.toStdString() << "\n" << run.out.constData();
    }
}

TEST(CraftedCsv, AHundredThousandRowsAfterTheHeaderAnd64MbAndNoMore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    const struct
    {
        int rows;
        QString message;
    } cases[] = { { 100000, {} }, { 100001, kTooManyRows } };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(path, "PLU,Weight\r\n" + QByteArray("1,2\r\n").repeated(c.rows)));
        CPluTable table = Filled();
        const Result result = ImportCsv(path, table);
        EXPECT_EQ(result.message, c.message) << c.rows;
        EXPECT_EQ(table.RowCount(), c.message.isEmpty() ? c.rows + 1 : 1) << c.rows;
    }
    // A file above 64 MB is refused before it is read (this one is sparse: nothing but zeros).
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kMaxImportedText + 1));
    big.close();
    CPluTable table = Filled();
    EXPECT_EQ(ImportCsv(path, table).message, kTooMuchText);
    EXPECT_EQ(table.RowCount(), 1);
}

} // namespace
