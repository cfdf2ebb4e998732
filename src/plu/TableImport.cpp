#include "plu/TableImport.h"

#include "variables/CodePage.h"

#include <QFile>
#include <QStringDecoder>

namespace {

constexpr int kMaxColumns = 20;
constexpr int kQuantityField = 7; // pricing: sheet column 7

// The text of a CSV file by its first two bytes.
QString DecodeCsv(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.sliced(2));
    if (bytes.startsWith("\xEF\xBB"))
        return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes.sliced(2));
    return CodePage::ToUnicode(bytes, CodePage::kAnsi);
}

} // namespace

QString QuantityCellText(const QString& field)
{
    return !field.isEmpty() && field != u"0" ? CPluTable::kTicked : CPluTable::kUnticked;
}

int CsvColumnCount(const QString& header) { return std::min<int>(int(header.split(u',').size()), kMaxColumns); }

std::vector<QStringList> CsvRows(const QStringList& lines, int columnCount, CPluTable::Mode mode)
{
    std::vector<QStringList> rows;
    for (const QString& line : lines) {
        QStringList fields = line.split(u',').mid(0, columnCount);
        if (mode == CPluTable::PRICING && fields.size() > kQuantityField) {
            fields[kQuantityField] = QuantityCellText(fields[kQuantityField]);
        }
        rows.push_back(fields);
    }
    return rows;
}

ImportResult ImportCsv(const QString& path, CPluTable& table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.LoadRows(table.HasLimits(), {});
        return { false, kOpenFileFail, true };
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        table.LoadRows(table.HasLimits(), {});
        return { false, kEmptyFile };
    }
    QStringList lines = DecodeCsv(bytes).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the end of the last line
    if (lines.isEmpty()) { // a text mark and nothing else
        table.LoadRows(table.HasLimits(), {});
        return { false, kEmptyFile };
    }
    const int columns = CsvColumnCount(lines.takeFirst());
    table.LoadRows(columns == 7, CsvRows(lines, columns, table.GetMode()));
    return {};
}
