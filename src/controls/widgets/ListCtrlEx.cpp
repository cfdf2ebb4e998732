#include "controls/widgets/ListCtrlEx.h"

#include "controls/widgets/ListCtrlExPrivate.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

using namespace listctrlex;

namespace {

// The system clipboard, or nullptr when there is none to use.
QClipboard* Clipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Private

CMFCListCtrlEx::Private::Private(CMFCListCtrlEx* list)
    : q(list)
{
}

CMFCListCtrlEx::Private::Entry* CMFCListCtrlEx::Private::FindEntry(int row, int column)
{
    const auto found = entries.find({ row, column });
    return found == entries.end() ? nullptr : &found->second;
}

const CMFCListCtrlEx::Private::Entry* CMFCListCtrlEx::Private::FindEntry(int row, int column) const
{
    const auto found = entries.find({ row, column });
    return found == entries.end() ? nullptr : &found->second;
}

const CMFCListCtrlEx::Private::Entry* CMFCListCtrlEx::Private::ShownEntry(int row, int column) const
{
    return ShowsOwnRows() ? FindEntry(row, column) : nullptr;
}

QString CMFCListCtrlEx::Private::Text(int row, int column) const
{
    if (ShowsOwnRows())
        return ownModel->Text(row, column);
    return Model()->data(Index(row, column), Qt::DisplayRole).toString();
}

bool CMFCListCtrlEx::Private::WriteText(int row, int column, const QString& text)
{
    if (ShowsOwnRows())
        return ownModel->SetText(row, column, text);
    const QModelIndex index = Index(row, column);
    return index.isValid() && Model()->setData(index, text, Qt::EditRole);
}

int CMFCListCtrlEx::Private::CellTypeAt(int row, int column) const
{
    if (ShowsOwnRows()) {
        const Entry* entry = FindEntry(row, column);
        return entry ? entry->type : -1;
    }
    const QModelIndex index = Index(row, column);
    if (!index.isValid())
        return -1;
    const Qt::ItemFlags flags = Model()->flags(index);
    if (flags & Qt::ItemIsUserCheckable)
        return CELL_CHECK;
    if (flags & Qt::ItemIsEditable)
        return CELL_EDIT;
    return -1;
}

bool CMFCListCtrlEx::Private::IsChecked(int row, int column) const
{
    if (ShowsOwnRows()) {
        const Entry* entry = FindEntry(row, column);
        return entry && entry->type == CELL_CHECK && entry->state == 1;
    }
    return Model()->data(Index(row, column), Qt::CheckStateRole).toInt() == Qt::Checked;
}

QColor CMFCListCtrlEx::Private::ModelColor(int row, int column, int role) const
{
    if (ShowsOwnRows())
        return {};
    const QVariant value = Model()->data(Index(row, column), role);
    if (value.typeId() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    return value.value<QColor>();
}

bool CMFCListCtrlEx::Private::KeyIsItemData(qint64 key) const
{
    return ownModel->RowsWithData(key) > 0;
}

const CMFCListCtrlEx::Private::ColoredRow* CMFCListCtrlEx::Private::ColorOf(int row) const
{
    if (!ShowsOwnRows())
        return nullptr;
    if (!colorsValid) {
        const int rows = ownModel->rowCount();
        colorOfRow.assign(size_t(rows), -1);
        // A key names the rows that carry it as item data; a key no row carries is a row index.
        // One pass over the colours and one over the rows, so that filling a long list stays fast.
        QHash<qint64, int> colorOfKey;
        for (size_t i = 0; i < colors.size(); ++i)
            colorOfKey.insert(colors[i].key, int(i)); // a later entry for the same key wins
        for (int r = 0; r < rows; ++r) {
            const auto found = colorOfKey.constFind(ownModel->RowData(r));
            if (found != colorOfKey.cend())
                colorOfRow[size_t(r)] = found.value();
        }
        for (size_t i = 0; i < colors.size(); ++i) {
            const qint64 key = colors[i].key;
            if (!KeyIsItemData(key) && key >= 0 && key < rows && colorOfRow[size_t(key)] < 0)
                colorOfRow[size_t(key)] = int(i);
        }
        colorsValid = true;
    }
    if (row < 0 || row >= int(colorOfRow.size()) || colorOfRow[size_t(row)] < 0)
        return nullptr;
    return &colors[size_t(colorOfRow[size_t(row)])];
}

bool CMFCListCtrlEx::Private::RangeBounds(int& top, int& left, int& bottom, int& right) const
{
    if (!rangeActive || anchorRow < 0 || anchorColumn < 0 || endRow < 0 || endColumn < 0)
        return false;
    top = std::min(anchorRow, endRow);
    bottom = std::min(std::max(anchorRow, endRow), Rows() - 1);
    left = std::min(anchorColumn, endColumn);
    right = std::min(std::max(anchorColumn, endColumn), Columns() - 1);
    return top <= bottom && left <= right;
}

bool CMFCListCtrlEx::Private::InRange(int row, int column) const
{
    int top, left, bottom, right;
    return RangeBounds(top, left, bottom, right) && row >= top && row <= bottom && column >= left
        && column <= right;
}

void CMFCListCtrlEx::Private::SetRangeCell(int row, int column, bool extend)
{
    if (!extend || anchorRow < 0 || anchorColumn < 0) {
        anchorRow = row;
        anchorColumn = column;
    }
    endRow = row;
    endColumn = column;
    rangeActive = true;
    q->viewport()->update();
}

void CMFCListCtrlEx::Private::ClearRange()
{
    if (rangeActive) {
        rangeActive = false;
        q->viewport()->update();
    }
}

void CMFCListCtrlEx::Private::EndEdit(bool commit)
{
    QWidget* live = editor;
    if (!live)
        return;
    if (commit)
        q->commitData(live);
    q->closeEditor(live, QAbstractItemDelegate::NoHint);
}

void CMFCListCtrlEx::Private::ForgetRows()
{
    ClearRange();
    anchorRow = anchorColumn = endRow = endColumn = -1;
    lastSortColumn = -1;
}

void CMFCListCtrlEx::Private::CommitValue(int row, int column, const QString& value)
{
    if (row < 0 || row >= Rows() || column < 0 || column >= Columns())
        return;
    if (Text(row, column) == value)
        return;
    if (WriteText(row, column, value))
        emit q->cellChanged(row, column);
}

void CMFCListCtrlEx::Private::EditNextInRow(QWidget* live)
{
    const int row = editRow;
    const int column = editColumn;
    q->commitData(live);
    q->closeEditor(live, QAbstractItemDelegate::NoHint);
    // The next cell of the row with an entry, or that the owner's model lets edit: when it is
    // a check cell, the edit ends there.
    for (int next = column + 1; next < Columns(); ++next) {
        if (CellTypeAt(row, next) >= 0) {
            q->BeginEdit(row, next);
            return;
        }
    }
}

void CMFCListCtrlEx::Private::ToggleCheck(int row, int column)
{
    if (CellTypeAt(row, column) != CELL_CHECK)
        return;
    if (ShowsOwnRows()) {
        Entry* entry = FindEntry(row, column);
        entry->state = entry->state == 1 ? 0 : 1;
        ownModel->SetText(row, column, entry->state == 1 ? QStringLiteral("√") : QStringLiteral("×"));
    } else if (!Model()->setData(Index(row, column), IsChecked(row, column) ? Qt::Unchecked : Qt::Checked,
                   Qt::CheckStateRole)) {
        return;
    }
    q->viewport()->update(q->visualRect(Index(row, column)));
    emit q->cellChanged(row, column);
}

QRect CMFCListCtrlEx::Private::EditorRect(int row, int column) const
{
    const Entry* entry = ShownEntry(row, column);
    QRect rect = q->visualRect(Index(row, column));
    if (entry && entry->spanEnd > column && entry->spanEnd < Columns()) {
        const int right = q->visualRect(Index(row, entry->spanEnd)).right();
        if (right > rect.right())
            rect.setRight(right);
    }
    return rect;
}

void CMFCListCtrlEx::Private::PlaceWindows()
{
    const QRect visible = q->viewport()->rect();
    for (auto& [key, entry] : entries) {
        if (!entry.window)
            continue;
        const auto [row, column] = key;
        const bool exists = ShowsOwnRows() && row < Rows() && column < Columns();
        const QRect rect = exists ? EditorRect(row, column) : QRect();
        if (exists && rect.isValid() && rect.intersects(visible)) {
            if (entry.window->geometry() != rect)
                entry.window->setGeometry(rect);
            entry.window->show();
        } else {
            entry.window->hide();
        }
    }
}

void CMFCListCtrlEx::Private::MoveForInsertedRow(int row)
{
    // Only the entries at or below the new row move; a row appended at the end moves none, which
    // keeps filling a long list linear.
    if (!entries.empty() && entries.rbegin()->first.first >= row) {
        std::map<CellKey, Entry> moved;
        for (auto& [key, entry] : entries)
            moved.emplace(
                CellKey { key.first >= row ? key.first + 1 : key.first, key.second }, std::move(entry));
        entries = std::move(moved);
    }
    for (ColoredRow& color : colors) {
        if (!KeyIsItemData(color.key) && color.key >= row)
            ++color.key;
    }
    if (editRow >= row)
        ++editRow;
    InvalidateColors();
}

void CMFCListCtrlEx::Private::MoveForDeletedRow(int row)
{
    std::map<CellKey, Entry> moved;
    for (auto& [key, entry] : entries) {
        if (key.first == row)
            continue; // destroyed with its window
        moved.emplace(CellKey { key.first > row ? key.first - 1 : key.first, key.second }, std::move(entry));
    }
    entries = std::move(moved);
    const qint64 data = ownModel->RowData(row);
    const bool onlyCarrier = ownModel->RowsWithData(data) == 1;
    std::vector<ColoredRow> kept;
    for (ColoredRow color : colors) {
        if (KeyIsItemData(color.key)) {
            if (color.key == data && onlyCarrier)
                continue; // the only row that carried it goes
        } else if (color.key == row) {
            continue;
        } else if (color.key > row) {
            --color.key;
        }
        kept.push_back(color);
    }
    colors = std::move(kept);
    InvalidateColors();
}

void CMFCListCtrlEx::Private::MoveForOrder(const std::vector<int>& order)
{
    std::vector<int> newRowOf(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newRowOf[size_t(order[i])] = int(i);
    const int rows = int(order.size());
    std::map<CellKey, Entry> moved;
    for (auto& [key, entry] : entries) {
        const int row = key.first < rows ? newRowOf[size_t(key.first)] : key.first;
        moved.emplace(CellKey { row, key.second }, std::move(entry));
    }
    entries = std::move(moved);
    for (ColoredRow& color : colors) {
        if (!KeyIsItemData(color.key) && color.key >= 0 && color.key < rows)
            color.key = newRowOf[size_t(color.key)];
    }
    InvalidateColors();
}

// ---------------------------------------------------------------------------------------------
// CMFCListCtrlEx

CMFCListCtrlEx::CMFCListCtrlEx(QWidget* parent)
    : QTableView(parent)
    , d(std::make_unique<Private>(this))
{
    d->ownModel = new ListCtrlExModel(this);
    d->delegate = new ListCtrlExDelegate(this);
    setModel(d->ownModel);
    setItemDelegate(d->delegate);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);

    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        const Qt::SortOrder order = column == d->lastSortColumn && d->lastSortOrder == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
        SortByColumn(column, order);
    });

    // Scrolling ends the edit in progress before the list moves.
    for (QScrollBar* bar : { verticalScrollBar(), horizontalScrollBar() }) {
        connect(bar, &QScrollBar::actionTriggered, this, [this] { d->EndEdit(true); });
        connect(bar, &QScrollBar::sliderPressed, this, [this] { d->EndEdit(true); });
    }
}

CMFCListCtrlEx::~CMFCListCtrlEx()
{
    // An open editor goes without storing anything, and the entries' windows go before the
    // viewport that holds them.
    d->EndEdit(false);
    d->entries.clear();
    for (const QMetaObject::Connection& connection : d->modelConnections)
        disconnect(connection);
    // The delegate filters the editors' events and reads this list's state. An editor closed
    // above is only deleted later, with the children, after that state is gone: the delegate
    // goes first, so that no event of an editor being torn down reaches it.
    delete d->delegate;
    d->delegate = nullptr;
}

void CMFCListCtrlEx::SetOptions(const Options& options)
{
    d->options = options;
}

const CMFCListCtrlEx::Options& CMFCListCtrlEx::GetOptions() const
{
    return d->options;
}

void CMFCListCtrlEx::SetMenuTexts(const QString& copy, const QString& copyRow, const QString& paste)
{
    d->options.copyText = copy;
    d->options.copyRowText = copyRow;
    d->options.pasteText = paste;
}

void CMFCListCtrlEx::setModel(QAbstractItemModel* source)
{
    if (!source)
        source = d->ownModel;
    if (source == model())
        return;
    d->EndEdit(true);
    d->ForgetRows();
    horizontalHeader()->setSortIndicatorShown(false);
    for (const QMetaObject::Connection& connection : d->modelConnections)
        disconnect(connection);
    d->modelConnections.clear();
    QTableView::setModel(source);
    if (source == d->ownModel)
        return; // the list operations keep the list's state in step with its own rows

    // Rows of the owner's model come and go on their own: the edit and the range follow.
    d->modelConnections = {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] {
                d->EndEdit(false);
                d->ForgetRows();
                horizontalHeader()->setSortIndicatorShown(false);
            }),
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid() && d->editRow >= first && d->editRow <= last)
                    d->EndEdit(false);
            }),
        connect(source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                if (d->editRow > last)
                    d->editRow -= last - first + 1;
                if (d->Rows() == 0)
                    d->ClearRange();
            }),
        connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid() && d->editRow >= first)
                    d->editRow += last - first + 1;
            }),
    };
}

int CMFCListCtrlEx::InsertColumn(int column, const QString& heading, int width)
{
    d->EndEdit(true);
    const int count = d->ownModel->columnCount();
    const int at = column < 0 || column > count ? count : column;
    // Entries and sort types of the columns from there on move right with their columns.
    std::map<Private::CellKey, Private::Entry> moved;
    for (auto& [key, entry] : d->entries)
        moved.emplace(
            Private::CellKey { key.first, key.second >= at ? key.second + 1 : key.second }, std::move(entry));
    d->entries = std::move(moved);
    std::map<int, int> sortTypes;
    for (const auto& [sortColumn, type] : d->sortTypes)
        sortTypes[sortColumn >= at ? sortColumn + 1 : sortColumn] = type;
    d->sortTypes = std::move(sortTypes);
    d->ownModel->InsertColumn(at, heading);
    if (width >= 0)
        setColumnWidth(at, width);
    d->ClearRange();
    return at;
}

bool CMFCListCtrlEx::DeleteColumn(int column)
{
    if (column < 0 || column >= d->ownModel->columnCount())
        return false;
    d->EndEdit(true);
    std::map<Private::CellKey, Private::Entry> moved;
    for (auto& [key, entry] : d->entries) {
        if (key.second == column)
            continue;
        moved.emplace(Private::CellKey { key.first, key.second > column ? key.second - 1 : key.second },
            std::move(entry));
    }
    d->entries = std::move(moved);
    std::map<int, int> sortTypes;
    for (const auto& [sortColumn, type] : d->sortTypes) {
        if (sortColumn != column)
            sortTypes[sortColumn > column ? sortColumn - 1 : sortColumn] = type;
    }
    d->sortTypes = std::move(sortTypes);
    if (d->lastSortColumn == column)
        d->lastSortColumn = -1;
    else if (d->lastSortColumn > column)
        --d->lastSortColumn;
    d->ClearRange();
    return d->ownModel->RemoveColumn(column);
}

int CMFCListCtrlEx::GetColumnCount() const
{
    return d->Columns();
}

int CMFCListCtrlEx::InsertItem(int row, const QString& text)
{
    d->EndEdit(true);
    const int count = d->ownModel->rowCount();
    const int at = row < 0 || row > count ? count : row;
    d->MoveForInsertedRow(at);
    d->ownModel->InsertRow(at, text);
    d->InvalidateColors();
    viewport()->update();
    return at;
}

bool CMFCListCtrlEx::DeleteItem(int row)
{
    if (row < 0 || row >= d->ownModel->rowCount())
        return false;
    d->EndEdit(d->editRow != row);
    // The commit may have let the owner change the rows.
    if (row >= d->ownModel->rowCount())
        return false;
    d->MoveForDeletedRow(row);
    d->ownModel->RemoveRow(row);
    d->InvalidateColors();
    if (d->ownModel->rowCount() == 0)
        d->ClearRange();
    viewport()->update();
    return true;
}

void CMFCListCtrlEx::DeleteAllItems()
{
    d->EndEdit(false);
    d->entries.clear();
    d->colors.clear();
    d->ForgetRows();
    d->ownModel->Clear();
    d->InvalidateColors();
}

int CMFCListCtrlEx::GetItemCount() const
{
    return d->Rows();
}

QString CMFCListCtrlEx::GetItemText(int row, int column) const
{
    return d->Text(row, column);
}

bool CMFCListCtrlEx::SetItemText(int row, int column, const QString& text)
{
    return d->ownModel->SetText(row, column, text);
}

qint64 CMFCListCtrlEx::GetItemData(int row) const
{
    return d->ownModel->RowData(row);
}

bool CMFCListCtrlEx::SetItemData(int row, qint64 value)
{
    if (!d->ownModel->SetRowData(row, value))
        return false;
    d->InvalidateColors();
    viewport()->update();
    return true;
}

int CMFCListCtrlEx::GetSelectionMark() const
{
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void CMFCListCtrlEx::SetCellEditor(int row, int column, int type, const QString& items, int spanEnd)
{
    if (row < 0 || column < 0)
        return;
    Private::Entry entry;
    entry.type = type;
    entry.items = items;
    entry.spanEnd = spanEnd;
    d->entries.erase({ row, column });
    d->entries.emplace(Private::CellKey { row, column }, std::move(entry));
    viewport()->update();
}

void CMFCListCtrlEx::SetCheckCell(int row, int column, int state)
{
    if (row < 0 || column < 0)
        return;
    SetCellEditor(row, column, CELL_CHECK);
    d->FindEntry(row, column)->state = state;
    d->ownModel->SetText(row, column, state == 1 ? QStringLiteral("√") : QStringLiteral("×"));
}

void CMFCListCtrlEx::SetCheckCellPale(int row, int column, bool pale)
{
    if (Private::Entry* entry = d->FindEntry(row, column)) {
        entry->grey = pale ? 1 : 0;
        viewport()->update();
    }
}

int CMFCListCtrlEx::GetCheckState(int row, int column) const
{
    if (!d->ShowsOwnRows())
        return d->CellTypeAt(row, column) == CELL_CHECK && d->IsChecked(row, column) ? 1 : 0;
    const Private::Entry* entry = d->FindEntry(row, column);
    return entry && entry->type == CELL_CHECK ? entry->state : 0;
}

void CMFCListCtrlEx::SetCellWindow(int row, int column, std::unique_ptr<QWidget> window)
{
    if (row < 0 || column < 0)
        return;
    Private::Entry* entry = d->FindEntry(row, column);
    if (!entry || entry->type != CELL_WINDOW) {
        SetCellEditor(row, column, CELL_WINDOW);
        entry = d->FindEntry(row, column);
    }
    entry->window = std::move(window);
    if (entry->window) {
        entry->window->setParent(viewport());
        d->PlaceWindows();
    }
    viewport()->update();
}

void CMFCListCtrlEx::RemoveAllCellEditors()
{
    d->EndEdit(true);
    d->entries.clear();
    viewport()->update();
}

int CMFCListCtrlEx::CellType(int row, int column) const
{
    return d->CellTypeAt(row, column);
}

void CMFCListCtrlEx::SetRowColor(int row, QColor background)
{
    const auto found = std::find_if(d->colors.begin(), d->colors.end(),
        [row](const Private::ColoredRow& color) { return color.key == row; });
    if (found != d->colors.end()) {
        found->background = background;
        found->text = Qt::black;
    } else {
        d->colors.push_back({ row, Qt::black, background });
    }
    d->InvalidateColors();
    viewport()->update();
}

QColor CMFCListCtrlEx::GetRowBackground(int row) const
{
    const Private::ColoredRow* colour = d->ColorOf(row);
    return colour ? colour->background : d->ModelColor(row, 0, Qt::BackgroundRole);
}

void CMFCListCtrlEx::SetColumnSortType(int column, int type)
{
    d->sortTypes[column] = type;
}

void CMFCListCtrlEx::SortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= d->Columns())
        return;
    d->EndEdit(true);
    if (column >= d->Columns()) // the commit may have let the owner change the columns
        return;
    if (column != d->lastSortColumn)
        d->ClearRange();
    const auto sortType = d->sortTypes.find(column);
    const int type = sortType == d->sortTypes.end() ? SORT_TEXT : sortType->second;

    if (d->ShowsOwnRows()) {
        std::vector<int> sorted(size_t(d->ownModel->rowCount()));
        std::iota(sorted.begin(), sorted.end(), 0);
        std::vector<QString> texts;
        texts.reserve(sorted.size());
        for (int row : sorted)
            texts.push_back(d->ownModel->Text(row, column));
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            const int compared = CompareTexts(texts[size_t(a)], texts[size_t(b)], type);
            return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
        });
        d->MoveForOrder(sorted);
        d->ownModel->Reorder(sorted);
        d->InvalidateColors();
    } else {
        d->Model()->sort(column, order); // the owner's model knows how its columns compare
    }

    d->lastSortColumn = column;
    d->lastSortType = type;
    d->lastSortOrder = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
    viewport()->update();
    emit columnClicked(column);
}

void CMFCListCtrlEx::SetRange(int anchorRow, int anchorColumn, int endRow, int endColumn)
{
    const int rows = d->Rows();
    const int columns = d->Columns();
    auto valid
        = [&](int row, int column) { return row >= 0 && row < rows && column >= 0 && column < columns; };
    if (!valid(anchorRow, anchorColumn) || !valid(endRow, endColumn))
        return;
    d->anchorRow = anchorRow;
    d->anchorColumn = anchorColumn;
    d->SetRangeCell(endRow, endColumn, true);
}

bool CMFCListCtrlEx::HasRange() const
{
    int top, left, bottom, right;
    return d->RangeBounds(top, left, bottom, right);
}

void CMFCListCtrlEx::Copy()
{
    CopyRange(false);
}

void CMFCListCtrlEx::CopyWholeRows()
{
    CopyRange(true);
}

void CMFCListCtrlEx::CopyRange(bool wholeRows)
{
    int top, left, bottom, right;
    QClipboard* clipboard = Clipboard();
    if (!clipboard || !d->RangeBounds(top, left, bottom, right))
        return;
    if (wholeRows) {
        left = 0;
        right = d->Columns() - 1;
    }
    // Cells joined by TAB, rows by CR LF, no line break at the end.
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column)
            cells.append(d->Text(row, column));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    clipboard->setText(lines.join(QLatin1String("\r\n")));
}

void CMFCListCtrlEx::Paste()
{
    int top, left, bottom, right;
    QClipboard* clipboard = Clipboard();
    if (!clipboard || !d->RangeBounds(top, left, bottom, right))
        return;
    const QString text = clipboard->text();
    if (text.isEmpty())
        return;
    d->EndEdit(true);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line
    const int rows = d->Rows();
    const int columns = d->Columns();
    for (int n = 0; n < lines.size() && top + n < rows; ++n) {
        const int row = top + n;
        const QStringList fields = QString(lines[n]).remove(QLatin1Char('\r')).split(QLatin1Char('\t'));
        // Field k goes to column left + k. A column whose cell takes no text drops its own field
        // and the next field goes on to the next column, so the fields stay in their columns.
        for (int k = 0; k < fields.size() && left + k < columns; ++k) {
            const int column = left + k;
            if (!TakesText(d->CellTypeAt(row, column)))
                continue;
            if (d->WriteText(row, column, fields[k]))
                emit cellChanged(row, column);
        }
    }
}

bool CMFCListCtrlEx::BeginEdit(int row, int column)
{
    if (row < 0 || row >= d->Rows() || column < 0 || column >= d->Columns())
        return false;
    if (!HasEditor(d->CellTypeAt(row, column)))
        return false;
    d->EndEdit(true);
    d->ClearRange();
    const QModelIndex index = d->Index(row, column);
    d->editRow = row;
    d->editColumn = column;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    if (!edit(index, QAbstractItemView::AllEditTriggers, nullptr) || !d->editor) {
        d->editRow = d->editColumn = -1;
        d->editor = nullptr;
        return false;
    }
    return true;
}

void CMFCListCtrlEx::EndEdit(bool commit)
{
    d->EndEdit(commit);
}

bool CMFCListCtrlEx::IsEditing() const
{
    return d->editor && !d->editor->isHidden();
}

QWidget* CMFCListCtrlEx::Editor() const
{
    return IsEditing() ? d->editor.data() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events

void CMFCListCtrlEx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An owner that adds rows in its cellChanged handler ends the edit from inside the commit;
    // the editor's own close request that follows finds it closed already.
    if (!editor || editor != d->editor)
        return;
    QTableView::closeEditor(editor, hint);
    d->editor = nullptr;
    d->editRow = d->editColumn = -1;
}

void CMFCListCtrlEx::mousePressEvent(QMouseEvent* event)
{
    d->EndEdit(true);
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    d->pressOpenedEditor = false;
    if (!index.isValid())
        return;
    const int row = index.row();
    const int column = index.column();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        d->SetRangeCell(row, column, shift);
        d->dragging = true;
        if (shift)
            return;
        const int type = d->CellTypeAt(row, column);
        if (type == CELL_CHECK) {
            d->ClearRange();
            d->ToggleCheck(row, column);
        } else if (HasEditor(type)) {
            d->pressOpenedEditor = BeginEdit(row, column);
        }
    } else if (event->button() == Qt::RightButton && !d->InRange(row, column)) {
        setFocus(Qt::MouseFocusReason);
        d->SetRangeCell(row, column, shift);
        d->dragging = true;
    }
}

void CMFCListCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    if (!d->dragging)
        return;
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        d->dragging = false;
        return;
    }
    const int rows = d->Rows();
    const int columns = d->Columns();
    if (rows == 0 || columns == 0)
        return;
    const QPoint pos = event->position().toPoint();
    // The pointer is held to the last column and the last row; past the top or bottom the list
    // scrolls one row on.
    int row = rowAt(pos.y());
    if (pos.y() < 0) {
        row = std::max((row < 0 ? rowAt(0) : row) - 1, 0);
    } else if (pos.y() >= viewport()->height()) {
        const int last = rowAt(viewport()->height() - 1);
        row = last < 0 ? rows - 1 : std::min(last + 1, rows - 1);
    } else if (row < 0) {
        row = rows - 1;
    }
    int column = columnAt(pos.x());
    if (column < 0)
        column = pos.x() < 0 ? columnAt(0) : columns - 1;
    column = std::clamp(column, 0, columns - 1);
    if (row == d->endRow && column == d->endColumn && d->rangeActive)
        return;
    if (d->pressOpenedEditor) {
        // Dragging out of the cell that a press opened turns the press into a range selection.
        if (row == d->editRow && column == d->editColumn)
            return;
        const int anchorRow = d->editRow;
        const int anchorColumn = d->editColumn;
        d->pressOpenedEditor = false;
        d->EndEdit(true);
        setFocus(Qt::MouseFocusReason);
        d->anchorRow = anchorRow;
        d->anchorColumn = anchorColumn;
    }
    d->SetRangeCell(row, column, true);
    scrollTo(d->Index(row, column));
}

void CMFCListCtrlEx::mouseReleaseEvent(QMouseEvent* event)
{
    d->dragging = false;
    d->pressOpenedEditor = false;
    QTableView::mouseReleaseEvent(event);
}

void CMFCListCtrlEx::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CMFCListCtrlEx::contextMenuEvent(QContextMenuEvent* event)
{
    QModelIndex index;
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        index = indexAt(event->pos());
    } else {
        index = currentIndex();
        global = viewport()->mapToGlobal(visualRect(index).center());
    }
    if (!index.isValid())
        return;
    QMenu menu(this);
    QAction* copy = menu.addAction(d->options.copyText);
    copy->setData(1025);
    connect(copy, &QAction::triggered, this, &CMFCListCtrlEx::Copy);
    QAction* copyRow = menu.addAction(d->options.copyRowText);
    copyRow->setData(1026);
    connect(copyRow, &QAction::triggered, this, &CMFCListCtrlEx::CopyWholeRows);
    if (TakesText(d->CellTypeAt(index.row(), index.column()))) {
        QAction* paste = menu.addAction(d->options.pasteText);
        paste->setData(1027);
        connect(paste, &QAction::triggered, this, &CMFCListCtrlEx::Paste);
    }
    menu.exec(global);
    event->accept();
}

void CMFCListCtrlEx::wheelEvent(QWheelEvent* event)
{
    d->EndEdit(true);
    QTableView::wheelEvent(event);
}

void CMFCListCtrlEx::paintEvent(QPaintEvent* event)
{
    d->PlaceWindows();
    QTableView::paintEvent(event);
    int top, left, bottom, right;
    if (!d->RangeBounds(top, left, bottom, right))
        return;
    const QRect first = visualRect(d->Index(top, left));
    const QRect last = visualRect(d->Index(bottom, right));
    const QRect frame = first.united(last).adjusted(-1, -1, 1, 1);
    QPainter painter(viewport());
    painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 2), Qt::black);
    painter.fillRect(QRect(frame.left(), frame.bottom() - 1, frame.width(), 2), Qt::black);
    painter.fillRect(QRect(frame.left(), frame.top(), 2, frame.height()), Qt::black);
    painter.fillRect(QRect(frame.right() - 1, frame.top(), 2, frame.height()), Qt::black);
}

void CMFCListCtrlEx::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    d->PlaceWindows();
}

void CMFCListCtrlEx::updateGeometries()
{
    QTableView::updateGeometries();
    d->PlaceWindows();
}
