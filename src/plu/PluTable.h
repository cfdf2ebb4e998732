#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The scale's PLU table as Dalvex keeps it: rows of text cells in a pricing or a counting
// layout. Every row but the last is a PLU row; the last is always the new row, empty but for
// its number. A row is complete when its PLU number and its unit weight or price are filled in.
class CPluTable
{
public:
    enum Mode { PRICING = 0, COUNTING = 1 };

    // Column 0 holds the row number; the others as the layout says.
    static constexpr int kColumnCount = 9;
    static constexpr int COL_NUMBER = 0;
    static constexpr int COL_PLU = 1;
    static constexpr int COL_VALUE = 2; // unit weight (counting) or unit price (pricing)
    static constexpr int COL_ID = 3;
    static constexpr int COL_NAME = 4;
    static constexpr int COL_SPEC = 5;
    static constexpr int COL_HIGH = 6; // counting with limits
    static constexpr int COL_LOW = 7;
    static constexpr int COL_REMARK = 6; // pricing
    static constexpr int COL_SHELF_LIFE = 7;
    static constexpr int COL_BY_QUANTITY = 8;

    // The check cell's two texts.
    static const QString kTicked;
    static const QString kUnticked;

    CPluTable(Mode mode = COUNTING, bool limits = false) { Rebuild(mode, limits); }

    Mode GetMode() const { return m_nPluMode; }
    bool HasLimits() const { return m_bLimits; }
    // The columns the layout shows (8 counting, 6 without limits; 9 pricing).
    int ShownColumns() const;

    // Empties the table for a layout: only the new row remains.
    void Rebuild(Mode mode, bool limits);
    void AppendNewRow();
    // Replaces every row by imported ones (cells 1 on; column 0 gets the row number), with the
    // limits setting the file calls for, then appends the new row.
    void LoadRows(bool limits, const std::vector<QStringList>& rows);
    // The same with count rows that row(i) gives one at a time, so that a large import never
    // holds its rows in two forms at once.
    void LoadRows(bool limits, size_t count, const std::function<QStringList(size_t)>& row);
    // Takes the layout and the rows of a table read whole (an import into a table of its own);
    // whether rows wait for an export is kept.
    void TakeRows(CPluTable&& read);
    // Sets a cell as an editor does; completing a row turns it into a PLU row, sets the
    // not-exported flag, and appends a new row when it was the last one.
    void SetCell(int row, int column, const QString& text);
    // Removes a row and numbers the rest again; false when there is no such row.
    bool DeleteRow(int row);
    // DeleteRow in its steps, for an owner that tells its views of each change (the window's
    // model): RemoveRow takes the row out and leaves the numbers as they were, Renumber numbers
    // the rows 1, 2, ... again, and EnsureNewRow appends a new row when the last row is complete
    // or none is left (true when it did).
    bool RemoveRow(int row);
    void Renumber();
    bool EnsureNewRow();
    // Puts the rows in a new order, as sorting the list does: row r becomes the row that was at
    // order[r]. The row numbers stay with their rows. Ignored unless order is a permutation that
    // leaves the new row last.
    void Reorder(const std::vector<int>& order);

    int RowCount() const { return int(m_rows.size()); }
    // A copy of a cell's text.
    QString Cell(int row, int column) const { return m_rows[size_t(row)].Cell(column).toString(); }
    bool IsComplete(int row) const;
    bool IsNewRow(int row) const { return row == RowCount() - 1; }

    bool NotExported() const { return m_bNotExported; }
    void MarkExported() { m_bNotExported = false; }

private:
    // A row keeps its cells one after another in one text, with the end of each: a table of
    // many short cells takes a fraction of the memory of one text per cell (a file's worth of
    // PLU rows takes about three times the file's size).
    class Row
    {
    public:
        explicit Row(const QStringList& cells);
        QStringView Cell(int column) const;
        void SetCell(int column, QStringView text);

    private:
        qsizetype Start(int column) const { return column == 0 ? 0 : m_ends[size_t(column - 1)]; }

        QString m_text;
        std::array<quint32, kColumnCount> m_ends {};
    };

    Mode m_nPluMode = COUNTING;
    bool m_bLimits = false;
    bool m_bNotExported = false;
    std::vector<Row> m_rows;
};
