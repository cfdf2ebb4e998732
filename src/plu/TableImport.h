#pragma once

#include "common/Result.h"
#include "plu/PluTable.h"

#include <QString>

#include <functional>

// Filling the PLU table from a file. The sheet layout: a header row, then one row per PLU;
// sheet column j is table column j + 1. A CSV file has one line per row, fields separated by
// commas (never quoted), in UTF-16LE or UTF-8 when it starts with their mark, else in the ANSI
// code page.
// A file that could not be read leaves only the new row in the table, and the result's message
// says why; the window and the command-line tool both show it.

inline const QString kOpenFileFail = QStringLiteral("Open file fail");
inline const QString kEmptyFile = QStringLiteral("The file is empty");

// A PLU table has at most 1,009 PLU numbers. A file with far more rows or text than that is
// refused before its table is built, so that a damaged or hostile file cannot take the
// program's time and memory.
constexpr int kMaxImportedRows = 100000; // after the header
constexpr qint64 kMaxImportedText = 64 * 1024 * 1024; // bytes
inline const QString kTooManyRows = QStringLiteral("The file has more than 100000 rows");
inline const QString kTooMuchText = QStringLiteral("The file has more than 64 MB of text");

// The check cell's text for a quantity-pricing field read from a file: ticked when the field is
// not empty, not "0" and not "FALSE" (in any case, as a spreadsheet writes a boolean).
QString QuantityCellText(const QString& field);

// Replaces the table's rows by the file's; a line whose fields are all empty takes no row. In
// counting mode the table gets limits exactly when
// the file has 7 columns; in pricing mode limits are off. The new row is appended last. A file
// larger than kMaxImportedText, or with more than kMaxImportedRows lines after the header,
// leaves only the new row.
Result ImportCsv(const QString& path, CPluTable& table);

// Runs an import's reading: the bounds keep a file's text within what a table takes, and should
// memory run out all the same, the import ends as for too much text (the table left with only
// the new row) rather than ending the program.
Result ImportWithinMemory(CPluTable& table, const std::function<Result()>& read);

// The column count of a CSV file by its header line, whether a further line has nothing in its
// first columnCount fields, and the fields of a further line as the table takes them: at most
// columnCount fields, the quantity-pricing field as the check cell's text in pricing mode.
int CsvColumnCount(QStringView header);
bool IsEmptyCsvLine(QStringView line, int columnCount);
QStringList CsvFields(QStringView line, int columnCount, CPluTable::Mode mode);
