/*
 * Reads a CSV file into the PLU table: size check, decoding by the leading bytes, splitting into
 * lines, then fields made row by row as the table asks for them. The table's mode must be set
 * beforehand, as it decides how fields are read. Each failure path loads an empty list, which
 * leaves just the new row.
 */
#include "plu/TableImport.h"

#include "variables/CodePage.h"

#include <QFile>
#include <QStringDecoder>

#include <new>

namespace {

constexpr int kMaxColumns = 20;
constexpr int kQuantityField = 7; // pricing: sheet column 7

// The text of a CSV file by its first two bytes.
QString DecodeCsv(const QByteArray& bytes)
{
    // The mark is cut off so that it does not become part of the header's text.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.sliced(2));
    if (bytes.startsWith("\xEF\xBB"))
        return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes.sliced(2));
    return CodePage::ToUnicode(bytes, CodePage::kAnsi);
}

} // namespace

QString QuantityCellText(const QString& field)
{
    const bool unticked
        = field.isEmpty() || field == u"0" || field.compare(u"FALSE", Qt::CaseInsensitive) == 0;
    return unticked ? CPluTable::kUnticked : CPluTable::kTicked;
}

int CsvColumnCount(QStringView header)
{
    // Fields are one more than commas, so "a,b,c" has 3.
    return std::min<int>(int(header.count(u',') + 1), kMaxColumns);
}

bool IsEmptyCsvLine(QStringView line, int columnCount)
{
    int field = 0;
    for (QStringView text : line.split(u',')) {
        // Fields past the header's count are not looked at: with 3 columns, ",,,x" is an empty
        // line.
        if (field++ == columnCount)
            break;
        if (!text.isEmpty())
            return false;
    }
    return true;
}

QStringList CsvFields(QStringView line, int columnCount, CPluTable::Mode mode)
{
    QStringList fields;
    for (QStringView field : line.split(u',')) {
        if (fields.size() == columnCount)
            break;
        fields.append(field.toString());
    }
    // Field 7 lands in table column 8, the check cell. A line too short to have it leaves that
    // cell empty.
    if (mode == CPluTable::PRICING && fields.size() > kQuantityField) {
        fields[kQuantityField] = QuantityCellText(fields[kQuantityField]);
    }
    return fields;
}

namespace {

Result ReadCsv(const QString& path, CPluTable& table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.LoadRows(table.HasLimits(), {});
        return Result::Failure(kOpenFileFail);
    }
    if (file.size() > kMaxImportedText) {
        table.LoadRows(table.HasLimits(), {});
        return Result::Failure(kTooMuchText);
    }
    QString text;
    {
        // The block frees the raw bytes before the text is split, so that they do not add to the
        // memory the lines and rows take.
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty()) {
            table.LoadRows(table.HasLimits(), {});
            return Result::Failure(kEmptyFile);
        }
        text = DecodeCsv(bytes);
    }
    // Counted before they are split: a file of line ends alone would need far more room as a
    // list of lines than as text.
    if (text.count(u'\n') > kMaxImportedRows + 1) {
        table.LoadRows(table.HasLimits(), {});
        return Result::Failure(kTooManyRows);
    }
    // The lines are views into the text: the table's rows are the only copies made.
    QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // Text ending in a line end splits into one empty piece too many: "a\n" gives "a" and "".
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the end of the last line
    if (lines.isEmpty()) { // a text mark and nothing else
        table.LoadRows(table.HasLimits(), {});
        return Result::Failure(kEmptyFile);
    }
    if (lines.size() - 1 > kMaxImportedRows) {
        table.LoadRows(table.HasLimits(), {});
        return Result::Failure(kTooManyRows);
    }
    const int columns = CsvColumnCount(lines.takeFirst());
    const CPluTable::Mode mode = table.GetMode();
    lines.removeIf([columns](QStringView line) { return IsEmptyCsvLine(line, columns); });
    table.LoadRows(columns == 7, size_t(lines.size()),
        [&](size_t i) { return CsvFields(lines[qsizetype(i)], columns, mode); });
    return Result::Success();
}

} // namespace

Result ImportWithinMemory(CPluTable& table, const std::function<Result()>& read)
{
    // Kept before reading, because the reader may have changed the setting by the time memory runs
    // out. When the handler runs, the reader's own buffers are already released.
    const bool limits = table.HasLimits();
    try {
        return read();
    } catch (const std::bad_alloc&) {
        table.LoadRows(limits, {});
        return Result::Failure(kTooMuchText);
    }
}

Result ImportCsv(const QString& path, CPluTable& table)
{
    return ImportWithinMemory(table, [&] { return ReadCsv(path, table); });
}
