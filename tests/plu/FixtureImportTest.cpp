// Importing tables that LibreOffice Calc wrote (tests/fixtures/make_plu_fixtures.py): the same two
// sheets as xls, xlsx and CSV in UTF-16LE, UTF-8 with its mark and ANSI (code page 936).

#include "plu/PluRecord.h"
#include "plu/TableImport.h"
#include "plu/Workbook.h"
#include "support/TestFiles.h"
#include "variables/Locale.h"

#include <gtest/gtest.h>

namespace {

constexpr int kChineseLcid = 2052;

// The rows of a table, its new row left out, cells 1 on.
std::vector<QStringList> Rows(const CPluTable& table, int columns)
{
    std::vector<QStringList> rows;
    for (int i = 0; i + 1 < table.RowCount(); ++i) {
        QStringList row;
        for (int j = 1; j <= columns; ++j)
            row.append(table.Cell(i, j));
        rows.push_back(row);
    }
    return rows;
}

std::vector<QStringList> Utf8Rows(std::initializer_list<std::initializer_list<const char*>> rows)
{
    std::vector<QStringList> result;
    for (const auto& row : rows) {
        QStringList cells;
        for (const char* cell : row)
            cells.append(QString::fromUtf8(cell));
        result.push_back(cells);
    }
    return result;
}

class FixtureImport : public testing::Test
{
protected:
    ~FixtureImport() override { Locale::SetCurrent(Locale::kEnglishUS); }

    // Imports a fixture as the Import command does, by its name.
    static CPluTable Import(const char* name, CPluTable::Mode mode, bool limits)
    {
        const QString path = FixturePath(QStringLiteral("plu/") + QLatin1String(name));
        if (QLatin1String(name).endsWith(QLatin1String("ansi936.csv")))
            Locale::SetCurrent(kChineseLcid);
        CPluTable table(mode, limits);
        const Result result
            = path.endsWith(QLatin1String(".csv")) ? ImportCsv(path, table) : ImportWorkbook(path, table);
        EXPECT_TRUE(result.ok) << name << ": " << result.message.toStdString();
        EXPECT_TRUE(table.IsNewRow(table.RowCount() - 1)) << name;
        Locale::SetCurrent(Locale::kEnglishUS);
        return table;
    }
};

// Number cells of a book become "%f" of their single-precision value in the unit column (and Hi
// and Lo when counting) and "%d" of their truncated value elsewhere; text cells stay as they are.
TEST_F(FixtureImport, CountingBooksTakeNumbersByTheirColumn)
{
    const std::vector<QStringList> counting = Utf8Rows({
        { "1", "12.500000", "A1", "苹果", "红色", "15.500000", "10.000000" },
        { "2", "0.100000", "1001", "螺丝 M3", "", "", "" },
        { "3", "2.25", "B-7", "Pear", "Green", "1.5", "-2" },
        { "7", "1234.567749", "", "测试商品名称很长的一个", "规格(备注1)", "-2.250000", "0.000000" },
        { "5", "", "", "只有名称", "", "", "" },
    });
    // The same sheet in a pricing table: no limits, Remark and Expiration(Days) from the sixth and
    // seventh sheet columns, and their numbers as integers.
    const std::vector<QStringList> pricing = Utf8Rows({
        { "1", "12.500000", "A1", "苹果", "红色", "15", "10" },
        { "2", "0.100000", "1001", "螺丝 M3", "", "", "" },
        { "3", "2.25", "B-7", "Pear", "Green", "1.5", "-2" },
        { "7", "1234.567749", "", "测试商品名称很长的一个", "规格(备注1)", "-2", "0" },
        { "5", "", "", "只有名称", "", "", "" },
    });
    for (const char* name : { "counting.xls", "counting.xlsx" }) {
        const CPluTable table = Import(name, CPluTable::COUNTING, false);
        EXPECT_TRUE(table.HasLimits()) << name; // seven columns
        EXPECT_EQ(Rows(table, 7), counting) << name;
        EXPECT_FALSE(table.IsComplete(4)) << name; // no unit weight

        const CPluTable priced = Import(name, CPluTable::PRICING, false);
        EXPECT_FALSE(priced.HasLimits()) << name;
        EXPECT_EQ(Rows(priced, 7), pricing) << name;
    }
}

TEST_F(FixtureImport, PricingBooksTurnTheQuantityColumnIntoTheCheckCell)
{
    const QString yes = CPluTable::kTicked;
    const QString no = CPluTable::kUnticked;
    std::vector<QStringList> expected = Utf8Rows({
        { "1", "12.340000", "P1", "大米", "5kg", "备注二", "30" },
        { "2", "0.500000", "2002", "Apple", "", "", "7" },
        { "3", "3.000000", "P3", "香蕉", "", "Remark", "" },
        { "4", "99.989998", "P4", "牛奶", "1L", "", "3" },
        { "5", "8.8", "P5", "鸡蛋", "", "", "15" },
        { "6", "1.000000", "P6", "面包", "", "", "" },
        { "7", "2.000000", "P7", "茶叶", "", "", "" },
        { "8", "4.500000", "P8", "咖啡", "", "", "" },
    });
    // numbers 1, 0, 2.5 and 0.5 (truncated), then texts "1", "0", none and "是"
    const QString quantity[] = { yes, no, yes, no, yes, no, no, yes };
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i].append(quantity[i]);
    for (const char* name : { "pricing.xls", "pricing.xlsx" }) {
        const CPluTable table = Import(name, CPluTable::PRICING, false);
        EXPECT_FALSE(table.HasLimits()) << name;
        EXPECT_EQ(Rows(table, 8), expected) << name;
    }
    // Counting has no quantity column: eight columns give no limits, and the flag stays a number.
    for (const char* name : { "pricing.xls", "pricing.xlsx" }) {
        const CPluTable table = Import(name, CPluTable::COUNTING, true);
        EXPECT_FALSE(table.HasLimits()) << name;
        EXPECT_EQ(table.Cell(2, CPluTable::COL_BY_QUANTITY), u"2") << name;
        EXPECT_EQ(table.Cell(7, CPluTable::COL_BY_QUANTITY), QString::fromUtf8("是")) << name;
    }
}

// CSV fields are taken as they are written, whatever the text form of the file.
TEST_F(FixtureImport, CsvFilesInEveryTextFormGiveTheSameTable)
{
    const std::vector<QStringList> counting = Utf8Rows({
        { "1", "12.5", "A1", "苹果", "红色", "15.5", "10" },
        { "2", "0.1", "1001", "螺丝 M3", "", "", "" },
        { "3", "2.25", "B-7", "Pear", "Green", "1.5", "-2" },
        { "7.9", "1234.5678", "", "测试商品名称很长的一个", "规格(备注1)", "-2.25", "0" },
        { "5", "", "", "只有名称", "", "", "" },
    });
    const QString yes = CPluTable::kTicked;
    const QString no = CPluTable::kUnticked;
    std::vector<QStringList> pricing = Utf8Rows({
        { "1", "12.34", "P1", "大米", "5kg", "备注二", "30" },
        { "2", "0.5", "2002", "Apple", "", "", "7.9" },
        { "3", "3", "P3", "香蕉", "", "Remark", "" },
        { "4", "99.99", "P4", "牛奶", "1L", "", "3" },
        { "5", "8.8", "P5", "鸡蛋", "", "", "15" },
        { "6", "1", "P6", "面包", "", "", "" },
        { "7", "2", "P7", "茶叶", "", "", "" },
        { "8", "4.5", "P8", "咖啡", "", "", "" },
    });
    // the texts "1", "0", "2.5", "0.5", "1", "0", "" and "是": only "0" and nothing are unticked
    const QString quantity[] = { yes, no, yes, yes, yes, no, no, yes };
    for (size_t i = 0; i < pricing.size(); ++i)
        pricing[i].append(quantity[i]);

    for (const char* form : { "utf16", "utf8", "ansi936" }) {
        const QByteArray countingName = QByteArray("counting_") + form + ".csv";
        const CPluTable table = Import(countingName.constData(), CPluTable::COUNTING, false);
        EXPECT_TRUE(table.HasLimits()) << form;
        EXPECT_EQ(Rows(table, 7), counting) << form;

        const QByteArray pricingName = QByteArray("pricing_") + form + ".csv";
        const CPluTable priced = Import(pricingName.constData(), CPluTable::PRICING, false);
        EXPECT_FALSE(priced.HasLimits()) << form;
        EXPECT_EQ(Rows(priced, 8), pricing) << form;
    }
}

// Limits the scale's fields cannot hold: the rows import as they are written, and the download
// refuses them.
TEST_F(FixtureImport, LimitsThatDoNotFitImportAsWrittenAndHaveNoRecord)
{
    const CPluTable table = Import("counting_bad_limits.csv", CPluTable::COUNTING, false);
    ASSERT_TRUE(table.HasLimits());
    ASSERT_EQ(table.RowCount(), 5);
    const struct
    {
        const char* high;
        const char* low;
        PluRowCheck check;
    } rows[] = {
        { "12.5", "1.5", PluRowCheck::OK },
        { "1e300", "", PluRowCheck::BAD_HIGH_LIMIT },
        { "", "nan", PluRowCheck::BAD_LOW_LIMIT },
        { "inf", "-inf", PluRowCheck::BAD_HIGH_LIMIT },
    };
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(table.Cell(row, CPluTable::COL_HIGH), QLatin1String(rows[row].high)) << row;
        EXPECT_EQ(table.Cell(row, CPluTable::COL_LOW), QLatin1String(rows[row].low)) << row;
        EXPECT_EQ(CheckPluRow(table, row), rows[row].check) << row;
    }
}

TEST_F(FixtureImport, TheFixturesAreInTheFormsTheirNamesSay)
{
    EXPECT_TRUE(ReadFixture("plu/counting_utf16.csv").startsWith("\xFF\xFE"));
    EXPECT_TRUE(ReadFixture("plu/counting_utf8.csv").startsWith("\xEF\xBB\xBF"));
    // GBK bytes of the first Chinese name, no mark
    EXPECT_TRUE(ReadFixture("plu/counting_ansi936.csv").contains("\xC6\xBB\xB9\xFB"));
    EXPECT_TRUE(ReadFixture("plu/pricing.xls").startsWith("\xD0\xCF\x11\xE0"));
    EXPECT_TRUE(ReadFixture("plu/pricing.xlsx").startsWith("PK"));
}

} // namespace
