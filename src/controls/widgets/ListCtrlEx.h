#pragma once

#include <QColor>
#include <QString>
#include <QTableView>

#include <memory>

class QWidget;

// The grid both programs use for tables the user edits in place: a report-style list with a
// column header, per-cell editors declared cell by cell by the owner, per-row colours, per-column
// sort types, a rectangular range selection with copy and paste as tab-separated text on the
// system clipboard, and a tooltip with a cell's text.
//
// The owner either fills the list's own rows through the ordinary list operations (columns, rows,
// item texts, item data, cell editors, row colours) or shows a model of its own with setModel().
// A model of the owner's holds the rows and describes its cells: Qt::DisplayRole is a cell's
// text, edits and pastes arrive through setData() with Qt::EditRole, a cell with ItemIsEditable
// takes text in a single-line editor, a cell with ItemIsUserCheckable is a check cell that
// Qt::CheckStateRole reads and toggles, Qt::BackgroundRole and Qt::ForegroundRole colour a cell,
// and sort() puts the rows in the order a header click asks for. The list then keeps only what
// belongs to the view: the edit in progress, the range, the last sort. Either way the owner
// hears of changes through cellChanged() and columnClicked().
class CMFCListCtrlEx : public QTableView
{
    Q_OBJECT

public:
    enum CellType {
        CELL_EDIT = 0,
        CELL_MULTILINE = 1,
        CELL_COMBO = 2,
        CELL_DROPLIST = 3,
        CELL_MULTICOLUMN = 4,
        CELL_WINDOW = 5,
        CELL_DATE = 6,
        CELL_RICHEDIT = 7,
        CELL_CHECK = 8,
    };

    enum SortType {
        SORT_TEXT = 0,
        SORT_INT = 1,
        SORT_FLOAT = 2,
        SORT_DATE = 3,
        SORT_TEXT_REVERSED = 4,
    };

    // What the owner chooses of the control's behaviour.
    struct Options
    {
        // Tab in a single-line editor commits and goes on to edit the next cell to the right that
        // has an editor; otherwise Tab only commits.
        bool tabEditsNextCell = false;
        // The context menu's texts for "Copy", "Copy one line" and "Paste".
        QString copyText = QStringLiteral("Copy");
        QString copyRowText = QStringLiteral("Copy one line");
        QString pasteText = QStringLiteral("Paste");
    };

    explicit CMFCListCtrlEx(QWidget* parent = nullptr);
    ~CMFCListCtrlEx() override;

    void SetOptions(const Options& options);
    const Options& GetOptions() const;
    // The context menu's texts alone (an owner that follows its current language).
    void SetMenuTexts(const QString& copy, const QString& copyRow, const QString& paste);

    // Shows a model of the owner's, or the list's own rows again (nullptr). The model outlives
    // its use here.
    void setModel(QAbstractItemModel* model) override;

    // Ordinary list operations. The operations that read (the counts, texts, cell types, check
    // states, row backgrounds, the selection) read the model shown; those that change rows,
    // columns, texts, item data, editors and colours change the list's own rows.
    int InsertColumn(int column, const QString& heading, int width);
    bool DeleteColumn(int column);
    int GetColumnCount() const;
    // Inserts a row whose first cell holds the text; returns its index.
    int InsertItem(int row, const QString& text);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const;
    QString GetItemText(int row, int column) const;
    bool SetItemText(int row, int column, const QString& text);
    qint64 GetItemData(int row) const;
    bool SetItemData(int row, qint64 data);
    // The first selected row, or -1.
    int GetSelectionMark() const;

    // Cell editors.
    void SetCellEditor(int row, int column, int type, const QString& items = {}, int spanEnd = -1);
    void SetCheckCell(int row, int column, int state);
    int GetCheckState(int row, int column) const;
    // A window laid over a CELL_WINDOW cell; the entry owns it.
    void SetCellWindow(int row, int column, std::unique_ptr<QWidget> window);
    void RemoveAllCellEditors();
    int CellType(int row, int column) const; // -1 without an entry

    // Colours and sorting.
    void SetRowColor(int row, QColor background);
    // The background a row is drawn with when not selected; invalid for the list's own colour.
    QColor GetRowBackground(int row) const;
    void SetColumnSortType(int column, int type);
    // Sorts as a header click does, then sends columnClicked().
    void SortByColumn(int column, Qt::SortOrder order);

    // Range selection and the clipboard.
    void SetRange(int anchorRow, int anchorColumn, int endRow, int endColumn);
    bool HasRange() const;
    void Copy();
    void CopyWholeRows();
    void Paste();

    // Editing as a press on the cell starts it; false when the cell has no editor.
    bool BeginEdit(int row, int column);
    bool IsEditing() const;
    // Ends an edit in progress, committing or cancelling it; the owner calls it before a command
    // that reads the cells, since a toolbar button takes no focus from the editor.
    void EndEdit(bool commit = true);
    // The live editor widget while editing, for tests and owners that need it.
    QWidget* Editor() const;

signals:
    // A cell's text was changed by an editor, a check toggle or a paste.
    void cellChanged(int row, int column);
    // The list sorted itself by a column.
    void columnClicked(int column);

public:
    // The check cell's pale variant (drawn in lighter colours).
    void SetCheckCellPale(int row, int column, bool pale);

private:
    friend class ListCtrlExDelegate;
    struct Private;

    void CopyRange(bool wholeRows);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

    std::unique_ptr<Private> d;
};
