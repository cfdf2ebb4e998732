/*
 * Checks the PLU table, the record built from a table row, the parser for the scale's answers and
 * the download that ties them together. The table tests fix which rows exist and in what order;
 * the record tests fix the bytes sent and the checks that refuse a row. The download tests run in
 * the Qt event loop against a scripted line whose scale function answers records, and once over a
 * pseudo terminal with a second thread as the scale. A successful run checks the rows, opens the
 * line, then alternates record and answer until it reports the final status and closes the line.
 */
#include "comm/PseudoTerminal.h"
#include "comm/ScriptedLine.h"
#include "comm/SerialScaleLine.h"
#include "plu/PluDownload.h"
#include "plu/PluRecord.h"
#include "variables/Locale.h"
#include "variables/UiText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Follows a table from its single new row to a completed one. A row counts as complete once both
// its PLU and its value are filled in, and completing the last row is what brings the next, so an
// owner can keep typing without adding rows itself.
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
    // After the explicit append the rows are 0 (complete), 1 and 2 (both new). Filling row 1 must
    // leave three rows, because there is still a new row at the end; appending on every completion
    // would give a fourth.
    table.SetCell(1, CPluTable::COL_PLU, "8");
    table.SetCell(1, CPluTable::COL_VALUE, "3");
    EXPECT_EQ(table.RowCount(), 3);

    // Rebuild drops the old rows and starts again with one new row in the given mode. Counting has
    // no quantity pricing, so that cell is empty instead of unticked, and the flag for limits adds
    // two columns: 6 becomes 8.
    table.Rebuild(CPluTable::COUNTING, false);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.ShownColumns(), 6);
    EXPECT_TRUE(table.Cell(0, CPluTable::COL_BY_QUANTITY).isEmpty());
    table.Rebuild(CPluTable::COUNTING, true);
    EXPECT_EQ(table.ShownColumns(), 8);
}

// Row numbers follow the position after a deletion, and the table is not left without a new row at
// its end.
TEST(PluTable, DeletingRenumbersAndKeepsANewRow)
{
    CPluTable table;
    // The loop adds no rows itself: completing row i creates row i + 1, which the next pass fills.
    // Four passes therefore leave four complete rows and one new one.
    for (int i = 0; i < 4; ++i) {
        table.SetCell(i, CPluTable::COL_PLU, QString::number(i + 1));
        table.SetCell(i, CPluTable::COL_VALUE, "1");
    }
    ASSERT_EQ(table.RowCount(), 5);
    ASSERT_TRUE(table.DeleteRow(2));
    ASSERT_EQ(table.RowCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.Cell(i, CPluTable::COL_NUMBER), QString::number(i + 1));
    // Index 2 held PLU 3. With it gone, PLU 4 moves up to that index and takes the number 3, while
    // the PLU itself stays as typed.
    EXPECT_EQ(table.Cell(2, CPluTable::COL_PLU), u"4");
    EXPECT_FALSE(table.DeleteRow(9));

    ASSERT_TRUE(table.DeleteRow(3)); // the new row itself: another takes its place
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_FALSE(table.IsComplete(3));
}

// Reordering permutes the complete rows only. Unlike a deletion it does not renumber, so the
// number column still tells where a row stood before.
TEST(PluTable, ReorderingKeepsTheNewRowLast)
{
    CPluTable table;
    table.LoadRows(false, { { "10", "1" }, { "20", "2" }, { "30", "3" } });
    auto plus = [&table] {
        QStringList column;
        for (int row = 0; row < table.RowCount(); ++row)
            column << table.Cell(row, CPluTable::COL_PLU);
        return column;
    };
    // Entry i of the order names the old row that goes to position i: {2, 0, 1, 3} puts old row 2,
    // PLU 30, first and keeps the new row at index 3.
    table.Reorder({ 2, 0, 1, 3 });
    EXPECT_EQ(plus(), (QStringList { "30", "10", "20", "" }));
    EXPECT_EQ(table.Cell(0, CPluTable::COL_NUMBER), u"3"); // the numbers go with their rows
    // An order that moves the new row, or is no order of the rows, changes nothing.
    table.Reorder({ 3, 0, 1, 2 });
    // Three entries for four rows: too short to be a full order, so it is ignored as a whole and
    // not applied in part.
    table.Reorder({ 0, 1, 2 });
    // Row 0 appears twice and row 2 is missing. Applying this would duplicate one row and lose
    // another.
    table.Reorder({ 0, 0, 1, 3 });
    EXPECT_EQ(plus(), (QStringList { "30", "10", "20", "" }));
    // The new row, completed where it stays, brings the next.
    table.SetCell(3, CPluTable::COL_PLU, "40");
    table.SetCell(3, CPluTable::COL_VALUE, "4");
    ASSERT_EQ(table.RowCount(), 5);
    // The number comes from the count of rows, 5, although the complete rows above now read 3, 1,
    // 2, 4 from top to bottom.
    EXPECT_EQ(table.Cell(4, CPluTable::COL_NUMBER), u"5");
    EXPECT_FALSE(table.IsComplete(4));
}

// Fills row 0 of a fresh pricing table and leaves the other cells at their defaults. Giving both
// PLU and value completes the row and adds a new one below; giving only one of them leaves it
// incomplete, which some tests want.
CPluTable Pricing(std::initializer_list<std::pair<int, QString>> cells)
{
    CPluTable table(CPluTable::PRICING);
    for (const auto& [column, text] : cells)
        table.SetCell(0, column, text);
    return table;
}

// Pins the whole pricing layout. The offsets are 0 for the start byte and "SP", 3 for the PLU, 7
// for the value, 15 for the ID, 27 for the name, 43 for the spec, 59 for the remark, 71 for the
// shelf life and 75 for the quantity flag. Other tests cut records at these offsets, so a moved
// field breaks them too.
TEST(PluRecord, PricingRecordsByteForByte)
{
    const CPluTable table = Pricing(
        { { CPluTable::COL_PLU, "7" }, { CPluTable::COL_VALUE, "12.5" }, { CPluTable::COL_ID, "012345" },
            { CPluTable::COL_NAME, "Screw" }, { CPluTable::COL_SPEC, "M6" }, { CPluTable::COL_REMARK, "box" },
            { CPluTable::COL_SHELF_LIFE, "30" }, { CPluTable::COL_BY_QUANTITY, "TRUE" } });
    const std::optional<QByteArray> record = BuildPluRecord(table, 0, 65001);
    ASSERT_TRUE(record);
    QByteArray expected("\x02SP0007   12.50");
    // Text fields are padded at the end with zero bytes, not spaces: 6 + 6 makes the 12 bytes of
    // the ID. The numeric fields are padded in front with zeros (PLU) or spaces (value, shelf
    // life).
    expected += QByteArray("012345") + QByteArray(6, '\0');
    expected += QByteArray("Screw") + QByteArray(11, '\0');
    expected += QByteArray("M6") + QByteArray(14, '\0');
    expected += QByteArray("box") + QByteArray(9, '\0');
    expected += "  301d\r\n";
    EXPECT_EQ(*record, expected);
    // 15 bytes up to the value, then 12 + 16 + 16 + 12 of text, 4 of shelf life, the flag, the
    // letter d and the line end: 15 + 56 + 4 + 1 + 1 + 2 = 79.
    EXPECT_EQ(record->size(), 79);
}

TEST(PluRecord, FieldRules)
{
    // The value takes 8 characters, right-aligned, with up to 2 decimals for pricing and 4 for
    // counting; decimals go one by one until the number fits. Counting 1500 would be 1500.0000,
    // nine characters, so it is sent as 1500.000, and 2000000 loses its decimal point as well.
    const struct
    {
        double value;
        CPluTable::Mode mode;
        const char* field;
    } values[] = {
        { 12.5, CPluTable::PRICING, "   12.50" },
        { 12.5, CPluTable::COUNTING, " 12.5000" },
        { 0.0123, CPluTable::COUNTING, "  0.0123" },
        { 1500, CPluTable::COUNTING, "1500.000" },
        { 1500, CPluTable::PRICING, " 1500.00" },
        { 50000, CPluTable::COUNTING, "50000.00" },
        { 500000, CPluTable::PRICING, "500000.0" },
        { 2000000, CPluTable::COUNTING, " 2000000" },
    };
    for (const auto& v : values)
        EXPECT_EQ(PluValueField(v.value, v.mode), QByteArray(v.field)) << v.value;

    // quantity pricing
    const struct
    {
        // The cell is free text, so several spellings count as a tick. Anything else here gives
        // '0', even "yes", and an empty cell does not stop the record from being built.
        const char* text;
        char flag;
    } ticks[] = { { "√", '1' }, { "TRUE", '1' }, { "1", '1' }, { "是", '1' }, { "×", '0' }, { "", '0' },
        { "yes", '0' } };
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
    // Each character takes two bytes in this code page, so the 16-byte field is cut after eight
    // characters: the two-character pattern C2DD CBBF four times. The cut falls between
    // characters, and the spec field after it stays in place.
    EXPECT_EQ(BuildPluRecord(chinese, 0, 936)->mid(27, 16), QByteArray::fromHex("C2DDCBBF").repeated(4));
}

// The list may tidy a value only as far as the record does, so that the user sees what the scale
// will get. Text with more decimals than the field keeps is rounded to the field and loses its
// trailing zeros: 2.999999 becomes 3.00 for pricing and is shown as 3. In 123456.781250 the width
// leaves room for one decimal, hence 123456.8.
TEST(PluRecord, TheListShowsTheValueAsTypedOrAsItsFieldKeepsIt)
{
    const struct
    {
        CPluTable::Mode mode;
        const char* text;
        const char* shown;
    } cases[] = {
        // A number cell of a book imports as "%f" of its value in single precision.
        { CPluTable::PRICING, "39.779999", "39.78" },
        { CPluTable::PRICING, "12.340000", "12.34" },
        { CPluTable::PRICING, "2.999999", "3" },
        { CPluTable::PRICING, "123456.781250", "123456.8" },
        { CPluTable::COUNTING, "39.779999", "39.78" },
        { CPluTable::COUNTING, "0.100000", "0.1" },
        { CPluTable::COUNTING, "1234.567749", "1234.568" },
        // As typed: no more decimals than the field keeps, or no value the field takes.
        { CPluTable::PRICING, "39.5", "39.5" },
        { CPluTable::PRICING, "39.50", "39.50" },
        { CPluTable::COUNTING, "12.3456", "12.3456" },
        { CPluTable::COUNTING, "7", "7" },
        { CPluTable::PRICING, "1e2", "1e2" },
        { CPluTable::PRICING, "-1.234567", "-1.234567" },
        { CPluTable::PRICING, "123456789.5", "123456789.5" },
        { CPluTable::PRICING, "2.5kg", "2.5kg" },
        { CPluTable::PRICING, "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownValueText(QString::fromLatin1(c.text), c.mode), QLatin1String(c.shown))
            << c.mode << " " << c.text;
        // What is shown is what the record holds.
        CPluTable table(c.mode);
        table.LoadRows(false, { { "1", QString::fromLatin1(c.text) } });
        const std::optional<QByteArray> record = BuildPluRecord(table, 0, 0);
        // Cases shown as typed are left out, and refused values such as 2.5kg have no record to
        // compare. Where the text was changed, the 8 characters at offset 7 must be the same
        // number as the one shown.
        if (record && QByteArray(c.shown) != c.text) {
            EXPECT_EQ(QString::fromLatin1(record->mid(7, 8)).trimmed().toDouble(),
                QString::fromLatin1(c.shown).toDouble())
                << c.text;
        }
    }
}

// Counting records share the first 75 bytes with pricing but have no quantity flag and no letter
// d.
TEST(PluRecord, CountingRecordsWithAndWithoutLimits)
{
    CPluTable plain(CPluTable::COUNTING, false);
    plain.SetCell(0, CPluTable::COL_PLU, "12");
    plain.SetCell(0, CPluTable::COL_VALUE, "0.0123");
    const std::optional<QByteArray> record = BuildPluRecord(plain, 0, 65001);
    ASSERT_TRUE(record);
    // 75 bytes of common fields and the line end of 2.
    EXPECT_EQ(record->size(), 77);
    EXPECT_TRUE(record->startsWith("\x02SP0012  0.0123"));
    EXPECT_TRUE(record->endsWith("\r\n"));

    CPluTable limits(CPluTable::COUNTING, true);
    limits.SetCell(0, CPluTable::COL_PLU, "12");
    limits.SetCell(0, CPluTable::COL_VALUE, "1");
    const std::optional<QByteArray> withLimits = BuildPluRecord(limits, 0, 65001);
    ASSERT_TRUE(withLimits);
    // The two limits add 8 bytes each between the common fields and the line end: 75 + 16 + 2 =
    // 93.
    EXPECT_EQ(withLimits->size(), 93);
    // Empty limits are sent as -1 for the upper and 0 for the lower. Each is printed with six
    // decimals and cut to 8 characters, so -1.000000 becomes -1.00000, directly followed by
    // 0.000000.
    EXPECT_EQ(withLimits->mid(75, 16), "-1.000000.000000");
    limits.SetCell(0, CPluTable::COL_HIGH, "12.5");
    limits.SetCell(0, CPluTable::COL_LOW, "1.5");
    EXPECT_EQ(BuildPluRecord(limits, 0, 65001)->mid(75, 16), "12.500001.500000");
}

// A row outside the ranges gives no record at all, not a shortened or clamped one. The last check
// takes 1008 and a small price to show that the upper bound itself is allowed.
TEST(PluRecord, OutOfRangeRowsHaveNoRecord)
{
    for (const auto& [plu, value] : std::initializer_list<std::pair<const char*, const char*>> {
             { "1009", "1" }, { "-1", "1" }, { "abc", "1" }, { "1", "0" }, { "1", "-2" }, { "1", "x" } }) {
        const CPluTable table = Pricing({ { CPluTable::COL_PLU, plu }, { CPluTable::COL_VALUE, value } });
        EXPECT_FALSE(BuildPluRecord(table, 0, 65001)) << plu << " " << value;
    }
    EXPECT_TRUE(BuildPluRecord(
        Pricing({ { CPluTable::COL_PLU, "1008" }, { CPluTable::COL_VALUE, "0.01" } }), 0, 65001));
}

// CheckPluRow gives the reason for a refusal and BuildPluRecord refuses. Both are run on the same
// rows because they must agree: a row that passes the check but has no record, or the reverse,
// would break the download's promise to check before sending.
TEST(PluRecord, WhyARowHasNoRecord)
{
    const struct
    {
        const char* plu;
        const char* value;
        PluRowCheck check;
    } rows[] = {
        { "1", "1", PluRowCheck::OK },
        { "0", "99999999", PluRowCheck::OK },
        { "1008", "0.01", PluRowCheck::OK },
        { "1009", "1", PluRowCheck::BAD_PLU_NUMBER },
        { "-1", "1", PluRowCheck::BAD_PLU_NUMBER },
        { "abc", "1", PluRowCheck::BAD_PLU_NUMBER },
        { "1", "0", PluRowCheck::BAD_VALUE },
        { "1", "x", PluRowCheck::BAD_VALUE },
        { "1", "100000000", PluRowCheck::BAD_VALUE },
        { "1", "99999999.7", PluRowCheck::BAD_VALUE }, // rounds to nine digits
        { "1", "nan", PluRowCheck::BAD_VALUE },
        { "1", "inf", PluRowCheck::BAD_VALUE },
    };
    for (const auto& r : rows) {
        const CPluTable table = Pricing({ { CPluTable::COL_PLU, r.plu }, { CPluTable::COL_VALUE, r.value } });
        EXPECT_EQ(CheckPluRow(table, 0), r.check) << r.plu << " " << r.value;
        EXPECT_EQ(BuildPluRecord(table, 0, 65001).has_value(), r.check == PluRowCheck::OK)
            << r.plu << " " << r.value;
    }
    EXPECT_EQ(CheckPluRow(Pricing({ { CPluTable::COL_PLU, "1" } }), 0), PluRowCheck::INCOMPLETE);
    // An index past the last row is answered like an incomplete row, so callers need no bounds
    // check of their own.
    EXPECT_EQ(CheckPluRow(CPluTable(), 5), PluRowCheck::INCOMPLETE);
}

// PluRowProblems lists every fault of a row, in the order PLU, value, upper limit, lower limit,
// while CheckPluRow returns the first. An incomplete row yields just INCOMPLETE, since its missing
// cells are not faults to report.
TEST(PluRecord, EveryProblemOfARowInColumnOrder)
{
    CPluTable table(CPluTable::COUNTING, true);
    // The cells go in the order PLU, value, three text columns, upper limit, lower limit; a
    // shorter list leaves the rest empty. Four rows are loaded, so index 4 is the new row the
    // table adds.
    table.LoadRows(true,
        { { "1", "1" }, { "2000", "0", "", "", "", "1e300", "nan" }, { "x", "1", "", "", "", "", "-inf" },
            { "4" } });
    using Problems = std::vector<PluRowCheck>;
    EXPECT_EQ(PluRowProblems(table, 0), Problems {});
    EXPECT_EQ(PluRowProblems(table, 1),
        (Problems { PluRowCheck::BAD_PLU_NUMBER, PluRowCheck::BAD_VALUE, PluRowCheck::BAD_HIGH_LIMIT,
            PluRowCheck::BAD_LOW_LIMIT }));
    EXPECT_EQ(
        PluRowProblems(table, 2), (Problems { PluRowCheck::BAD_PLU_NUMBER, PluRowCheck::BAD_LOW_LIMIT }));
    EXPECT_EQ(PluRowProblems(table, 3), Problems { PluRowCheck::INCOMPLETE });
    EXPECT_EQ(PluRowProblems(table, 4), Problems { PluRowCheck::INCOMPLETE }); // the new row
    EXPECT_EQ(CheckPluRow(table, 1), PluRowCheck::BAD_PLU_NUMBER); // the first of them
    EXPECT_EQ(CheckPluRow(table, 2), PluRowCheck::BAD_PLU_NUMBER);
}

// A counting table with limits of one complete row.
CPluTable WithLimits(const QString& high, const QString& low)
{
    CPluTable table(CPluTable::COUNTING, true);
    table.LoadRows(true, { { "12", "1", "", "", "", high, low } });
    return table;
}

// Decimals may be cut from a limit, but losing a digit before the point would send a different
// number. So 99999999 passes, 100000000 does not, and a minus sign costs one digit: -9999999
// passes where -10000000 fails.
TEST(PluRecord, LimitsMustFitTheirFields)
{
    // The field holds the first 8 characters of "%8f": the digits before the point must all fit.
    const struct
    {
        const char* high;
        const char* low;
        PluRowCheck check;
        const char* fields; // Hi and Lo as sent
    } rows[] = {
        { "", "", PluRowCheck::OK, "-1.000000.000000" },
        { "12.5", "1.5", PluRowCheck::OK, "12.500001.500000" },
        { " 3 ", "-0.5", PluRowCheck::OK, "3.000000-0.50000" },
        { "99999999", "-9999999", PluRowCheck::OK, "99999999-9999999" },
        { "1e300", "", PluRowCheck::BAD_HIGH_LIMIT, nullptr },
        { "100000000", "", PluRowCheck::BAD_HIGH_LIMIT, nullptr },
        { "99999999.9999999", "", PluRowCheck::BAD_HIGH_LIMIT, nullptr }, // rounds to nine digits
        { "nan", "", PluRowCheck::BAD_HIGH_LIMIT, nullptr },
        { "inf", "", PluRowCheck::BAD_HIGH_LIMIT, nullptr },
        { "abc", "", PluRowCheck::BAD_HIGH_LIMIT, nullptr },
        { "1,5", "", PluRowCheck::BAD_HIGH_LIMIT, nullptr },
        { "1e300", "nan", PluRowCheck::BAD_HIGH_LIMIT, nullptr },
        { "", "-10000000", PluRowCheck::BAD_LOW_LIMIT, nullptr },
        { "", "-inf", PluRowCheck::BAD_LOW_LIMIT, nullptr },
        { "1", "1e-300x", PluRowCheck::BAD_LOW_LIMIT, nullptr },
    };
    for (const auto& r : rows) {
        // Spaces around a number are accepted, as in " 3 ". Other extra characters are not:
        // "1e-300x" is refused although the number in front of the x would print as 0.000000.
        const CPluTable table = WithLimits(r.high, r.low);
        EXPECT_EQ(CheckPluRow(table, 0), r.check) << r.high << " " << r.low;
        const std::optional<QByteArray> record = BuildPluRecord(table, 0, 65001);
        EXPECT_EQ(record.has_value(), r.check == PluRowCheck::OK) << r.high << " " << r.low;
        if (record && r.fields) {
            EXPECT_EQ(record->mid(75, 16), QByteArray(r.fields)) << r.high << " " << r.low;
        }
    }
    // Without limits the sixth and seventh columns are not sent, and not checked.
    for (CPluTable::Mode mode : { CPluTable::COUNTING, CPluTable::PRICING }) {
        // The cells hold limits that would be refused in a table with limits. They must not block
        // a row here, since the user sees no such columns and could not correct them.
        CPluTable table(mode, false);
        table.LoadRows(false, { { "12", "1", "", "", "", "1e300", "nan" } });
        EXPECT_EQ(CheckPluRow(table, 0), PluRowCheck::OK) << mode;
    }
}

// The positive answer the scripted scales give: start byte, SP, OK and the line end that makes the
// parser act on it.
const QByteArray kSpOk("\x02SPOK\r\n");

// The download runs in the owner's event loop: the tests need an application object.
void EnsureApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both must be
    // static. The object is created once, on the first call, and is not deleted; an instance made
    // elsewhere is used as it is.
    static int argc = 1;
    static char name[] = "plu_tests";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Lets the event loop run until the condition holds or the limit has passed.
bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    // processEvents does not wait for events, so this loop polls until the limit. The condition is
    // tested once more at the end, so one that became true in the last pass still counts. With a
    // condition that stays false it serves as a plain wait during which timers fire.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// One download with everything it reports, collected for comparison. The constructor makes sure
// the application object exists before the run needs its event loop. The line is set up by the
// test beforehand, through its scale function or its failure settings.
struct PluRun
{
    PluRun() { EnsureApplication(); }

    ScriptedLine line;
    std::vector<QString> statuses;
    std::vector<QString> messages;
    std::vector<QString> reasons;
    qint64 elapsedMs = 0;

    bool Download(const CPluTable& table, int replyTimeout = kPluReplyTimeout)
    {
        const PluReport report { [this](const QString& s) { statuses.push_back(s); },
            [this](const QString& m) { messages.push_back(m); }, {},
            [this](const QString& r) { reasons.push_back(r); } };
        QElapsedTimer timer;
        timer.start();
        // Returns when the run is over, so the lists are complete and the time covers the whole
        // run.
        const bool succeeded = RunPluDownload(table, line, 65001, report, {}, replyTimeout);
        elapsedMs = timer.elapsed();
        return succeeded;
    }
};

// Two complete rows and the new row after them. The progress percentages count all three, which is
// why the second record shows 33% and not 50%.
CPluTable TwoRows()
{
    CPluTable table(CPluTable::COUNTING);
    for (int i = 0; i < 2; ++i) {
        table.SetCell(i, CPluTable::COL_PLU, QString::number(i + 1));
        table.SetCell(i, CPluTable::COL_VALUE, "1.5");
    }
    return table;
}

// The plain success case: one status per record, then the final one. The percentage is the row's
// index over the row count, 0 of 3 and then 1 of 3, and 100% is not reported because "Success"
// takes its place.
TEST(PluDownload, EveryCompleteRowAfterTheScalesOk)
{
    PluRun run;
    run.line.scale = [](ScriptedLine& line, const QByteArray&) { line.Reply(kSpOk); };
    EXPECT_TRUE(run.Download(TwoRows()));
    EXPECT_EQ(run.statuses, (std::vector<QString> { " 0%", "33%", "Success" }));
    ASSERT_EQ(run.line.events.size(), 2u); // two records, each after the answer to the one before
    EXPECT_TRUE(run.line.Written().startsWith("\x02SP0001"));
    EXPECT_TRUE(run.line.Written().contains("\x02SP0002"));
    EXPECT_EQ(run.line.opens, 1);
    EXPECT_EQ(run.line.closes, 1);
    EXPECT_TRUE(run.messages.empty());
}

// Rows are skipped one by one: an incomplete row at the top must neither end the run nor count as
// an empty table.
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

// Covers the ways a run can fail without a serial error: a refusal, silence, an empty table and a
// port that does not open. Only silence gives a reason to check the connection, and a line that
// did not open is not closed or written to.
TEST(PluDownload, RefusalsAndSilenceFail)
{
    PluRun refused;
    refused.line.scale = [](ScriptedLine& line, const QByteArray&) { line.Reply("\x02SPERR\r\n"); };
    // A long time-out makes the two endings easy to tell apart: a refusal that was overlooked
    // would take the full minute.
    constexpr int kMinute = 60000;
    EXPECT_FALSE(refused.Download(TwoRows(), kMinute));
    EXPECT_EQ(refused.statuses, (std::vector<QString> { " 0%", "Fail" }));
    EXPECT_LT(refused.elapsedMs, kMinute / 2); // at once, not by the time-out
    EXPECT_FALSE(refused.line.Written().contains("SP0002"));
    EXPECT_EQ(refused.line.closes, 1);
    EXPECT_TRUE(refused.reasons.empty()); // the scale answered

    // the one run that waits for the real time-out
    PluRun silent;
    EXPECT_FALSE(silent.Download(TwoRows()));
    EXPECT_EQ(silent.statuses, (std::vector<QString> { " 0%", "Fail" }));
    // by the time-out, not before it (a little slack for the clocks)
    EXPECT_GE(silent.elapsedMs, kPluReplyTimeout - 50);
    EXPECT_LT(silent.elapsedMs, 2 * kPluReplyTimeout);
    EXPECT_EQ(silent.line.closes, 1);
    EXPECT_EQ(silent.reasons, (std::vector<QString> { PluTexts {}.noAnswer })); // what to check

    PluRun empty;
    // The table is checked before the line is touched, so the port stays unopened.
    EXPECT_FALSE(empty.Download(CPluTable()));
    EXPECT_EQ(empty.messages, (std::vector<QString> { "No data!" }));
    EXPECT_EQ(empty.line.opens, 0);

    PluRun unopened;
    unopened.line.openResult = false;
    EXPECT_FALSE(unopened.Download(TwoRows()));
    EXPECT_EQ(unopened.statuses, (std::vector<QString> { "Open fail" }));
    EXPECT_TRUE(unopened.messages.empty());
}

// A counting table with limits whose bad rows lie at its start, in its middle and at its end, an
// incomplete row among them, and good rows between.
CPluTable BadRowsAllOver()
{
    CPluTable table(CPluTable::COUNTING, true);
    table.LoadRows(true,
        {
            { "2000", "1.5" }, // 1: the PLU number
            { "2", "1.5" }, { "3", "0", "", "", "", "1e300" }, // 3: the weight and the upper limit
            { "", "1" }, // incomplete: never sent, and nothing wrong with it
            { "5", "1.5", "", "", "", "2", "1" },
            { "x", "1.5", "", "", "", "", "nan" }, // 6: the PLU number and the lower limit
            { "7", "123456789" }, // 7, the last complete row: the weight
        });
    return table;
}

// All rows are checked before the line opens, so one bad row at the very end still keeps the good
// rows before it from being sent. A scale that had taken half a table would be left with a mix of
// old and new entries.
TEST(PluDownload, EveryBadRowIsListedAndNothingIsSent)
{
    const QStringList english {
        "Nothing was sent to the scale. Correct these rows and download again:",
        "Row 1: the PLU number \"2000\" is not a number from 0 to 1008",
        "Row 3: the unit weight or price \"0\" is not a number above 0 that fits 8 characters",
        "Row 3: the limit \"1e300\" is not a number that fits 8 characters",
        "Row 6: the PLU number \"x\" is not a number from 0 to 1008",
        "Row 6: the limit \"nan\" is not a number that fits 8 characters",
        "Row 7: the unit weight or price \"123456789\" is not a number above 0 that fits 8 characters",
    };
    EXPECT_EQ(BadPluRowLines(BadRowsAllOver(), PluTexts {}), english);
    EXPECT_EQ(BadPluRowLines(BadRowsAllOver(), PluDownloadTexts(UiLanguage::English)), english);

    // The download: one message with every line, "Fail", and the line never opened.
    PluRun run;
    run.line.scale = [](ScriptedLine& line, const QByteArray&) { line.Reply(kSpOk); };
    // The scripted scale would answer OK, so a failure here can come only from the row check.
    EXPECT_FALSE(run.Download(BadRowsAllOver(), 100));
    EXPECT_EQ(run.messages, (std::vector<QString> { english.join(u'\n') }));
    EXPECT_EQ(run.statuses, (std::vector<QString> { "Fail" }));
    EXPECT_EQ(run.line.opens, 0);
    EXPECT_TRUE(run.line.events.empty());
    EXPECT_EQ(run.line.closes, 0);

    // An owner that takes the rows apart gets them as lines, in the language it gave, and no
    // message.
    EnsureApplication();
    ScriptedLine line;
    QStringList lines;
    std::vector<QString> messages;
    // The fifth callback takes the bad rows as separate lines. When it is set it replaces the
    // message, so the owner does not show the same text twice.
    const PluReport report { {}, [&messages](const QString& m) { messages.push_back(m); }, {}, {},
        [&lines](const QStringList& l) { lines = l; } };
    EXPECT_FALSE(RunPluDownload(BadRowsAllOver(), line, 65001, report, PluDownloadTexts(UiLanguage::German)));
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(lines.size(), english.size());
    EXPECT_EQ(lines[0], UiText("pluDownload.badRows", UiLanguage::German));
    EXPECT_NE(lines[0], english[0]);
    EXPECT_EQ(lines[1], QString::fromUtf8("Zeile 1: die PLU-Nummer \"2000\" ist keine Zahl von 0 bis 1008"));
    EXPECT_TRUE(line.events.empty());

    // The same rows mended: the table goes whole, and the incomplete row stays behind.
    CPluTable mended = BadRowsAllOver();
    mended.SetCell(0, CPluTable::COL_PLU, "1");
    mended.SetCell(2, CPluTable::COL_VALUE, "1.5");
    mended.SetCell(2, CPluTable::COL_HIGH, "");
    mended.SetCell(5, CPluTable::COL_PLU, "6");
    mended.SetCell(5, CPluTable::COL_LOW, "");
    mended.SetCell(6, CPluTable::COL_VALUE, "1.5");
    EXPECT_TRUE(BadPluRowLines(mended, PluTexts {}).isEmpty());
    PluRun whole;
    whole.line.scale = run.line.scale;
    EXPECT_TRUE(whole.Download(mended));
    EXPECT_TRUE(whole.messages.empty());
    // Seven rows less the incomplete one. With the new row the table has 8 rows, so the indexes 0,
    // 1, 2, 4, 5 and 6 give 0, 12, 25, 50, 62 and 75 percent; the 37 of index 3 is missing because
    // that row is skipped.
    EXPECT_EQ(whole.line.Written().count("\x02SP"), 6);
    EXPECT_EQ(whole.statuses, (std::vector<QString> { " 0%", "12%", "25%", "50%", "62%", "75%", "Success" }));
}

// A write that fails reports the system's message first and then "Fail", and closes the line once.
// The percentage of the failed record does not appear, except for the opening 0%, which is
// reported before the first write.
TEST(PluDownload, ASerialFailureEndsTheRunWithTheSystemsMessage)
{
    // the line is lost at the second record
    PluRun lost;
    lost.line.failAfterWrites = 1;
    lost.line.scale = [](ScriptedLine& line, const QByteArray&) { line.Reply(kSpOk); };
    EXPECT_FALSE(lost.Download(TwoRows(), 60000));
    EXPECT_EQ(lost.messages, (std::vector<QString> { CSerialException(5).GetErrorMessage() }));
    EXPECT_EQ(lost.statuses, (std::vector<QString> { " 0%", "Fail" }));
    EXPECT_EQ(lost.line.closes, 1);
    EXPECT_LT(lost.elapsedMs, 30000); // not by the time-out

    // and at the first: finished still comes from the event loop, after Start returned
    EnsureApplication();
    ScriptedLine line;
    line.failAfterWrites = 0;
    CPluDownload download;
    std::vector<QString> seen;
    int finishedCount = 0;
    QObject::connect(&download, &CPluDownload::status, [&seen](const QString& s) { seen.push_back(s); });
    QObject::connect(&download, &CPluDownload::message, [&seen](const QString& m) { seen.push_back(m); });
    QObject::connect(&download, &CPluDownload::finished, [&finishedCount](bool ok) {
        EXPECT_FALSE(ok);
        ++finishedCount;
    });
    ASSERT_TRUE(download.Start(TwoRows(), line, 65001));
    // Start still returns true, and the end is left to the event loop. An owner can thus finish
    // its own work after Start, such as disabling a button, before finished undoes it.
    EXPECT_EQ(finishedCount, 0);
    EXPECT_TRUE(download.IsRunning());
    ASSERT_TRUE(ProcessEventsUntil([&] { return finishedCount > 0; }));
    EXPECT_EQ(seen, (std::vector<QString> { " 0%", CSerialException(5).GetErrorMessage(), "Fail" }));
    EXPECT_EQ(line.closes, 1);
    EXPECT_FALSE(download.IsRunning());
}

TEST(PluDownload, AMessageBoxOverTheFailureDoesNotEndTheRunTwice)
{
    // The window shows the serial failure in a modal box, which runs the event loop for as long
    // as the user reads it; the time-out of the record that failed must find the run over.
    EnsureApplication();
    ScriptedLine line;
    line.failAfterWrites = 1;
    line.scale = [](ScriptedLine& l, const QByteArray&) { l.Reply(kSpOk); };
    CPluDownload download;
    // The box stays open for 150 ms and the time-out is 20 ms, so a timer left running would fire
    // while the message handler has not yet returned.
    download.SetReplyTimeout(20);
    int finishedCount = 0;
    std::vector<QString> statuses;
    QObject::connect(&download, &CPluDownload::message, [] {
        QEventLoop box;
        QTimer::singleShot(150, &box, &QEventLoop::quit);
        box.exec();
    });
    QObject::connect(
        &download, &CPluDownload::status, [&statuses](const QString& s) { statuses.push_back(s); });
    QObject::connect(&download, &CPluDownload::finished, [&finishedCount] { ++finishedCount; });
    ASSERT_TRUE(download.Start(TwoRows(), line, 65001));
    ASSERT_TRUE(ProcessEventsUntil([&] { return finishedCount > 0; }));
    // Waits on after the first finished, because a second one would arrive late and the count
    // below would otherwise miss it.
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(statuses, (std::vector<QString> { " 0%", "Fail" }));
    EXPECT_EQ(line.closes, 1);
}

// The time-out covers one answer, not the whole run, so a long table may take far longer than the
// limit.
TEST(PluDownload, EachPositiveAnswerRestartsTheTimeOut)
{
    // three records, each answered after 100 ms, against a time-out of 250 ms: without the
    // restart the third answer would come too late
    CPluTable table = TwoRows();
    // Row 2 is the new row that TwoRows left behind; filling it makes three records and a fourth
    // row, hence steps of 25%.
    table.SetCell(2, CPluTable::COL_PLU, "3");
    table.SetCell(2, CPluTable::COL_VALUE, "2");
    PluRun run;
    run.line.scale = [](ScriptedLine& line, const QByteArray&) {
        QTimer::singleShot(100, [&line] { line.Reply(kSpOk); });
    };
    EXPECT_TRUE(run.Download(table, 250));
    EXPECT_EQ(run.statuses, (std::vector<QString> { " 0%", "25%", "50%", "Success" }));

    // the same scale against a time-out shorter than its answers
    PluRun slow;
    slow.line.scale = run.line.scale;
    EXPECT_FALSE(slow.Download(table, 40));
    EXPECT_EQ(slow.statuses, (std::vector<QString> { " 0%", "Fail" }));
    // The wait also protects the test itself: the 100 ms timer holds a reference to slow.line and
    // must fire while that object still exists.
    ProcessEventsUntil([] { return false; }, 200); // the late answer finds the run over
}

// Calls the timer handlers directly to drive a run without waiting, then reuses the same object
// for a second run. It fixes that a run ends once, that handlers do nothing outside a run, and
// that a finished object can start again.
TEST(PluDownload, TheTimersAndTheOwnersControl)
{
    EnsureApplication();
    CPluDownload download({ "Keine Daten!", "Erfolg", "Fehler", "%1 %2", "%1 %2" });
    EXPECT_EQ(download.ReplyTimeout(), 3000);
    std::vector<QString> statuses;
    std::vector<bool> results;
    QObject::connect(
        &download, &CPluDownload::status, [&statuses](const QString& s) { statuses.push_back(s); });
    QObject::connect(&download, &CPluDownload::finished, [&results](bool ok) { results.push_back(ok); });
    int portOpened = 0;
    QObject::connect(&download, &CPluDownload::portOpened, [&portOpened] { ++portOpened; });

    // a second Download while one runs is refused
    ScriptedLine line;
    ScriptedLine other;
    ASSERT_TRUE(download.Start(TwoRows(), line, 65001));
    EXPECT_TRUE(download.IsRunning());
    EXPECT_EQ(portOpened, 1);
    // The refusal must leave both sides alone: the other line is not opened, and the running
    // download sends nothing extra.
    EXPECT_FALSE(download.Start(TwoRows(), other, 65001));
    EXPECT_EQ(other.opens, 0);
    EXPECT_EQ(line.Written().count("\x02SP"), 1);

    // timer 1 fires (called here instead of waiting): Fail, port closed
    download.OnReplyTimer();
    EXPECT_FALSE(download.IsRunning());
    EXPECT_EQ(statuses, (std::vector<QString> { " 0%", "Fehler" }));
    EXPECT_EQ(results, (std::vector<bool> { false }));
    EXPECT_EQ(line.closes, 1);
    // an answer that comes after the end is dropped; the timers do nothing now
    line.Reply(kSpOk);
    QCoreApplication::processEvents();
    download.OnReplyTimer();
    download.OnCompletionTimer();
    EXPECT_EQ(line.Written().count("\x02SP"), 1);
    EXPECT_EQ(results.size(), 1u);

    // the next run: the scale's answers advance it, timer 0 ends it with the injected text
    statuses.clear();
    line.scale = [](ScriptedLine& l, const QByteArray&) { l.Reply(kSpOk); };
    // The scale is set only now, so the first run stayed on its first record until the timer
    // handler was called. In this run both answers arrive, and the second one leads to the
    // completion timer and the success text.
    ASSERT_TRUE(download.Start(TwoRows(), line, 65001));
    ASSERT_TRUE(ProcessEventsUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<QString> { " 0%", "33%", "Erfolg" }));
    EXPECT_TRUE(results.back());
    EXPECT_EQ(line.closes, 2);
    EXPECT_EQ(line.readInterval, 0);

    // "No data!" in the window's language
    std::vector<QString> messages;
    QObject::connect(
        &download, &CPluDownload::message, [&messages](const QString& m) { messages.push_back(m); });
    EXPECT_FALSE(download.Start(CPluTable(), line, 65001));
    EXPECT_EQ(messages, (std::vector<QString> { "Keine Daten!" }));

    // an owner that goes away mid-run closes the line
    ScriptedLine third;
    {
        // The line is declared outside the block because the destructor closes it, so it has to
        // outlive the download. The reply after that must not reach the destroyed object.
        CPluDownload shortLived;
        ASSERT_TRUE(shortLived.Start(TwoRows(), third, 65001));
    }
    EXPECT_EQ(third.closes, 1);
    third.Reply(kSpOk); // nobody listens any more
    QCoreApplication::processEvents();
}

// The built-in defaults and the English table entries must stay equal, as other tests compare
// against the defaults. For Chinese, comparing with the English text shows that an entry is really
// translated.
TEST(PluDownload, TextsInTheWindowsLanguage)
{
    const PluTexts english = PluDownloadTexts(UiLanguage::English);
    EXPECT_EQ(english.noData, u"No data!");
    EXPECT_EQ(english.success, u"Success");
    EXPECT_EQ(english.fail, u"Fail");
    EXPECT_EQ(english.openFail, u"Open fail");
    EXPECT_EQ(english.badPluNumber, PluTexts {}.badPluNumber);
    EXPECT_EQ(english.noAnswer, PluTexts {}.noAnswer);
    const PluTexts chinese = PluDownloadTexts(UiLanguage::SimplifiedChinese);
    EXPECT_EQ(chinese.noData, QString::fromUtf8("无数据!"));
    EXPECT_EQ(chinese.success, QString::fromUtf8("成功"));
    EXPECT_EQ(chinese.fail, QString::fromUtf8("失败"));
    EXPECT_EQ(chinese.openFail, UiText("transfer.openFail", UiLanguage::SimplifiedChinese));
    EXPECT_NE(chinese.openFail, english.openFail);
    EXPECT_EQ(chinese.noAnswer, UiText("transfer.noAnswer", UiLanguage::SimplifiedChinese));
    EXPECT_NE(chinese.noAnswer, english.noAnswer);
    // The messages are filled with the row number and the cell's text. A translation may move the
    // placeholders, but one that loses them would no longer tell the user which row to correct.
    EXPECT_TRUE(chinese.badPluNumber.contains(u"%1") && chinese.badPluNumber.contains(u"%2"));
    EXPECT_TRUE(chinese.badValue.contains(u"%1") && chinese.badValue.contains(u"%2"));
    EXPECT_TRUE(chinese.badLimit.contains(u"%1") && chinese.badLimit.contains(u"%2"));
    EXPECT_NE(chinese.badLimit, english.badLimit);
}

// Uses a real serial line, whose answers arrive on another thread, and checks that the status
// callbacks still run on the thread that started the download. Owners update their windows in
// them, which Qt allows only on the GUI thread.
TEST(PluDownload, AnswersFromTheReceiveThreadAreHandledOnTheOwnersThread)
{
    EnsureApplication();
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.IsValid());
    constexpr int kRows = 20;
    CPluTable table(CPluTable::COUNTING);
    for (int i = 0; i < kRows; ++i) {
        table.SetCell(i, CPluTable::COL_PLU, QString::number(i + 1));
        table.SetCell(i, CPluTable::COL_VALUE, "1");
    }
    // the scale: answers each 77-byte record
    std::atomic<int> answered { 0 };
    std::thread scale([&] {
        for (int i = 0; i < kRows; ++i) {
            // A counting record without limits is 77 bytes. A short read or a failed send ends the
            // thread early, so the join below returns even when the download fails.
            const QByteArray record = terminal.Receive(77);
            if (record.size() != 77 || !terminal.Send(kSpOk))
                return;
            ++answered;
        }
    });
    SerialScaleLine line(terminal.SlavePath(), 115200, CComPort::DalvexChunk);
    QThread* const owner = QThread::currentThread();
    int statusesElsewhere = 0;
    std::vector<QString> statuses;
    const PluReport report { [&](const QString& s) {
                                statuses.push_back(s);
                                statusesElsewhere += QThread::currentThread() != owner;
                            },
        {}, {}, {} };
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that was not joined,
    // which terminates the program.
    EXPECT_TRUE(RunPluDownload(table, line, 65001, report));
    scale.join();
    EXPECT_EQ(answered.load(), kRows);
    EXPECT_EQ(statusesElsewhere, 0);
    ASSERT_EQ(statuses.size(), size_t(kRows + 1));
    EXPECT_EQ(statuses.back(), u"Success");
}

// An answer counts once its line feed has come. The start byte and the carriage return are
// optional, a line that does not begin with SP is ignored, and an SP line that is not OK is a
// refusal, so the cut-off "SPER" refuses just like "SPERR".
TEST(PluDownload, RepliesAreReadLineByLine)
{
    using Replies = std::vector<CPluReplyParser::Reply>;
    const struct
    {
        QByteArray bytes;
        Replies replies;
    } cases[] = {
        { "\x02SPOK\r\n", { CPluReplyParser::OK } },
        { "SPOK\n", { CPluReplyParser::OK } },
        { "\x02SPER\r\n", { CPluReplyParser::REFUSED } },
        { "\x02OK\r\n", {} }, // not an SP line
        { "\x02SPOK\x03", {} }, // ETX ends nothing here
        { "\x02SPOK", {} },
        { "\x02SPOK\r\n\x02SPOK\r\n\x02SPERR\r\n",
            { CPluReplyParser::OK, CPluReplyParser::OK, CPluReplyParser::REFUSED } },
    };
    for (const auto& c : cases) {
        Replies got;
        CPluReplyParser parser([&got](CPluReplyParser::Reply r) { got.push_back(r); });
        parser.Parse(c.bytes.constData(), c.bytes.size());
        EXPECT_EQ(got, c.replies) << c.bytes.toHex().constData();
    }
    // an answer split over several reads
    Replies got;
    CPluReplyParser parser([&got](CPluReplyParser::Reply r) { got.push_back(r); });
    // One byte per call: the parser must keep the unfinished line between calls, as a serial read
    // may end anywhere, and report the answer once.
    for (const char c : QByteArray("\x02SPOK\r\n"))
        parser.Parse(&c, 1);
    EXPECT_EQ(got, Replies { CPluReplyParser::OK });
}

} // namespace
