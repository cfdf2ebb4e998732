// quillet-cli against the virtual scale over a real pseudo-terminal.

#include "comm/TestPicture.h"
#include "label/QuilletDoc.h"
#include "label/Release.h"
#include "printer/LabelCompiler.h"
#include "printer/Pictures.h"
#include "support/ClosedTcpPort.h"
#include "support/RunProgram.h"
#include "support/ScalePrint.h"
#include "support/TestFiles.h"
#include "support/VirtualScale.h"
#include "userlabel/UserLabel.h"
#include "variables/TextEncoding.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <arpa/inet.h>
#include <iconv.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path of the simulator comes in through the SCALESIM macro. Each VirtualScale in these tests
// is started from it, with options that pick the transport or the way the scale misbehaves.
const QString kScaleSim = QStringLiteral(SCALESIM);

// The 60 s limit lies far above the 20 s that the slowest timing checks allow, so a run that is
// merely too slow still returns and fails on the test's own bound, with its output at hand.
ProgramRun QuilletCli(const QStringList& args)
{
    return RunProgram(QStringLiteral(QUILLET_CLI), args, { .timeoutMs = 60000 });
}
ProgramRun DalvexCli(const QStringList& args)
{
    return RunProgram(QStringLiteral(DALVEX_CLI), args, { .timeoutMs = 60000 });
}

TEST(ScaleEndToEnd, ALabelDownloadsInBlocksAndDirectly)
{
    // Three numberings meet here. The slot on the command line counts from 1, while --label-number
    // and the scale's file name count from 0: slot 10 compiles as label number 9 and is kept in
    // label-09.bin.
    const QString label = FixturePath("label/all_kinds.klb");
    const struct
    {
        const char* dm;
        int slot;
        int stored;
    } cases[] = { { "0", 1, 0 }, { "1", 3, 2 }, { "-1", 10, 9 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dm);
        VirtualScale scale(kScaleSim, { "--dm", c.dm });
        // An empty port means there is no scale to talk to. ASSERT returns from the whole test, so
        // the later cases are not tried either.
        ASSERT_FALSE(scale.Port().isEmpty());
        const ProgramRun run
            = QuilletCli({ "download", label, "--port", scale.Port(), "--slot", QString::number(c.slot) });
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, "Please wait\nLabel download Succeed\n");
        // The expected bytes come from the program's own compile command. The comparison therefore
        // checks that the transfer keeps the bytes intact and puts them in the right slot, not
        // that the compile itself is right.
        const ProgramRun bytes = QuilletCli(
            { "compile", label, "--bytes", "download", "--label-number", QString::number(c.slot - 1) });
        ASSERT_EQ(bytes.exitCode, 0);
        EXPECT_EQ(
            scale.Stored(QStringLiteral("label-%1.bin").arg(c.stored, 2, 10, QLatin1Char('0'))), bytes.out);
    }
}

TEST(ScaleEndToEnd, ASilentScaleFails)
{
    VirtualScale scale(kScaleSim, { "--silent" });
    const ProgramRun run = QuilletCli({ "download", FixturePath("label/empty.klb"), "--port", scale.Port() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Please wait\nLabel download Fail\n");
    EXPECT_TRUE(run.err.contains(scale.Port().toUtf8()));
    // no DM (0.5 s), then 2.5 s for the last OK, and the waits between
    EXPECT_GE(run.milliseconds, 3000);
    // The upper bound is loose on purpose of the check: it only tells a run that gives up by
    // itself from one that hangs until RunProgram's limit.
    EXPECT_LT(run.milliseconds, 20000);
}

TEST(ScaleEndToEnd, APortLostMidTransferEndsTheRun)
{
    VirtualScale scale(kScaleSim, { "--close-after", "20" });
    const ProgramRun run
        = QuilletCli({ "download", FixturePath("label/all_kinds.klb"), "--port", scale.Port() });
    EXPECT_EQ(run.exitCode, 1);
    // Any text on stderr will do here, because the wording for a lost line depends on the system.
    // The TCP test further down checks the form of the message more closely.
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_LT(run.milliseconds, 20000);
}

TEST(ScaleEndToEnd, SetTimeAndAMissingPort)
{
    VirtualScale scale(kScaleSim, {});
    const ProgramRun run
        = QuilletCli({ "set-time", "--port", scale.Port(), "--time", "2026-02-03 09:05:07" });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, "Please wait\nSucceed\n");
    // The scale keeps the clock as two digits each for year, month, day, hour, minute and second,
    // so 2026-02-03 09:05:07 becomes 260203090507. Trimming drops a line end that is no part of
    // the time.
    EXPECT_EQ(scale.Stored("clock.txt").trimmed(), "260203090507");

    const ProgramRun missing
        = QuilletCli({ "download", FixturePath("label/empty.klb"), "--port", "/dev/no-such-port" });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("/dev/no-such-port"));
    // Slot 11 is one past the highest slot used above. It is a usage error with exit code 2, which
    // scripts can tell from the 1 of a port or a transfer that failed, even though the port given
    // here exists.
    const ProgramRun usage
        = QuilletCli({ "download", FixturePath("label/empty.klb"), "--port", scale.Port(), "--slot", "11" });
    EXPECT_EQ(usage.exitCode, 2);
}

TEST(ScaleEndToEnd, PrintToAUsbPrinterDevice)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    // A plain file takes the place of the printer device. It is created empty before the run, so
    // whatever it holds afterwards was written by the print command and can be compared byte for
    // byte with the compiled program.
    ASSERT_TRUE(WriteBytes(device, {}));
    const ProgramRun run = QuilletCli({ "print", FixturePath("label/all_kinds.klb"), "--usb", device });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray printed = ReadBytes(device);
    const ProgramRun bytes
        = QuilletCli({ "compile", FixturePath("label/all_kinds.klb"), "--bytes", "print" });
    EXPECT_EQ(printed, bytes.out);
}

TEST(ScaleEndToEnd, OverTcpTheLabelTheClockAndThePlusGoThrough)
{
    const QString label = FixturePath("label/all_kinds.klb");
    for (const char* dm : { "0", "1" }) {
        SCOPED_TRACE(dm);
        VirtualScale scale(kScaleSim, { "--tcp", "0", "--dm", dm });
        ASSERT_TRUE(scale.Port().startsWith(u"tcp://127.0.0.1:")) << scale.Port().toStdString();
        const ProgramRun run = QuilletCli({ "download", label, "--port", scale.Port(), "--slot", "2" });
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, "Please wait\nLabel download Succeed\n");
        // Slot 2 is label number 1, and the scale keeps it in label-01.bin. The bytes must not
        // depend on the dm value, which changes between the two passes.
        const ProgramRun bytes
            = QuilletCli({ "compile", label, "--bytes", "download", "--label-number", "1" });
        EXPECT_EQ(scale.Stored("label-01.bin"), bytes.out);
    }

    // One scale serves both the clock and the PLU table below. Two programs connect to it one
    // after the other, so it must take a new connection once the first run has ended.
    VirtualScale scale(kScaleSim, { "--tcp", "0" });
    const ProgramRun clock
        = QuilletCli({ "set-time", "--port", scale.Port(), "--time", "2026-02-03 09:05:07" });
    EXPECT_EQ(clock.exitCode, 0) << clock.err.constData();
    EXPECT_EQ(clock.out, "Please wait\nSucceed\n");
    EXPECT_EQ(scale.Stored("clock.txt").trimmed(), "260203090507");

    QTemporaryDir dir;
    const QString csv = dir.filePath("table.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\r\n12,3.5,A1,Apple,Red\r\n13,1,B2,Pear,Green\r\n"));
    const ProgramRun plus = DalvexCli({ "download", csv, "--port", scale.Port() });
    EXPECT_EQ(plus.exitCode, 0) << plus.err.constData();
    // Progress is the number of answers times 100, divided by the number of records plus one,
    // rounded down. With two records the first answer gives 1 * 100 / 3 = 33, and the last answer
    // shows Success instead of 66%.
    EXPECT_EQ(plus.out, " 0%\n33%\nSuccess\n");
    // Without the trim, a line end after the last record would count as one more, empty record.
    EXPECT_EQ(scale.Stored("plu-records.txt").trimmed().split('\n').size(), 2);
}

TEST(ScaleEndToEnd, OverTcpAClosedOrSilentPeerEndsInFail)
{
    const QString label = FixturePath("label/all_kinds.klb");
    QTemporaryDir dir;
    const QString csv = dir.filePath("table.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\r\n12,3.5,A1,Apple,Red\r\n"));

    // A server that takes the connection and drops it mid-transfer.
    VirtualScale closing(kScaleSim, { "--tcp", "0", "--close-after", "20" });
    const ProgramRun dropped = QuilletCli({ "download", label, "--port", closing.Port() });
    EXPECT_EQ(dropped.exitCode, 1);
    // the status, then the system's text as the message box would show it
    EXPECT_TRUE(dropped.out.startsWith("Please wait\nLabel download Fail\n")) << dropped.out.constData();
    EXPECT_TRUE(dropped.err.startsWith(closing.Port().toUtf8() + ": ")) << dropped.err.constData();
    EXPECT_LT(dropped.milliseconds, 20000);

    // A scale that never answers: the waits of a serial line, then "Fail".
    VirtualScale silent(kScaleSim, { "--tcp", "0", "--silent" });
    const ProgramRun unanswered = QuilletCli({ "download", label, "--port", silent.Port() });
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_EQ(unanswered.out, "Please wait\nLabel download Fail\n");
    EXPECT_GE(unanswered.milliseconds, 3000);
    EXPECT_LT(unanswered.milliseconds, 20000);
    // The clock has a status text of its own: plain Fail, without the words about the label. No
    // --time is given, which the command accepts.
    const ProgramRun noClock = QuilletCli({ "set-time", "--port", silent.Port() });
    EXPECT_EQ(noClock.exitCode, 1);
    EXPECT_EQ(noClock.out, "Please wait\nFail\n");
    const ProgramRun noPlus = DalvexCli({ "download", csv, "--port", silent.Port() });
    EXPECT_EQ(noPlus.exitCode, 1);
    // The line with 0% shows that the port did open. Compare the closed port below, where Open
    // fail is the whole output and no progress or wait text comes before it.
    EXPECT_EQ(noPlus.out, " 0%\nFail\n");

    // Nobody listening: the port would not open, and stderr says why and what to check.
    const QString closed = ClosedTcpPort();
    // The refusal is compared in full, including the port in front of it. Both programs must give
    // the same text, so a change of wording in one of them shows up here.
    const QString refusal = QStringLiteral(
        ": Open fail: Connection refused — the address refused the connection: check the address and port of "
        "the serial device server\n");
    const ProgramRun refused = QuilletCli({ "download", label, "--port", closed });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "Open fail\n");
    // The dash in the message is not ASCII, so the expected text is built as a QString and turned
    // into UTF-8 before it is compared with the bytes on stderr.
    EXPECT_EQ(refused.err, (closed + refusal).toUtf8());
    const ProgramRun noTable = DalvexCli({ "download", csv, "--port", closed });
    EXPECT_EQ(noTable.exitCode, 1);
    EXPECT_EQ(noTable.out, "Open fail\n");
    EXPECT_EQ(noTable.err, (closed + refusal).toUtf8());
}

// A label for a printer model with a text and a picture, saved as a .klb file.
QString SaveLabel(const QString& path, int model, const QByteArray& bmp)
{
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed save
    // is recorded against the running test, but the path is returned all the same and the test
    // goes on.
    EXPECT_TRUE(PictureLabel(model, bmp).Save(path).ok);
    return path;
}

// Before a download or a print, what the label's printer cannot print is printed as the window
// lists it, and the command goes on: a command waits for no answer. The bytes are those of a
// label without the question.
TEST(ScaleEndToEnd, WhatThePrinterCannotPrintIsListedAndTheCommandGoesOn)
{
    QTemporaryDir dir;
    const QString label = SaveLabel(dir.filePath("minyou.klb"), 6, ReadFixture("pictures/mono.bmp"));
    // The two byte strings are compiled once, without a locale, and serve both cases below: the
    // language may change the messages but not what is sent.
    const ProgramRun downloadBytes = QuilletCli({ "compile", label, "--bytes", "download" });
    const ProgramRun printBytes = QuilletCli({ "compile", label, "--bytes", "print" });
    ASSERT_EQ(downloadBytes.exitCode, 0);
    ASSERT_EQ(printBytes.exitCode, 0);
    // The downloaded text is only the start of what must follow the list, because it is checked
    // with startsWith; the German case needs just the first status. The printed text is the
    // complete rest of the output.
    const struct
    {
        const char* locale;
        const char* lines;
        const char* downloaded;
        const char* printed;
    } cases[] = {
        { "1033",
            "The printer cannot print everything the view shows:\n"
            "object 1 (picture): the Minyou printer prints no pictures\n",
            "Please wait\nLabel download Succeed\n", "Succeed\n" },
        { "1031",
            "Der Drucker kann nicht alles drucken, was die Ansicht zeigt:\n"
            "Objekt 1 (Bild): Der Minyou Drucker druckt keine Bilder\n",
            "Bitte warten\n", "Erfolgreich\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        VirtualScale scale(kScaleSim, {});
        ASSERT_FALSE(scale.Port().isEmpty());
        const ProgramRun download
            = QuilletCli({ "download", label, "--port", scale.Port(), "--locale", c.locale });
        EXPECT_EQ(download.exitCode, 0) << download.err.constData();
        EXPECT_TRUE(download.out.startsWith(QByteArray(c.lines) + c.downloaded)) << download.out.constData();
        EXPECT_EQ(scale.Stored(QStringLiteral("label-00.bin")), downloadBytes.out);

        // Each locale gets a device file of its own, such as lp-1033, so the second case cannot
        // pass on bytes left behind by the first.
        const QString device = dir.filePath(QStringLiteral("lp-%1").arg(c.locale));
        ASSERT_TRUE(WriteBytes(device, {}));
        const ProgramRun print = QuilletCli({ "print", label, "--usb", device, "--locale", c.locale });
        EXPECT_EQ(print.exitCode, 0) << print.err.constData();
        EXPECT_EQ(print.out, QByteArray(c.lines) + c.printed);
        EXPECT_EQ(ReadBytes(device), printBytes.out);
    }
}

TEST(ScaleEndToEnd, ModelOnePrintsToAUsbPrinterModelFiveDoesNot)
{
    QTemporaryDir dir;
    const QByteArray bmp = ReadFixture("pictures/mono.bmp");
    ASSERT_FALSE(bmp.isEmpty());
    const QString label = SaveLabel(dir.filePath("model1.klb"), 1, bmp);
    const ProgramRun program = QuilletCli({ "compile", label, "--bytes", "print" });
    ASSERT_EQ(program.exitCode, 0) << program.err.constData();
    ASSERT_FALSE(program.out.isEmpty());
    // The command in front of the picture carries the picture's length in bytes. The BMP data
    // follow raw and may contain any byte, so the printer needs this count to know where they end.
    const QByteArray announced = "DOWNLOAD \"LOGO\"," + QByteArray::number(bmp.size()) + "\r\n";
    for (bool pictures : { false, true }) {
        SCOPED_TRACE(pictures);
        const QString device = dir.filePath(pictures ? "lp1" : "lp0");
        ASSERT_TRUE(WriteBytes(device, {}));
        QStringList args { "print", label, "--usb", device };
        if (pictures)
            args << "--pictures";
        const ProgramRun run = QuilletCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        // With --pictures the picture comes first and the label program after it. Without the
        // option the device gets the program alone, even though the label contains a picture.
        EXPECT_EQ(ReadBytes(device), (pictures ? announced + bmp : QByteArray()) + program.out);
    }

    // Model 5's program is a frame the scale passes on to its printer: no USB printer takes it.
    const QString throughScale = SaveLabel(dir.filePath("model5.klb"), 5, bmp);
    const QString device = dir.filePath("lp5");
    ASSERT_TRUE(WriteBytes(device, {}));
    const ProgramRun refused = QuilletCli({ "print", throughScale, "--usb", device, "--pictures" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.contains("COM port")) << refused.out.constData();
    // The file was empty before the run and must still be: the refusal has to come before the
    // first byte is written.
    EXPECT_TRUE(ReadBytes(device).isEmpty());
}

TEST(ScaleEndToEnd, APluTableDownloadsRecordByRecord)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("table.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\r\n12,3.5,A1,Apple,Red\r\n13,1,B2,Pear,Green\r\n"));
    VirtualScale scale(kScaleSim, {});
    const ProgramRun run = DalvexCli({ "download", csv, "--port", scale.Port() });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, " 0%\n33%\nSuccess\n");
    // The split can leave an empty piece after the last line end, so the next check asks for at
    // least two pieces, and later comparisons take just the first two.
    const QList<QByteArray> records = scale.Stored("plu-records.txt").split('\n');
    ASSERT_GE(records.size(), 2);
    // A record starts with the byte 02 and the letters SP, then the PLU in four digits, the value
    // in eight places and the id. 12 and 3.5 give 0012 and two spaces with 3.5000. The escape ends
    // before the S because S is no hex digit.
    EXPECT_TRUE(QByteArray::fromHex(records[0]).startsWith("\x02SP0012  3.5000A1"));
    EXPECT_TRUE(QByteArray::fromHex(records[1]).startsWith("\x02SP0013  1.0000B2"));
    // The counting record without limits is 3 + 4 + 8 + 12 + 32 + 16 + 2 = 77 bytes: head, PLU,
    // value, id, name, spec and line end. The two limits would add 16.
    EXPECT_EQ(QByteArray::fromHex(records[0]).size(), 77);

    // the same table through an xlsx book
    const QString book = dir.filePath("table.xlsx");
    const ProgramRun converted = DalvexCli({ "convert", csv, book });
    ASSERT_EQ(converted.exitCode, 0) << converted.err.constData();
    // A second scale has a record file of its own, so the comparison cannot be met by the records
    // of the CSV download.
    VirtualScale again(kScaleSim, {});
    const ProgramRun fromBook = DalvexCli({ "download", book, "--port", again.Port() });
    EXPECT_EQ(fromBook.exitCode, 0) << fromBook.err.constData();
    EXPECT_EQ(again.Stored("plu-records.txt").split('\n').mid(0, 2), records.mid(0, 2));

    // and through an xls book, converted from the xlsx one
    const QString xlsBook = dir.filePath("table.xls");
    const ProgramRun xls = DalvexCli({ "convert", book, xlsBook });
    ASSERT_EQ(xls.exitCode, 0) << xls.err.constData();
    VirtualScale third(kScaleSim, {});
    const ProgramRun fromXls = DalvexCli({ "download", xlsBook, "--port", third.Port() });
    EXPECT_EQ(fromXls.exitCode, 0) << fromXls.err.constData();
    EXPECT_EQ(third.Stored("plu-records.txt").split('\n').mid(0, 2), records.mid(0, 2));
    // a damaged book is refused with the reason
    ASSERT_TRUE(WriteBytes(dir.filePath("noise.xls"), "no book"));
    const ProgramRun noise = DalvexCli({ "convert", dir.filePath("noise.xls"), dir.filePath("out.xlsx") });
    EXPECT_EQ(noise.exitCode, 1);
    EXPECT_TRUE(noise.err.contains("noise.xls: The file is no xls book")) << noise.err.constData();
    // A refused conversion must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.xlsx")));

    VirtualScale refusing(kScaleSim, { "--error" });
    const ProgramRun refused = DalvexCli({ "download", csv, "--port", refusing.Port() });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.endsWith("Fail\n"));
}

// The PLU records as scalesim keeps them: one hex line per record.
QList<QByteArray> StoredRecords(const VirtualScale& scale)
{
    QList<QByteArray> records;
    // Empty pieces are skipped, so the size of the result is the number of records received and an
    // empty file gives an empty list. The tests rely on this for their counts and for the check
    // that nothing was sent.
    for (const QByteArray& line : scale.Stored("plu-records.txt").split('\n')) {
        if (!line.isEmpty())
            records.push_back(QByteArray::fromHex(line));
    }
    return records;
}

// A text in GBK, by the C library's converter rather than the program's.
QByteArray Gbk(const QString& text)
{
    QByteArray in = text.toUtf8();
    // GBK needs at most two bytes for a character and UTF-8 at least one, so twice the input
    // length is enough. Two Chinese characters are 6 bytes in UTF-8, get a buffer of 16 and end up
    // as 4.
    QByteArray out(in.size() * 2 + 4, '\0');
    iconv_t cd = ::iconv_open("GBK", "UTF-8");
    // The C library reports a converter it does not have as -1 cast to iconv_t, not as null. The
    // empty result turns a text field into nothing but NUL bytes, so it shows as a mismatch with a
    // record that holds text.
    if (cd == iconv_t(-1))
        return {};
    char* from = in.data();
    size_t fromLeft = size_t(in.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    // iconv moves both pointers forward and lowers both counts as it works. The result is kept in
    // a variable so that the converter can be closed on either path before the error check.
    const size_t done = ::iconv(cd, &from, &fromLeft, &to, &toLeft);
    ::iconv_close(cd);
    if (done == size_t(-1))
        return {};
    // What is left of the output space tells how much was written: 16 bytes with 12 left means 4
    // bytes of text. The zero filling after them is cut off.
    out.truncate(out.size() - qsizetype(toLeft));
    return out;
}

QByteArray Printf(const char* format, double value)
{
    char buffer[64];
    // The formats used here give at most ten or so characters for the values in the tables, well
    // within the buffer, so n is also the number of characters in it.
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return QByteArray(buffer, n);
}

// The field rules of the record, written out independently of the program: value widths by
// magnitude, fixed decimals per mode.
QByteArray ValueField(const QString& text, bool counting)
{
    const double v = text.toDouble();
    // The comparisons are strict, so exactly 1000 still gets the most decimals. The steps keep
    // large values within eight places: in pricing 1234.567 becomes 1234.57 with one leading
    // space, 54321.5 becomes 54321.50, 234567.8 keeps one decimal and 2345678 none. Counting
    // differs only up to 10000, where 1500 becomes 1500.000.
    const int decimals = v > 1000000 ? 0
        : v > 100000                 ? 1
        : v > 10000                  ? 2
        : v > 1000                   ? (counting ? 3 : 2)
                                     : (counting ? 4 : 2);
    // The format is put together at run time because the number of decimals varies: 2 gives %8.2f.
    // The digit is made by adding to the character 0, which works because the count stays between
    // 0 and 4.
    const char format[] = { '%', '8', '.', char('0' + decimals), 'f', '\0' };
    return Printf(format, v);
}
QByteArray TextField(const QString& text, int characters, int bytes)
{
    // The text is cut twice, first by characters and then by encoded bytes. Twelve Chinese
    // characters pass a limit of 16 characters but are 24 bytes, so the second cut leaves eight.
    // That cut ignores character borders and can leave half a character at the end.
    const QByteArray encoded = Gbk(text.left(characters)).left(bytes);
    // The field is filled up with NUL bytes, not spaces. The cut above keeps the length within the
    // field, so the fill count cannot become negative.
    return encoded + QByteArray(bytes - encoded.size(), '\0');
}
QByteArray LimitField(const QString& text, double empty)
{
    // The number is written with six decimals and then cut, not rounded, to eight characters:
    // 123.456 gives 123.456000 and keeps 123.4560, and -1 gives -1.00000. An empty cell takes the
    // caller's default instead of 0.
    return Printf("%8f", text.isEmpty() ? empty : text.toDouble()).left(8);
}

// One record split into its fields, by the layout of its length.
struct PluFields
{
    // Fields that a layout does not have stay empty. Since equality compares every member, a
    // record of the wrong layout cannot match the expected one by accident.
    QByteArray head, plu, value, id, name, spec, remark, shelfLife, quantity, letter, high, low, end;
    bool operator==(const PluFields&) const = default;
};

// GoogleTest uses this operator to show both sides when a comparison fails. The fields are printed
// as hex because they hold NUL bytes and GBK text, which would be cut off or unreadable as plain
// characters.
std::ostream& operator<<(std::ostream& out, const PluFields& f)
{
    for (const QByteArray* field : { &f.head, &f.plu, &f.value, &f.id, &f.name, &f.spec, &f.remark,
             &f.shelfLife, &f.quantity, &f.letter, &f.high, &f.low, &f.end })
        out << '[' << field->toHex().constData() << ']';
    return out;
}

// The length alone chooses the layout. 79 bytes is pricing, with a 16-byte name; other lengths are
// read as counting, with a 32-byte name and, at 93 bytes, two limits. A test must check the length
// first, or the fields of an odd record would be cut at the wrong places.
PluFields Decode(const QByteArray& r)
{
    // The first 27 bytes are the same in both layouts: 3 for the head, 4 for the PLU, 8 for the
    // value and 12 for the id. The other nine fields start empty and are filled below.
    PluFields f { r.mid(0, 3), r.mid(3, 4), r.mid(7, 8), r.mid(15, 12), {}, {}, {}, {}, {}, {}, {}, {}, {} };
    if (r.size() == 79) {
        f.name = r.mid(27, 16);
        f.spec = r.mid(43, 16);
        f.remark = r.mid(59, 12);
        f.shelfLife = r.mid(71, 4);
        f.quantity = r.mid(75, 1);
        f.letter = r.mid(76, 1);
        f.end = r.mid(77);
    } else {
        f.name = r.mid(27, 32);
        f.spec = r.mid(59, 16);
        if (r.size() == 93) {
            f.high = r.mid(75, 8);
            f.low = r.mid(83, 8);
        }
        // The end is taken from the back, so one line serves both 77 and 93 bytes.
        f.end = r.mid(r.size() - 2);
    }
    return f;
}

// What a CSV row (PLU, value, id, name, spec, then remark, shelf life, quantity pricing or the
// two limits) must become.
PluFields Expected(const QStringList& row, bool counting)
{
    // The columns read depend on the mode: counting needs seven cells and takes the last two as
    // limits, pricing needs eight. Counting rows describe the 93-byte record, so they match only a
    // download made with --limits.
    PluFields f;
    f.head = "\x02SP";
    // The PLU is padded with zeros, so 17 becomes 0017, while the shelf life further down is
    // padded with spaces.
    f.plu = QByteArray::number(row[0].toInt()).rightJustified(4, '0');
    f.value = ValueField(row[1], counting);
    // The id is cut to 12 bytes and filled up with NUL bytes. G000001 has 7 characters and gets 5
    // of them; the minimum keeps the count at zero for an id longer than the field.
    f.id = row[2].toLatin1().left(12) + QByteArray(12 - std::min<qsizetype>(row[2].size(), 12), '\0');
    if (counting) {
        f.name = TextField(row[3], 32, 32);
        f.spec = TextField(row[4], 16, 16);
        // An empty upper limit becomes -1 but an empty lower one 0, so the two defaults must not
        // be swapped.
        f.high = LimitField(row[5], -1);
        f.low = LimitField(row[6], 0);
    } else {
        f.name = TextField(row[3], 16, 16);
        f.spec = TextField(row[4], 16, 16);
        f.remark = TextField(row[5], 12, 12);
        // A shelf life above zero is right-aligned in four places, so 7 becomes three spaces and a
        // 7. Zero, a negative number, an empty cell or a text that is no number gives four NUL
        // bytes, not the digit 0.
        f.shelfLife = row[6].toInt() > 0 ? QByteArray::number(row[6].toInt()).rightJustified(4, ' ')
                                         : QByteArray(4, '\0');
        // An empty cell and the single digit 0 mean no; every other content, even another text,
        // counts as yes.
        f.quantity = !row[7].isEmpty() && row[7] != u"0" ? "1" : "0";
        f.letter = "d";
    }
    f.end = "\r\n";
    return f;
}

QByteArray Csv(const QString& header, const std::vector<QStringList>& rows)
{
    // The cells are joined without quoting, so the test data must not contain commas, quotes or
    // line ends. An empty limit simply leaves nothing between two commas.
    QString text = header + QStringLiteral("\r\n");
    for (const QStringList& row : rows)
        text += row.join(u',') + QStringLiteral("\r\n");
    // The three bytes in front are the UTF-8 byte order mark, which tells a reader that the
    // Chinese text behind it is UTF-8.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// 1,008 pricing rows, PLU 1 to 1008, every field filled, names in Chinese (some longer than
// their field, one cut inside a character), values of every width.
std::vector<QStringList> PricingRows()
{
    const QString names[]
        = { "红富士苹果", "香蕉", "新疆阿克苏冰糖心苹果特级", "A新疆阿克苏冰糖心苹果", "五常大米", "鲜牛肉" };
    const QString specs[] = { "每千克", "500克/袋", "一级品质散装称重出售商品" };
    const QString remarks[] = { "冷藏", "产地新疆", "请在零下十八度以下保存" };
    const QString values[]
        = { "0.01", "12.5", "999.99", "1234.567", "54321.5", "234567.8", "2345678", "99999999" };
    std::vector<QStringList> rows;
    // The lists are walked with different cycle lengths, so values and texts meet in changing
    // combinations. The row number goes into PLU, id and name, which tells the rows apart should
    // two arrive in the wrong order.
    for (int i = 0; i < 1008; ++i) {
        // The first row is PLU 1, value 0.01, id G000001 and shelf life 1. The days stay between 1
        // and 1200 and reach four digits: for i = 143 they are 1 + 1001 = 1002. Zero does not
        // occur, so the NUL form of that field is not covered here.
        rows.push_back({ QString::number(i + 1), values[i % 8],
            QStringLiteral("G%1").arg(i + 1, 6, 10, QLatin1Char('0')), names[i % 6] + QString::number(i + 1),
            specs[i % 3], remarks[i % 3], QString::number(1 + (i * 7) % 1200), i % 2 ? "1" : "0" });
    }
    return rows;
}

TEST(ScaleEndToEnd, A1008RowPricingTableArrivesFieldByField)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("pricing.csv");
    const std::vector<QStringList> rows = PricingRows();
    ASSERT_TRUE(WriteBytes(csv, Csv("PLU,Price,Id,Name,Spec,Remark,Days,ByCount", rows)));
    VirtualScale scale(kScaleSim, {});
    const ProgramRun run = DalvexCli({ "download", csv, "--port", scale.Port(), "--baud", "115200", "--mode",
        "pricing", "--codepage", "GBK" });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QList<QByteArray> lines = run.out.split('\n');
    // For 1008 records there are the first 0%, 1007 progress lines, Success and the empty piece
    // after the last line end, 1010 in all. The count is asserted because the checks below index
    // into the list.
    ASSERT_EQ(lines.size(), 1008 + 2); // " 0%", one progress text per answer but the last, "Success", end
    EXPECT_EQ(lines[0], " 0%");
    EXPECT_EQ(lines[1], " 0%"); // 1 * 100 / 1009
    // The eleventh answer is the first to pass a full percent: 11 * 100 / 1009 is 1, while 10 *
    // 100 / 1009 is still 0. The last progress line, 1007 * 100 / 1009, is 99, so 100% is never
    // shown.
    EXPECT_EQ(lines[11], " 1%");
    EXPECT_EQ(lines[1007], "99%");
    EXPECT_EQ(lines[1008], "Success");

    const QList<QByteArray> records = StoredRecords(scale);
    ASSERT_EQ(records.size(), 1008);
    for (int i = 0; i < 1008; ++i) {
        // ASSERT stops at the first bad row, where EXPECT could print a thousand records. The
        // length goes first because Decode picks its layout by it.
        ASSERT_EQ(records[i].size(), 79) << "row " << i + 1;
        ASSERT_EQ(Decode(records[i]), Expected(rows[size_t(i)], false)) << "row " << i + 1;
    }
    // a few fields spelled out
    EXPECT_EQ(Decode(records[1]).value, "   12.50");
    EXPECT_EQ(Decode(records[6]).value, " 2345678");
    EXPECT_EQ(Decode(records[7]).value, "99999999");
    EXPECT_EQ(Decode(records[2]).name, Gbk("新疆阿克苏冰糖心")); // 8 characters of 12
    EXPECT_EQ(Decode(records[3]).name, Gbk("A新疆阿克苏冰糖") + Gbk("心").left(1)); // cut inside a character
}

TEST(ScaleEndToEnd, ACountingTableWithLimitsArrivesFieldByField)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("counting.csv");
    // There is one value for each step of the field rules: 0.0123 and 12.5 get four decimals, 1500
    // three, 50000 two, 500000 one and 2000000 none.
    const QString values[] = { "0.0123", "12.5", "1500", "50000", "500000", "2000000" };
    // The four pairs cover empty cells with their two defaults, a plain pair, a negative lower
    // limit and values cut at eight characters: 99999 is written as 99999.00.
    const QString limits[][2] = { { "", "" }, { "12.5", "1.5" }, { "123.456", "-3" }, { "99999", "0" } };
    std::vector<QStringList> rows;
    for (int i = 0; i < 60; ++i) {
        // The PLU runs from 0 to 59 * 17 = 1003, so it includes the lowest number and stays within
        // 1008. The name has 18 two-byte characters before its number, so the 32-byte field ends
        // after the sixteenth and the number is lost; PLU and id still tell the rows apart.
        rows.push_back({ QString::number(i * 17), values[i % 6], QStringLiteral("C%1").arg(i),
            QStringLiteral("精密不锈钢六角螺栓螺母垫片组合套装第%1号").arg(i), QStringLiteral("M6×20 镀锌"),
            limits[i % 4][0], limits[i % 4][1] });
    }
    ASSERT_TRUE(WriteBytes(csv, Csv("PLU,Weight,Id,Name,Spec,Hi,Lo", rows)));
    VirtualScale scale(kScaleSim, {});
    const ProgramRun run = DalvexCli(
        { "download", csv, "--port", scale.Port(), "--mode", "counting", "--limits", "--codepage", "GBK" });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.endsWith("\n96%\nSuccess\n")) << run.out.right(40).constData(); // 59 * 100 / 61
    const QList<QByteArray> records = StoredRecords(scale);
    ASSERT_EQ(records.size(), 60);
    for (int i = 0; i < 60; ++i) {
        // The 77 bytes of a counting record and two limits of 8 bytes each make 93, which shows
        // that --limits took effect.
        ASSERT_EQ(records[i].size(), 93) << "row " << i + 1;
        EXPECT_EQ(Decode(records[i]), Expected(rows[size_t(i)], true)) << "row " << i + 1;
    }
    // The two limits stand side by side without a separator, so the joined text shows the cut as
    // well: the empty upper one is -1.00000 and the empty lower one 0.000000.
    EXPECT_EQ(Decode(records[0]).high + Decode(records[0]).low, "-1.000000.000000");
    EXPECT_EQ(Decode(records[1]).high + Decode(records[1]).low, "12.500001.500000");
    EXPECT_EQ(Decode(records[0]).value, "  0.0123");
}

TEST(ScaleEndToEnd, APluDownloadFailsOnRefusalSilenceAndABadRow)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("table.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\r\n12,3.5,A1,Apple,Red\r\n13,1,B2,Pear,Green\r\n"));

    VirtualScale refusing(kScaleSim, { "--error" });
    const ProgramRun refused = DalvexCli({ "download", csv, "--port", refusing.Port() });
    EXPECT_EQ(refused.exitCode, 1);
    // The scale refuses the first record, so no answer moves the progress on from 0%, and the file
    // of stored records stays empty.
    EXPECT_EQ(refused.out, " 0%\nFail\n");
    EXPECT_TRUE(refused.err.contains(refusing.Port().toUtf8()));
    EXPECT_LT(refused.milliseconds, 2500); // at once, not by the time-out
    EXPECT_TRUE(StoredRecords(refusing).isEmpty());

    VirtualScale silent(kScaleSim, { "--silent" });
    const ProgramRun unanswered = DalvexCli({ "download", csv, "--port", silent.Port() });
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_EQ(unanswered.out, " 0%\nFail\n");
    EXPECT_GE(unanswered.milliseconds, 3000);
    EXPECT_LT(unanswered.milliseconds, 20000);

    // a PLU number out of range: the row is named, and nothing is sent, not even the good row
    // before it; the run fails at once, without waiting for the scale
    const QString bad = dir.filePath("bad.csv");
    ASSERT_TRUE(
        WriteBytes(bad, "PLU,Weight,Id,Name,Spec\r\n12,3.5,A1,Apple,Red\r\n2000,1,B2,Pear,Green\r\n"));
    // The scale here is a working one, so the failure can only come from the table.
    VirtualScale scale(kScaleSim, {});
    const ProgramRun stopped = DalvexCli({ "download", bad, "--port", scale.Port() });
    EXPECT_EQ(stopped.exitCode, 1);
    // Row 2 counts the rows of data without the header. The report about the rows goes to stdout
    // with the status, while stderr names the table file instead of the port.
    EXPECT_EQ(stopped.out,
        "Nothing was sent to the scale. Correct these rows and download again:\n"
        "Row 2: the PLU number \"2000\" is not a number from 0 to 1008\nFail\n");
    EXPECT_EQ(stopped.err,
        (bad + QStringLiteral(": rows that cannot be sent to the scale; nothing was sent\n")).toUtf8());
    EXPECT_LT(stopped.milliseconds, 2500);
    EXPECT_TRUE(StoredRecords(scale).isEmpty());
}

} // namespace

namespace {

// A model-1 label with one picture of `bmp` and nothing else, saved into `dir`.
QString SavePictureOnlyLabel(const QTemporaryDir& dir, const QByteArray& bmp)
{
    // The document is built by hand so that the picture data can be anything, even bytes that are
    // no picture. The name LOGO is what the download reports for a picture it does not send.
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 1;
    CPrintContentType picture;
    picture.m_nKind = KIND_PICTURE;
    picture.m_strText = QStringLiteral("LOGO");
    picture.m_pData = bmp;
    doc.AddObject(picture);
    const QString path = dir.filePath("picture.klb");
    // A failed save gives an empty path, which each caller asserts against before it starts a
    // scale.
    return doc.Save(path).ok ? path : QString();
}

} // namespace

TEST(ScaleEndToEnd, APathThatIsNoSerialLineFailsToOpenWithItsReason)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain");
    ASSERT_TRUE(WriteBytes(plain, "x"));
    const QString fifo = dir.filePath("fifo");
    // Opening a FIFO can block until another process opens the other end. This is why the run
    // below has a time limit: the program must turn the path down instead of waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString label = FixturePath("label/all_kinds.klb");

    // The two devices can be opened and written to like a port, so an open that succeeds is not
    // enough: the program has to notice that the path is no serial line.
    for (const QString& port : { plain, fifo, QStringLiteral("/dev/null"), QStringLiteral("/dev/zero") }) {
        for (const QStringList& command : { QStringList { "download", label }, QStringList { "set-time" },
                 QStringList { "print", label } }) {
            SCOPED_TRACE((command.first() + " " + port).toStdString());
            const ProgramRun run = QuilletCli(command + QStringList { "--port", port });
            EXPECT_EQ(run.exitCode, 1) << run.err.constData();
            const QString err = QString::fromUtf8(run.err);
            EXPECT_TRUE(err.startsWith(port + ": Open fail: ")) << run.err.constData();
            // Exactly one line end means that the reason fits on one line and that no second
            // message follows it.
            EXPECT_EQ(err.count(u'\n'), 1) << run.err.constData();
            EXPECT_LT(run.milliseconds, 10000);
        }
    }
}

TEST(ScaleEndToEnd, AScaleThatStopsReadingEndsThePicturesInFail)
{
    // A 480 x 1000 picture of 60 KB, far more than a pseudo-terminal holds: once the scale stops
    // reading after the label, the picture's write stalls.
    QImage image(480, 1000, QImage::Format_Mono);
    image.fill(1);
    QTemporaryDir dir;
    const QString label = SavePictureOnlyLabel(dir, MakeOneBitBmp(image));
    ASSERT_FALSE(label.isEmpty());

    VirtualScale scale(kScaleSim, { "--stall-after", "2000" });
    // The high rate keeps the test short, since the time allowed for the picture depends on the
    // rate. At ten bits per byte, 60000 bytes take about 0.65 s at 921600 baud.
    const ProgramRun run
        = QuilletCli({ "download", label, "--port", scale.Port(), "--pictures", "--baud", "921600" });
    EXPECT_EQ(run.exitCode, 1);
    // The label is small enough to go through before the scale stops reading, so its success is
    // reported first. The final line then joins both results, and the failed picture decides the
    // exit code.
    EXPECT_TRUE(run.out.startsWith("Please wait\nLabel download Succeed\n")) << run.out.constData();
    EXPECT_TRUE(run.out.contains("Label download Succeed,Picture downloadFail\n")) << run.out.constData();
    EXPECT_TRUE(run.err.contains(scale.Port().toUtf8())) << run.err.constData();
    // the limit for 60 KB at this rate is under 3 s
    EXPECT_LT(run.milliseconds, 20000);
}

TEST(ScaleEndToEnd, APictureThatDoesNotDecodeIsNotSent)
{
    QTemporaryDir dir;
    // BM is just the two-byte mark at the start of a BMP file, with no header or pixels after it.
    // The data look like a BMP at first sight but cannot be decoded.
    const QString label = SavePictureOnlyLabel(dir, "BM");
    ASSERT_FALSE(label.isEmpty());
    VirtualScale scale(kScaleSim, {});
    const ProgramRun run = QuilletCli({ "download", label, "--port", scale.Port(), "--pictures" });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("The picture is damaged and was not sent.picture name:LOGO\n"))
        << run.out.constData();
    // The label still arrives; only the picture is held back. The run nevertheless ends with 1, so
    // a caller can see that the label on the scale lacks its picture.
    EXPECT_TRUE(run.out.endsWith("Label download Succeed,Picture downloadFail\n")) << run.out.constData();
}

namespace {

// scalesim --print-dir prints the label it keeps with the pictures its printer was sent: what
// quillet-cli simulate shows for the same label.
TEST(ScaleEndToEnd, TheScaleDrawsTheLabelItKeepsAsSimulateDoes)
{
    QTemporaryDir prints;
    const QString label = FixturePath("label/all_kinds.klb");
    VirtualScale scale(kScaleSim, { "--print-dir", prints.path() });
    ASSERT_FALSE(scale.Port().isEmpty());
    const ProgramRun run = QuilletCli({ "download", label, "--port", scale.Port(), "--pictures" });
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QString simulated = prints.filePath("simulated.png");
    ASSERT_EQ(QuilletCli({ "simulate", label, "--out", simulated }).exitCode, 0);
    // QImage treats two images of different formats as unequal even if they look the same, so both
    // sides are brought to RGB32 before they are compared.
    const QImage expected = QImage(simulated).convertToFormat(QImage::Format_RGB32);

    // The last picture may still be on its way through the scale.
    const std::optional<ScalePrint> print
        = WaitForScalePrint(QDir(prints.path()), 0, [&expected](const ScalePrint& p) {
              // The test image is handed to the wait as a condition, so an early print that still
              // lacks a picture does not end it.
              return p.image.convertToFormat(QImage::Format_RGB32) == expected;
          });
    ASSERT_TRUE(print) << "no label-00.png and .txt in the print folder";
    const QImage printed = print->image.convertToFormat(QImage::Format_RGB32);
    // The comparison is made again after the wait, so a print that was found but differs still
    // fails the test.
    EXPECT_EQ(printed, expected);
    for (const QString& report : print->reports)
        EXPECT_FALSE(report.contains(u"not sent to the printer")) << report.toStdString();
}

} // namespace

namespace {

// A released program run from a working folder of its own (by default the test's).
ProgramRun Program(const QString& path, const QStringList& args, const QString& workingFolder = {})
{
    return RunProgram(path, args, { .workingFolder = workingFolder, .timeoutMs = 60000 });
}

// A released program, and what it is told.
TEST(ScaleEndToEnd, AReleasedProgramShowsItsFieldsAndDownloadsTheLabelWithTheValuesSet)
{
    QTemporaryDir dir;
    const QString shop = dir.filePath("Shop");
    const ProgramRun release
        = QuilletCli({ "release", FixturePath("label/all_kinds.klt"), "--out", shop, "--locale", "2052" });
    ASSERT_EQ(release.exitCode, 0) << release.err.constData();
    EXPECT_EQ(release.out, ("导出成功:" + shop + "\n").toUtf8());
    EXPECT_TRUE(QFileInfo(shop).isExecutable());
    EXPECT_FALSE(QFile::exists(shop + ".exe"));
    // The folder must hold the program and nothing else: no .exe suffix is added, and no template
    // or temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "Shop" });

    // The program writes nothing where it runs.
    QTemporaryDir work;
    const ProgramRun fields = Program(shop, { "--fields" }, work.path());
    EXPECT_EQ(fields.exitCode, 0) << fields.err.constData();
    // Each editable field is a line with its name, an equals sign and its present value, in UTF-8.
    // The names on the left are the ones --set takes.
    EXPECT_EQ(fields.out, "Net weight=净重:\nBarcode=123456789012\nName=Käse € 1,99\n");

    VirtualScale scale(kScaleSim, {});
    ASSERT_FALSE(scale.Port().isEmpty());
    // The locale given here only chooses the language of the messages. The code page travels with
    // the program: it was released for locale 2052 and still compiles in 936, as checked further
    // down.
    const ProgramRun download = Program(shop,
        { "--download", "--set", "Net weight=ACME", "--port", scale.Port(), "--locale", "1033" },
        work.path());
    EXPECT_EQ(download.exitCode, 0) << download.err.constData();
    EXPECT_EQ(download.out,
        "Please wait\nLabel download Succeed\n"
        "Now will download pictures.before prompted successfully downloaded, do not press any button "
        "electronic "
        "scales.\n"
        "Please wait\nLabel download Succeed,Picture downloadSucceed\n");
    // Hidden entries are listed as well, so a settings or lock file starting with a dot would also
    // fail the check.
    EXPECT_TRUE(
        QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // What the scale keeps is the program's own compile of the label with the value in place,
    // in the code page the release chose for the Chinese locale.
    const PayloadRead carried = ReadPayload(shop);
    ASSERT_EQ(carried.status, PayloadRead::Found);
    EXPECT_EQ(carried.payload.codePageText, "936");
    // No --title was given at the release, so the title is the name of the output file.
    EXPECT_EQ(carried.payload.title, "Shop");
    QString error;
    std::optional<UserLabel> label = UserLabel::FromPayload(carried.payload, &error);
    ASSERT_TRUE(label) << error.toStdString();
    ASSERT_TRUE(label->SetField(QStringLiteral("Net weight"), QStringLiteral("ACME")).ok);
    // The expected bytes are built with the library calls directly, from the template read back
    // out of the program. Label number 0 matches the default slot, which the scale keeps as
    // label-00.bin.
    const QByteArray expected
        = ProgramToDownloadBytes(CompileUserLabel(label->Doc(), 0, 936).program, 936, kDownloadCapacity);
    const QByteArray stored = scale.Stored("label-00.bin");
    EXPECT_EQ(stored, expected);
    // The value before the backslash, the net weight variable and the unit after it kept.
    const char text[] = "TEXT 16,8,\"3\",0,1,1,\"ACME\x00\x01 kg\"\r\n";
    // The text contains a NUL byte, so its length is taken from the array, less the closing NUL.
    // Built from the pointer alone, the search text would end after ACME and no longer check the
    // variable and the unit.
    EXPECT_TRUE(stored.contains(QByteArray(text, sizeof text - 1)));
    EXPECT_TRUE(stored.startsWith("SIZE 50 mm,30 mm\r\n"));
    // The length of 11 is given for the same reason: 7 characters, the line end of 2 and the two
    // closing bytes 00 and FF.
    EXPECT_TRUE(stored.endsWith(QByteArray("PRINT 1\r\n\x00\xFF", 11)));
}

// A shop's day: a built-in template, released as its own program, filled in and downloaded.
TEST(ScaleEndToEnd, ABuiltInTemplateReleasedFilledInAndDownloaded)
{
    QTemporaryDir dir;
    const QString klt = dir.filePath("Weighing1.klt");
    // The template command writes the built-in template to a .klt file first, because release
    // takes a file and not a template name.
    const ProgramRun written = QuilletCli({ "template", "Weighing 1", "--out", klt });
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    const QString shop = dir.filePath("Shop");
    const ProgramRun release = QuilletCli({ "release", klt, "--out", shop, "--locale", "1033" });
    ASSERT_EQ(release.exitCode, 0) << release.err.constData();

    QTemporaryDir work;
    const ProgramRun fields = Program(shop, { "--fields" }, work.path());
    ASSERT_EQ(fields.exitCode, 0) << fields.err.constData();
    EXPECT_TRUE(fields.out.contains("Company Name=")) << fields.out.constData();

    VirtualScale scale(kScaleSim, {});
    ASSERT_FALSE(scale.Port().isEmpty());
    const ProgramRun download = Program(shop,
        { "--download", "--set", "Company Name=ACME", "--port", scale.Port(), "--locale", "1033" },
        work.path());
    EXPECT_EQ(download.exitCode, 0) << download.err.constData();

    const PayloadRead carried = ReadPayload(shop);
    ASSERT_EQ(carried.status, PayloadRead::Found);
    QString error;
    std::optional<UserLabel> label = UserLabel::FromPayload(carried.payload, &error);
    ASSERT_TRUE(label) << error.toStdString();
    ASSERT_TRUE(label->SetField(QStringLiteral("Company Name"), QStringLiteral("ACME")).ok);
    // This release was made for locale 1033, so the label is compiled in code page 1252, where the
    // Chinese release above used 936.
    const QByteArray expected
        = ProgramToDownloadBytes(CompileUserLabel(label->Doc(), 0, 1252).program, 1252, kDownloadCapacity);
    const QByteArray stored = scale.Stored("label-00.bin");
    EXPECT_EQ(stored, expected);
    EXPECT_TRUE(stored.contains("\"ACME")) << stored.constData();
    // The editable barcode prefix keeps the variables behind it.
    EXPECT_TRUE(stored.contains(QByteArray("\"2\x00", 3))) << stored.constData();
}

TEST(ScaleEndToEnd, AReleasedProgramRefusesBadValuesAndPorts)
{
    QTemporaryDir dir;
    const QString shop = dir.filePath("Shop");
    ASSERT_EQ(QuilletCli({ "release", FixturePath("label/all_kinds.klt"), "--out", shop }).exitCode, 0);

    // The value is checked before the port: /dev/null would be refused too, but the message is
    // about the field and stdout stays empty.
    const ProgramRun unknown = Program(shop, { "--download", "--set", "Weight=1", "--port", "/dev/null" });
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "--set Weight=1: the template has no field named \"Weight\"\n");
    EXPECT_TRUE(unknown.out.isEmpty());

    const ProgramRun noPort = Program(shop, { "--download", "--port", "/dev/no-such-port" });
    EXPECT_EQ(noPort.exitCode, 1);
    EXPECT_EQ(noPort.err, "/dev/no-such-port: no such port\n");

    const ProgramRun notALine = Program(shop, { "--download", "--port", "/dev/null" });
    EXPECT_EQ(notALine.exitCode, 1);
    EXPECT_TRUE(notALine.err.startsWith("/dev/null: ")) << notALine.err.constData();
    EXPECT_TRUE(notALine.out.isEmpty());

    // These four are mistakes in the command line itself: two actions at once, a download without
    // a port, a --set without an equals sign and an unknown option. They give 2, while a
    // well-formed --set with an unknown field name gives 1, as above.
    for (const QStringList& usage : { QStringList { "--fields", "--download" }, QStringList { "--download" },
             QStringList { "--download", "--port", "/dev/null", "--set", "Weight" },
             QStringList { "--bogus" } }) {
        SCOPED_TRACE(usage.join(' ').toStdString());
        EXPECT_EQ(Program(shop, usage).exitCode, 2);
    }
}

TEST(ScaleEndToEnd, AProgramWithoutOrWithADamagedTemplateSaysSoAndExits1)
{
    QTemporaryDir dir;
    const QString shop = dir.filePath("Shop");
    ASSERT_EQ(QuilletCli({ "release", FixturePath("label/all_kinds.klt"), "--out", shop }).exitCode, 0);
    const QByteArray released = ReadBytes(shop);

    const QString truncated = dir.filePath("Truncated");
    const QString damaged = dir.filePath("Damaged");
    QByteArray changed = released;
    // One bit is flipped 40 bytes before the trailer. The trailer and the length stay intact, so
    // the program still finds its template and only the checksum shows the damage.
    changed[released.size() - kPayloadTrailerSize - 40] ^= 0x01;
    // Cutting 500 bytes off the end takes the trailer away too. The program then reports that it
    // carries no template, the same as one that was never released.
    ASSERT_TRUE(WriteBytes(truncated, released.chopped(500)));
    ASSERT_TRUE(WriteBytes(damaged, changed));
    // The copies are written as plain data files. They need the permissions of the released
    // program, or the system would not start them.
    for (const QString& path : { truncated, damaged })
        ASSERT_TRUE(QFile::setPermissions(path, QFileInfo(shop).permissions()));

    const struct
    {
        QString program;
        QString err;
    } cases[] = {
        { QStringLiteral(OSTREL), QStringLiteral(OSTREL ": this program carries no label template\n") },
        { truncated, truncated + ": this program carries no label template\n" },
        { damaged,
            damaged + ": the label template this program carries is damaged: its checksum does not match\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const ProgramRun run = Program(c.program, { "--fields", "--locale", "1033" });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err), c.err);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Nothing of its own was written where it ran.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({ "Damaged", "Shop", "Truncated" }));
}

TEST(ScaleEndToEnd, ASecondReleaseReplacesTheProgramAndItsTemplate)
{
    QTemporaryDir dir;
    const QString shop = dir.filePath("Shop");
    ASSERT_EQ(QuilletCli({ "release", FixturePath("label/all_kinds.klt"), "--out", shop }).exitCode, 0);

    // A small template of one field, released to the same program with a title of its own.
    CQuilletDoc doc;
    CPrintContentType text;
    // The doubled backslashes put real backslashes into the text. The value of the field ends
    // before the first one, so --fields shows just Shop.
    text.m_strText = QStringLiteral("Shop\\x00\\x5F");
    text.m_bEditable = 1;
    text.m_strEditName = QStringLiteral("Company Name");
    doc.AddObject(text);
    const QString small = dir.filePath("small.klt");
    ASSERT_TRUE(doc.Save(small).ok);
    // The output path is the one already in use. --title replaces the title that would otherwise
    // come from the file name.
    const ProgramRun again
        = QuilletCli({ "release", small, "--out", shop, "--title", "Fish counter", "--locale", "1031" });
    ASSERT_EQ(again.exitCode, 0) << again.err.constData();
    EXPECT_EQ(again.out, "Exporterfolg:" + shop.toUtf8() + "\n");

    EXPECT_EQ(Program(shop, { "--fields" }).out, "Company Name=Shop\n");
    const PayloadRead carried = ReadPayload(shop);
    EXPECT_EQ(carried.payload.title, "Fish counter");
    EXPECT_EQ(carried.payload.codePageText, "0");
    // The template is carried byte for byte as it stands in the .klt file, not saved anew.
    EXPECT_EQ(carried.payload.templateBytes, ReadBytes(small));
    // The size must be that of the bare program plus one payload. If the second release were
    // appended to the first, the file would be longer by the old payload.
    EXPECT_EQ(ReadBytes(shop).size(),
        ReadBytes(QStringLiteral(OSTREL)).size() + EncodePayload(carried.payload).size());

    // A label file is no template to release; nothing is written then.
    const ProgramRun label
        = QuilletCli({ "release", FixturePath("label/all_kinds.klb"), "--out", dir.filePath("Other") });
    EXPECT_EQ(label.exitCode, 1);
    EXPECT_TRUE(label.err.endsWith("all_kinds.klb: the program carries a template: give a .klt file\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("Other")));
    // The output folder is not created on demand: a missing one is an error that names the full
    // path asked for.
    const ProgramRun nowhere = QuilletCli({ "release", small, "--out", dir.filePath("no-such-folder/Shop") });
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_TRUE(nowhere.err.startsWith(dir.filePath("no-such-folder/Shop: ").toUtf8()))
        << nowhere.err.constData();
}

} // namespace
