// quillet-cli driven from outside, as scripts use it.

#include "label/QuilletDoc.h"
#include "label/TemplateResources.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"
#include "variables/TextEncoding.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

namespace {

// What one run left behind, with both streams decoded as UTF-8 for comparing texts.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Keeps the output as raw bytes. The byte forms of compile need this: the download form ends in
// 0x00 0xFF, and 0xFF does not survive decoding as UTF-8.
ProgramRun QuilletCliBytes(const QStringList& args, int timeoutMs = 30000)
{
    return RunProgram(QStringLiteral(QUILLET_CLI), args, { .timeoutMs = timeoutMs });
}

CliRun QuilletCli(const QStringList& args, int timeoutMs = 30000)
{
    const ProgramRun run = QuilletCliBytes(args, timeoutMs);
    return { run.exitCode, QString::fromUtf8(run.out), QString::fromUtf8(run.err) };
}

TEST(QuilletCli, InfoListsThePaperAndEveryObject)
{
    const CliRun run = QuilletCli({ "info", FixturePath("label/all_kinds.klt") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Three heading lines (form, paper, object count) come before one line for each of the 10
    // objects, so object n stands at lines[n + 3]: lines[7] is object 4 and lines[11] is object 8.
    // Asserted, since the indexes below rely on it.
    ASSERT_EQ(lines.size(), 3 + 10);
    EXPECT_EQ(lines[0], u"form: template");
    EXPECT_TRUE(lines[1].startsWith(u"paper: width=400 height=240 gap=16 speed=4 density=6"))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], u"objects: 10");
    EXPECT_TRUE(lines[3].startsWith(u"0: text x=16 y=8 ")) << lines[3].toStdString();
    // texts as stored: the variable escape is printed as its characters
    EXPECT_TRUE(lines[3].contains(QString::fromUtf8("text=\"净重:\\x00\\x01 kg\"")))
        << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(u"editname=\"Net weight\""));
    EXPECT_TRUE(lines[7].startsWith(u"4: picture ")) << lines[7].toStdString();
    EXPECT_TRUE(lines[7].contains(u"data=78"));
    EXPECT_TRUE(lines[11].startsWith(u"8: fixedqr ")) << lines[11].toStdString();
}

// Reads the label form of the same drawing, where the test above reads the template form. Here
// objects[n] is object n, with no heading lines to count.
TEST(QuilletCli, InfoJsonIsMachineReadable)
{
    const CliRun run = QuilletCli({ "info", FixturePath("label/all_kinds.klb"), "--json" });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    // A text that fails to parse would give an empty object and a row of confusing mismatches
    // below; this stops the test with the real cause.
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(json["form"].toString(), u"label");
    EXPECT_EQ(json["paper"].toObject()["codepage"].toInt(), 437);
    const QJsonArray objects = json["objects"].toArray();
    ASSERT_EQ(objects.size(), 10);
    EXPECT_EQ(objects[7].toObject()["kind"].toString(), u"textpic");
    EXPECT_EQ(objects[7].toObject()["text"].toString(), QString::fromUtf8("Käse € 1,99"));
    // The longest text is compared by length, to show that info does not shorten it.
    EXPECT_EQ(objects[9].toObject()["text"].toString().size(), 255);
    EXPECT_EQ(objects[0].toObject()["bound"].toArray(), (QJsonArray { 16, 8, 160, 32 }));
    EXPECT_FALSE(objects[0].toObject().contains("editName")); // a label has no template fields
}

TEST(QuilletCli, ConvertWritesTheFormOfTheOutputExtension)
{
    QTemporaryDir dir;
    // The upper-case extension is deliberate: it must select the label form just as ".klb" does,
    // and the result must match the stored label fixture byte for byte.
    const QString out = dir.filePath("converted.KLB");
    const CliRun run = QuilletCli({ "convert", FixturePath("label/all_kinds.klt"), out });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(ReadBytes(out), ReadFixture("label/all_kinds.klb"));

    // The label form has no template fields, so a trip through it loses them: "Net weight", which
    // the first test finds in the template, is gone, and the fields come back with empty values.
    const QString back = dir.filePath("back.klt");
    ASSERT_EQ(QuilletCli({ "convert", out, back }).exitCode, 0);
    const CliRun info = QuilletCli({ "info", back });
    EXPECT_TRUE(info.out.contains(u"editable=0 editname=\"\" editdesc=\"\""));
}

TEST(QuilletCli, RenderDrawsTheLabelOneDotOnePixel)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("label.png");
    const CliRun run = QuilletCli({ "render", FixturePath("label/all_kinds.klt"), "--out", png });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(400, 240));
    // the bar across the label at y = 100, four dots high; no selection frames
    for (int x : { 0, 200, 399 }) {
        // The bar covers rows 100 to 103, so row 101 lies inside it and row 99 just above. Columns
        // 0 and 399 are the outermost ones, which shows that the bar runs from edge to edge.
        EXPECT_EQ(image.pixel(x, 101), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, 99), qRgb(255, 255, 255)) << x;
    }
    // Selection frames would be pure red. ASSERT stops at the first such pixel, where EXPECT could
    // report up to 400 * 240 = 96000 of them.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixel(x, y), qRgb(255, 0, 0));
}

TEST(QuilletCli, CompilePrintsTheProgramAndTheBytesThatWouldBeSent)
{
    const CliRun empty = QuilletCli({ "compile", FixturePath("label/empty.klb") });
    ASSERT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    // In the text form the two closing bytes are spelled out as the characters \x00\xFF, so the
    // whole program can be compared as a string.
    EXPECT_EQ(empty.out,
        "SIZE 50 mm,30 mm\r\nGAP  2 mm, 0 mm\r\nSPEED 4\r\nDENSITY 8\r\nDIRECTION 1\r\nSHIFT 0\r\n"
        "CODEPAGE 437\r\nCLS\r\nPRINT 1\r\n\\x00\\xFF");

    const QString label = FixturePath("label/all_kinds.klt");
    // For each code page the text form is the reference: encoding it with the library's own
    // functions must give exactly the bytes that the command writes for download and for print.
    for (int codePage : { 65001, 936, 950 }) {
        const QString cp = QString::number(codePage);
        const CliRun text = QuilletCli({ "compile", label, "--codepage", cp, "--label-number", "4" });
        ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
        EXPECT_TRUE(text.out.contains(u"PUTBMP 340,180,\"I4BP1\"")) << text.out.toStdString();
        const ProgramRun download = QuilletCliBytes(
            { "compile", label, "--codepage", cp, "--label-number", "4", "--bytes", "download" });
        ASSERT_EQ(download.exitCode, 0);
        EXPECT_EQ(download.out, ProgramToDownloadBytes(text.out, codePage, kDownloadCapacity)) << codePage;
        // The length is given because the zero byte would otherwise end the string and leave an
        // empty array, which any output ends with.
        EXPECT_TRUE(download.out.endsWith(QByteArray("\x00\xFF", 2)));
        const ProgramRun print = QuilletCliBytes(
            { "compile", label, "--codepage", cp, "--label-number", "4", "--bytes", "print" });
        ASSERT_EQ(print.exitCode, 0);
        EXPECT_EQ(print.out, ProgramToPrintBytes(text.out, codePage)) << codePage;
        // The print form stops after the PRINT line, without the two closing bytes of the download
        // form.
        EXPECT_TRUE(print.out.endsWith("PRINT 1\r\n"));
    }
}

// Compiles one label twice, with and without --as-stored, so that a difference between the outputs
// can come from the preparation alone.
TEST(QuilletCli, CompilePreparesTheLabelUnlessAskedToTakeItAsStored)
{
    QTemporaryDir dir;
    QByteArray stored = ReadFixture("label/empty.klb");
    stored[4 + 72] = 1; // the madd mark, which drawing clears
    const QString madd = dir.filePath("madd.klb");
    ASSERT_TRUE(WriteBytes(madd, stored));
    const CliRun prepared = QuilletCli({ "compile", madd });
    const CliRun asStored = QuilletCli({ "compile", madd, "--as-stored" });
    // Preparing clears the mark, so the bytes it leads to are absent. Taken as stored, they stand
    // right before CLS, with a second pair just ahead of the closing bytes.
    EXPECT_FALSE(prepared.out.contains(u"\\x00\\x78"));
    EXPECT_TRUE(asStored.out.contains(u"\\x00\\x78CLS"));
    EXPECT_TRUE(asStored.out.endsWith(u"\\x00\\x79\\x00\\xFF"));
}

TEST(QuilletCli, ExportWritesTextOrBytes)
{
    QTemporaryDir dir;
    const QString label = FixturePath("label/all_kinds.klb");
    // The text that export must reproduce; the text file carries it as UTF-16 with a byte order
    // mark.
    const CliRun program = QuilletCli({ "compile", label });

    // Upper case again: ".TXT" must select the text form and must not get ".bin" appended.
    const QString txt = dir.filePath("program.TXT");
    const CliRun text = QuilletCli({ "export", label, txt });
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // A text export reports success in words, while the byte export below prints just the path it
    // wrote, including the appended ".bin".
    EXPECT_EQ(text.out, "Export success : " + txt + "\n");
    EXPECT_EQ(ReadBytes(txt), Utf16WithMark(program.out));

    // bytes in the locale's code page; ".bin" is appended, an existing file replaced
    ASSERT_TRUE(WriteBytes(dir.filePath("program.bin"), "old"));
    // Pairs a --locale value with the code page whose bytes are expected. The expected bytes come
    // from compile with that code page named outright, so the two ways of choosing it are held
    // against each other.
    const struct
    {
        const char* locale;
        int codePage;
    } locales[] = { { "2052", 936 }, { "1028", 950 }, { "1031", 65001 } };
    for (const auto& l : locales) {
        // The name goes in without an extension. All three rounds write program.bin: the first
        // replaces the "old" file and the others replace the round before, so a leftover would
        // fail the comparison.
        const CliRun bytes = QuilletCli({ "export", label, dir.filePath("program"), "--locale", l.locale });
        ASSERT_EQ(bytes.exitCode, 0) << bytes.err.toStdString();
        EXPECT_EQ(bytes.out, dir.filePath("program.bin") + "\n");
        const QString compiled
            = QuilletCli({ "compile", label, "--codepage", QString::number(l.codePage) }).out;
        EXPECT_EQ(ReadBytes(dir.filePath("program.bin")), ProgramToDownloadBytes(compiled, l.codePage, 4096))
            << l.locale;
    }
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // Sorted without regard to case, "bin" comes before "TXT"; by character code the capital T
    // would come first. The list also proves that no file named plain "program" was made.
    files.sort(Qt::CaseInsensitive);
    EXPECT_EQ(files, (QStringList { "program.bin", "program.TXT" }));
}

TEST(QuilletCli, FailuresNameTheFileAndLeaveNoOutput)
{
    QTemporaryDir dir;
    const QByteArray stored = ReadFixture("label/all_kinds.klb");
    // The first 100 bytes of a sound label, which the reader must report as an unexpected format.
    const QString cut = dir.filePath("cut.klb");
    ASSERT_TRUE(WriteBytes(cut, stored.first(100)));
    const QString missing = dir.filePath("missing.klb");
    const QString out = dir.filePath("out.klb");
    const QString newer = FixturePath("label/version2.klb");

    // Exit code 2 stands for a command line that makes no sense and 1 for a file that cannot be
    // read or written. Several cases with code 2 name the cut label, which would give 1 if it were
    // read: options are judged before the label is opened.
    const struct
    {
        QStringList args;
        int exitCode;
        QString errContains;
    } cases[] = {
        { {}, 2, "usage" },
        { { "frobnicate" }, 2, "unknown command frobnicate" },
        { { "info" }, 2, "usage" },
        { { "info", cut, "--colour" }, 2, "unknown option --colour" },
        { { "info", cut, "--locale", "french" }, 2, "--locale" },
        { { "info", missing }, 1, missing },
        { { "info", cut }, 1, cut + ": Unexpected file format." },
        { { "info", newer }, 1, newer + ": Unknow format!!!" },
        { { "info", dir.filePath("label.bmp") }, 1, "Unknow file format!!!" },
        { { "convert", cut, out }, 1, cut },
        { { "convert", newer, out }, 1, "Unknow format!!!" },
        { { "convert", FixturePath("label/empty.klb"), dir.filePath("out.txt") }, 1,
            dir.filePath("out.txt") + ": Unknow file format!!!" },
        { { "convert", FixturePath("label/empty.klb"), dir.filePath("no/dir/out.klb") }, 1,
            "no/dir/out.klb" },
        { { "render", FixturePath("label/empty.klb") }, 2, "--out" },
        { { "compile", cut }, 1, cut },
        { { "compile", FixturePath("label/empty.klb"), "--bytes", "all" }, 2, "--bytes" },
        { { "compile", FixturePath("label/empty.klb"), "--codepage", "gbk" }, 2, "--codepage" },
        { { "compile", FixturePath("label/empty.klb"), "--codepage", "1234" }, 2, "1234" },
        { { "export", FixturePath("label/empty.klb") }, 2, "usage" },
        { { "export", newer, dir.filePath("x.txt") }, 1, newer },
        { { "export", FixturePath("label/empty.klb"), dir.filePath("no/dir/x.txt") }, 1, "no/dir/x.txt" },
        { { "render", cut, "--out", dir.filePath("cut.png") }, 1, cut },
        { { "render", FixturePath("label/empty.klb"), "--out", dir.filePath("no/dir/x.png") }, 1,
            "no/dir/x.png" },
    };
    // Besides code and message, the standard output must stay empty, so a script that collects it
    // gets no partial result from a failed command.
    for (const auto& c : cases) {
        const CliRun run = QuilletCli(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_TRUE(run.err.contains(c.errContains)) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << what;
    }
    // All cases share one folder, and one listing at the end covers them. Hidden files are
    // included so that a temporary file left under a dotted name would show too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "cut.klb" });
}

// template writes the built-in template a button text of the English ribbon or a resource number
// names, byte for byte, as a template file the other commands read.
TEST(QuilletCli, TemplateWritesTheBuiltInTemplateNamed)
{
    QTemporaryDir dir;
    // A template may be named by its button text or by its number: "Weighing 1" and "510" must
    // write the same bytes. "pricing 3" in lower case shows that the case of the text does not
    // matter.
    const struct
    {
        const char* name;
        int resource;
    } cases[] = { { "Weighing 1", 510 }, { "510", 510 }, { "pricing 3", 724 }, { "717", 717 },
        { "Counting 4", 613 } };
    for (const auto& c : cases) {
        // The file is called after the name given, which is how "Weighing 1.KLT" comes to exist
        // for the info run further down.
        const QString out = dir.filePath(QStringLiteral("%1.KLT").arg(c.name));
        const CliRun run = QuilletCli({ "template", c.name, "--out", out });
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(ReadBytes(out), TemplateBytes(c.resource)) << c.name;
    }
    // the file is a template that opens as any other
    const CliRun info = QuilletCli({ "info", dir.filePath("Weighing 1.KLT") });
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.startsWith(u"form: template\npaper: width=400 height=240"))
        << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(u"editname=\"Prepended code\""));
    // an existing file is replaced
    const QString existing = dir.filePath("existing.klt");
    // The old content is long so that a write which failed to cut the file to its new length would
    // leave a tail of "x" and break the comparison.
    ASSERT_TRUE(WriteBytes(existing, QByteArray(10000, 'x')));
    EXPECT_EQ(QuilletCli({ "template", "Weighing 2", "--out", existing }).exitCode, 0);
    EXPECT_EQ(ReadBytes(existing), TemplateBytes(511));
}

TEST(QuilletCli, TemplateRefusesUnknownNamesAndOtherFilesWithoutWriting)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("t.klt");
    // An unknown name or a wrong output extension counts as a bad command line here and gives 2,
    // whereas convert gives 1 for a wrong output extension. The number 722 lies between 717 and
    // 724, which do name templates, so numbers are not accepted by range alone.
    const struct
    {
        QStringList args;
        int exitCode;
        QString errContains;
    } cases[] = {
        { { "template", "Pricing 6", "--out", out }, 2, "no built-in template \"Pricing 6\"" },
        { { "template", "722", "--out", out }, 2, "\"722\"" },
        { { "template", "Weighing 1" }, 2, "--out" },
        { { "template", "--out", out }, 2, "usage" },
        { { "template", "Weighing 1", "Weighing 2", "--out", out }, 2, "usage" },
        { { "template", "Weighing 1", "--out", dir.filePath("t.klb") }, 2,
            "t.klb: a template is written to a .klt file" },
        { { "template", "Weighing 1", "--out", dir.filePath("no/dir/t.klt") }, 1, "no/dir/t.klt" },
    };
    for (const auto& c : cases) {
        const CliRun run = QuilletCli(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_TRUE(run.err.contains(c.errContains)) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << what;
    }
    // Folders are listed as well, so creating "no/dir" on the way to a failed write would be
    // noticed.
    EXPECT_TRUE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// A label name behind which stands no regular file: the command ends at once, before reading.
TEST(QuilletCli, LabelsThatAreNoRegularFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.klb");
    // Opening a pipe for reading blocks until someone writes to it, and nobody does here, so a
    // command that opened it plainly would hang.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString zero = dir.filePath("zero.klb");
    // /dev/zero opens at once but has no end, so reading it whole would not finish. The link gives
    // it a label's extension, which keeps the command from stopping at the file name.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString toFifo = dir.filePath("to-pipe.klt");
    // A link to the pipe, to show that the target is what gets judged and not the link.
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    const QString png = dir.filePath("out.png");

    for (const QString& label : { fifo, zero, toFifo }) {
        const QList<QStringList> commands = {
            { "info", label },
            { "compile", label, "--bytes", "download" },
            { "convert", label, dir.filePath("out.klb") },
            { "render", label, "--out", png },
            { "export", label, dir.filePath("out.txt") },
        };
        for (const QStringList& args : commands) {
            const std::string what = args.join(u' ').toStdString();
            QElapsedTimer timer;
            timer.start();
            // The timeout of 10 seconds ends a run that hangs, so that the test fails on the 5
            // second limit below instead of blocking the suite.
            const CliRun run = QuilletCli(args, 10000);
            EXPECT_LT(timer.elapsed(), 5000) << what;
            EXPECT_EQ(run.exitCode, 1) << what;
            EXPECT_EQ(run.err, label + ": Not a regular file\n") << what;
            EXPECT_TRUE(run.out.isEmpty()) << what;
        }
    }
    // QDir::System makes the listing include pipes and links to devices, which QDir::Files alone
    // leaves out. The three names are those set up above, so none of the 15 runs left an output.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
        (QStringList { "pipe.klb", "to-pipe.klt", "zero.klb" }));
}

// Runs quillet-cli through the shell, in folder, with a UTF-8 locale and TMPDIR tmp: the
// arguments are shell words, so that printf can give file names bytes that are not UTF-8.
ProgramRun QuilletCliInShell(const QString& words, const QString& folder, const QString& tmp)
{
    // The copy of the test's own environment keeps what the program needs to start. LC_ALL
    // overrides the other locale variables that may be set in it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANG", "C.UTF-8");
    environment.insert("LC_ALL", "C.UTF-8");
    environment.insert("TMPDIR", tmp);
    // With "-c", the first argument after the script becomes $0, so the program's path reaches the
    // shell without being pasted into the words. exec replaces the shell, and the exit code is
    // then the program's own.
    return RunProgram("/bin/sh", { "-c", "exec \"$0\" " + words, QStringLiteral(QUILLET_CLI) },
        { .workingFolder = folder, .environment = environment, .timeoutMs = 30000 });
}

// File names in latin-1 (0xE9 for "é") under a UTF-8 locale: the file is found and read, and
// messages name it with its own bytes.
TEST(QuilletCli, FileNamesThatAreNotUtf8AreOpened)
{
    QTemporaryDir dir;
    // A folder of its own for temporary files, so that the check for leftover links is not
    // disturbed by other programs.
    QTemporaryDir tmp;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray label = ReadFixture("label/all_kinds.klb");
    ASSERT_TRUE(WriteBytes(dir.filePath("plain.klb"), label));
    // Uses the C library because a QString path cannot carry the byte 0xE9 on its own. The file is
    // closed before ok is looked at, so a failed write does not leave it open, and a failing close
    // counts as a failed write.
    const auto writeRaw = [](const QByteArray& path, const QByteArray& bytes) {
        FILE* file = std::fopen(path.constData(), "wb");
        const bool ok
            = file && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
        return file && std::fclose(file) == 0 && ok;
    };
    ASSERT_TRUE(writeRaw(folder + "/caf\xE9.klb", label));
    ASSERT_EQ(::mkdir(folder + "/d\xE9p\xF4t", 0700), 0);
    ASSERT_TRUE(writeRaw(folder + "/d\xE9p\xF4t/label.KLT", ReadFixture("label/all_kinds.klt")));
    // A cut label under such a name, for checking that the error message repeats the name's own
    // byte.
    ASSERT_TRUE(writeRaw(folder + "/cut\xE9.klb", label.first(100)));

    // The same label under a plain name gives the expected outputs: a run on the latin-1 name must
    // match these byte for byte.
    const ProgramRun plainInfo = QuilletCliInShell("info plain.klb", dir.path(), tmp.path());
    const ProgramRun plainBytes
        = QuilletCliInShell("compile plain.klb --bytes download", dir.path(), tmp.path());
    ASSERT_EQ(plainInfo.exitCode, 0);
    const ProgramRun templateInfo = QuilletCliBytes({ "info", FixturePath("label/all_kinds.klt") });

    // The shell's printf takes octal escapes: \351 is 3 * 64 + 5 * 8 + 1 = 233, that is 0xE9, and
    // \364 is 244, that is 0xF4. The double quotes around each substitution keep the name one
    // word.
    const struct
    {
        const char* words;
        int exitCode;
        QByteArray out;
        QByteArray err;
    } cases[] = {
        { "info \"$(printf 'caf\\351.klb')\"", 0, plainInfo.out, {} },
        { "info \"$(printf '%s/caf\\351.klb' \"$PWD\")\"", 0, plainInfo.out, {} },
        { "compile \"$(printf 'caf\\351.klb')\" --bytes download", 0, plainBytes.out, {} },
        { "info \"$(printf 'd\\351p\\364t/label.KLT')\"", 0, templateInfo.out, {} },
        { "convert \"$(printf 'caf\\351.klb')\" copy.klb", 0, {}, {} },
        { "info \"$(printf 'cut\\351.klb')\"", 1, {}, "cut\xE9.klb: Unexpected file format.\n" },
        { "info \"$(printf 'none\\351.klb')\"", 1, {}, "none\xE9.klb: No such file or directory\n" },
        // such a name cannot be written: it would become another
        { "convert plain.klb \"$(printf 'out\\351.klb')\"", 1, {},
            "out\xE9.klb: a file whose name is not UTF-8 cannot be written\n" },
        { "convert plain.klb \"$(printf 'caf\\351.klb')\"", 1, {},
            "caf\xE9.klb: a file whose name is not UTF-8 cannot be written\n" },
        { "render plain.klb --out \"$(printf 'out\\351.png')\"", 1, {},
            "out\xE9.png: a file whose name is not UTF-8 cannot be written\n" },
        { "export plain.klb \"$(printf 'out\\351')\"", 1, {},
            "out\xE9: a file whose name is not UTF-8 cannot be written\n" },
    };
    for (const auto& c : cases) {
        // Outputs and messages are compared as raw bytes, since decoding would replace the single
        // 0xE9 that the messages must contain.
        const ProgramRun run = QuilletCliInShell(c.words, dir.path(), tmp.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.words << "\n" << run.err.constData();
        EXPECT_EQ(run.out, c.out) << c.words;
        EXPECT_EQ(run.err, c.err) << c.words;
    }
    EXPECT_EQ(ReadBytes(dir.filePath("copy.klb")), label);
    // nothing written under a replaced name (QDir does not list the names that are not UTF-8)
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList { "copy.klb", "plain.klb" }));
    // the links that stood for the names are gone with the program
    EXPECT_TRUE(QDir(tmp.path()).entryList({ "cli-arguments-*" }, QDir::AllEntries | QDir::Hidden).isEmpty());
    // QTemporaryDir cannot remove names that are not UTF-8 either
    for (const char* name : { "/caf\xE9.klb", "/cut\xE9.klb", "/d\xE9p\xF4t/label.KLT" })
        EXPECT_EQ(::unlink(folder + name), 0) << name;
    // rmdir() accepts an empty folder only, so it has to follow the removal of the label inside.
    EXPECT_EQ(::rmdir(folder + "/d\xE9p\xF4t"), 0);
}

// Labels the compile refuses: a picture larger than the label, a picture name that would break
// the program. Each command ends at once with one line naming the label and the object, and
// writes nothing.
TEST(QuilletCli, RefusedLabelsNameTheObjectAndWriteNothing)
{
    QTemporaryDir dir;
    const QString qr = FixturePath("label/huge_fixed_qr.klb");
    const QString textPicture = FixturePath("label/huge_text_picture.klb");
    const QString name = FixturePath("label/picture_name_break.klb");
    // The full line is spelled out and compared for equality, so a second message or an altered
    // size would fail. 11500 x 11500 is over 132 million dots, against 96000 on the label.
    const QString qrTooLarge = qr
        + ": object 0 (fixedqr): its picture, 11500 x 11500 dots, is larger than the label, 400 x 240 dots\n";
    const QString textPictureTooLarge = textPicture
        + ": object 0 (textpic): its picture, 16384 x 16384 dots, is larger than the label, 400 x 240 dots\n";
    const QString nameBreaks = name
        + ": object 1 (picture): the picture name holds a double quote, which a printer program cannot "
          "carry\n";
    // The same label must give the same line whichever command meets it and whichever form is
    // asked for, and --as-stored must not get round the refusal.
    const struct
    {
        QStringList args;
        QString err;
    } cases[] = {
        { { "compile", qr }, qrTooLarge },
        { { "compile", qr, "--bytes", "download" }, qrTooLarge },
        { { "compile", qr, "--bytes", "print", "--label-number", "3" }, qrTooLarge },
        { { "export", qr, dir.filePath("qr.bin") }, qrTooLarge },
        { { "export", qr, dir.filePath("qr.txt") }, qrTooLarge },
        { { "compile", textPicture, "--as-stored" }, textPictureTooLarge },
        { { "export", textPicture, dir.filePath("text.txt"), "--as-stored" }, textPictureTooLarge },
        { { "compile", name }, nameBreaks },
        { { "compile", name, "--as-stored", "--bytes", "download" }, nameBreaks },
        { { "export", name, dir.filePath("name.bin") }, nameBreaks },
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(u' ').toStdString();
        QElapsedTimer timer;
        timer.start();
        const CliRun run = QuilletCli(c.args);
        // The pictures are large enough that building them would take noticeable time; the limit
        // holds the command to refusing them beforehand.
        EXPECT_LT(timer.elapsed(), 5000) << what;
        EXPECT_EQ(run.exitCode, 1) << what;
        // Compared as std::string so that a failure prints both texts readably.
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString()) << what;
        EXPECT_TRUE(run.out.isEmpty()) << what;
    }
    // This check has to come before the render below, which does write a file to the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // drawn, the label is what the view shows
    EXPECT_EQ(QuilletCli({ "render", qr, "--out", dir.filePath("qr.png") }).exitCode, 0);
}

} // namespace

namespace {

// Runs one label through the simulated printer and checks three results against each other: the
// printed picture, the reports on standard output and the picture of differences.
TEST(QuilletCli, SimulateWritesWhatThePrinterPrintsItsReportsAndTheDifferenceFromTheView)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("printed.png");
    const QString diff = dir.filePath("diff.png");
    const CliRun run
        = QuilletCli({ "simulate", FixturePath("label/all_kinds.klb"), "--out", png, "--diff", diff });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Asserted because last() below needs a list with at least one line.
    ASSERT_FALSE(lines.isEmpty());
    // One report a line, then the share of dots that differ.
    EXPECT_TRUE(
        lines.contains(QStringLiteral("line 9, byte 96: missing glyph: TEXT: font 3 has no glyphs for 净重")))
        << run.out.toStdString();
    // Captures the percentage and the number of dots. The total is fixed by the label, 400 * 240 =
    // 96000, so the limit of 1.0 below allows fewer than 960 differing dots.
    const QRegularExpressionMatch share
        = QRegularExpression(QStringLiteral("^differing pixels: (\\d+\\.\\d\\d)% \\((\\d+) of 96000\\)$"))
              .match(lines.last());
    ASSERT_TRUE(share.hasMatch()) << lines.last().toStdString();
    EXPECT_LT(share.captured(1).toDouble(), 1.0);

    const QImage printed(png);
    EXPECT_EQ(printed.size(), QSize(400, 240));
    EXPECT_EQ(printed.pixelColor(200, 101), QColor(Qt::black)); // the bar across the label
    const QImage beside(diff);
    // Two pictures of 400 columns with 8 columns between them make 808.
    EXPECT_EQ(beside.size(), QSize(2 * 400 + 8, 240));
    int red = 0;
    // Red marks a differing dot in the left picture, so counting stops at column 400. The count
    // must equal the number in the report, which ties the picture to the printed share.
    for (int y = 0; y < beside.height(); ++y)
        for (int x = 0; x < 400; ++x)
            red += beside.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_EQ(QString::number(red), share.captured(2));
}

TEST(QuilletCli, SimulateRefusesBadInputWithoutLeavingFiles)
{
    QTemporaryDir dir;
    const QString cut = dir.filePath("cut.klb");
    ASSERT_TRUE(WriteBytes(cut, ReadFixture("label/all_kinds.klb").left(100)));
    // A paper far longer than any printer's buffer: refused before it is drawn.
    const QString tall = dir.filePath("tall.klb");
    // The label is built with the program's own document class rather than read from a fixture. It
    // has an ordinary width and 163840 rows, over 65 million dots.
    CQuilletDoc tallLabel;
    tallLabel.m_paper.m_nPrinter = 3;
    tallLabel.m_paper.m_nWidth = 400;
    tallLabel.m_paper.m_nHeight = 163840;
    // Asserted so that a failure in the case using this file comes from simulate and not from a
    // label that was not written.
    ASSERT_TRUE(tallLabel.Save(tall).ok);
    // As with the other commands, 2 is a faulty command line and 1 a label or output that fails.
    // The case with a bad --diff path has a good --out path: the command must then leave neither
    // picture.
    const struct
    {
        QStringList args;
        int exitCode;
        QString errContains;
    } cases[] = {
        { { "simulate", tall, "--out", dir.filePath("x.png") }, 1, "400 x 163840 dots cannot be printed" },
        { { "simulate", FixturePath("label/empty.klb") }, 2, "--out" },
        { { "simulate", "--out", dir.filePath("x.png") }, 2, "usage" },
        { { "simulate", cut, "--out", dir.filePath("x.png") }, 1, cut },
        { { "simulate", FixturePath("label/empty.klb"), "--out", dir.filePath("no/dir/x.png") }, 1,
            "no/dir/x.png" },
        { { "simulate", FixturePath("label/empty.klb"), "--out", dir.filePath("x.png"), "--diff",
              dir.filePath("no/dir/d.png") },
            1, "no/dir/d.png" },
        { { "simulate", FixturePath("label/picture_name_break.klb"), "--out", dir.filePath("x.png") }, 1,
            "picture_name_break.klb" },
    };
    // The cases with an output in the folder itself share the name x.png, so the listing after the
    // loop catches it whichever run left it behind.
    for (const auto& c : cases) {
        const CliRun run = QuilletCli(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_TRUE(run.err.contains(c.errContains)) << what << "\n" << run.err.toStdString();
    }
    // Not even the printed label of the case whose diff could not be written.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList { "cut.klb", "tall.klb" }));
}

} // namespace
