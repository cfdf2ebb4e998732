#pragma once

#include "plu/PluTable.h"
#include "plu/TableImport.h"
#include "variables/Catalogue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// Exchanging the PLU table with xls and xlsx books. Only the first sheet counts: row 0 holds
// the headers, each further row one PLU, sheet column j is table column j + 1.

// Replaces the table's rows by the first sheet of a book: a path ending in ".xls" (any case) is
// read as an xls book, anything else as xlsx. A row whose cells in the table's columns are all
// empty takes no row, so that an exported table reads back as it was. Number cells become text: the unit
// weight or price column (and Hi/Lo when counting) as "%f" of the value in single precision, the
// quantity-pricing column (pricing) as the check cell, the rest as "%d" of the truncated value. Counting gets
// limits exactly when the sheet uses 7 columns. A file that cannot be opened, is empty, is no
// book of its format, has no sheet or holds more than kMaxImportedRows rows after the header or
// kMaxImportedText of text (a shared string counted in every cell that holds it) leaves only the
// new row, and the result says why; so does a book for whose table memory runs out.
Result ImportWorkbook(const QString& path, CPluTable& table);

// The Import command's reading of a file: a path ending in ".csv" (any case) as CSV, anything
// else as a book (ImportWorkbook).
Result ImportTableFile(const QString& path, CPluTable& table);

// What a book the export writes holds, so that it reads back as it was: rows after the header (an
// xls sheet has 65,536 rows; an import reads kMaxImportedRows), and characters in a cell (what
// spreadsheet programs keep in an xlsx book; in an xls book, what keeps a shared string inside one
// record, which other readers need). The export refuses a table beyond them and says which,
// rather than cutting it.
constexpr int kMaxXlsRows = 65535;
constexpr int kMaxXlsxRows = kMaxImportedRows;
constexpr int kMaxXlsCellText = 4000;
constexpr int kMaxXlsxCellText = 32767;

// How an export came out: the path written, or nothing written and why; and notes on what the
// book holds otherwise than the table (one line each, to show as the export's outcome). The texts
// are in the language the export was asked in.
struct ExportResult
{
    QString path; // empty when nothing was written
    QString reason; // why nothing was written
    QStringList notes;

    bool Written() const { return !path.isEmpty(); }
};

// Writes the table as a book with one sheet "Sheet1": the headers, then every row (the new row
// too, unless it is empty and would pass the book's rows) as text cells, 5 columns when counting
// without limits, else 7. A path ending in ".xlsx"
// (any case) gives an xlsx book, anything else an xls book, ".xls" appended unless the name ends
// so. An existing file is replaced whole or not at all. Characters the book cannot hold (see
// WriteXlsx) are written as U+FFFD, and a note says how many.
ExportResult ExportWorkbook(const CPluTable& table, const QString& path, const QStringList& headers,
    UiLanguage language = UiLanguage::English);

// The header texts of the exported table columns (1 on) in a language, as the export writes
// them in row 0.
QStringList ColumnHeaders(const CPluTable& table, UiLanguage language);

namespace WorkbookDetail {

// A cell as read from a sheet: a number, or a text (empty for blanks and anything else).
using CellValue = std::variant<double, QString>;

// The first sheet of a book, as far as the import needs it. Rows and columns are counted from 0
// up to the last one that holds a cell; only the cells of the first kKeptColumns columns (the
// table's columns) are kept, and rows without such cells take no room.
struct Sheet
{
    static constexpr int kKeptColumns = 8;

    int usedRows = 0;
    int usedColumns = 0;
    std::vector<std::vector<CellValue>> cells; // [row][column], missing cells are empty texts

    const CellValue& At(int row, int column) const;
};

// A boolean cell as a spreadsheet program shows it: "TRUE" or "FALSE".
QString BooleanCellText(bool value);

// Why a book was not read.
enum class BookProblem {
    DAMAGED, // no book of its format, no sheet, or damaged
    TOO_MANY_ROWS, // a cell below row kMaxImportedRows (the header is row 0)
    TOO_MUCH_TEXT, // texts that would take more than kMaxImportedText bytes
};

// The texts a book may hold, counted as the memory they take: two bytes a character and
// kTextOverhead bytes for each text's bookkeeping. A shared string counts once for every cell
// that uses it (the table keeps a copy in each of its rows), and once when no cell uses it.
class TextBudget
{
public:
    static constexpr qsizetype kTextOverhead = 40;

    // Counts a text that is kept, uses times; false once the texts kept exceed the bound.
    bool Take(qsizetype characters, qint64 uses = 1)
    {
        m_bytes += uses * (2 * qint64(characters) + kTextOverhead);
        return !Exceeded();
    }
    bool Exceeded() const { return m_bytes > kMaxImportedText; }

private:
    qint64 m_bytes = 0;
};

// Both give nothing when the file is not a readable book, has no sheet, or is larger than a PLU
// table can be; problem then says which.
std::optional<Sheet> ReadXlsx(const QString& path, BookProblem* problem = nullptr);
// xls books are read by our own BIFF8 reader, record by record, every length checked against
// the bytes there are.
std::optional<Sheet> ReadXls(const QString& path, BookProblem* problem = nullptr);
std::optional<Sheet> ReadBiff8(const QString& path, BookProblem* problem = nullptr);

// The rows of a sheet to write, made one at a time: count rows, row(i) the texts of row i.
struct SheetRows
{
    size_t count = 0;
    std::function<QStringList(size_t)> row;
};

// Both write a complete book to path; a failure's message is the system's reason alone ("No
// space left on device", "File too large"). An existing file is replaced whole or not at all
// (through QSaveFile), and nothing is left in path's folder, however the program ends.
// replaced, when given, gets the number of characters written as U+FFFD: see XlsxCellText; an
// xls book holds every UTF-16 code unit but U+0000 and halves of surrogate pairs without their
// other half.
Result WriteXlsx(const QString& path, const SheetRows& rows, qsizetype* replaced = nullptr);

// A cell's text as the xlsx writer gives it to the book, in UTF-8, with only characters XML 1.0
// allows: control characters and a carriage return as "_xHHHH_" (as spreadsheet programs write
// and read them; a '_' of the text that would read as such as "_x005F_"), U+0000, U+FFFE,
// U+FFFF and unpaired surrogates as U+FFFD, each of which adds one to replaced.
QByteArray XlsxCellText(const QString& text, qsizetype& replaced);
Result WriteXls(const QString& path, const SheetRows& rows, qsizetype* replaced = nullptr);

// The Workbook stream of an xls book with one sheet "Sheet1" of text cells (BIFF8 records).
QByteArray XlsWorkbookStream(const SheetRows& rows, qsizetype* replaced = nullptr);

} // namespace WorkbookDetail
