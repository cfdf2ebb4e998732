#include "plu/TableImport.h"
#include "support/TestFiles.h"
#include "variables/Locale.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CsvImport : public testing::Test
{
protected:
    ~CsvImport() override { Locale::SetCurrent(Locale::kEnglishUS); }

    Result Import(const QByteArray& bytes, CPluTable& table)
    {
        const QString path = m_dir.filePath("table.csv");
        EXPECT_TRUE(WriteBytes(path, bytes));
        return ImportCsv(path, table);
    }

    QTemporaryDir m_dir;
};

TEST_F(CsvImport, FieldsFillTheColumnsAfterTheRowNumber)
{
    CPluTable table(CPluTable::COUNTING, true);
    ASSERT_TRUE(Import("PLU,Weight,Id,Name,Spec\r\n12,3.5,A1,Apple,Red\r\n13,1,B2,Pear,Green\r\n", table).ok);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_FALSE(table.HasLimits()); // five columns: no limits
    const char* expected[] = { "1", "12", "3.5", "A1", "Apple", "Red" };
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(table.Cell(0, column), QLatin1String(expected[column])) << column;
    EXPECT_EQ(table.Cell(1, 0), u"2");
    EXPECT_TRUE(table.IsNewRow(2));
    EXPECT_FALSE(table.IsComplete(2));
}

TEST_F(CsvImport, SevenColumnsSwitchLimitsOnInCountingOnly)
{
    const QByteArray csv = "a,b,c,d,e,f,g\n1,2,,,,12.5,1.5\n";
    CPluTable counting(CPluTable::COUNTING, false);
    ASSERT_TRUE(Import(csv, counting).ok);
    EXPECT_TRUE(counting.HasLimits());
    EXPECT_EQ(counting.Cell(0, CPluTable::COL_HIGH), u"12.5");
    EXPECT_EQ(counting.Cell(0, CPluTable::COL_LOW), u"1.5");

    CPluTable pricing(CPluTable::PRICING);
    ASSERT_TRUE(Import(csv, pricing).ok);
    EXPECT_FALSE(pricing.HasLimits());
    EXPECT_EQ(pricing.Cell(0, CPluTable::COL_REMARK), u"12.5");
    EXPECT_EQ(pricing.Cell(0, CPluTable::COL_SHELF_LIFE), u"1.5");
}

TEST_F(CsvImport, QuantityPricingBecomesTheCheckCell)
{
    CPluTable table(CPluTable::PRICING);
    ASSERT_TRUE(Import("a,b,c,d,e,f,g,h\n1,2,,,,,,1\n1,2,,,,,,0\n1,2,,,,,,\n1,2,,,,,,yes\n", table).ok);
    const QString expected[]
        = { CPluTable::kTicked, CPluTable::kUnticked, CPluTable::kUnticked, CPluTable::kTicked };
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(table.Cell(row, CPluTable::COL_BY_QUANTITY), expected[row]) << row;
}

TEST_F(CsvImport, TrueAndFalseInAnyCaseTickAndUntick)
{
    CPluTable table(CPluTable::PRICING);
    ASSERT_TRUE(Import(
        "a,b,c,d,e,f,g,h\n1,2,,,,,,TRUE\n1,2,,,,,,FALSE\n1,2,,,,,,false\n1,2,,,,,,True\n1,2,,,,,,fAlSe\n",
        table)
                    .ok);
    const QString expected[] = { CPluTable::kTicked, CPluTable::kUnticked, CPluTable::kUnticked,
        CPluTable::kTicked, CPluTable::kUnticked };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(table.Cell(row, CPluTable::COL_BY_QUANTITY), expected[row]) << row;
}

TEST_F(CsvImport, TextFormsByTheirMark)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        int lcid;
    } cases[] = {
        { "UTF-16", Utf16WithMark(QString::fromUtf8("PLU,Price,Id,Name\r\n1,2,X,螺丝\r\n")), 1033 },
        { "UTF-8 with mark", "\xEF\xBB\xBF" + QString::fromUtf8("PLU,Price,Id,Name\n1,2,X,螺丝\n").toUtf8(),
            1033 },
        { "ANSI 936", QByteArray("PLU,Price,Id,Name\n1,2,X,\xC2\xDD\xCB\xBF\n"), 2052 },
    };
    for (const auto& c : cases) {
        Locale::SetCurrent(c.lcid);
        CPluTable table(CPluTable::COUNTING);
        ASSERT_TRUE(Import(c.bytes, table).ok) << c.what;
        EXPECT_EQ(table.Cell(0, CPluTable::COL_NAME), QString::fromUtf8("螺丝")) << c.what;
        EXPECT_EQ(table.Cell(0, CPluTable::COL_PLU), u"1") << c.what;
    }
}

TEST_F(CsvImport, AMissingFileLeavesOnlyTheNewRow)
{
    CPluTable table;
    table.SetCell(0, CPluTable::COL_PLU, "1");
    table.SetCell(0, CPluTable::COL_VALUE, "1");
    const Result result = ImportCsv(m_dir.filePath("missing.csv"), table);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Open file fail");
    EXPECT_EQ(table.RowCount(), 1);

    // A folder by the name cannot be read as a file either.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.csv"));
    CPluTable folder;
    EXPECT_EQ(ImportCsv(m_dir.filePath("folder.csv"), folder).message, u"Open file fail");
    EXPECT_EQ(folder.RowCount(), 1);
}

TEST_F(CsvImport, AnEmptyFileSaysSoAndLeavesOnlyTheNewRow)
{
    for (const QByteArray& bytes : { QByteArray(), QByteArray("\xFF\xFE"), QByteArray("\xEF\xBB\xBF") }) {
        CPluTable table(CPluTable::COUNTING, true);
        table.SetCell(0, CPluTable::COL_PLU, "1");
        table.SetCell(0, CPluTable::COL_VALUE, "1");
        const Result result = Import(bytes, table);
        EXPECT_FALSE(result.ok) << bytes.toHex().constData();
        EXPECT_EQ(result.message, u"The file is empty") << bytes.toHex().constData();
        EXPECT_EQ(table.RowCount(), 1) << bytes.toHex().constData();
        EXPECT_TRUE(table.HasLimits()) << bytes.toHex().constData();
    }
    // A header alone is a table without rows, and no failure.
    CPluTable headerOnly;
    EXPECT_TRUE(Import("PLU,Weight\r\n", headerOnly).ok);
    EXPECT_EQ(headerOnly.RowCount(), 1);
}

} // namespace
