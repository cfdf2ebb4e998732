// dalvex-cli on what must not cost it its life or send the scale nonsense: crafted books, a
// conversion killed while it writes, limits that do not fit their fields.

#include "XlsxXmlBook.h"
#include "plu/Workbook.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"
#include "support/VirtualScale.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

ProgramRun DalvexCli(const QStringList& args)
{
    return RunProgram(QStringLiteral(DALVEX_CLI), args, { .timeoutMs = 60000 });
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(DalvexCliConvert, CraftedBooksEndInOneLineAndNoOutput)
{
    const struct
    {
        const char* name;
        const char* message;
    } cases[] = {
        { "crafted_reference_overflow.xlsx", "The file is no xlsx book with a sheet, or it is damaged" },
        { "crafted_row_number_overflow.xlsx", "The file is no xlsx book with a sheet, or it is damaged" },
        { "crafted_far_cell.xlsx", "The file has more than 100000 rows" },
        { "crafted_deep_text.xlsx", "The file is no xlsx book with a sheet, or it is damaged" },
        { "crafted_string_bomb.xlsx", "The file has more than 64 MB of text" },
        { "crafted_entity_bomb.xlsx", "The file is no xlsx book with a sheet, or it is damaged" },
        { "crafted_long_text.xlsx", "The file is no xlsx book with a sheet, or it is damaged" },
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString input = FixturePath(QStringLiteral("plu/") + QLatin1String(c.name));
        const ProgramRun run = DalvexCli({ "convert", input, dir.filePath("out.xlsx") });
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.err, (input + QStringLiteral(": ") + QLatin1String(c.message) + u'\n').toUtf8())
            << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_TRUE(Entries(dir.path()).isEmpty()) << c.name;
    }
    // An xls sheet's last cell is within the bound, but out of the table's columns: its rows are
    // empty rows to the table and take none.
    QTemporaryDir dir;
    const ProgramRun run
        = DalvexCli({ "convert", FixturePath("plu/crafted_far_cell.xls"), dir.filePath("out.xlsx") });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const std::optional<WorkbookDetail::Sheet> sheet = WorkbookDetail::ReadXlsx(dir.filePath("out.xlsx"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->usedRows, 1 + 1); // the header and the new row
    EXPECT_EQ(sheet->usedColumns, 5);
}

// An xls book can hold texts that an xlsx book cannot: the conversion writes U+FFFD for them,
// says how many, and the book opens.
TEST(DalvexCliConvert, CharactersAnXlsxBookCannotHoldAreReplacedAndCounted)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("crafted.xls");
    const std::vector<QStringList> sheet = { { "PLU", "Weight", "Id", "Name", "Spec" },
        { "1", "2", "", QStringLiteral("a\uFFFFb\uFFFE"), "c" } };
    ASSERT_TRUE(
        WorkbookDetail::WriteXls(input, { sheet.size(), [&sheet](size_t i) { return sheet[i]; } }).ok);
    const QString output = dir.filePath("out.xlsx");
    const ProgramRun run = DalvexCli({ "convert", input, output });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        run.err, output.toUtf8() + ": 2 characters that the book cannot hold were written as \xEF\xBF\xBD\n");
    const std::optional<std::map<std::pair<int, int>, QString>> texts = ReadXlsxTexts(output);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->at({ 1, 3 }), QStringLiteral("a\uFFFDb\uFFFD"));
}

// Runs dalvex-cli through the shell, in folder, after the shell words in before (a file size
// limit), with the arguments as shell words.
ProgramRun DalvexCliInShell(const QString& before, const QString& words, const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANG", "C.UTF-8");
    environment.insert("LC_ALL", "C.UTF-8");
    return RunProgram("/bin/sh", { "-c", before + "exec \"$0\" " + words, QStringLiteral(DALVEX_CLI) },
        { .workingFolder = folder, .environment = environment, .timeoutMs = 60000 });
}

// A book that cannot be written whole says why, in the system's words, and leaves nothing.
TEST(DalvexCliConvert, ABookThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir dir;
    QByteArray csv = "PLU,Weight,Id,Name,Spec\r\n";
    for (int i = 0; i < 5000; ++i)
        csv += QByteArray::number(i % 1009) + ",0.5,G" + QByteArray::number(i) + ",Name "
            + QByteArray::number(i) + ",Spec\r\n";
    ASSERT_TRUE(WriteBytes(dir.filePath("table.csv"), csv));
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const QString longName = QString(300, u'n');
    // A file size limit of 16 blocks, with the signal it sends ignored, as a full disk does.
    const QString limit = QStringLiteral("trap '' XFSZ; ulimit -f 16; ");
    const struct
    {
        QString before;
        QString output;
        QString reason;
    } cases[] = {
        { limit, "out/t.xlsx", "File too large" },
        { limit, "out/t.xls", "File too large" },
        { {}, "out/" + longName + ".xlsx", "File name too long" },
        { {}, "out/" + longName + ".xls", "File name too long" },
        { {}, "none/t.xlsx", "No such file or directory" },
    };
    for (const auto& c : cases) {
        const ProgramRun run = DalvexCliInShell(c.before, "convert table.csv " + c.output, dir.path());
        EXPECT_EQ(run.exitCode, 1) << c.output.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.err), c.output + ": cannot be written: " + c.reason + u'\n');
        EXPECT_TRUE(Entries(dir.filePath("out")).isEmpty()) << c.output.toStdString();
    }
    // Without the limit the same books are written.
    for (const char* output : { "out/t.xlsx", "out/t.xls" }) {
        const ProgramRun run
            = DalvexCliInShell({}, QStringLiteral("convert table.csv ") + output, dir.path());
        EXPECT_EQ(run.exitCode, 0) << output << run.err.constData();
    }
}

// Names in latin-1 (0xE9 for "é") under a UTF-8 locale: an input is read under its own bytes; an
// output cannot be written under them and is refused before anything is written, never written
// under another name.
TEST(DalvexCliConvert, NamesThatAreNotUtf8)
{
    QTemporaryDir dir;
    const QByteArray csv = "PLU,Weight\r\n1,2\r\n";
    ASSERT_TRUE(WriteBytes(dir.filePath("table.csv"), csv));
    const QByteArray folder = QFile::encodeName(dir.path());
    FILE* file = std::fopen(folder + "/caf\xE9.csv", "wb");
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fwrite(csv.constData(), 1, size_t(csv.size()), file), size_t(csv.size()));
    ASSERT_EQ(std::fclose(file), 0);
    const struct
    {
        const char* words;
        int exitCode;
        QByteArray err;
    } cases[] = {
        { "convert \"$(printf 'caf\\351.csv')\" out.xlsx", 0, {} },
        { "convert table.csv \"$(printf 'caf\\351.xlsx')\"", 1,
            "caf\xE9.xlsx: a file whose name is not UTF-8 cannot be written\n" },
        { "convert table.csv \"$(printf 'caf\\351')\"", 1,
            "caf\xE9: a file whose name is not UTF-8 cannot be written\n" },
    };
    for (const auto& c : cases) {
        const ProgramRun run = DalvexCliInShell({}, QString::fromUtf8(c.words), dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.words << "\n" << run.err.constData();
        EXPECT_EQ(run.err, c.err) << c.words;
    }
    // Nothing under a replaced name (QDir does not list the names that are not UTF-8).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList { "out.xlsx", "table.csv" }));
    EXPECT_EQ(::unlink(folder + "/caf\xE9.csv"), 0);
    EXPECT_NE(::unlink(folder + "/caf\xE9.xlsx"), 0);
}

// Empties the output's folder and runs a conversion, killing it after killAfter ms unless that
// is negative; notes every entry that shows in the folder meanwhile, and the time it took.
struct Conversion
{
    QSet<QString> seen;
    bool killed = false;
    int exitCode = -1;
    qint64 milliseconds = 0;
};

Conversion Convert(const QString& input, const QString& output, qint64 killAfter)
{
    const QString folder = QFileInfo(output).absolutePath();
    for (const QString& entry : Entries(folder))
        QFile::remove(QDir(folder).filePath(entry));
    Conversion conversion;
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(DALVEX_CLI), { "convert", input, output });
    if (!process.waitForStarted(5000))
        return conversion;
    while (process.state() != QProcess::NotRunning) {
        for (const QString& entry : Entries(folder))
            conversion.seen.insert(entry);
        if (killAfter >= 0 && clock.elapsed() >= killAfter) {
            process.kill();
            process.waitForFinished(5000);
            break;
        }
        process.waitForFinished(1);
    }
    for (const QString& entry : Entries(folder))
        conversion.seen.insert(entry);
    conversion.killed = process.exitStatus() != QProcess::NormalExit;
    conversion.exitCode = process.exitCode();
    conversion.milliseconds = clock.elapsed();
    return conversion;
}

// Whenever a conversion is killed, the output's folder holds nothing or the complete book, and
// no scratch file shows in it at any time. The kills fall over the whole time a conversion of
// 90,000 rows takes, most of it spent writing.
TEST(DalvexCliConvert, AKilledConvertLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("table.csv");
    QByteArray csv = "PLU,Weight,Id,Name,Spec\r\n";
    for (int i = 0; i < 90000; ++i)
        csv += QByteArray::number(i % 1009) + ",0.5,G" + QByteArray::number(i) + ",Name "
            + QByteArray::number(i) + ",Spec\r\n";
    ASSERT_TRUE(WriteBytes(input, csv));
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const QString folder = dir.filePath("out");

    for (const char* name : { "table.xlsx", "table.xls" }) {
        // An xls book cannot hold 90,000 rows: that conversion fails, after building the table.
        const bool fits = QLatin1String(name).endsWith(QLatin1String(".xlsx"));
        const QString output = QDir(folder).filePath(QLatin1String(name));
        const Conversion whole = Convert(input, output, -1);
        ASSERT_FALSE(whole.killed) << name;
        EXPECT_EQ(whole.exitCode, fits ? 0 : 1) << name;
        for (int percent : { -1, 10, 30, 50, 70, 90 }) {
            const Conversion run
                = percent < 0 ? whole : Convert(input, output, whole.milliseconds * percent / 100);
            for (const QString& entry : run.seen)
                EXPECT_EQ(entry.toStdString(), name) << name << " killed at " << percent << " %";
            if (!Entries(folder).isEmpty()) {
                // A kill may come after the book took its place, as the program ends.
                EXPECT_TRUE(fits) << name << " killed at " << percent << " %";
                const std::optional<WorkbookDetail::Sheet> sheet = WorkbookDetail::ReadXlsx(output);
                ASSERT_TRUE(sheet) << percent;
                EXPECT_EQ(sheet->usedRows, 1 + 90000 + 1) << percent;
            }
        }
    }
}

// Every row is checked before the port opens: the upper limit 1e300 would reach the scale as
// "10000000", and the others are no numbers. Each is named, and the scale gets nothing, not even
// the good first row.
TEST(DalvexCliDownload, LimitsThatDoNotFitTheirFieldsAreAllNamedAndNothingIsSent)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    ASSERT_FALSE(scale.Port().isEmpty());
    const QString table = FixturePath("plu/counting_bad_limits.csv");
    const ProgramRun run = DalvexCli({ "download", table, "--port", scale.Port() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
        "Nothing was sent to the scale. Correct these rows and download again:\n"
        "Row 2: the limit \"1e300\" is not a number that fits 8 characters\n"
        "Row 3: the limit \"nan\" is not a number that fits 8 characters\n"
        "Row 4: the limit \"inf\" is not a number that fits 8 characters\n"
        "Row 4: the limit \"-inf\" is not a number that fits 8 characters\n"
        "Fail\n");
    EXPECT_EQ(run.err,
        (table + QStringLiteral(": rows that cannot be sent to the scale; nothing was sent\n")).toUtf8());
    EXPECT_TRUE(scale.Stored("plu-records.txt").isEmpty());
}

// Bad PLU numbers and prices first, in the middle and last, with good rows and an incomplete one
// between them: all are named, nothing is sent; mended, the table goes whole.
TEST(DalvexCliDownload, BadRowsAnywhereAreAllNamedAndNothingIsSent)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    ASSERT_FALSE(scale.Port().isEmpty());
    QTemporaryDir dir;
    const QString table = dir.filePath("pricing.csv");
    const QByteArray good = "PLU,Price,Id,Name,Spec,Remark,Days,ByQty\n"
                            "1,2.5,A,Apple,,,3,\n"
                            "2,1.25,B,Pear,,,,\n"
                            ",1,C,Plum,,,,\n"
                            "4,3,D,Fig,,,,\n"
                            "5,0.5,E,Kiwi,,,,\n";
    QByteArray bad = good;
    bad.replace("1,2.5,A", "1009,2.5,A").replace("4,3,D", "4,abc,D").replace("5,0.5,E", "-5,0,E");
    ASSERT_TRUE(WriteBytes(table, bad));
    const ProgramRun run = DalvexCli({ "download", table, "--port", scale.Port(), "--mode", "pricing" });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
        "Nothing was sent to the scale. Correct these rows and download again:\n"
        "Row 1: the PLU number \"1009\" is not a number from 0 to 1008\n"
        "Row 4: the unit weight or price \"abc\" is not a number above 0 that fits 8 characters\n"
        "Row 5: the PLU number \"-5\" is not a number from 0 to 1008\n"
        "Row 5: the unit weight or price \"0\" is not a number above 0 that fits 8 characters\n"
        "Fail\n");
    EXPECT_EQ(run.err,
        (table + QStringLiteral(": rows that cannot be sent to the scale; nothing was sent\n")).toUtf8());
    EXPECT_TRUE(scale.Stored("plu-records.txt").isEmpty());

    ASSERT_TRUE(WriteBytes(table, good));
    const ProgramRun mended = DalvexCli({ "download", table, "--port", scale.Port(), "--mode", "pricing" });
    EXPECT_EQ(mended.exitCode, 0) << mended.err.constData();
    EXPECT_TRUE(mended.out.endsWith("Success\n"));
    EXPECT_EQ(scale.Stored("plu-records.txt").trimmed().split('\n').size(), 4);
}

} // namespace
