/*
 * Keeps the PLU rows in memory, each row as one string with the running end offset of every cell,
 * so a change to one cell moves the ends after it. Loading, editing and deleting finish by making
 * sure an incomplete row stands last for the user to fill in. A new row takes its number from the
 * row count, so deletions renumber before one is appended.
 */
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

CPluTable::Row::Row(const QStringList& cells)
{
    qsizetype length = 0;
    for (qsizetype j = 0; j < cells.size() && j < kColumnCount; ++j)
        length += cells[j].size();
    m_text.reserve(length);
    // Columns the list lacks repeat the last end and so read as empty: cells "1", "12", "0.5" give
    // the ends 1, 3, 6, 6 and so on.
    for (int j = 0; j < kColumnCount; ++j) {
        if (j < cells.size())
            m_text += cells[j];
        m_ends[size_t(j)] = quint32(m_text.size());
    }
}

QStringView CPluTable::Row::Cell(int column) const
{
    const qsizetype start = Start(column);
    return QStringView(m_text).sliced(start, m_ends[size_t(column)] - start);
}

void CPluTable::Row::SetCell(int column, QStringView text)
{
    const qsizetype start = Start(column);
    // Negative when the text gets shorter: "7" in place of "12" gives -1, and this cell's end and
    // those after it move back by one.
    const qsizetype change = text.size() - (m_ends[size_t(column)] - start);
    QString changed;
    changed.reserve(m_text.size() + change);
    changed.append(QStringView(m_text).left(start))
        .append(text)
        .append(QStringView(m_text).sliced(m_ends[size_t(column)]));
    m_text = std::move(changed);
    for (int j = column; j < kColumnCount; ++j)
        m_ends[size_t(j)] = quint32(m_ends[size_t(j)] + change);
}

void CPluTable::AppendNewRow()
{
    QStringList row(kColumnCount);
    row[COL_NUMBER] = QString::number(m_rows.size() + 1);
    if (m_nPluMode == PRICING)
        row[COL_BY_QUANTITY] = kUnticked;
    m_rows.emplace_back(row);
}

void CPluTable::LoadRows(bool limits, const std::vector<QStringList>& rows)
{
    LoadRows(limits, rows.size(), [&rows](size_t i) { return rows[i]; });
}

void CPluTable::LoadRows(bool limits, size_t count, const std::function<QStringList(size_t)>& row)
{
    m_bLimits = m_nPluMode == COUNTING && limits;
    m_rows.clear();
    // clear() keeps the old capacity; asking for its release first avoids holding the old and the
    // new block together. The extra place reserved below is for the new row.
    m_rows.shrink_to_fit();
    m_rows.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        QStringList cells = row(i);
        // The number in front moves field j of the file to table column j + 1.
        cells.prepend(QString::number(i + 1));
        m_rows.emplace_back(cells);
    }
    AppendNewRow();
}

void CPluTable::TakeRows(CPluTable&& read)
{
    m_nPluMode = read.m_nPluMode;
    m_bLimits = read.m_bLimits;
    m_rows = std::move(read.m_rows);
    // The moved-from table gets its new row back, so it still has a last row to fill in.
    read.Rebuild(read.m_nPluMode, read.m_bLimits);
}

bool CPluTable::IsComplete(int row) const
{
    return !m_rows[size_t(row)].Cell(COL_PLU).isEmpty() && !m_rows[size_t(row)].Cell(COL_VALUE).isEmpty();
}

void CPluTable::SetCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= RowCount() || column <= COL_NUMBER || column >= kColumnCount)
        return;
    m_rows[size_t(row)].SetCell(column, text);
    if (!IsComplete(row))
        return;
    m_bNotExported = true;
    if (IsNewRow(row))
        AppendNewRow();
}

bool CPluTable::DeleteRow(int row)
{
    if (!RemoveRow(row))
        return false;
    Renumber();
    // The last row stays a new row, also when the new row itself was deleted.
    EnsureNewRow();
    return true;
}

bool CPluTable::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount())
        return false;
    m_rows.erase(m_rows.begin() + row);
    return true;
}

bool CPluTable::EnsureNewRow()
{
    // The empty test comes first, because IsComplete would otherwise be asked about row -1.
    if (!m_rows.empty() && !IsComplete(RowCount() - 1))
        return false;
    AppendNewRow();
    return true;
}

void CPluTable::Reorder(const std::vector<int>& order)
{
    if (order.size() != m_rows.size() || (!order.empty() && order.back() != RowCount() - 1))
        return;
    // With the size equal, each index in range and none repeated, the order is a permutation. This
    // is settled before the first row is moved, so a refused order leaves the table whole.
    std::vector<bool> seen(m_rows.size());
    for (int from : order) {
        if (from < 0 || from >= RowCount() || seen[size_t(from)])
            return;
        seen[size_t(from)] = true;
    }
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int from : order)
        sorted.push_back(std::move(m_rows[size_t(from)]));
    m_rows = std::move(sorted);
}

void CPluTable::Renumber()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].SetCell(COL_NUMBER, QString::number(i + 1));
}
