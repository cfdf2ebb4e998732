#include "plu/PluRecord.h"

#include "variables/CodePage.h"

#include <cmath>

namespace {

// The first characters of a text in a code page, cut or zero-padded to the field's length.
QByteArray TextField(const QString& text, int characters, int codePage, int length)
{
    QByteArray bytes = CodePage::FromUnicode(text.left(characters), codePage).left(length);
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

// printf of one number, always with a decimal point: the programs run under the user's locale,
// which may write a comma.
QByteArray Printf(const char* format, double value)
{
    return QString::asprintf(format, value).toLatin1();
}

bool IsTicked(const QString& text)
{
    for (const char* yes : { "√", "1", "是", "true" }) {
        if (text.compare(QString::fromUtf8(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The value printed with its decimals, not yet cut to the field.
QByteArray PluValueText(double value, CPluTable::Mode mode)
{
    int decimals = 0;
    if (value > 1000000)
        decimals = 0;
    else if (value > 100000)
        decimals = 1;
    else if (value > 10000)
        decimals = 2;
    else if (value > 1000)
        decimals = mode == CPluTable::COUNTING ? 3 : 2;
    else
        decimals = mode == CPluTable::COUNTING ? 4 : 2;
    static const char* const kFormats[] = { "%8.0f", "%8.1f", "%8.2f", "%8.3f", "%8.4f" };
    return Printf(kFormats[decimals], value);
}

// A limit's field: empty gives the default, anything else its "%8f" text cut to 8 characters.
QByteArray LimitField(const QString& text, double empty)
{
    return Printf("%8f", text.isEmpty() ? empty : text.toDouble()).left(8);
}

// Whether a limit's text gives a field that says what it says: empty, or a finite number whose
// digits before the point all fit the field.
bool LimitFits(const QString& text)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && Printf("%8f", value).indexOf('.') <= 8;
}

} // namespace

QByteArray PluValueField(double value, CPluTable::Mode mode)
{
    return PluValueText(value, mode).left(8);
}

PluRowCheck CheckPluRow(const CPluTable& table, int row)
{
    const std::vector<PluRowCheck> problems = PluRowProblems(table, row);
    return problems.empty() ? PluRowCheck::OK : problems.front();
}

std::vector<PluRowCheck> PluRowProblems(const CPluTable& table, int row)
{
    if (row < 0 || row >= table.RowCount() || !table.IsComplete(row))
        return { PluRowCheck::INCOMPLETE };
    std::vector<PluRowCheck> problems;
    bool numberOk = false;
    const int plu = table.Cell(row, CPluTable::COL_PLU).trimmed().toInt(&numberOk);
    if (!numberOk || plu < 0 || plu > kMaxPluNumber)
        problems.push_back(PluRowCheck::BAD_PLU_NUMBER);
    bool valueOk = false;
    const double value = table.Cell(row, CPluTable::COL_VALUE).trimmed().toDouble(&valueOk);
    if (!valueOk || !std::isfinite(value) || value <= 0 || PluValueText(value, table.GetMode()).size() > 8)
        problems.push_back(PluRowCheck::BAD_VALUE);
    if (table.GetMode() == CPluTable::COUNTING && table.HasLimits()) {
        if (!LimitFits(table.Cell(row, CPluTable::COL_HIGH).trimmed()))
            problems.push_back(PluRowCheck::BAD_HIGH_LIMIT);
        if (!LimitFits(table.Cell(row, CPluTable::COL_LOW).trimmed()))
            problems.push_back(PluRowCheck::BAD_LOW_LIMIT);
    }
    return problems;
}

std::optional<QByteArray> BuildPluRecord(const CPluTable& table, int row, int textCodePage)
{
    if (CheckPluRow(table, row) != PluRowCheck::OK)
        return std::nullopt;
    auto cell = [&](int column) { return table.Cell(row, column).trimmed(); };
    const int plu = cell(CPluTable::COL_PLU).toInt();
    const double value = cell(CPluTable::COL_VALUE).toDouble();

    const CPluTable::Mode mode = table.GetMode();
    QByteArray record("\x02SP");
    record += QByteArray::number(plu).rightJustified(4, '0');
    record += PluValueField(value, mode);
    record += TextField(cell(CPluTable::COL_ID), 12, CodePage::kAnsi, 12);
    if (mode == CPluTable::COUNTING) {
        record += TextField(table.Cell(row, CPluTable::COL_NAME), 32, textCodePage, 32);
        record += TextField(table.Cell(row, CPluTable::COL_SPEC), 16, textCodePage, 16);
        if (table.HasLimits()) {
            record += LimitField(cell(CPluTable::COL_HIGH), -1.0);
            record += LimitField(cell(CPluTable::COL_LOW), 0.0);
        }
    } else {
        record += TextField(table.Cell(row, CPluTable::COL_NAME), 16, textCodePage, 16);
        record += TextField(table.Cell(row, CPluTable::COL_SPEC), 16, textCodePage, 16);
        record += TextField(table.Cell(row, CPluTable::COL_REMARK), 12, textCodePage, 12);
        const int days = cell(CPluTable::COL_SHELF_LIFE).toInt();
        record += days > 0 ? QByteArray::number(days).rightJustified(4, ' ').left(4) : QByteArray(4, '\0');
        record += IsTicked(cell(CPluTable::COL_BY_QUANTITY)) ? '1' : '0';
        record += 'd';
    }
    record += "\r\n";
    return record;
}

QString ShownValueText(const QString& text, CPluTable::Mode mode)
{
    // Digits with one point, nothing else: "1e2" and "2.5kg" show as typed.
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    if (point < 0)
        return text;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (i != point && (trimmed[i] < u'0' || trimmed[i] > u'9'))
            return text;
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return text;
    const QByteArray field = PluValueText(value, mode);
    if (field.size() > 8)
        return text; // no record
    const qsizetype fieldPoint = field.indexOf('.');
    const qsizetype fieldDecimals = fieldPoint < 0 ? 0 : field.size() - fieldPoint - 1;
    if (trimmed.size() - point - 1 <= fieldDecimals)
        return text;
    QString shown = QString::fromLatin1(field).trimmed();
    if (shown.contains(u'.')) {
        while (shown.endsWith(u'0'))
            shown.chop(1);
        if (shown.endsWith(u'.'))
            shown.chop(1);
    }
    return shown;
}
