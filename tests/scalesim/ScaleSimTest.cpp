// Tests of the virtual scale: the PC's byte sequences go in exactly as the download dialogs,
// the user-label program and the PLU download send them; the answers and the files the scale
// keeps are checked byte for byte.

#include "Options.h"
#include "ScalePrinter.h"
#include "VirtualScale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------------
// What the PC sends (STX 02, ETX 03, DC1 11, DC2 12, DC3 13, SUB 1A, ESC 1B).

QByteArray Hex(const char* spacedHex)
{
    return QByteArray::fromHex(spacedHex);
}

const QByteArray SF = Hex("02 53 46 0D 0A");
const QByteArray Sub = Hex("02 1A 03");
const QByteArray NextBlock = Hex("02 03");
const QByteArray Esc = Hex("02 1B 03");

QByteArray Announce(int id)
{
    return QByteArray("\x02\x13") + char(id) + '\x03';
}

// A block: STX DC2 id, the upper-case hex text of the bytes, then `etx` ETX bytes (the first
// block of a transfer ends with two).
QByteArray Block(int id, QByteArrayView bytes, int etx)
{
    return QByteArray("\x02\x12") + char(id) + bytes.toByteArray().toHex().toUpper()
        + QByteArray(etx, '\x03');
}

QByteArray DirectHeader(int slotChar, qsizetype length)
{
    return QByteArray("\x02"
                      "SD")
        + char(slotChar) + QByteArray::number(length).rightJustified(4, '0') + "\r\n";
}

QByteArray PassThroughHeader(qsizetype length)
{
    return Hex("02 02 02 11 13") + QByteArray::number(length).rightJustified(5, '0') + "\r\n";
}

const QByteArray PictureTrailer = Hex("02 02 02 02 02");

// What the scale answers.
QByteArray Dm(int digit)
{
    return QByteArray("\x02\x44\x4D") + char('0' + digit) + '\x03';
}
const QByteArray Ok = Hex("02 4F 4B 03");
const QByteArray Er = Hex("02 45 52 03");
const QByteArray PluOk = Hex("02 53 50 4F 4B 0D 0A");
const QByteArray PluEr = Hex("02 53 50 45 52 0D 0A");

// A label program: every byte value, the frame bytes among them, in an order that differs
// with `seed`.
QByteArray Program(qsizetype length, int seed = 1)
{
    QByteArray p(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        p[i] = char((i * 37 + seed * 101 + i / 256) & 0xFF);
    return p;
}

// One step of a conversation: what the PC writes, and what it must get back before it goes on.
struct Exchange
{
    QByteArray send;
    QByteArray expect;
};
using Script = std::vector<Exchange>;

// Download dialog, block mode, ids as listed (the first id belongs to the label slot).
Script BlockDownload(const std::vector<int>& ids, const QByteArray& program, int dmDigit = 0)
{
    Script s { { SF, dmDigit < 0 ? QByteArray() : Dm(dmDigit) } };
    s.push_back({ Announce(ids[0]), {} });
    s.push_back({ Block(ids[0], program.first(std::min<qsizetype>(program.size(), 512)), 2), {} });
    for (int b = 1; b < 4 && program.size() > 512 * b; ++b) {
        s.push_back({ Sub, Ok });
        s.push_back({ NextBlock, {} });
        s.push_back({ Announce(ids[b]), {} });
        s.push_back(
            { Block(ids[b],
                  program.sliced(512 * b, std::min<qsizetype>(program.size(), 512 * (b + 1)) - 512 * b), 1),
                {} });
    }
    s.push_back({ Sub, Ok });
    s.push_back({ Esc, {} });
    return s;
}

// Download dialog, direct mode.
Script DirectDownload(int slotChar, const QByteArray& program, int dmDigit)
{
    if (program.isEmpty())
        return { { SF, Dm(dmDigit) }, { DirectHeader(slotChar, 0), Ok }, { Esc, {} } };
    return { { SF, Dm(dmDigit) }, { DirectHeader(slotChar, program.size()), {} }, { program, Ok },
        { Esc, {} } };
}

// User-label program: SF without regard to the answer, at most two blocks, no ESC.
Script UserLabelDownload(int id, const QByteArray& program)
{
    Script s { { SF, Dm(0) }, { Announce(id), {} },
        { Block(id, program.first(std::min<qsizetype>(program.size(), 512)), 2), {} } };
    if (program.size() > 512) {
        s.push_back({ Sub, Ok });
        s.push_back({ NextBlock, {} });
        s.push_back({ Announce(id + 1), {} });
        s.push_back({ Block(id + 1, program.sliced(512), 1), {} });
    }
    s.push_back({ Sub, Ok });
    return s;
}

// Picture forms through the scale's printer (name, data): the download dialog's model 0 and
// model 5 forms and the print dialog's model 5 form.
QByteArray PictureModel0(const QByteArray& name, const QByteArray& data)
{
    const QByteArray line = "DOWNLOAD \"" + name + "\"," + QByteArray::number(data.size()) + "\r\n";
    return PassThroughHeader(data.size() + line.size()) + line + data + PictureTrailer;
}
QByteArray PictureModel5(const QByteArray& name, const QByteArray& data)
{
    const QByteArray line = "DOWNLOAD \"" + name + "\"," + QByteArray::number(data.size()) + "\r\n";
    return PassThroughHeader(data.size() + line.size() + 6) + line + data + "MOVE\r\n" + PictureTrailer;
}
QByteArray PrintPictureModel5(const QByteArray& name, const QByteArray& pcx)
{
    const QByteArray line = "DOWNLOAD \"" + name + "\"," + QByteArray::number(pcx.size()) + ",";
    return PassThroughHeader(line.size() + pcx.size() + 6) + line + pcx + "MOVE\r\n" + PictureTrailer;
}

// PLU records, field by field.
QByteArray Field(QByteArrayView text, qsizetype width)
{
    QByteArray f = text.toByteArray().left(width);
    f.append(QByteArray(width - f.size(), '\0'));
    return f;
}
QByteArray PricingRecord(const char* plu, const char* price, const char* shelfLife, char quantity)
{
    return "\x02SP" + QByteArray(plu) + price + Field("6901234567892", 12) + Field("Apples", 16)
        + Field("1kg", 16) + Field("fresh", 12) + Field(shelfLife, 4) + quantity + "d\r\n";
}
QByteArray CountingRecord(const char* plu, const char* weight, bool limits)
{
    QByteArray r = "\x02SP" + QByteArray(plu) + weight + Field("A-100", 12) + Field("Screw M3", 32)
        + Field("steel", 16);
    if (limits)
        r += QByteArray("-1.00000") + "0.000000";
    return r + "\r\n";
}

// ---------------------------------------------------------------------------------------------

// A scale with an empty store.
struct Bench
{
    explicit Bench(ScaleBehaviour behaviour = {})
        : scale(dir.path(), behaviour, [this](const QString& line) { log << line; })
    {
    }

    // Plays the PC's side: every step's answers must be exactly what the step expects.
    void Play(const Script& script)
    {
        for (size_t i = 0; i < script.size(); ++i) {
            SCOPED_TRACE(
                "step " + std::to_string(i) + ": " + script[i].send.left(24).toHex(' ').toStdString());
            EXPECT_EQ(Joined(scale.Feed(script[i].send)).toHex(' '), script[i].expect.toHex(' '));
        }
    }

    static QByteArray Joined(const std::vector<QByteArray>& answers)
    {
        QByteArray all;
        for (const QByteArray& a : answers)
            all += a;
        return all;
    }

    QByteArray Read(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    QStringList log;
    CVirtualScale scale;
};

Script Concat(std::initializer_list<Script> parts)
{
    Script all;
    for (const Script& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

QByteArray Bytes(const Script& s)
{
    QByteArray all;
    for (const Exchange& e : s)
        all += e.send;
    return all;
}
QByteArray Answers(const Script& s)
{
    QByteArray all;
    for (const Exchange& e : s)
        all += e.expect;
    return all;
}

// ---------------------------------------------------------------------------------------------

TEST(ScaleSimFrames, BuildersWriteTheBytesThePcSends)
{
    // Guards the helpers above against the byte layouts they stand for.
    EXPECT_EQ(Announce(0x4A), Hex("02 13 4A 03"));
    EXPECT_EQ(Block(0x4A, Hex("01 AB"), 2), Hex("02 12 4A 30 31 41 42 03 03"));
    EXPECT_EQ(Block(0x31, Hex("FF"), 1), Hex("02 12 31 46 46 03"));
    EXPECT_EQ(DirectHeader(0x3D, 300), Hex("02 53 44 3D 30 33 30 30 0D 0A"));
    EXPECT_EQ(PassThroughHeader(8), Hex("02 02 02 11 13 30 30 30 30 38 0D 0A"));
    EXPECT_EQ(Dm(0), Hex("02 44 4D 30 03"));
    EXPECT_EQ(PricingRecord("0007", "   12.50", "  10", '1').size(), 79);
    EXPECT_EQ(PricingRecord("0007", "   12.50", "  10", '1').first(15), QByteArray("\x02SP0007   12.50"));
    EXPECT_EQ(CountingRecord("0012", "  0.0123", false).size(), 77);
    EXPECT_EQ(CountingRecord("0012", "  0.0123", true).size(), 93);
}

TEST(ScaleSimModeQuery, AnswersSfAsConfigured)
{
    struct Row
    {
        const char* name;
        ScaleBehaviour behaviour;
        QByteArray expect;
    };
    const Row rows[] = {
        { "block mode", { 0, false, false }, Hex("02 44 4D 30 03") },
        { "direct mode 1", { 1, false, false }, Hex("02 44 4D 31 03") },
        { "direct mode 9", { 9, false, false }, Hex("02 44 4D 39 03") },
        { "no DM answer", { -1, false, false }, {} },
        { "silent", { 0, true, false }, {} },
        { "refusing", { 0, false, true }, Hex("02 45 52 03") },
        { "refusing without DM", { -1, false, true }, Hex("02 45 52 03") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bench b(row.behaviour);
        const auto answers = b.scale.Feed(SF);
        EXPECT_EQ(Bench::Joined(answers).toHex(' '), row.expect.toHex(' '));
        EXPECT_EQ(answers.size(), row.expect.isEmpty() ? 0u : 1u);
        EXPECT_TRUE(b.Files().isEmpty());
        EXPECT_EQ(b.scale.OperationsServed(), 0);
    }
}

TEST(ScaleSimLabel, BlockModeStoresTheProgramOfTheSlot)
{
    struct Row
    {
        int slot;
        qsizetype length;
        std::vector<int> ids;
        qsizetype kept;
        int blocks;
    };
    const Row rows[] = {
        { 0, 300, { 0x30 }, 300, 1 }, { 0, 512, { 0x30 }, 512, 1 }, { 0, 700, { 0x30, 0x31 }, 700, 2 },
        { 0, 1024, { 0x30, 0x31 }, 1024, 2 }, { 0, 1300, { 0x30, 0x31, 0x32 }, 1300, 3 },
        { 3, 1300, { 0x36, 0x37, 0x38 }, 1300, 3 }, { 13, 700, { 0x4A, 0x4B }, 700, 2 },
        { 13, 300, { 0x4A }, 300, 1 }, { 19, 2048, { 0x56, 0x57, 0x58, 0x59 }, 2048, 4 },
        { 0, 2500, { 0x30, 0x31, 0x32, 0x33 }, 2048, 4 }, // the PC sends the first 2048 bytes only
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("slot " + std::to_string(row.slot) + ", " + std::to_string(row.length) + " bytes");
        Bench b;
        const QByteArray program = Program(row.length, row.slot);
        b.Play(BlockDownload(row.ids, program));
        const QString file = QStringLiteral("label-%1.bin").arg(row.slot, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(b.Files(), QStringList { file });
        EXPECT_EQ(b.Read(file), program.first(row.kept));
        EXPECT_EQ(b.scale.OperationsServed(), 1);
        EXPECT_TRUE(b.log.contains(QStringLiteral("label %1 stored, %2 bytes, block mode (%3 blocks)")
                                       .arg(row.slot)
                                       .arg(row.kept)
                                       .arg(row.blocks)))
            << b.log.join('\n').toStdString();
    }
}

TEST(ScaleSimLabel, SlotFileGrowsWithEachAcknowledgedBlock)
{
    Bench b;
    const QByteArray program = Program(1300);
    const Script s = BlockDownload({ 0x30, 0x31, 0x32 }, program);
    // Up to the first SUB: nothing kept yet; after each SUB: all blocks so far.
    qsizetype subs = 0;
    for (const Exchange& e : s) {
        b.scale.Feed(e.send);
        if (e.send == Sub) {
            ++subs;
            EXPECT_EQ(b.Read("label-00.bin"), program.first(std::min<qsizetype>(512 * subs, 1300)));
        } else if (subs == 0) {
            EXPECT_TRUE(b.Files().isEmpty());
        }
    }
    EXPECT_EQ(subs, 3);
}

TEST(ScaleSimLabel, DirectModeStoresTheRawProgram)
{
    struct Row
    {
        int slot;
        int slotChar;
        qsizetype length;
        int dm;
    };
    const Row rows[] = {
        { 0, 0x30, 300, 1 },
        { 13, 0x3D, 300, 1 },
        { 9, 0x39, 1300, 9 },
        { 19, 0x43, 4200, 2 },
        { 4, 0x34, 0, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("slot " + std::to_string(row.slot) + ", " + std::to_string(row.length) + " bytes");
        Bench b({ row.dm, false, false });
        // Raw bytes that look like frames must stay program bytes.
        QByteArray program = Program(row.length, row.slot);
        const QByteArray frames = SF + Sub + Esc + Hex("02 03") + Hex("02 02 02 11 13 30");
        if (row.length >= 40)
            program.replace(10, frames.size(), frames);
        b.Play(DirectDownload(row.slotChar, program, row.dm));
        const QString file = QStringLiteral("label-%1.bin").arg(row.slot, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(b.Files(), QStringList { file });
        EXPECT_EQ(b.Read(file), program);
        EXPECT_EQ(b.scale.OperationsServed(), 1);
        EXPECT_TRUE(b.log.contains(
            QStringLiteral("label %1 stored, %2 bytes, direct mode").arg(row.slot).arg(row.length)))
            << b.log.join('\n').toStdString();
    }
}

TEST(ScaleSimLabel, UserLabelProgramTransferEndsWithTheQuietLine)
{
    struct Row
    {
        int slot;
        int id;
        qsizetype length;
    };
    const Row rows[] = { { 0, 0x30, 300 }, { 0, 0x30, 700 }, { 10, 0x44, 700 }, { 10, 0x44, 1500 } };
    for (const Row& row : rows) {
        SCOPED_TRACE("slot " + std::to_string(row.slot) + ", " + std::to_string(row.length) + " bytes");
        Bench b;
        const QByteArray program = Program(row.length, 3);
        b.Play(UserLabelDownload(row.id, program));
        const QString file = QStringLiteral("label-%1.bin").arg(row.slot, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(b.Read(file), program);
        EXPECT_EQ(b.scale.OperationsServed(), 0); // no ESC: more blocks could still come
        b.scale.Idle(CVirtualScale::FrameTimeoutMs - 1);
        EXPECT_EQ(b.scale.OperationsServed(), 0);
        b.scale.Idle(CVirtualScale::FrameTimeoutMs);
        EXPECT_EQ(b.scale.OperationsServed(), 1);
        EXPECT_EQ(b.Files(), QStringList { file });
    }
}

TEST(ScaleSimLabel, LaterDownloadReplacesTheSlotFile)
{
    Bench b({ 1, false, false });
    const QByteArray first = Program(1300, 1);
    const QByteArray second = Program(300, 2);
    b.Play(DirectDownload(0x30, first, 1));
    b.Play(DirectDownload(0x31, Program(50, 9), 1));
    b.Play(BlockDownload({ 0x30 }, second, 1)); // a PC may send blocks whatever the DM answer
    EXPECT_EQ(b.Read("label-00.bin"), second);
    EXPECT_EQ(b.Read("label-01.bin"), Program(50, 9));
    EXPECT_EQ(b.scale.OperationsServed(), 3);
}

TEST(ScaleSimLabel, RejectedBlockIsAnsweredWithEr)
{
    const QByteArray program = Program(300);
    struct Row
    {
        const char* name;
        QByteArray block;
    };
    const Row rows[] = {
        { "lower-case hex", QByteArray("\x02\x12\x30") + program.toHex() + "\x03\x03" },
        { "odd number of digits",
            QByteArray("\x02\x12\x30") + program.toHex().toUpper().chopped(1) + "\x03\x03" },
        { "id not the announced one", Block(0x31, program, 2) },
        { "letters beyond F",
            QByteArray("\x02\x12\x30") + program.toHex().toUpper().replace(4, 1, "G") + "\x03\x03" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bench b;
        b.Play({ { SF, Dm(0) }, { Announce(0x30), {} }, { row.block, {} }, { Sub, Er }, { Esc, {} } });
        EXPECT_TRUE(b.Files().isEmpty());
        EXPECT_EQ(b.scale.OperationsServed(), 1);
    }
}

TEST(ScaleSimPrinter, FormatIsRelayedToThePrinter)
{
    Bench b;
    b.Play({ { PassThroughHeader(8), {} }, { "FORMAT\r\n", {} } });
    EXPECT_EQ(b.Files(), QStringList { "printer.bin" });
    EXPECT_EQ(b.Read("printer.bin"), QByteArray("FORMAT\r\n"));
    EXPECT_EQ(b.scale.OperationsServed(), 0);
}

TEST(ScaleSimPrinter, PicturesAreKeptInEveryForm)
{
    // Picture data holding bytes that look like frames and like a second download command.
    QByteArray data = Program(1500, 4);
    data.replace(100, 21, "\r\nDOWNLOAD \"X\",3\r\nabc");
    data.replace(300, 7, Hex("02 02 02 11 13 02 03"));
    struct Row
    {
        const char* name;
        QByteArray bytes;
        qsizetype payloadSize;
    };
    const Row rows[] = {
        { "download dialog, model 0", PictureModel0("LOGO", data),
            PictureModel0("LOGO", data).size() - 12 - 5 },
        { "download dialog, model 5", PictureModel5("LOGO", data),
            PictureModel5("LOGO", data).size() - 12 - 5 },
        { "print dialog, model 5", PrintPictureModel5("LOGO", data),
            PrintPictureModel5("LOGO", data).size() - 12 - 5 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bench b;
        b.Play({ { row.bytes, {} } });
        EXPECT_EQ(b.Files(), (QStringList { "picture-LOGO.bin", "printer.bin" }));
        EXPECT_EQ(b.Read("picture-LOGO.bin"), data);
        EXPECT_EQ(b.Read("printer.bin"), row.bytes.sliced(12, row.payloadSize));
    }
}

TEST(ScaleSimPrinter, DownloadAfterLabelFormatsAndSendsEachPicture)
{
    // The download dialog's whole run for a model-0 label: label, ESC, FORMAT, two pictures.
    Bench b;
    const QByteArray program = Program(300);
    const QByteArray logo = Program(2000, 5);
    const QByteArray qr = Program(64, 6);
    const QByteArray first = PictureModel0("LOGO.BMP", logo);
    const QByteArray second = PictureModel0("QR_1", qr);
    b.Play(Concat({ BlockDownload({ 0x30 }, program),
        { { PassThroughHeader(8), {} }, { "FORMAT\r\n", {} }, { first, {} }, { second, {} } } }));
    EXPECT_EQ(b.Files(),
        (QStringList { "label-00.bin", "picture-LOGO.BMP.bin", "picture-QR_1.bin", "printer.bin" }));
    EXPECT_EQ(b.Read("label-00.bin"), program);
    EXPECT_EQ(b.Read("picture-LOGO.BMP.bin"), logo);
    EXPECT_EQ(b.Read("picture-QR_1.bin"), qr);
    EXPECT_EQ(b.Read("printer.bin"),
        "FORMAT\r\n" + first.sliced(12, first.size() - 17) + second.sliced(12, second.size() - 17));
    EXPECT_EQ(b.scale.OperationsServed(), 1);
}

TEST(ScaleSimPrinter, PictureNamesStayInsideTheStore)
{
    struct Row
    {
        QByteArray name;
        QString file;
    };
    const Row rows[] = {
        { "LOGO.BMP", "picture-LOGO.BMP.bin" },
        { "a-b_c.1", "picture-a-b_c.1.bin" },
        { "../x/y", "picture-.._x_y.bin" },
        { "name with space", "picture-name_with_space.bin" },
        { "\xB1\xEA\xC7\xA9", "picture-____.bin" },
        { "", "picture-.bin" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CScalePrinter::PictureFileName(row.name), row.file) << row.name.toHex().toStdString();
}

TEST(ScaleSimClock, StoresTheTwelveDigits)
{
    struct Row
    {
        QByteArray frame;
        QByteArray digits;
    };
    const Row rows[] = {
        { Hex("02 53 54 32 36 30 32 30 33 30 39 30 35 30 37 0D 0A"), "260203090507" },
        { QByteArray("\x02ST991231235959\r\n"), "991231235959" },
    };
    for (const Row& row : rows) {
        Bench b;
        b.Play({ { row.frame, Ok } });
        EXPECT_EQ(b.Files(), QStringList { "clock.txt" });
        EXPECT_EQ(b.Read("clock.txt"), row.digits);
        EXPECT_EQ(b.scale.OperationsServed(), 1);
    }
}

TEST(ScaleSimPlu, EachRecordIsAcknowledgedAndKept)
{
    const QByteArray records[] = {
        PricingRecord("0007", "   12.50", "  10", '1'),
        PricingRecord("1008", "    0.05", QByteArray(4, '\0').constData(), '0'),
        CountingRecord("0012", "  0.0123", false),
        CountingRecord("0013", "  1.5000", true),
    };
    Bench b;
    QByteArray expected;
    for (const QByteArray& r : records) {
        b.Play({ { r, PluOk } });
        expected += r.toHex().toUpper() + '\n';
    }
    EXPECT_EQ(b.Read("plu-records.txt"), expected);
    // The download ends after three quiet seconds, not after one.
    b.scale.Idle(CVirtualScale::FrameTimeoutMs);
    EXPECT_EQ(b.scale.OperationsServed(), 0);
    b.scale.Idle(CVirtualScale::SessionTimeoutMs);
    EXPECT_EQ(b.scale.OperationsServed(), 1);
    EXPECT_TRUE(b.log.contains("PLU download ended: 4 records stored, 0 refused"));

    // The next download replaces the records of the last one.
    b.Play({ { records[2], PluOk } });
    EXPECT_EQ(b.Read("plu-records.txt"), records[2].toHex().toUpper() + '\n');
}

TEST(ScaleSimPlu, MalformedRecordsAreAnsweredWithSpEr)
{
    const QByteArray good = PricingRecord("0007", "   12.50", "  10", '1');
    struct Row
    {
        const char* name;
        QByteArray record;
    };
    const Row rows[] = {
        { "one byte short", QByteArray(good).remove(20, 1) },
        { "one byte long", QByteArray(good).insert(20, 'x') },
        { "pricing without d", QByteArray(good).replace(76, 1, "e") },
        { "quantity pricing not 0 or 1", QByteArray(good).replace(75, 1, "2") },
        { "PLU number not digits", QByteArray(good).replace(3, 4, "00A7") },
        { "LF without CR", QByteArray(good).replace(77, 1, "x") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bench b;
        b.Play({ { good, PluOk }, { row.record, PluEr }, { good, PluOk } });
        EXPECT_EQ(b.Read("plu-records.txt"), (good.toHex().toUpper() + '\n').repeated(2));
    }
}

TEST(ScaleSimBehaviour, SilentScaleAnswersNothingButKeepsWhatArrives)
{
    Bench b({ 0, true, false });
    const QByteArray program = Program(1300);
    const QByteArray record = PricingRecord("0007", "   12.50", "  10", '1');
    Script s = Concat({ BlockDownload({ 0x30, 0x31, 0x32 }, program),
        { { QByteArray("\x02ST260203090507\r\n"), {} }, { record, {} } } });
    for (Exchange& e : s)
        e.expect.clear();
    b.Play(s);
    EXPECT_EQ(b.Read("label-00.bin"), program);
    EXPECT_EQ(b.Read("clock.txt"), QByteArray("260203090507"));
    EXPECT_EQ(b.Read("plu-records.txt"), record.toHex().toUpper() + '\n');
}

TEST(ScaleSimBehaviour, RefusingScaleAnswersErAndKeepsNothing)
{
    const QByteArray program = Program(300);
    struct Row
    {
        const char* name;
        Script script;
        int served;
    };
    const Row rows[] = {
        { "block mode",
            { { SF, Er }, { Announce(0x30), {} }, { Block(0x30, program, 2), {} }, { Sub, Er }, { Esc, {} } },
            1 },
        { "direct mode", { { DirectHeader(0x30, 300), {} }, { program, Er } }, 1 },
        { "clock", { { QByteArray("\x02ST260203090507\r\n"), Er } }, 1 },
        { "PLU record", { { PricingRecord("0007", "   12.50", "  10", '1'), PluEr } }, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bench b({ 0, false, true });
        b.Play(row.script);
        EXPECT_TRUE(b.Files().isEmpty()) << b.Files().join(' ').toStdString();
        EXPECT_EQ(b.scale.OperationsServed(), row.served);
    }
    // The printer behind the scale still gets its bytes: pass-through frames have no answer.
    Bench b({ 0, false, true });
    b.Play({ { PassThroughHeader(8) + "FORMAT\r\n", {} } });
    EXPECT_EQ(b.Read("printer.bin"), QByteArray("FORMAT\r\n"));
}

TEST(ScaleSimRobustness, NoiseBetweenFramesIsSkipped)
{
    const QByteArray noise[] = {
        QByteArray("\xFF\x00\x7Fhello\r\n", 10),
        Hex("03"), // the second ETX of a first block is of this kind
        Hex("02 41 42"), // STX and no frame
        QByteArray("\x02SX"),
        Hex("02 13 20 03"), // block id below 30 hex
        Hex("02 02 11 13 30"), // two STX are not a printer frame
        QByteArray("\x02SD"), // cut off by the next STX
        Hex("02 1A 41"),
        PictureTrailer,
    };
    const QByteArray program = Program(1300);
    const Script clean = Concat(
        { BlockDownload({ 0x30, 0x31, 0x32 }, program), { { QByteArray("\x02ST260203090507\r\n"), Ok } },
            { { PricingRecord("0007", "   12.50", "  10", '1'), PluOk } } });
    Script noisy;
    int k = 0;
    for (const Exchange& e : clean) {
        noisy.push_back({ noise[k++ % std::size(noise)], {} });
        noisy.push_back(e);
    }
    Bench b;
    b.Play(noisy);
    EXPECT_EQ(b.Read("label-00.bin"), program);
    EXPECT_EQ(b.Read("clock.txt"), QByteArray("260203090507"));
    EXPECT_EQ(b.Files(), (QStringList { "clock.txt", "label-00.bin", "plu-records.txt" }));
}

TEST(ScaleSimRobustness, BytesMayArriveInPiecesOfAnySize)
{
    const QByteArray program = Program(1300);
    const QByteArray picture = Program(700, 8);
    const Script session
        = Concat({ BlockDownload({ 0x30, 0x31, 0x32 }, program), { { PictureModel0("P", picture), {} } },
            DirectDownload(0x35, Program(200, 2), 0), { { QByteArray("\x02ST260203090507\r\n"), Ok } },
            { { CountingRecord("0013", "  1.5000", true), PluOk } } });
    const QByteArray bytes = Bytes(session);
    for (const qsizetype piece : { 1, 2, 3, 7, 64, 4096 }) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        Bench b;
        QByteArray answers;
        for (qsizetype i = 0; i < bytes.size(); i += piece)
            answers += Bench::Joined(
                b.scale.Feed(QByteArrayView(bytes).sliced(i, std::min(piece, bytes.size() - i))));
        EXPECT_EQ(answers.toHex(' '), Answers(session).toHex(' '));
        EXPECT_EQ(b.Read("label-00.bin"), program);
        EXPECT_EQ(b.Read("label-05.bin"), Program(200, 2));
        EXPECT_EQ(b.Read("picture-P.bin"), picture);
    }
}

TEST(ScaleSimRobustness, FrameCutShortBySilenceIsDropped)
{
    const QByteArray program = Program(300);
    const QByteArray block = Block(0x30, program, 2);
    struct Row
    {
        const char* name;
        QByteArray cut;
    };
    const Row rows[] = {
        { "half a block", block.first(block.size() / 2) },
        { "direct header and a third of the program", DirectHeader(0x31, 300) + program.first(100) },
        { "printer frame without its end", PassThroughHeader(8) + "FORM" },
        { "PLU record without its end", PricingRecord("0007", "   12.50", "  10", '1').first(40) },
        { "SF without LF", SF.first(4) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bench b;
        b.Play({ { row.cut, {} } });
        b.scale.Idle(CVirtualScale::FrameTimeoutMs);
        // Had the cut frame been kept, these bytes would complete or corrupt it.
        b.Play(BlockDownload({ 0x30 }, program));
        EXPECT_EQ(b.Files(), QStringList { "label-00.bin" });
        EXPECT_EQ(b.Read("label-00.bin"), program);
    }
}

TEST(ScaleSimRobustness, PausesWithinAFrameShorterThanTheTimeoutAreFine)
{
    // The PC pauses 100 ms after the direct-mode header and 500 ms inside a picture frame.
    Bench b({ 1, false, false });
    const QByteArray program = Program(300);
    const QByteArray picture = PictureModel0("P", Program(100, 1));
    b.Play({ { SF, Dm(1) }, { DirectHeader(0x30, 300), {} } });
    b.scale.Idle(CVirtualScale::FrameTimeoutMs - 1);
    b.Play({ { program, Ok }, { picture.first(40), {} } });
    b.scale.Idle(CVirtualScale::FrameTimeoutMs - 1);
    b.Play({ { picture.sliced(40), {} } });
    EXPECT_EQ(b.Read("label-00.bin"), program);
    EXPECT_EQ(b.Read("picture-P.bin"), Program(100, 1));
}

TEST(ScaleSimRobustness, RandomBytesNeverBreakTheScale)
{
    std::mt19937 random(20260203);
    // Mostly protocol bytes, so that many half-frames and near-frames come up.
    const QByteArray alphabet = Hex("02 03 11 12 13 1A 1B 0D 0A 30 31 39 41 46") + "SFDTP";
    for (int round = 0; round < 300; ++round) {
        Bench b({ int(random() % 11) - 1, false, round % 7 == 0 });
        for (int chunk = 0; chunk < 20; ++chunk) {
            QByteArray bytes;
            const int length = int(random() % 200);
            for (int i = 0; i < length; ++i)
                bytes += random() % 4 == 0 ? char(random()) : alphabet[random() % alphabet.size()];
            for (const QByteArray& answer : b.scale.Feed(bytes))
                ASSERT_LT(answer.size(), 8);
            if (random() % 5 == 0)
                b.scale.Idle(qint64(random() % 4000));
        }
        b.scale.Idle(CVirtualScale::SessionTimeoutMs);
        if (round % 7 != 0) {
            // After the noise has died down the scale works as before.
            const QByteArray program = Program(700, round);
            const auto answers = Bench::Joined(b.scale.Feed(Bytes(BlockDownload({ 0x4A, 0x4B }, program))));
            EXPECT_TRUE(answers.endsWith(Ok + Ok)) << round;
            EXPECT_EQ(b.Read("label-13.bin"), program) << round;
        }
    }
}

TEST(ScaleSimOperations, CountsFinishedOperationsOnly)
{
    const QByteArray program = Program(300);
    struct Row
    {
        const char* name;
        Script script;
        qint64 quietMs;
        int served;
    };
    const Row rows[] = {
        { "SF alone", { { SF, Dm(0) } }, CVirtualScale::SessionTimeoutMs, 0 },
        { "printer frame", { { PassThroughHeader(8) + "FORMAT\r\n", {} } }, CVirtualScale::SessionTimeoutMs,
            0 },
        { "block transfer ended by ESC", BlockDownload({ 0x30 }, program), 0, 1 },
        { "block transfer ended by the next SF",
            Concat({ UserLabelDownload(0x30, program), { { SF, Dm(0) } } }), 0, 1 },
        { "block transfer without SUB",
            { { SF, Dm(0) }, { Announce(0x30), {} }, { Block(0x30, program, 2), {} } },
            CVirtualScale::SessionTimeoutMs, 0 },
        { "direct transfer", { { DirectHeader(0x30, 300) + program, Ok } }, 0, 1 },
        { "clock", { { QByteArray("\x02ST260203090507\r\n"), Ok } }, 0, 1 },
        { "PLU download ended by ESC", { { CountingRecord("0012", "  0.0123", false), PluOk }, { Esc, {} } },
            0, 1 },
        { "two clocks",
            { { QByteArray("\x02ST260203090507\r\n"), Ok }, { QByteArray("\x02ST260203090508\r\n"), Ok } }, 0,
            2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bench b;
        b.Play(row.script);
        b.scale.Idle(row.quietMs);
        EXPECT_EQ(b.scale.OperationsServed(), row.served);
    }
}

TEST(ScaleSimCommandLine, ParsesOptions)
{
    using O = ParsedCommandLine::Outcome;
    struct Row
    {
        QStringList args;
        O outcome;
        int dm;
        bool silent;
        bool refuse;
        bool once;
        qint64 closeAfter;
        int delay;
        QString store;
    };
    const Row rows[] = {
        { {}, O::Run, 0, false, false, false, -1, 0, {} },
        { { "--dm", "-1" }, O::Run, -1, false, false, false, -1, 0, {} },
        { { "--dm", "9", "--once" }, O::Run, 9, false, false, true, -1, 0, {} },
        { { "--silent", "--delay", "250" }, O::Run, 0, true, false, false, -1, 250, {} },
        { { "--error", "--close-after", "100", "--store", "/tmp/x" }, O::Run, 0, false, true, false, 100, 0,
            "/tmp/x" },
        { { "--help" }, O::Help, 0, false, false, false, -1, 0, {} },
        { { "--dm", "10" }, O::Error, 0, false, false, false, -1, 0, {} },
        { { "--dm", "-2" }, O::Error, 0, false, false, false, -1, 0, {} },
        { { "--dm", "x" }, O::Error, 0, false, false, false, -1, 0, {} },
        { { "--dm" }, O::Error, 0, false, false, false, -1, 0, {} },
        { { "--close-after", "0" }, O::Error, 0, false, false, false, -1, 0, {} },
        { { "--delay", "-5" }, O::Error, 0, false, false, false, -1, 0, {} },
        { { "--store", "" }, O::Error, 0, false, false, false, -1, 0, {} },
        { { "--silent", "--error" }, O::Error, 0, false, false, false, -1, 0, {} },
        { { "--bogus" }, O::Error, 0, false, false, false, -1, 0, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const ParsedCommandLine p = ParseCommandLine(row.args);
        ASSERT_EQ(p.outcome, row.outcome);
        if (row.outcome == O::Error) {
            EXPECT_FALSE(p.error.isEmpty());
            continue;
        }
        if (row.outcome != O::Run)
            continue;
        EXPECT_EQ(p.options.behaviour.dmDigit, row.dm);
        EXPECT_EQ(p.options.behaviour.silent, row.silent);
        EXPECT_EQ(p.options.behaviour.refuse, row.refuse);
        EXPECT_EQ(p.options.once, row.once);
        EXPECT_EQ(p.options.closeAfter, row.closeAfter);
        EXPECT_EQ(p.options.delayMs, row.delay);
        EXPECT_EQ(p.options.storeDir, row.store);
    }
}

TEST(ScaleSimCommandLine, ParsesThePace)
{
    EXPECT_EQ(ParseCommandLine({}).options.paceBaud, 0);
    EXPECT_EQ(ParseCommandLine({ "--pace", "115200" }).options.paceBaud, 115200);
    for (const QStringList& wrong : { QStringList { "--pace" }, { "--pace", "0" }, { "--pace", "fast" } })
        EXPECT_EQ(ParseCommandLine(wrong).outcome, ParsedCommandLine::Outcome::Error)
            << wrong.join(' ').toStdString();
    EXPECT_TRUE(UsageText().contains("--pace BAUD"));
}

TEST(ScaleSimCommandLine, ParsesWhereAndByWhichPrinterTheLabelsAreDrawn)
{
    const ParsedCommandLine none = ParseCommandLine({});
    EXPECT_TRUE(none.options.printDir.isEmpty());
    EXPECT_EQ(none.options.printerModel, -1);
    const ParsedCommandLine both = ParseCommandLine({ "--print-dir", "/tmp/p", "--printer-model", "20" });
    ASSERT_EQ(both.outcome, ParsedCommandLine::Outcome::Run) << both.error.toStdString();
    EXPECT_EQ(both.options.printDir, "/tmp/p");
    EXPECT_EQ(both.options.printerModel, 20);
    for (const QStringList& wrong : { QStringList { "--print-dir" }, { "--print-dir", "" },
             { "--printer-model", "8" }, { "--printer-model", "-1" }, { "--printer-model", "zebra" } })
        EXPECT_EQ(ParseCommandLine(wrong).outcome, ParsedCommandLine::Outcome::Error)
            << wrong.join(' ').toStdString();
    EXPECT_TRUE(UsageText().contains("--print-dir DIR"));
}

TEST(ScaleSimCommandLine, ParsesTheTcpPort)
{
    EXPECT_EQ(ParseCommandLine({}).options.tcpPort, -1);
    EXPECT_EQ(ParseCommandLine({ "--tcp", "0" }).options.tcpPort, 0);
    EXPECT_EQ(ParseCommandLine({ "--tcp", "4001" }).options.tcpPort, 4001);
    for (const QStringList& wrong :
        { QStringList { "--tcp" }, { "--tcp", "-1" }, { "--tcp", "65536" }, { "--tcp", "telnet" } })
        EXPECT_EQ(ParseCommandLine(wrong).outcome, ParsedCommandLine::Outcome::Error)
            << wrong.join(' ').toStdString();
    EXPECT_TRUE(UsageText().contains("--tcp PORT"));
}

// ---------------------------------------------------------------------------------------------
// The real program on a real pseudo-terminal.

// Upper bound for things that happen at once; only reached when something is broken.
constexpr int PatienceMs = 10000;

class SimProcess
{
public:
    explicit SimProcess(const QStringList& args)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<QByteArray> storage { QByteArray(SCALESIM_PATH) };
            for (const QString& a : args)
                storage.push_back(a.toLocal8Bit());
            std::vector<char*> argv;
            for (QByteArray& s : storage)
                argv.push_back(s.data());
            argv.push_back(nullptr);
            ::execv(SCALESIM_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_stdout = out[0];
    }
    ~SimProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_stdout >= 0)
            ::close(m_stdout);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The next line of the program's standard output, without its newline.
    QByteArray ReadLine()
    {
        QByteArray line;
        char c = 0;
        while (WaitReadable(m_stdout) && ::read(m_stdout, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line += c;
        }
        return line;
    }

    // Waits for the program to end; its exit status, or -1 when it did not end in time.
    int Wait()
    {
        for (int waited = 0; waited < PatienceMs; waited += 10) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }

    void Terminate() { ::kill(m_pid, SIGTERM); }

    static bool WaitReadable(int fd)
    {
        pollfd pfd { fd, POLLIN, 0 };
        return ::poll(&pfd, 1, PatienceMs) > 0;
    }

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    bool m_reaped = false;
};

// Opens the slave side of the scale's line as a raw terminal, as the PC's port would.
int OpenLine(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios tio {};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

QByteArray Receive(int fd, qsizetype count)
{
    QByteArray got;
    char buffer[256];
    while (got.size() < count && SimProcess::WaitReadable(fd)) {
        const ssize_t n
            = ::read(fd, buffer, size_t(std::min<qsizetype>(qsizetype(sizeof buffer), count - got.size())));
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    return got;
}

bool Send(int fd, const QByteArray& bytes)
{
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

QByteArray PortPath(SimProcess& sim)
{
    const QByteArray line = sim.ReadLine();
    EXPECT_TRUE(line.startsWith("PORT /dev/pts/")) << line.toStdString();
    return line.mid(5);
}

TEST(ScaleSimProgram, AnswersSfOnItsPseudoTerminal)
{
    QTemporaryDir store;
    SimProcess sim({ "--dm", "3", "--store", store.path() });
    const QByteArray port = PortPath(sim);
    EXPECT_EQ(sim.ReadLine(), "STORE " + QFileInfo(store.path()).absoluteFilePath().toLocal8Bit());
    const int line = OpenLine(port);
    ASSERT_GE(line, 0) << std::strerror(errno);
    ASSERT_TRUE(Send(line, SF));
    EXPECT_EQ(Receive(line, 5).toHex(' '), Hex("02 44 4D 33 03").toHex(' '));
    ::close(line);
    sim.Terminate();
    EXPECT_EQ(sim.Wait(), 0);
}

TEST(ScaleSimProgram, OnceEndsAfterTheClockSetting)
{
    QTemporaryDir store;
    SimProcess sim({ "--once", "--store", store.path() });
    const QByteArray port = PortPath(sim);
    const int line = OpenLine(port);
    ASSERT_GE(line, 0) << std::strerror(errno);
    ASSERT_TRUE(Send(line, QByteArray("\x02ST260203090507\r\n")));
    EXPECT_EQ(Receive(line, 4).toHex(' '), Ok.toHex(' '));
    EXPECT_EQ(sim.Wait(), 0);
    ::close(line);
    QFile clock(QDir(store.path()).filePath("clock.txt"));
    ASSERT_TRUE(clock.open(QIODevice::ReadOnly));
    EXPECT_EQ(clock.readAll(), QByteArray("260203090507"));
}

TEST(ScaleSimProgram, CloseAfterHangsUpTheLine)
{
    QTemporaryDir store;
    SimProcess sim({ "--close-after", "10", "--store", store.path() });
    const QByteArray port = PortPath(sim);
    const int line = OpenLine(port);
    ASSERT_GE(line, 0) << std::strerror(errno);
    ASSERT_TRUE(Send(line, Announce(0x30) + Block(0x30, Program(300), 2)));
    EXPECT_EQ(sim.Wait(), 0);
    // The far end is gone: the line reports end of file or an error instead of data.
    char c = 0;
    pollfd pfd { line, POLLIN, 0 };
    ASSERT_GT(::poll(&pfd, 1, PatienceMs), 0);
    EXPECT_LE(::read(line, &c, 1), 0);
    ::close(line);
    EXPECT_TRUE(QDir(store.path()).entryList(QDir::Files).isEmpty());
}

// The TCP port of a scale started with --tcp 0, from its first line.
quint16 TcpPort(SimProcess& sim)
{
    const QByteArray line = sim.ReadLine();
    EXPECT_TRUE(line.startsWith("PORT tcp://127.0.0.1:")) << line.toStdString();
    return quint16(line.mid(int(std::strlen("PORT tcp://127.0.0.1:"))).toUInt());
}

// Connects to the scale on the loopback, as the PC does to a serial device server.
int Connect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

TEST(ScaleSimProgram, OverTcpItServesOneConnectionAfterAnother)
{
    QTemporaryDir store;
    SimProcess sim({ "--tcp", "0", "--dm", "3", "--store", store.path() });
    const quint16 port = TcpPort(sim);
    ASSERT_NE(port, 0);
    EXPECT_EQ(sim.ReadLine(), "STORE " + QFileInfo(store.path()).absoluteFilePath().toLocal8Bit());
    const int first = Connect(port);
    ASSERT_GE(first, 0) << std::strerror(errno);
    ASSERT_TRUE(Send(first, SF));
    EXPECT_EQ(Receive(first, 5).toHex(' '), Hex("02 44 4D 33 03").toHex(' '));
    ::close(first);

    // The PC comes back, as it does for each download.
    const int second = Connect(port);
    ASSERT_GE(second, 0) << std::strerror(errno);
    ASSERT_TRUE(Send(second, QByteArray("\x02ST260203090507\r\n")));
    EXPECT_EQ(Receive(second, 4).toHex(' '), Ok.toHex(' '));
    ::close(second);
    sim.Terminate();
    EXPECT_EQ(sim.Wait(), 0);
    QFile clock(QDir(store.path()).filePath("clock.txt"));
    ASSERT_TRUE(clock.open(QIODevice::ReadOnly));
    EXPECT_EQ(clock.readAll(), QByteArray("260203090507"));
}

TEST(ScaleSimProgram, OverTcpCloseAfterEndsTheConnection)
{
    QTemporaryDir store;
    SimProcess sim({ "--tcp", "0", "--close-after", "10", "--store", store.path() });
    const quint16 port = TcpPort(sim);
    const int line = Connect(port);
    ASSERT_GE(line, 0) << std::strerror(errno);
    ASSERT_TRUE(Send(line, Announce(0x30) + Block(0x30, Program(300), 2)));
    EXPECT_EQ(sim.Wait(), 0);
    char c = 0;
    pollfd pfd { line, POLLIN, 0 };
    ASSERT_GT(::poll(&pfd, 1, PatienceMs), 0);
    EXPECT_LE(::read(line, &c, 1), 0);
    ::close(line);
    EXPECT_LT(Connect(port), 0); // nobody listens any more
}

} // namespace
