/*
 * Presents the PLU table to Qt views and passes their edits, deletions and sorting on to it. The
 * table may append a row by itself during an edit, while Qt wants to hear of an insertion before
 * the row count changes. The model therefore reports its own count of shown rows, which catches up
 * with the table in AnnounceAppendedRows. Whatever can make the table grow has to end with that
 * call or with a reset.
 */
#include "plu/PluTableModel.h"

#include "plu/PluColumns.h"
#include "plu/PluRecord.h"
#include "plu/PluStrings.h"
#include "variables/LeadingNumber.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>

const QColor PluTableModel::kRowColour(255, 255, 255);
const QColor PluTableModel::kNewRowColour(240, 100, 100);

namespace {

template <typename T> int Sign(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The order that sorts the texts stably under the column's comparison: entry i is the index of
// the text that goes to place i.
template <typename Key>
std::vector<int> SortedOrder(const std::vector<QString>& texts, Key key, Qt::SortOrder order)
{
    // Each text is converted once here, not again at every comparison of the sort.
    std::vector<decltype(key(QString()))> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys.push_back(key(text));
    std::vector<int> sorted(texts.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int compared = Sign(keys[size_t(a)], keys[size_t(b)]);
        // Descending order tests for greater instead of reversing the ascending result, so equal
        // rows keep their order both ways: keys 2, 1, 2 give 1, 0, 2 ascending and 0, 2, 1
        // descending.
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    });
    return sorted;
}

} // namespace

PluTableModel::PluTableModel(UiLanguage language, QObject* parent)
    : QAbstractTableModel(parent)
    , m_language(language)
    , m_nShownRows(m_table.RowCount())
{
}

void PluTableModel::ResetTable(const std::function<void(CPluTable&)>& change)
{
    beginResetModel();
    change(m_table);
    // Views ask for the row count again once the reset ends, so it must be right before that.
    m_nShownRows = m_table.RowCount();
    endResetModel();
}

void PluTableModel::AppendNewRow()
{
    m_table.AppendNewRow();
    AnnounceAppendedRows();
}

bool PluTableModel::DeleteRow(int row)
{
    return DeleteRows({ row });
}

bool PluTableModel::DeleteRows(std::vector<int> rows)
{
    std::erase_if(rows, [this](int row) { return row < 0 || row >= m_nShownRows; });
    if (rows.empty())
        return false;
    // From the last up, so that each row is still where it was given.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A row given twice would otherwise take its neighbour with it. Rows 1, 3, 1 become 3, 1.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        beginRemoveRows({}, row, row);
        m_table.RemoveRow(row);
        // Lowered between the begin and end calls, so that rowCount() already gives the new number
        // when the views react to endRemoveRows.
        --m_nShownRows;
        endRemoveRows();
    }
    // Once for the whole batch, and before EnsureNewRow, which numbers its row by the count of
    // those left.
    m_table.Renumber();
    if (m_nShownRows > 0)
        emit dataChanged(index(0, CPluTable::COL_NUMBER), index(m_nShownRows - 1, CPluTable::COL_NUMBER),
            { Qt::DisplayRole, Qt::EditRole });
    m_table.EnsureNewRow();
    AnnounceAppendedRows();
    return true;
}

void PluTableModel::AnnounceAppendedRows()
{
    const int rows = m_table.RowCount();
    if (rows <= m_nShownRows)
        return;
    // With 3 rows shown and 4 in the table, row 3 alone is announced; the shown count still says 3
    // at this point, as Qt expects.
    beginInsertRows({}, m_nShownRows, rows - 1);
    m_nShownRows = rows;
    endInsertRows();
}

bool PluTableModel::IsCheckCell(int column) const
{
    return m_table.GetMode() == CPluTable::PRICING && column == CPluTable::COL_BY_QUANTITY;
}

int PluTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_nShownRows;
}

int PluTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.ShownColumns();
}

QVariant PluTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Only the display text is shortened. The edit role below gives the stored text, so
        // opening an editor and closing it does not write a rounded value back.
        if (column == CPluTable::COL_VALUE)
            return ShownValueText(m_table.Cell(row, column), m_table.GetMode());
        return m_table.Cell(row, column);
    case Qt::EditRole:
        return m_table.Cell(row, column);
    case Qt::CheckStateRole:
        if (!IsCheckCell(column))
            return {};
        // Any text other than kTicked, an empty cell included, shows as unchecked.
        return int(m_table.Cell(row, column) == CPluTable::kTicked ? Qt::Checked : Qt::Unchecked);
    case Qt::BackgroundRole:
        return m_table.IsComplete(row) ? kRowColour : kNewRowColour;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant PluTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections index this list directly, as sort() does with its column, so its entries have to
    // stand in the order of the table's columns.
    const std::vector<PluColumn>& columns = PluColumns(m_table.GetMode(), m_table.HasLimits());
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < int(columns.size()))
        return PluText(columns[size_t(section)].header, m_language);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PluTableModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == CPluTable::COL_NUMBER)
        return flags;
    // The check cell is not editable, which also makes setData refuse typed text for it.
    if (IsCheckCell(index.column()))
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool PluTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const int row = index.row();
    const int column = index.column();
    QString text;
    if (role == Qt::CheckStateRole && IsCheckCell(column))
        text = value.toInt() == Qt::Checked ? CPluTable::kTicked : CPluTable::kUnticked;
    else if (role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable))
        text = value.toString();
    else
        return false;
    m_table.SetCell(row, column, text);
    // The whole row: its colour follows whether it is complete.
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    // SetCell may have appended a row already; the views learn of it here, after the change to the
    // row they know.
    AnnounceAppendedRows();
    return true;
}

void PluTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    // The new row stays last, below the sorted rows, whatever they compare to: filling it in
    // there appends the next new row.
    const int sortedRows = std::max(m_nShownRows - 1, 0);
    std::vector<QString> texts;
    texts.reserve(size_t(sortedRows));
    for (int row = 0; row < sortedRows; ++row)
        texts.push_back(m_table.Cell(row, column));
    std::vector<int> sorted;
    switch (PluColumns(m_table.GetMode(), m_table.HasLimits())[size_t(column)].sort) {
    case PluColumn::AS_REAL:
        sorted = SortedOrder(texts, LeadingReal, order);
        break;
    case PluColumn::AS_INTEGER:
        sorted = SortedOrder(texts, LeadingInteger, order);
        break;
    case PluColumn::AS_TEXT:
        // Case-sensitive, by UTF-16 code units.
        sorted = SortedOrder(
            texts, [](const QString& text) { return text; }, order);
        break;
    }
    // sortedRows is also the index of the new row: with 4 rows shown, 0 to 2 are sorted and 3 is
    // added at the end. Reorder ignores an order that ends otherwise.
    if (m_nShownRows > sortedRows)
        sorted.push_back(sortedRows);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of sorted, from old row to new: sorted 2, 0, 1, 3 gives newRowOf 1, 2, 0, 3.
    std::vector<int> newRowOf(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        newRowOf[size_t(sorted[i])] = int(i);
    // Read after layoutAboutToBeChanged, since views may create persistent indexes in answer to
    // it. Moving them along keeps selection and current cell on the same PLU row rather than at
    // the same place.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[size_t(old.row())], old.column()));
    m_table.Reorder(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
