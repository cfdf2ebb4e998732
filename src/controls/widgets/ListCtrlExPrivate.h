#pragma once

// The parts of CMFCListCtrlEx that only its own files see: the table model that holds the texts
// and item data of the list's own rows, the delegate that draws the cells and makes the in-place
// editors, and the control's state.

#include "controls/widgets/ListCtrlEx.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

#include <map>
#include <optional>
#include <utility>
#include <vector>

// Rows of texts with one item data each, under a row of column headings.
class ListCtrlExModel : public QAbstractTableModel
{
public:
    struct Row
    {
        QStringList texts; // one per column
        qint64 data = 0;
    };

    explicit ListCtrlExModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int InsertColumn(int column, const QString& heading);
    bool RemoveColumn(int column);
    int InsertRow(int row, const QString& text);
    bool RemoveRow(int row);
    void Clear();

    QString Text(int row, int column) const;
    bool SetText(int row, int column, const QString& text);
    qint64 RowData(int row) const;
    bool SetRowData(int row, qint64 data);
    // How many rows carry the item data.
    int RowsWithData(qint64 data) const { return m_rowsWithData.value(data); }
    // Puts the rows in a new order: new row i is the old row order[i]; indexes follow their rows.
    void Reorder(const std::vector<int>& order);

private:
    void CountData(qint64 data, int change);

    QStringList m_headings;
    std::vector<Row> m_rows;
    QHash<qint64, int> m_rowsWithData; // kept as rows come, go and change their data
};

// Draws the cells (colours, range highlight, check boxes) and makes the editors of the cells
// that have an entry.
class ListCtrlExDelegate : public QStyledItemDelegate
{
public:
    explicit ListCtrlExDelegate(CMFCListCtrlEx* list);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Check cells toggle through the control alone: a click or Space never reaches the model here.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // The tooltip: the model's own, or the cell's text cut to kMaxTipText characters.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Stores the editor's value and closes it.
    void CommitAndClose(QWidget* editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    CMFCListCtrlEx::Private& D() const;

    CMFCListCtrlEx* m_list;
};

namespace listctrlex {

constexpr int kRowHeight = 18;
constexpr int kMaxEditorText = 254;
constexpr int kMaxTipText = 79;
constexpr int kCalendarWidth = 270;
constexpr int kCalendarHeight = 160;
inline const QColor kRangeColor { 198, 214, 239 };

// A cell's text as a date, the way the date sort and the calendar read it.
std::optional<QDateTime> ParseDateTime(const QString& text);
// −1, 0 or 1 as a sorts before, with or after b under the sort type.
int CompareTexts(const QString& a, const QString& b, int sortType);
// Whether a cell of this type takes pasted text.
inline bool TakesText(int type)
{
    return type == CMFCListCtrlEx::CELL_EDIT || type == CMFCListCtrlEx::CELL_MULTILINE
        || type == CMFCListCtrlEx::CELL_COMBO || type == CMFCListCtrlEx::CELL_RICHEDIT;
}
// Whether a cell of this type opens an editor.
inline bool HasEditor(int type)
{
    return type != CMFCListCtrlEx::CELL_WINDOW && type != CMFCListCtrlEx::CELL_CHECK && type >= 0
        && type <= CMFCListCtrlEx::CELL_CHECK;
}

} // namespace listctrlex

struct CMFCListCtrlEx::Private
{
    // One cell with an editor.
    struct Entry
    {
        int spanEnd = -1;
        QString items;
        int state = 0;
        int grey = 0;
        int type = CELL_EDIT;
        std::unique_ptr<QWidget> window;
    };
    using CellKey = std::pair<int, int>; // row, column

    struct ColoredRow
    {
        qint64 key = 0;
        QColor text;
        QColor background;
    };

    explicit Private(CMFCListCtrlEx* list);

    // The model shown: the list's own rows, or the owner's model.
    QAbstractItemModel* Model() const { return q->model(); }
    bool ShowsOwnRows() const { return q->model() == ownModel; }
    int Rows() const { return Model()->rowCount(); }
    int Columns() const { return Model()->columnCount(); }
    QModelIndex Index(int row, int column) const { return Model()->index(row, column); }
    QString Text(int row, int column) const;
    // Writes a cell's text into the model shown; false when the model refuses it.
    bool WriteText(int row, int column, const QString& text);

    // The entries of the list's own rows, as SetCellEditor and the like leave them.
    Entry* FindEntry(int row, int column);
    const Entry* FindEntry(int row, int column) const;
    // The entry of a cell shown: none over the owner's model, which describes its cells itself.
    const Entry* ShownEntry(int row, int column) const;
    // A cell's type (-1 for a cell without an editor): its entry's, or what the owner's model
    // says through the cell's flags (ItemIsUserCheckable: a check cell, ItemIsEditable: a
    // single-line editor).
    int CellTypeAt(int row, int column) const;
    // Whether a check cell shows its tick: its entry's state, or the model's Qt::CheckStateRole.
    bool IsChecked(int row, int column) const;
    // A colour role of a cell of the owner's model; invalid when it gives none.
    QColor ModelColor(int row, int column, int role) const;

    // The colour entry that applies to a row of the list's own, or nullptr.
    const ColoredRow* ColorOf(int row) const;
    // Whether some row carries the key as its item data.
    bool KeyIsItemData(qint64 key) const;
    void InvalidateColors() { colorsValid = false; }

    bool InRange(int row, int column) const;
    // The range as top, left, bottom, right cut to the rows and columns there are; false when
    // no range is active or it holds no cell.
    bool RangeBounds(int& top, int& left, int& bottom, int& right) const;
    void SetRangeCell(int row, int column, bool extend);
    void ClearRange();

    // Ends the edit in progress, storing the editor's value when commit is true.
    void EndEdit(bool commit);
    // Forgets the range, the anchor and the last sort, as when the rows are all replaced.
    void ForgetRows();
    // Stores an editor's value: only a value that differs from the cell's text is written and
    // notified.
    void CommitValue(int row, int column, const QString& value);
    // Tab with Options::tabEditsNextCell: commits and edits the next cell with an entry to the right.
    void EditNextInRow(QWidget* editor);
    void ToggleCheck(int row, int column);
    // The rectangle an editor or a cell window covers: the cell, reaching to the span end.
    QRect EditorRect(int row, int column) const;
    void PlaceWindows();

    // Keeps entries and colours on their rows as rows come, go or are reordered.
    void MoveForInsertedRow(int row);
    void MoveForDeletedRow(int row);
    void MoveForOrder(const std::vector<int>& order);

    CMFCListCtrlEx* q;
    ListCtrlExModel* ownModel = nullptr; // the list's own rows
    std::vector<QMetaObject::Connection> modelConnections; // to the owner's model
    ListCtrlExDelegate* delegate = nullptr;
    Options options;

    std::map<CellKey, Entry> entries;
    std::vector<ColoredRow> colors;
    std::map<int, int> sortTypes; // column, sort type

    // Editing.
    int editRow = -1;
    int editColumn = -1;
    QPointer<QWidget> editor;

    // Range selection.
    int anchorRow = -1;
    int anchorColumn = -1;
    int endRow = -1;
    int endColumn = -1;
    bool rangeActive = false;
    bool dragging = false;
    bool pressOpenedEditor = false;

    int lastSortColumn = -1;
    int lastSortType = -1;
    Qt::SortOrder lastSortOrder = Qt::AscendingOrder;

    // Which colour entry each row shows, rebuilt after changes.
    mutable bool colorsValid = false;
    mutable std::vector<int> colorOfRow;
};
