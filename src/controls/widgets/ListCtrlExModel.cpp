/*
 * Holds the list's own rows in memory and presents them to Qt views as a flat table of texts. Each
 * row also carries an item data value, which views do not get through data() but callers read
 * through RowData. A hash counts the rows per value, so that RowsWithData needs no scan; every
 * change to a row or its data has to keep that hash in step. Structural changes run between Qt's
 * begin and end calls, so views and persistent indexes follow them.
 */
#include "controls/widgets/ListCtrlExPrivate.h"

ListCtrlExModel::ListCtrlExModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int ListCtrlExModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows: a cell passed as parent has no children, as Qt expects of a table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListCtrlExModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant ListCtrlExModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString text = Text(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::ToolTipRole:
        if (text.isEmpty())
            return {};
        return text.left(listctrlex::kMaxTipText);
    default:
        return {};
    }
}

QVariant ListCtrlExModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_headings.size())
        return m_headings[section];
    // Row headers, other roles and sections past the last heading take Qt's defaults, which number
    // the sections from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ListCtrlExModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Editing is only ever opened by the control itself, for cells with an editor entry.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// A position outside 0 to count appends: with 3 columns, both -1 and 7 insert at 3. Returns the
// position used.
int ListCtrlExModel::InsertColumn(int column, const QString& heading)
{
    const int count = int(m_headings.size());
    if (column < 0 || column > count)
        column = count;
    beginInsertColumns({}, column, column);
    m_headings.insert(column, heading);
    // The rows are widened before endInsertColumns, because views may read the new cells during
    // that call. The padding keeps the insert position within the row's list.
    for (Row& row : m_rows) {
        while (row.texts.size() < column)
            row.texts.append(QString());
        row.texts.insert(column, QString());
    }
    endInsertColumns();
    return column;
}

bool ListCtrlExModel::RemoveColumn(int column)
{
    if (column < 0 || column >= m_headings.size())
        return false;
    beginRemoveColumns({}, column, column);
    m_headings.removeAt(column);
    for (Row& row : m_rows) {
        if (column < row.texts.size())
            row.texts.removeAt(column);
    }
    endRemoveColumns();
    return true;
}

int ListCtrlExModel::InsertRow(int row, const QString& text)
{
    const int count = int(m_rows.size());
    if (row < 0 || row > count)
        row = count;
    beginInsertRows({}, row, row);
    Row added;
    // At least one text, so that texts[0] exists even while there are no columns.
    for (int i = 0; i < std::max<qsizetype>(m_headings.size(), 1); ++i)
        added.texts.append(QString());
    added.texts[0] = text;
    m_rows.insert(m_rows.begin() + row, std::move(added));
    // A new row's item data is 0. It is counted before endInsertRows announces the row.
    CountData(0, 1);
    endInsertRows();
    return row;
}

bool ListCtrlExModel::RemoveRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    beginRemoveRows({}, row, row);
    // The data has to be read before erase destroys the row.
    CountData(m_rows[size_t(row)].data, -1);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void ListCtrlExModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_rowsWithData.clear();
    endResetModel();
}

QString ListCtrlExModel::Text(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    // value() gives an empty string for a column that the row holds no text for.
    return m_rows[size_t(row)].texts.value(column);
}

// Returns whether the position is accepted, not whether the text changed: writing the same text
// returns true and emits nothing.
bool ListCtrlExModel::SetText(int row, int column, const QString& text)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0
        || column >= std::max<qsizetype>(m_headings.size(), 1))
        return false;
    QStringList& texts = m_rows[size_t(row)].texts;
    while (texts.size() <= column)
        texts.append(QString());
    if (texts[column] != text) {
        texts[column] = text;
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole });
    }
    return true;
}

qint64 ListCtrlExModel::RowData(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return 0;
    return m_rows[size_t(row)].data;
}

bool ListCtrlExModel::SetRowData(int row, qint64 data)
{
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    // Moves the row from the old value's count to the new one's; with equal values the count drops
    // and comes back.
    CountData(m_rows[size_t(row)].data, -1);
    CountData(data, 1);
    m_rows[size_t(row)].data = data;
    // Without columns there is no cell to report. Naming no roles tells views that any of them may
    // have changed.
    if (!m_headings.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_headings.size()) - 1));
    return true;
}

// The order must name each old row exactly once, since its entries index the tables below and each
// row is moved out of its old place. A list of another length is ignored.
void ListCtrlExModel::Reorder(const std::vector<int>& order)
{
    if (order.size() != m_rows.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Inverts the order: {2, 0, 1} gives {1, 2, 0}, so old row 0 lands at row 1.
    std::vector<int> newRowOf(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newRowOf[size_t(order[i])] = int(i);
    // Read after layoutAboutToBeChanged, since views may create persistent indexes in answer to
    // that signal.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[size_t(old.row())], old.column()));
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    for (int old : order)
        rows.push_back(std::move(m_rows[size_t(old)]));
    m_rows = std::move(rows);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A value not yet in the hash starts at 0, and an entry that falls to 0 is removed, so the hash
// holds only values in use.
void ListCtrlExModel::CountData(qint64 data, int change)
{
    int& count = m_rowsWithData[data];
    count += change;
    if (count <= 0)
        m_rowsWithData.remove(data);
}
