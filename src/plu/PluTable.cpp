#include "plu/PluTable.h"

const QString CPluTable::kTicked = QStringLiteral("√");
const QString CPluTable::kUnticked = QStringLiteral("×");

int CPluTable::ShownColumns() const
{
    if (m_nPluMode == PRICING)
        return 9;
    return m_bLimits ? 8 : 6;
}

void CPluTable::Rebuild(Mode mode, bool limits)
{
    m_nPluMode = mode;
    m_bLimits = limits;
    m_rows.clear();
    AppendNewRow();
}

void CPluTable::AppendNewRow()
{
    QStringList row(kColumnCount);
    row[COL_NUMBER] = QString::number(m_rows.size() + 1);
    if (m_nPluMode == PRICING)
        row[COL_BY_QUANTITY] = kUnticked;
    m_rows.push_back(row);
}

void CPluTable::LoadRows(bool limits, std::vector<QStringList> rows)
{
    m_bLimits = m_nPluMode == COUNTING && limits;
    m_rows.clear();
    m_rows.reserve(rows.size() + 1);
    for (QStringList& imported : rows) {
        QStringList row(kColumnCount);
        row[COL_NUMBER] = QString::number(m_rows.size() + 1);
        for (qsizetype j = 0; j < imported.size() && j + 1 < kColumnCount; ++j)
            row[j + 1] = std::move(imported[j]);
        imported = QStringList(); // a large import holds each row once
        m_rows.push_back(std::move(row));
    }
    AppendNewRow();
}

bool CPluTable::IsComplete(int row) const
{
    return !m_rows[size_t(row)][COL_PLU].isEmpty() && !m_rows[size_t(row)][COL_VALUE].isEmpty();
}

void CPluTable::SetCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= RowCount() || column <= COL_NUMBER || column >= kColumnCount)
        return;
    m_rows[size_t(row)][column] = text;
    if (!IsComplete(row))
        return;
    m_bNotExported = true;
    if (IsNewRow(row))
        AppendNewRow();
}

bool CPluTable::DeleteRow(int row)
{
    if (row < 0 || row >= RowCount())
        return false;
    m_rows.erase(m_rows.begin() + row);
    Renumber();
    // The last row stays a new row, also when the new row itself was deleted.
    if (m_rows.empty() || IsComplete(RowCount() - 1))
        AppendNewRow();
    return true;
}

void CPluTable::Reorder(const std::vector<int>& order)
{
    if (order.size() != m_rows.size())
        return;
    std::vector<bool> seen(m_rows.size());
    for (int from : order) {
        if (from < 0 || from >= RowCount() || seen[size_t(from)])
            return;
        seen[size_t(from)] = true;
    }
    std::vector<QStringList> sorted;
    sorted.reserve(m_rows.size());
    for (int from : order)
        sorted.push_back(m_rows[size_t(from)]);
    m_rows = std::move(sorted);
}

void CPluTable::Renumber()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i][COL_NUMBER] = QString::number(i + 1);
}
