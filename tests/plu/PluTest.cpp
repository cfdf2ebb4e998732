#include "comm/ScriptedLine.h"
#include "plu/PluDownload.h"
#include "plu/PluRecord.h"
#include "variables/Locale.h"

#include <gtest/gtest.h>

namespace {

TEST(PluTable, TheNewRowAndCompleteRows)
{
    CPluTable table(CPluTable::PRICING);
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.Cell(0, CPluTable::COL_NUMBER), u"1");
    EXPECT_EQ(table.Cell(0, CPluTable::COL_BY_QUANTITY), CPluTable::kUnticked);
    EXPECT_EQ(table.ShownColumns(), 9);

    table.SetCell(0, CPluTable::COL_PLU, "7");
    EXPECT_EQ(table.RowCount(), 1); // a PLU number alone keeps the new row new
    EXPECT_FALSE(table.NotExported());
    table.SetCell(0, CPluTable::COL_VALUE, "12.5");
    EXPECT_EQ(table.RowCount(), 2); // complete: a fresh new row below
    EXPECT_TRUE(table.IsComplete(0));
    EXPECT_TRUE(table.NotExported());
    EXPECT_EQ(table.Cell(1, CPluTable::COL_NUMBER), u"2");

    // completing a row in the middle appends nothing
    table.AppendNewRow();
    table.SetCell(1, CPluTable::COL_PLU, "8");
    table.SetCell(1, CPluTable::COL_VALUE, "3");
    EXPECT_EQ(table.RowCount(), 3);

    table.Rebuild(CPluTable::COUNTING, false);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.ShownColumns(), 6);
    EXPECT_TRUE(table.Cell(0, CPluTable::COL_BY_QUANTITY).isEmpty());
    table.Rebuild(CPluTable::COUNTING, true);
    EXPECT_EQ(table.ShownColumns(), 8);
}

TEST(PluTable, DeletingRenumbersAndKeepsANewRow)
{
    CPluTable table;
    for (int i = 0; i < 4; ++i) {
        table.SetCell(i, CPluTable::COL_PLU, QString::number(i + 1));
        table.SetCell(i, CPluTable::COL_VALUE, "1");
    }
    ASSERT_EQ(table.RowCount(), 5);
    ASSERT_TRUE(table.DeleteRow(2));
    ASSERT_EQ(table.RowCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.Cell(i, CPluTable::COL_NUMBER), QString::number(i + 1));
    EXPECT_EQ(table.Cell(2, CPluTable::COL_PLU), u"4");
    EXPECT_FALSE(table.DeleteRow(9));

    ASSERT_TRUE(table.DeleteRow(3)); // the new row itself: another takes its place
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_FALSE(table.IsComplete(3));
}

CPluTable Pricing(std::initializer_list<std::pair<int, QString>> cells)
{
    CPluTable table(CPluTable::PRICING);
    for (const auto& [column, text] : cells)
        table.SetCell(0, column, text);
    return table;
}

TEST(PluRecord, PricingRecordsByteForByte)
{
    const CPluTable table = Pricing({ { CPluTable::COL_PLU, "7" }, { CPluTable::COL_VALUE, "12.5" },
        { CPluTable::COL_ID, "012345" }, { CPluTable::COL_NAME, "Screw" }, { CPluTable::COL_SPEC, "M6" },
        { CPluTable::COL_REMARK, "box" }, { CPluTable::COL_SHELF_LIFE, "30" }, { CPluTable::COL_BY_QUANTITY, "TRUE" } });
    const std::optional<QByteArray> record = BuildPluRecord(table, 0, 65001);
    ASSERT_TRUE(record);
    QByteArray expected("\x02SP0007   12.50");
    expected += QByteArray("012345") + QByteArray(6, '\0');
    expected += QByteArray("Screw") + QByteArray(11, '\0');
    expected += QByteArray("M6") + QByteArray(14, '\0');
    expected += QByteArray("box") + QByteArray(9, '\0');
    expected += "  301d\r\n";
    EXPECT_EQ(*record, expected);
    EXPECT_EQ(record->size(), 79);
}

TEST(PluRecord, FieldRules)
{
    const struct {
        double value;
        CPluTable::Mode mode;
        const char* field;
    } values[] = {
        { 12.5, CPluTable::PRICING, "   12.50" }, { 12.5, CPluTable::COUNTING, " 12.5000" },
        { 0.0123, CPluTable::COUNTING, "  0.0123" }, { 1500, CPluTable::COUNTING, "1500.000" },
        { 1500, CPluTable::PRICING, " 1500.00" }, { 50000, CPluTable::COUNTING, "50000.00" },
        { 500000, CPluTable::PRICING, "500000.0" }, { 2000000, CPluTable::COUNTING, " 2000000" },
    };
    for (const auto& v : values)
        EXPECT_EQ(PluValueField(v.value, v.mode), QByteArray(v.field)) << v.value;

    // quantity pricing
    const struct {
        const char* text;
        char flag;
    } ticks[] = { { "√", '1' }, { "TRUE", '1' }, { "1", '1' }, { "是", '1' }, { "×", '0' }, { "", '0' }, { "yes", '0' } };
    for (const auto& t : ticks) {
        const CPluTable table = Pricing({ { CPluTable::COL_PLU, "1" }, { CPluTable::COL_VALUE, "1" },
            { CPluTable::COL_BY_QUANTITY, QString::fromUtf8(t.text) } });
        EXPECT_EQ(BuildPluRecord(table, 0, 65001)->at(75), t.flag) << t.text;
    }

    // an empty shelf life is four zero bytes
    const CPluTable noShelfLife = Pricing({ { CPluTable::COL_PLU, "1" }, { CPluTable::COL_VALUE, "1" } });
    EXPECT_EQ(BuildPluRecord(noShelfLife, 0, 65001)->mid(71, 4), QByteArray(4, '\0'));

    // sixteen Chinese characters in code page 936: the first eight fill the name field
    const CPluTable chinese = Pricing({ { CPluTable::COL_PLU, "1" }, { CPluTable::COL_VALUE, "1" },
        { CPluTable::COL_NAME, QString::fromUtf8("螺丝螺丝螺丝螺丝螺丝螺丝螺丝螺丝") } });
    EXPECT_EQ(BuildPluRecord(chinese, 0, 936)->mid(27, 16), QByteArray::fromHex("C2DDCBBF").repeated(4));
}

TEST(PluRecord, CountingRecordsWithAndWithoutLimits)
{
    CPluTable plain(CPluTable::COUNTING, false);
    plain.SetCell(0, CPluTable::COL_PLU, "12");
    plain.SetCell(0, CPluTable::COL_VALUE, "0.0123");
    const std::optional<QByteArray> record = BuildPluRecord(plain, 0, 65001);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size(), 77);
    EXPECT_TRUE(record->startsWith("\x02SP0012  0.0123"));
    EXPECT_TRUE(record->endsWith("\r\n"));

    CPluTable limits(CPluTable::COUNTING, true);
    limits.SetCell(0, CPluTable::COL_PLU, "12");
    limits.SetCell(0, CPluTable::COL_VALUE, "1");
    const std::optional<QByteArray> withLimits = BuildPluRecord(limits, 0, 65001);
    ASSERT_TRUE(withLimits);
    EXPECT_EQ(withLimits->size(), 93);
    EXPECT_EQ(withLimits->mid(75, 16), "-1.000000.000000");
    limits.SetCell(0, CPluTable::COL_HIGH, "12.5");
    limits.SetCell(0, CPluTable::COL_LOW, "1.5");
    EXPECT_EQ(BuildPluRecord(limits, 0, 65001)->mid(75, 16), "12.500001.500000");
}

TEST(PluRecord, OutOfRangeRowsHaveNoRecord)
{
    for (const auto& [plu, value] : std::initializer_list<std::pair<const char*, const char*>> {
             { "1009", "1" }, { "-1", "1" }, { "abc", "1" }, { "1", "0" }, { "1", "-2" }, { "1", "x" } }) {
        const CPluTable table = Pricing({ { CPluTable::COL_PLU, plu }, { CPluTable::COL_VALUE, value } });
        EXPECT_FALSE(BuildPluRecord(table, 0, 65001)) << plu << " " << value;
    }
    EXPECT_TRUE(BuildPluRecord(Pricing({ { CPluTable::COL_PLU, "1008" }, { CPluTable::COL_VALUE, "0.01" } }), 0, 65001));
}

const QByteArray kSpOk("\x02SPOK\r\n");

struct PluRun
{
    ScriptedLine line;
    std::vector<QString> statuses;
    std::vector<QString> messages;

    bool Download(const CPluTable& table)
    {
        const PluReport report { [this](const QString& s) { statuses.push_back(s); },
            [this](const QString& m) { messages.push_back(m); } };
        return RunPluDownload(table, line, 65001, line.Waiter(), report);
    }
};

CPluTable TwoRows()
{
    CPluTable table(CPluTable::COUNTING);
    for (int i = 0; i < 2; ++i) {
        table.SetCell(i, CPluTable::COL_PLU, QString::number(i + 1));
        table.SetCell(i, CPluTable::COL_VALUE, "1.5");
    }
    return table;
}

TEST(PluDownload, EveryCompleteRowAfterTheScalesOk)
{
    PluRun run;
    run.line.scale = [](ScriptedLine& line, const QByteArray&) { line.Reply(kSpOk); };
    EXPECT_TRUE(run.Download(TwoRows()));
    EXPECT_EQ(run.statuses, (std::vector<QString> { " 0%", "33%", "Success" }));
    ASSERT_EQ(run.line.events.size(), 2u + 2u); // two records and the waits between
    EXPECT_TRUE(run.line.Written().startsWith("\x02SP0001"));
    EXPECT_TRUE(run.line.Written().contains("\x02SP0002"));
    EXPECT_EQ(run.line.closes, 1);
}

TEST(PluDownload, AnIncompleteFirstRowIsSkipped)
{
    CPluTable table(CPluTable::COUNTING);
    table.AppendNewRow();
    table.SetCell(1, CPluTable::COL_PLU, "5");
    table.SetCell(1, CPluTable::COL_VALUE, "2");
    ASSERT_EQ(table.RowCount(), 3);
    PluRun run;
    run.line.scale = [](ScriptedLine& line, const QByteArray&) { line.Reply(kSpOk); };
    EXPECT_TRUE(run.Download(table));
    EXPECT_TRUE(run.line.Written().startsWith("\x02SP0005"));
}

TEST(PluDownload, RefusalsSilenceAndBadRowsFail)
{
    PluRun refused;
    refused.line.scale = [](ScriptedLine& line, const QByteArray&) { line.Reply("\x02SPERR\r\n"); };
    EXPECT_FALSE(refused.Download(TwoRows()));
    EXPECT_EQ(refused.statuses.back(), u"Fail");
    EXPECT_LT(refused.line.elapsed, 100); // at once
    EXPECT_FALSE(refused.line.Written().contains("SP0002"));

    PluRun silent;
    EXPECT_FALSE(silent.Download(TwoRows()));
    EXPECT_EQ(silent.statuses, (std::vector<QString> { " 0%", "Fail" }));
    EXPECT_EQ(silent.line.elapsed, kPluReplyTimeout);

    CPluTable badSecond = TwoRows();
    badSecond.SetCell(1, CPluTable::COL_PLU, "2000");
    PluRun bad;
    bad.line.scale = [](ScriptedLine& line, const QByteArray&) { line.Reply(kSpOk); };
    EXPECT_FALSE(bad.Download(badSecond));
    EXPECT_EQ(bad.statuses, (std::vector<QString> { " 0%", "33%", "Fail" }));
    EXPECT_FALSE(bad.line.Written().contains("SP2000"));

    PluRun empty;
    EXPECT_FALSE(empty.Download(CPluTable()));
    EXPECT_EQ(empty.messages, (std::vector<QString> { "No data!" }));
    EXPECT_EQ(empty.line.opens, 0);

    PluRun unopened;
    unopened.line.openResult = false;
    EXPECT_FALSE(unopened.Download(TwoRows()));
    EXPECT_TRUE(unopened.statuses.empty());
}

TEST(PluDownload, RepliesAreReadLineByLine)
{
    const struct {
        QByteArray bytes;
        CPluReplyParser::Reply reply;
    } cases[] = {
        { "\x02SPOK\r\n", CPluReplyParser::OK },
        { "SPOK\n", CPluReplyParser::OK },
        { "\x02SPER\r\n", CPluReplyParser::REFUSED },
        { "\x02OK\r\n", CPluReplyParser::NONE }, // not an SP line
        { "\x02SPOK\x03", CPluReplyParser::NONE }, // ETX ends nothing here
        { "\x02SPOK", CPluReplyParser::NONE },
    };
    for (const auto& c : cases) {
        CPluReplyParser parser;
        parser.Parse(c.bytes.constData(), c.bytes.size());
        EXPECT_EQ(parser.Take(), c.reply) << c.bytes.toHex().constData();
    }
}

} // namespace
