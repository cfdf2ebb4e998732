#pragma once

#include "plu/PluTable.h"
#include "variables/Catalogue.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <vector>

// The PLU table as the window's list shows and edits it. The model holds the table, the one place
// its rows live, and every change of the table goes through it, so that the views hear of each
// row that comes or goes and each cell that changes.
//
// The columns are those of the table's layout. The row number takes no edits; the other text
// columns take text; quantity pricing is a check cell, ticked when the cell holds
// CPluTable::kTicked. A row the download would skip shows in the new row's colour until it is
// complete. Sorting by a column compares as the layout says: numbers by their leading value,
// text as text; the new row stays last.
class PluTableModel : public QAbstractTableModel
{
public:
    static const QColor kRowColour;
    static const QColor kNewRowColour;

    // Column headers in the language given.
    explicit PluTableModel(UiLanguage language, QObject* parent = nullptr);

    const CPluTable& Table() const { return m_table; }

    // Changes the table as a whole (a new layout, an import): the views start over.
    void ResetTable(const std::function<void(CPluTable&)>& change);
    void AppendNewRow();
    // Removes a row; the rows are numbered again, and a new row follows when the last one goes.
    bool DeleteRow(int row);
    // The same for rows given in any order; rows that are not there are passed over. False when
    // none was removed.
    bool DeleteRows(std::vector<int> rows);
    void MarkExported() { m_table.MarkExported(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Qt::EditRole on a text cell, Qt::CheckStateRole on the check cell; the table decides
    // whether the row is complete and a new row follows.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // A stable sort of every row but the new row, which stays last; the row numbers stay with
    // their rows.
    void sort(int column, Qt::SortOrder order) override;

private:
    bool IsCheckCell(int column) const;
    // Tells the views of the rows that the table appended at its end.
    void AnnounceAppendedRows();

    UiLanguage m_language;
    CPluTable m_table;
    int m_nShownRows; // the rows the views know of
};
