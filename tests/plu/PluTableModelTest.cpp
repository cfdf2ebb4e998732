// The PLU table's model: what the views read of each cell, the edits that complete rows, deleting
// and sorting; every test runs under Qt's model tester, which checks each signal and answer of
// the model against what the views rely on.

#include "plu/PluTableModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QStringList g_findings; // the model tester's warnings

void RecordFinding(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && QByteArray(context.category) == "qt.modeltest")
        g_findings.append(message);
}

class PluTableModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_findings.clear();
        m_previous = qInstallMessageHandler(RecordFinding);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    void TearDown() override
    {
        m_tester.reset();
        qInstallMessageHandler(m_previous);
        EXPECT_TRUE(g_findings.isEmpty()) << g_findings.join(QLatin1Char('\n')).toStdString();
    }

    // Loads rows of cells 1 on, as an import does.
    void Load(CPluTable::Mode mode, bool limits, const std::vector<QStringList>& rows)
    {
        model.ResetTable([&](CPluTable& table) {
            table.Rebuild(mode, limits);
            table.LoadRows(limits, rows);
        });
    }

    QString Text(int row, int column) const { return model.index(row, column).data().toString(); }

    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(Text(row, column));
        return texts;
    }

    QColor Background(int row, int column = 0) const
    {
        return model.index(row, column).data(Qt::BackgroundRole).value<QColor>();
    }

    PluTableModel model { UiLanguage::English };

private:
    QtMessageHandler m_previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

const QColor kRed(240, 100, 100);
const QColor kWhite(255, 255, 255);

TEST_F(PluTableModelTest, TheLayoutsColumnsHeadersAndCells)
{
    struct Case
    {
        CPluTable::Mode mode;
        bool limits;
        int columns;
        const char* lastHeader;
        Qt::ItemFlags lastFlag;
    };
    const Case cases[] = {
        { CPluTable::COUNTING, false, 6, "Specification", Qt::ItemIsEditable },
        { CPluTable::COUNTING, true, 8, "Lo", Qt::ItemIsEditable },
        { CPluTable::PRICING, false, 9, "Quantity pricing", Qt::ItemIsUserCheckable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        model.ResetTable([&](CPluTable& table) { table.Rebuild(c.mode, c.limits); });
        ASSERT_EQ(model.columnCount(), c.columns);
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"Sr.No.");
        EXPECT_EQ(model.headerData(c.columns - 1, Qt::Horizontal, Qt::DisplayRole).toString(),
            QString::fromUtf8(c.lastHeader));
        // The row number takes no edits, the text columns take text.
        const Qt::ItemFlags kEditing = Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
        EXPECT_EQ(model.flags(model.index(0, 0)) & kEditing, Qt::ItemFlags());
        for (int column = 1; column < c.columns - 1; ++column)
            EXPECT_EQ(model.flags(model.index(0, column)) & kEditing, Qt::ItemIsEditable) << column;
        EXPECT_EQ(model.flags(model.index(0, c.columns - 1)) & kEditing, c.lastFlag);
        EXPECT_EQ(Text(0, 0), u"1");
        EXPECT_EQ(Background(0, c.columns - 1), kRed);
    }
}

TEST_F(PluTableModelTest, TheValueColumnShowsWhatTheRecordHolds)
{
    Load(CPluTable::COUNTING, true, { { "7", "39.779999", "5", "", "", "1.500000", "-2.250000" } });
    EXPECT_EQ(Text(0, CPluTable::COL_VALUE), u"39.78");
    // The table keeps the text the import made, and an edit starts from it.
    EXPECT_EQ(model.Table().Cell(0, CPluTable::COL_VALUE), u"39.779999");
    EXPECT_EQ(model.index(0, CPluTable::COL_VALUE).data(Qt::EditRole).toString(), u"39.779999");
    EXPECT_EQ(Text(0, CPluTable::COL_HIGH), u"1.500000");

    Load(CPluTable::PRICING, false, { { "7", "12.340000" } });
    EXPECT_EQ(Text(0, CPluTable::COL_VALUE), u"12.34");
}

TEST_F(PluTableModelTest, CompletingTheNewRowAppendsAnother)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(0, CPluTable::COL_PLU), QStringLiteral("12"), Qt::EditRole));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_EQ(Background(0), kRed);

    EXPECT_TRUE(model.setData(model.index(0, CPluTable::COL_VALUE), QStringLiteral("3.5"), Qt::EditRole));
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 1);
    EXPECT_EQ(Text(1, 0), u"2");
    EXPECT_EQ(model.Table().Cell(0, CPluTable::COL_VALUE), u"3.5");
    EXPECT_TRUE(model.Table().NotExported());
    // The completed row changed colour across the row, and the views heard so.
    EXPECT_EQ(Background(0, 0), kWhite);
    EXPECT_EQ(Background(0, 5), kWhite);
    EXPECT_EQ(Background(1), kRed);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].value<QModelIndex>(), model.index(0, 0));
    EXPECT_EQ(changed[1][1].value<QModelIndex>(), model.index(0, 5));
}

TEST_F(PluTableModelTest, WhatEachCellTakes)
{
    Load(CPluTable::PRICING, false, { { "1", "2.5", "a", "Apple", "x", "r", "3", CPluTable::kUnticked } });
    struct Case
    {
        int column;
        int role;
        QVariant value;
        bool taken;
        const char* text;
    };
    const Case cases[] = {
        { CPluTable::COL_NUMBER, Qt::EditRole, QStringLiteral("9"), false, "1" },
        { CPluTable::COL_NAME, Qt::EditRole, QStringLiteral("Pear"), true, "Pear" },
        { CPluTable::COL_NAME, Qt::CheckStateRole, int(Qt::Checked), false, "Pear" },
        { CPluTable::COL_BY_QUANTITY, Qt::EditRole, QStringLiteral("text"), false, "×" },
        { CPluTable::COL_BY_QUANTITY, Qt::CheckStateRole, int(Qt::Checked), true, "√" },
        { CPluTable::COL_BY_QUANTITY, Qt::CheckStateRole, int(Qt::Unchecked), true, "×" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QModelIndex cell = model.index(0, c.column);
        EXPECT_EQ(model.setData(cell, c.value, c.role), c.taken);
        EXPECT_EQ(Text(0, c.column), QString::fromUtf8(c.text));
        EXPECT_EQ(model.Table().Cell(0, c.column), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(model.index(0, CPluTable::COL_BY_QUANTITY).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.index(0, CPluTable::COL_NAME).data(Qt::CheckStateRole).isValid());
}

TEST_F(PluTableModelTest, DeletingRenumbersAndKeepsANewRowAtTheEnd)
{
    Load(CPluTable::COUNTING, false,
        { { "10", "1" }, { "20", "2" }, { "30", "3" }, { "40" } }); // the last one incomplete
    ASSERT_EQ(model.rowCount(), 5);

    ASSERT_TRUE(model.DeleteRow(1));
    EXPECT_EQ(Column(0), (QStringList { "1", "2", "3", "4" }));
    EXPECT_EQ(Column(1), (QStringList { "10", "30", "40", "" }));

    // The new row goes: the incomplete row before it is last now and stays as it is.
    ASSERT_TRUE(model.DeleteRow(3));
    EXPECT_EQ(Column(1), (QStringList { "10", "30", "40" }));
    EXPECT_EQ(Background(2), kRed);
    // Deleting it leaves a complete row last: a fresh new row comes.
    ASSERT_TRUE(model.DeleteRow(2));
    EXPECT_EQ(Column(1), (QStringList { "10", "30", "" }));
    EXPECT_EQ(Column(0), (QStringList { "1", "2", "3" }));
    EXPECT_FALSE(model.DeleteRow(3));
}

TEST_F(PluTableModelTest, SortsStablyAsTheColumnCompares)
{
    struct Case
    {
        int column;
        QStringList texts; // the new row's cell, empty, stays after these
        Qt::SortOrder order;
        QStringList sorted;
        QStringList from; // the places the sorted rows came from ("" for the new row)
    };
    // The new row's empty cell would sort among the rows (as 0, or as the least text): it stays
    // last all the same.
    const Case cases[] = {
        { CPluTable::COL_VALUE, { "2.5", "10.25", "-1e1", "2.25kg", "0" }, Qt::AscendingOrder,
            { "-1e1", "0", "2.25kg", "2.5", "10.25", "" }, { "2", "4", "3", "0", "1", "" } },
        { CPluTable::COL_VALUE, { "2.5", "10.25", "-1e1", "2.25kg", "0" }, Qt::DescendingOrder,
            { "10.25", "2.5", "2.25kg", "0", "-1e1", "" }, { "1", "0", "3", "4", "2", "" } },
        { CPluTable::COL_SHELF_LIFE, { "10", "9", "-3", "100", "x" }, Qt::DescendingOrder,
            { "100", "10", "9", "x", "-3", "" }, { "3", "0", "1", "4", "2", "" } },
        { CPluTable::COL_NAME, { "10", "9", "b", "B", "a" }, Qt::AscendingOrder,
            { "10", "9", "B", "a", "b", "" }, { "0", "1", "3", "4", "2", "" } },
        { CPluTable::COL_PLU, { "2", "1", "2", "1", "3" }, Qt::AscendingOrder,
            { "1", "1", "2", "2", "3", "" }, { "1", "3", "0", "2", "4", "" } },
        { CPluTable::COL_NUMBER, { "1", "2", "3", "4", "5" }, Qt::DescendingOrder,
            { "5", "4", "3", "2", "1", "6" }, { "4", "3", "2", "1", "0", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        std::vector<QStringList> rows;
        for (int i = 0; i < c.texts.size(); ++i) {
            QStringList cells(8);
            cells[CPluTable::COL_PLU - 1] = QString::number(i + 1);
            cells[CPluTable::COL_VALUE - 1] = QStringLiteral("1");
            if (c.column != CPluTable::COL_NUMBER) // the load numbers the rows itself
                cells[c.column - 1] = c.texts[i];
            cells[CPluTable::COL_SPEC - 1] = QString::number(i);
            rows.push_back(cells);
        }
        Load(CPluTable::PRICING, false, rows);
        const QPersistentModelIndex newRow = model.index(int(c.texts.size()), 0);
        model.sort(c.column, c.order);
        EXPECT_EQ(Column(c.column), c.sorted);
        EXPECT_EQ(Column(CPluTable::COL_SPEC), c.from);
        // The row numbers went with their rows, and the view's index followed the new row.
        for (int row = 0; row < model.rowCount(); ++row) {
            const int from = c.from[row].isEmpty() ? int(c.texts.size()) : c.from[row].toInt();
            EXPECT_EQ(Text(row, 0), QString::number(from + 1)) << row;
        }
        EXPECT_EQ(newRow.row(), int(c.texts.size()));
        EXPECT_EQ(Background(newRow.row()), kRed);
    }
}

// Every column of every layout, both ways, sorted again and again with rows filled in between:
// the new row stays last, filling it appends the next one below it, and the row numbers are the
// rows' own, 1 to the count, the new row's the highest.
TEST_F(PluTableModelTest, TheNewRowStaysLastUnderEverySortAndFillingItAddsTheNext)
{
    struct Layout
    {
        CPluTable::Mode mode;
        bool limits;
    };
    for (const Layout layout : { Layout { CPluTable::COUNTING, false }, Layout { CPluTable::COUNTING, true },
             Layout { CPluTable::PRICING, false } }) {
        SCOPED_TRACE(layout.mode * 2 + layout.limits);
        // Texts that sort before and after the new row's empty cells either way.
        Load(layout.mode, layout.limits,
            { { "7", "-1", "b", "B", "b", "-5", "-5", CPluTable::kTicked },
                { "30", "20", "", "a", "", "40", "40", CPluTable::kUnticked }, { "", "5", "a" } });
        for (int column = 0; column < model.columnCount(); ++column) {
            for (Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
                SCOPED_TRACE(column * 2 + order);
                model.sort(column, order);
                const int rows = model.rowCount();
                ASSERT_EQ(rows, model.Table().RowCount());
                EXPECT_TRUE(model.Table().IsNewRow(rows - 1));
                EXPECT_EQ(Text(rows - 1, CPluTable::COL_PLU), QString());
                EXPECT_EQ(Text(rows - 1, CPluTable::COL_VALUE), QString());
                EXPECT_EQ(Text(rows - 1, 0), QString::number(rows));
                EXPECT_EQ(Background(rows - 1), kRed);
                QStringList numbers = Column(0);
                std::sort(numbers.begin(), numbers.end(),
                    [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
                for (int row = 0; row < rows; ++row)
                    EXPECT_EQ(numbers[row], QString::number(row + 1)) << row;

                // Filled in, it turns white where it is, and a fresh new row follows it.
                EXPECT_TRUE(model.setData(
                    model.index(rows - 1, CPluTable::COL_PLU), QString::number(rows), Qt::EditRole));
                EXPECT_TRUE(model.setData(
                    model.index(rows - 1, CPluTable::COL_VALUE), QStringLiteral("1.5"), Qt::EditRole));
                ASSERT_EQ(model.rowCount(), rows + 1);
                EXPECT_EQ(Background(rows - 1), kWhite);
                EXPECT_EQ(Text(rows - 1, 0), QString::number(rows));
                EXPECT_EQ(Text(rows, 0), QString::number(rows + 1));
                EXPECT_EQ(Background(rows), kRed);
            }
        }
    }
}

} // namespace
