/*
 * Moves the PLU table to and from xls and xlsx books. An import picks a reader by the file's
 * suffix, takes the sheet's cells, drops empty rows and turns each remaining cell into the text
 * its column expects. An export checks row count and text lengths first, then hands the writer a
 * function that makes one row at a time. Sheet column j is table column j + 1 both ways; the row
 * number is not written, and imported rows are numbered afresh.
 */
#include "plu/Workbook.h"

#include "plu/PluColumns.h"
#include "plu/PluStrings.h"
#include "variables/UiText.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

const QString kNoXlsBook = QStringLiteral("The file is no xls book with a sheet, or it is damaged");
const QString kNoXlsxBook = QStringLiteral("The file is no xlsx book with a sheet, or it is damaged");

constexpr int kQuantityColumn = 7; // pricing: sheet column 7
constexpr int kMaxHeaderLength = 40;

// (int) of a double as the x86 conversion does it: out of range gives INT_MIN.
int Truncated(double value)
{
    // Written as a negated range test so that NaN, which fails every comparison, also ends here.
    // The bounds are one wider than int because the fraction is cut off: 2147483647.9 still gives
    // 2147483647.
    if (!(value > double(std::numeric_limits<int>::min()) - 1.0
            && value < double(std::numeric_limits<int>::max()) + 1.0))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool IsFloatColumn(int column, CPluTable::Mode mode)
{
    // Sheet column 1 is the unit weight or price; 5 and 6 are the high and low limits in counting
    // mode.
    return column == 1 || (mode == CPluTable::COUNTING && (column == 5 || column == 6));
}

QString CellText(const WorkbookDetail::CellValue& cell, int column, CPluTable::Mode mode)
{
    const bool quantity = mode == CPluTable::PRICING && column == kQuantityColumn;
    if (const double* number = std::get_if<double>(&cell)) {
        // The fraction is dropped before the test, so 0.5 counts as 0 and leaves the cell
        // unticked.
        if (quantity)
            return Truncated(*number) != 0 ? CPluTable::kTicked : CPluTable::kUnticked;
        // Going through float shows in the text: 39.78 becomes "39.779999", which ShownValueText
        // shortens again for display.
        if (IsFloatColumn(column, mode))
            return QString::asprintf("%f", double(static_cast<float>(*number)));
        // Number cells in the other columns become whole numbers, so a PLU number stored as 12.0
        // reads "12" and not "12.000000".
        return QString::asprintf("%d", Truncated(*number));
    }
    // Relies on a cell that is not a number holding text; std::get would throw otherwise.
    const QString& text = std::get<QString>(cell);
    if (quantity)
        return QuantityCellText(text);
    return text;
}

QString ProblemText(WorkbookDetail::BookProblem problem, bool xls)
{
    switch (problem) {
    case WorkbookDetail::BookProblem::TOO_MANY_ROWS:
        return kTooManyRows;
    case WorkbookDetail::BookProblem::TOO_MUCH_TEXT:
        return kTooMuchText;
    case WorkbookDetail::BookProblem::DAMAGED:
        break;
    }
    return xls ? kNoXlsBook : kNoXlsxBook;
}

// A row without a number and without text in the table's columns. A book the export wrote ends
// with one (the new row), and spreadsheet programs leave such rows behind where rows were cleared.
bool IsEmptyRow(const WorkbookDetail::Sheet& sheet, int row, int columns)
{
    for (int column = 0; column < columns; ++column) {
        const WorkbookDetail::CellValue& cell = sheet.At(row, column);
        const QString* text = std::get_if<QString>(&cell);
        // A number cell yields no text pointer and counts as content, even when it is 0.
        if (!text || !text->isEmpty())
            return false;
    }
    return true;
}

bool IsEmptyTableRow(const CPluTable& table, int row, int columns)
{
    // At most table columns 1 to 7 are looked at. The row number and the pricing mode's check
    // cell, both filled in a new row, therefore do not keep it from counting as empty.
    for (int j = 0; j < columns; ++j) {
        if (!table.Cell(row, j + 1).isEmpty())
            return false;
    }
    return true;
}

int ExportedColumns(const CPluTable& table)
{
    // The count carries the limits setting: a counting book of 7 columns is imported with limits,
    // one of 5 without.
    return table.GetMode() == CPluTable::COUNTING && !table.HasLimits() ? 5 : 7;
}

} // namespace

namespace WorkbookDetail {

const CellValue& Sheet::At(int row, int column) const
{
    // Static, because a reference to it is returned. Rows may differ in length, so a cell missing
    // from a short row reads as empty text too.
    static const CellValue kEmpty = QString();
    if (row < 0 || size_t(row) >= cells.size() || column < 0 || size_t(column) >= cells[size_t(row)].size())
        return kEmpty;
    return cells[size_t(row)][size_t(column)];
}

QString BooleanCellText(bool value)
{
    // The words QuantityCellText understands: "FALSE" unticks the check cell, "TRUE" ticks it.
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace WorkbookDetail

namespace {

Result ReadWorkbook(const QString& path, CPluTable& table)
{
    // Any other suffix goes to the xlsx reader.
    const bool xls = path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
    QFile file(path);
    QString problem;
    std::optional<WorkbookDetail::Sheet> sheet;
    // The reason that stands if a reader fails without giving one.
    WorkbookDetail::BookProblem why = WorkbookDetail::BookProblem::DAMAGED;
    // Each branch that leaves the sheet unset also sets the problem, so the test below always has
    // a message to return. The reader runs only for a file that opens and is not empty.
    if (!file.open(QIODevice::ReadOnly))
        problem = kOpenFileFail;
    else if (file.size() == 0)
        problem = kEmptyFile;
    else if (!(sheet = xls ? WorkbookDetail::ReadXls(path, &why) : WorkbookDetail::ReadXlsx(path, &why)))
        problem = ProblemText(why, xls);
    if (!sheet) {
        table.LoadRows(table.HasLimits(), {});
        return Result::Failure(problem);
    }
    // Sheet columns beyond the kept ones have no table column.
    const int columns = std::min(sheet->usedColumns, WorkbookDetail::Sheet::kKeptColumns);
    const CPluTable::Mode mode = table.GetMode();
    // Row indexes are collected first because LoadRows needs the count in advance. With sheet rows
    // 1 and 3 filled and 2 empty, the table numbers them 1 and 2.
    std::vector<int> rows; // the sheet rows that hold something, after the header
    for (int row = 1; row < sheet->usedRows; ++row) {
        if (!IsEmptyRow(*sheet, row, columns))
            rows.push_back(row);
    }
    // The limits test takes the sheet's full column count, not the capped one used for the fields.
    table.LoadRows(sheet->usedColumns == 7, rows.size(), [&](size_t i) {
        QStringList fields;
        for (int column = 0; column < columns; ++column)
            fields.append(CellText(sheet->At(rows[i], column), column, mode));
        return fields;
    });
    return Result::Success();
}

} // namespace

Result ImportWorkbook(const QString& path, CPluTable& table)
{
    return ImportWithinMemory(table, [&] { return ReadWorkbook(path, table); });
}

ExportResult ExportWorkbook(
    const CPluTable& table, const QString& path, const QStringList& headers, UiLanguage language)
{
    const bool xlsx = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    QString target = path;
    // A path with neither suffix gets one added, not replaced: "list.csv" is written as
    // "list.csv.xls". The caller finds the final name in result.path.
    if (!xlsx && !target.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        target += QLatin1String(".xls");

    const int columns = ExportedColumns(table);
    ExportResult result;
    // The new row, when empty, reads back as no row: where it would pass the book's rows, it is
    // left out.
    const int maxRows = xlsx ? kMaxXlsxRows : kMaxXlsRows;
    int rowCount = table.RowCount();
    if (rowCount > maxRows && IsEmptyTableRow(table, rowCount - 1, columns))
        --rowCount;
    // Table rows are compared with the limit here, without the header that is added below.
    if (rowCount > maxRows) {
        result.reason = UiText("dalvex.exportTooManyRows", language)
                            .arg(rowCount)
                            .arg(xlsx ? QStringLiteral("xlsx") : QStringLiteral("xls"))
                            .arg(maxRows);
        return result;
    }
    const int maxText = xlsx ? kMaxXlsxCellText : kMaxXlsCellText;
    // Every text is measured before the writer is called, so a text that is too long ends the
    // export without touching the target file. The message names the row counted from 1.
    for (int i = 0; i < rowCount; ++i) {
        for (int j = 0; j < columns; ++j) {
            const qsizetype length = table.Cell(i, j + 1).size();
            if (length > maxText) {
                result.reason
                    = UiText("dalvex.exportTextTooLong", language).arg(i + 1).arg(length).arg(maxText);
                return result;
            }
        }
    }
    QStringList header;
    // value() gives an empty header where the caller passed fewer than there are columns.
    for (int j = 0; j < columns; ++j)
        header.append(headers.value(j).left(kMaxHeaderLength));
    // The rows are made one at a time as the book is written.
    const WorkbookDetail::SheetRows rows { size_t(rowCount) + 1, [&](size_t i) {
                                              if (i == 0)
                                                  return header;
                                              QStringList row;
                                              for (int j = 0; j < columns; ++j)
                                                  row.append(table.Cell(int(i) - 1, j + 1));
                                              return row;
                                          } };

    qsizetype replaced = 0;
    const Result written = xlsx ? WorkbookDetail::WriteXlsx(target, rows, &replaced)
                                : WorkbookDetail::WriteXls(target, rows, &replaced);
    if (!written.ok) {
        result.reason = written.message;
        return result;
    }
    result.path = target;
    // Set by the writer; a count above 0 adds a note, but the export still succeeds.
    if (replaced > 0)
        result.notes.append(UiText("dalvex.exportReplaced", language).arg(replaced));
    return result;
}

Result ImportTableFile(const QString& path, CPluTable& table)
{
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? ImportCsv(path, table)
                                                                      : ImportWorkbook(path, table);
}

QStringList ColumnHeaders(const CPluTable& table, UiLanguage language)
{
    // The sheet holds table columns 1 to 7 at most: not the row number, not quantity pricing.
    QStringList headers;
    // ExportWorkbook takes headers by position, so the list must keep the order of the table's
    // columns, starting with the PLU number.
    for (const PluColumn& c : PluColumns(table.GetMode(), table.HasLimits())) {
        if (c.column >= CPluTable::COL_PLU && c.column <= CPluTable::COL_SHELF_LIFE)
            headers << PluText(c.header, language);
    }
    return headers;
}
