// The label download dialogue, byte for byte, against a scripted scale.

#include "comm/LabelTransfer.h"
#include "ScriptedLine.h"
#include "TestPicture.h"
#include "comm/DirectPrint.h"
#include "comm/LabelDownload.h"
#include "comm/OpenFailReason.h"
#include "comm/ScaleReplyParser.h"
#include "comm/SerialScaleLine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <cerrno>

#include <sys/stat.h>

namespace {

// The scale's positive answer, framed by STX and ETX. A block is confirmed by this reply to kSub,
// and a direct program by this reply to the raw bytes.
const QByteArray kOk("\x02OK\x03");
// The question that opens each download. A DM reply to it carries the digit that selects the mode:
// in these tests 0 leads to hex blocks, 1 and 3 to direct mode.
const QByteArray kSf("\x02SF\r\n");
// Sent after each block. The sender then waits for kOk before it announces the next block, so the
// number of these frames in the written bytes equals the number of blocks.
const QByteArray kSub("\x02\x1A\x03");

// Gives the same bytes on every call, and a shorter program is the beginning of a longer one,
// because the generator restarts from the same seed. The tests can therefore call it again or
// slice its result and still predict what must be on the line.
QByteArray Program(int length)
{
    // bytes that do not repeat within a program, so that each block's text is its own
    QByteArray program(length, '\0');
    // The unsigned 32-bit type matters: the multiplication below is meant to wrap modulo 2^32,
    // which is well defined only for unsigned values.
    quint32 x = 12345;
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after very few
        // steps. The first step gives x = 3554416254, or 54236 after the shift, so the first byte
        // is 0xDC.
        program[i] = char(x >> 16);
    }
    return program;
}

// Two upper-case digits for each byte, the form in which block mode carries a program. The text
// holds only 0-9 and A-F, so no control frame and no plain word such as LOGO or FORMAT can turn up
// inside it by chance.
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

// A scale that answers SF with DM and the digit (none when -1) and every STX SUB ETX, and the
// raw program of direct mode, with OK.
std::function<void(ScriptedLine&, const QByteArray&)> Scale(int dm, bool answerOk = true)
{
    // The flag direct lives inside the returned function, hence mutable. Each call of Scale starts
    // a new conversation with the flag cleared, and a copy of the function carries its own flag.
    return [dm, answerOk, direct = false](ScriptedLine& line, const QByteArray& bytes) mutable {
        // The first matching branch wins. With dm at -1 the SF question falls through to the last
        // branch and stays unanswered, unless a direct program is awaited. The digit is a single
        // character, so dm must be from 0 to 9. STX stands in a literal of its own because D is a
        // hex digit and would otherwise be read as part of the escape.
        if (bytes == kSf && dm >= 0)
            line.Reply(QByteArray("\x02"
                                  "DM")
                + char('0' + dm) + '\x03');
        else if (bytes.startsWith("\x02SD"))
            direct = true;
        else if (answerOk && (bytes == kSub || direct)) {
            // Only the one write after the SD header counts as the program, whatever its bytes
            // are. Without this reset each later write would be answered with OK too, and a sender
            // that skipped kSub would go unnoticed.
            direct = false;
            line.Reply(kOk);
        }
    };
}

// One download on a fresh line with a fresh parser, so that no reply flag is left over from an
// earlier run. The receiver set in Download keeps a pointer to this object, which must therefore
// stay where it is while the line is in use.
struct Transfer
{
    ScriptedLine line;
    CScaleReplyParser replies;

    bool Download(const QByteArray& program, int labelNumber)
    {
        // This must come before the download starts: the transfer learns of replies only through
        // the parser's flags, and without the receiver each answer of the scale would be lost and
        // each wait would run out.
        line.SetReceiver([this](const char* b, qsizetype n) { replies.Parse(b, n); });
        return CLabelTransfer(line, replies, line.Waiter()).DownloadLabel(program, labelNumber);
    }
};

// The smallest block dialogue: ask for the mode, announce the identifier, send the block, ask for
// OK. The reply arrives during the write of kSub, so no pause follows it in the expected events.
TEST(LabelTransfer, OneBlock)
{
    Transfer t;
    t.line.scale = Scale(0);
    const QByteArray program = Program(300);
    ASSERT_TRUE(t.Download(program, 0));
    const std::vector<LineEvent> expected = {
        W(kSf),
        F(),
        Sleep(100),
        W("\x02\x13"
          "0\x03"),
        F(),
        Sleep(100),
        W("\x02\x12"
          "0"
            + Hex(program) + "\x03\x03"),
        F(),
        Sleep(50),
        W(kSub),
    };
    // The events are compared as a whole, so an extra flush, a changed pause or a different split
    // of the writes fails the test even when the bytes on the line stay the same.
    EXPECT_EQ(t.line.events, expected);
    // Pins the doubling on the line: 300 program bytes travel as 600 hex characters between the
    // identifier and the closing ETX bytes.
    EXPECT_EQ(Hex(program).size(), 600);
}

// The header is SD, one character for the label number and the length in four digits, so label 0
// with 300 bytes gives 0 and 0300. The program follows unframed in a single write, and the OK
// comes in answer to it without any kSub.
TEST(LabelTransfer, DirectModeSendsTheProgramAsItIs)
{
    Transfer t;
    t.line.scale = Scale(1);
    const QByteArray program = Program(300);
    ASSERT_TRUE(t.Download(program, 0));
    const std::vector<LineEvent> expected
        = { W(kSf), F(), W("\x02SD00300\r\n"), F(), Sleep(100), W(program), F() };
    EXPECT_EQ(t.line.events, expected);
}

// 1300 bytes split into 512, 512 and 276. Label 1 starts at identifier 2, since each label number
// moves the start by two. Two irregularities are fixed here: only the first block ends in two ETX
// bytes, and the pause after the middle block is 500 ms instead of 50. The short STX ETX frame
// appears between blocks but not after the last one.
TEST(LabelTransfer, ThreeBlocksWithPausesAndOks)
{
    Transfer t;
    t.line.scale = Scale(0);
    const QByteArray program = Program(1300);
    ASSERT_TRUE(t.Download(program, 1));
    const std::vector<LineEvent> expected = {
        W(kSf),
        F(),
        Sleep(100),
        W("\x02\x13"
          "2\x03"),
        F(),
        Sleep(100),
        W("\x02\x12"
          "2"
            + Hex(program.first(512)) + "\x03\x03"),
        F(),
        Sleep(50),
        W(kSub),
        W("\x02\x03"),
        F(),
        Sleep(100),
        W("\x02\x13"
          "3\x03"),
        F(),
        Sleep(100),
        W("\x02\x12"
          "3"
            + Hex(program.sliced(512, 512)) + "\x03"),
        F(),
        Sleep(500),
        W(kSub),
        W("\x02\x03"),
        F(),
        Sleep(100),
        W("\x02\x13"
          "4\x03"),
        F(),
        Sleep(100),
        W("\x02\x12"
          "4"
            + Hex(program.sliced(1024)) + "\x03"),
        F(),
        Sleep(50),
        W(kSub),
    };
    // The exact match also shows that the next block is announced only after the OK of the one
    // before, with no waiting round in between when the scale answers at once.
    EXPECT_EQ(t.line.events, expected);
}

// 2500 bytes would need five blocks of 512. Four cover the offsets 0 to 2047, and the download
// still returns true although the last 452 bytes stay behind.
TEST(LabelTransfer, OnlyFourBlocksAreSent)
{
    Transfer t;
    t.line.scale = Scale(0);
    const QByteArray program = Program(2500);
    ASSERT_TRUE(t.Download(program, 0));
    const QByteArray written = t.line.Written();
    // The fourth block starts at 3 * 512 = 1536, and its hex text must be followed directly by
    // ETX.
    EXPECT_TRUE(written.contains(Hex(program.sliced(1536, 512)) + "\x03"));
    // Sixteen bytes from offset 2048 are enough to recognise a fifth block, because the generated
    // bytes do not repeat within the program.
    EXPECT_FALSE(written.contains(Hex(program.sliced(2048, 16))));
    EXPECT_EQ(written.count(kSub), 4);
    // With label 0 the four blocks take the identifiers 0 to 3, so 3 is the last one that may be
    // announced.
    EXPECT_TRUE(written.contains("\x02\x13"
                                 "3\x03"));
    EXPECT_FALSE(written.contains("\x02\x13"
                                  "4\x03"));
}

// The two modes count differently. Block mode adds twice the label number to the character 0: 0x30
// + 2 * 13 = 0x4A, with 0x4B for the second block. Direct mode adds it once: 0x30 + 13 = 0x3D. The
// identifiers run past the digits into other characters and are not decimal text.
TEST(LabelTransfer, TheLabelNumberMovesTheIdentifiers)
{
    Transfer blocks;
    blocks.line.scale = Scale(0);
    ASSERT_TRUE(blocks.Download(Program(600), 13));
    EXPECT_TRUE(blocks.line.Written().contains("\x02\x13\x4A\x03"));
    EXPECT_TRUE(blocks.line.Written().contains("\x02\x13\x4B\x03"));

    Transfer direct;
    direct.line.scale = Scale(3);
    ASSERT_TRUE(direct.Download(Program(10), 13));
    // The identifier is followed by the length in four digits, 0010 for ten bytes. The literal is
    // split so that these digits are not taken into the hex escape.
    EXPECT_TRUE(direct.line.Written().contains("\x02SD\x3D"
                                               "0010\r\n"));
}

// Time here is the sum of the recorded pauses, so the full timeouts can be checked exactly.
TEST(LabelTransfer, SilenceSelectsBlocksAndEndsInFailure)
{
    // no DM reply: block mode after ten rounds of 50 ms
    Transfer noDm;
    noDm.line.scale = Scale(-1);
    ASSERT_TRUE(noDm.Download(Program(100), 0));
    // The first two events are the SF write and its flush, so the next ten must all be pauses of
    // 50 ms. The slice is cut at twelve to leave out the pauses that belong to the block dialogue
    // itself.
    EXPECT_EQ(std::count(noDm.line.events.begin(), noDm.line.events.begin() + 12, Sleep(50)), 10);
    EXPECT_TRUE(noDm.line.Written().contains("\x02\x12"
                                             "0"));

    // no OK between blocks: the run stops there, after 50 rounds
    Transfer silent;
    silent.line.scale = Scale(0, false);
    // 700 bytes need two blocks, so the absence of identifier 1 below proves that the run stopped
    // at the first unanswered kSub.
    EXPECT_FALSE(silent.Download(Program(700), 0));
    EXPECT_FALSE(silent.line.Written().contains("\x02\x13"
                                                "1\x03"));
    EXPECT_EQ(silent.line.events.back(), Sleep(50));
    // 100 ms after the SF exchange, 100 after the announcement and 50 after the block, then 50
    // rounds of 50 ms for the OK: 2750 ms. The DM reply comes at once and adds nothing.
    EXPECT_EQ(silent.line.elapsed, 100 + 100 + 50 + 50 * 50);

    // no final OK
    Transfer unanswered;
    unanswered.line.scale = Scale(1, false);
    EXPECT_FALSE(unanswered.Download(Program(10), 0));
    // Direct mode pauses only once, for 100 ms after the SD header, before the same 50 rounds:
    // 2600 ms.
    EXPECT_EQ(unanswered.line.elapsed, 100 + 50 * 50);
}

// The flags change only when a text is closed by ETX or LF, and an STX throws away what was
// collected before it. OK counts anywhere in the text, which is why STOK is accepted as well,
// while the DM cases have their letters at the start and the digit right behind them. Any other
// text, such as ER, leaves all three values at their initial state.
TEST(ScaleReplyParser, RepliesSetTheirFlags)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool ok;
        bool dm;
        int digit;
    } cases[] = {
        { "OK", "\x02OK\x03", true, false, 0 },
        { "OK in the middle, ended by LF", "xxOKyy\n", true, false, 0 },
        { "STOK", "\x02STOK\x03", true, false, 0 },
        { "DM2",
            "\x02"
            "DM2\x03",
            false, true, 2 },
        { "DM0",
            "\x02"
            "DM0\x03",
            false, true, 0 },
        { "DM in pieces",
            "\x02"
            "D",
            false, false, 0 },
        { "no end yet", "\x02OK", false, false, 0 },
        { "an error",
            "\x02"
            "ER\x03",
            false, false, 0 },
        { "STX starts again",
            "\x02XXOK\x02"
            "DM1\x03",
            false, true, 1 },
    };
    for (const auto& c : cases) {
        // A new parser for each case, since a flag that was set once would carry over into the
        // next expectation.
        CScaleReplyParser parser;
        parser.Parse(c.bytes.constData(), c.bytes.size());
        EXPECT_EQ(parser.m_bReplyOK, c.ok) << c.what;
        EXPECT_EQ(parser.m_bReplyDM, c.dm) << c.what;
        EXPECT_EQ(parser.m_nReplyDM, c.digit) << c.what;
    }
    // 103 bytes: the index wraps and the last three overwrite the start, so the text is "DM3xxx..."
    CScaleReplyParser wrapped;
    const QByteArray reply = "\x02" + QByteArray(100, 'x') + "DM3\x03";
    wrapped.Parse(reply.constData(), reply.size());
    EXPECT_TRUE(wrapped.m_bReplyDM);
    EXPECT_EQ(wrapped.m_nReplyDM, 3);
}

// The caller hands over only a line and no parser, so RunSetTime has to connect its own receiver
// and close the line itself.
TEST(LabelTransfer, SetTimeSendsTheClockAndWaitsForOk)
{
    // A fixed moment with one-digit parts shows the padding: each part takes two digits and the
    // year keeps its last two, which gives 26 02 03 09 05 07.
    const QDateTime time(QDate(2026, 2, 3), QTime(9, 5, 7));
    ScriptedLine line;
    line.scale = [](ScriptedLine& l, const QByteArray& bytes) {
        if (bytes.startsWith("\x02ST"))
            l.Reply(kOk);
    };
    std::vector<QString> statuses;
    // The members are filled by position, and only the first, the status callback, is set. Empty
    // callbacks are allowed; here the messages, the opened signal, the question and the reason are
    // simply not reported. The list is captured by reference and must outlive the report.
    const TransferReport report { [&](const QString& s) { statuses.push_back(s); }, {}, {}, {} };
    EXPECT_TRUE(RunSetTime(line, time, line.Waiter(), report, TransferTextsFor(UiLanguage::English)));
    EXPECT_EQ(line.events, (std::vector<LineEvent> { W("\x02ST260203090507\r\n"), F() }));
    EXPECT_EQ(line.readInterval, 100);
    EXPECT_EQ(statuses, (std::vector<QString> { "Please wait", "Succeed" }));
    EXPECT_EQ(line.closes, 1);

    ScriptedLine silent;
    statuses.clear();
    EXPECT_FALSE(RunSetTime(silent, time, silent.Waiter(), report, TransferTextsFor(UiLanguage::English)));
    // All of this is waiting for the OK: unlike a label download, the clock command has no fixed
    // pause before its wait.
    EXPECT_EQ(silent.elapsed, 2500);
    EXPECT_EQ(statuses.back(), u"Fail");
}

// Each printer model has its own picture command, data format and pauses, and some models are
// reached through the scale, which must first be told how many bytes to pass on. The table fixes
// the whole event list for each model, and SendPicture needs no reply from the far side for any of
// them.
TEST(LabelTransfer, PicturesTakeTheFormOfTheirPrinter)
{
    const QByteArray bmp = SmallBmp();
    // The length is written as a literal into several expected commands below, so a changed test
    // picture must stop the test here rather than produce a row of confusing mismatches.
    ASSERT_EQ(bmp.size(), 70);
    const QByteArray closing(5, '\x02');
    const QByteArray line0 = "DOWNLOAD \"LOGO\",70\r\n";
    // The announced length is always five digits, padded with zeros. For model 0 it counts the
    // command line and the picture, 20 + 70 = 90, so 00090 is sent; the five closing STX bytes are
    // not counted.
    auto passThrough = [](int length) {
        return "\x02\x02\x02\x11\x13" + QByteArray::number(length).rightJustified(5, '0') + "\r\n";
    };

    ScriptedLine probe;
    CScaleReplyParser unused;
    // the PCX form: 128 header bytes and two rows of 2 bytes, run-length coded
    CLabelTransfer(probe, unused, probe.Waiter()).SendPicture(4, "LOGO", bmp);
    // For model 4 the first event is the command with the length and the second is the PCX itself.
    // Taking the bytes from there spares the test a PCX encoder of its own, so the cases below
    // check the framing around the data and not each byte of the picture.
    const QByteArray pcx = probe.events[1].bytes;
    // The standard start of a PCX header: the format mark, version 5, run-length coding and one
    // bit per pixel.
    ASSERT_TRUE(pcx.startsWith("\x0A\x05\x01\x01"));
    const QByteArray line5 = "DOWNLOAD \"LOGO\"," + QByteArray::number(pcx.size()) + "\r\n";
    // 9 x 2 dots in whole bytes, top row first, 1 black: the top row's last dot, the bottom
    // row's nine.
    const QByteArray graphic = "~DGR:LOGO.GRF,4,2,0080FF80\r\n";

    // Models 2 and 3 differ only in the leading ZS line. Model 6 expects no events at all and yet
    // a true result, so nothing to send is not a failure. For model 5 the announced length has 6
    // more bytes for MOVE and its line end, again without the closing STX bytes.
    const struct
    {
        int model;
        std::vector<LineEvent> events;
    } cases[] = {
        { 0,
            { W(passThrough(70 + line0.size())), F(), Sleep(100), P(line0), F(), Sleep(500), P(bmp), F(),
                P(closing), F(), Sleep(500) } },
        { 1, { W("DOWNLOAD \"LOGO\",70,"), W(bmp), F(), Sleep(20), W("MOVE\r\n"), F(), Sleep(500) } },
        { 2,
            { W("ZS\n"), W("GK\"LOGO\"\n"), F(), W("GK\"LOGO\"\n"), F(),
                W("GM\"LOGO\"" + QByteArray::number(pcx.size()) + "\n"), W(pcx), F(), Sleep(300) } },
        { 3,
            { W("GK\"LOGO\"\n"), F(), W("GK\"LOGO\"\n"), F(),
                W("GM\"LOGO\"" + QByteArray::number(pcx.size()) + "\n"), W(pcx), F(), Sleep(300) } },
        { 4,
            { W("DOWNLOAD \"LOGO\"," + QByteArray::number(pcx.size()) + ","), W(pcx), F(), Sleep(20),
                W("MOVE\r\n"), F(), Sleep(500) } },
        // Model 5 prints with PUTPCX: the PCX is stored, its length announced.
        { 5,
            { W(passThrough(pcx.size() + line5.size() + 6)), F(), Sleep(100), P(line5), F(), P(pcx), F(),
                Sleep(20), P("MOVE\r\n" + closing), F(), Sleep(500) } },
        { 6, {} },
        // ~EB announces a BMP.
        { 7, { W("~MDELG,LOGO\r\n"), F(), Sleep(100), W("~EB,LOGO,70\r\n"), F(), W(bmp), F(), Sleep(300) } },
        // ~DG stores the graphic that ^XG recalls, relayed by the scale.
        { 20,
            { W(passThrough(graphic.size())), F(), Sleep(100), P(graphic), F(), P(closing), F(),
                Sleep(500) } },
    };
    for (const auto& c : cases) {
        ScriptedLine line;
        CScaleReplyParser replies;
        EXPECT_TRUE(CLabelTransfer(line, replies, line.Waiter()).SendPicture(c.model, "LOGO", bmp))
            << c.model;
        EXPECT_EQ(line.events, c.events) << "model " << c.model;
    }

    ScriptedLine big;
    CScaleReplyParser replies;
    // The refusal must come before the first write. Once a length had been announced, the scale
    // would take whatever follows as picture data.
    EXPECT_FALSE(CLabelTransfer(big, replies, big.Waiter()).SendPicture(0, "BIG", QByteArray(65491, 'x')));
    EXPECT_TRUE(big.events.empty());
}

// Records everything a run reports, one list for each callback. The callbacks hold a pointer to
// this object, so it must stay in place during Download, and answer has to be set before the call
// because the question is installed only then.
struct DownloadRun
{
    ScriptedLine line;
    std::vector<QString> statuses;
    std::vector<QString> messages;
    std::vector<QString> reasons;
    bool opened = false;
    // The answer to the question about what the printer cannot print; none: nobody is asked.
    std::optional<bool> answer;
    std::vector<QStringList> asked;

    bool Download(CQuilletDoc& doc, DownloadRequest request)
    {
        TransferReport report { [this](const QString& s) { statuses.push_back(s); },
            [this](const QString& m) { messages.push_back(m); }, [this] { opened = true; }, {},
            [this](const QString& r) { reasons.push_back(r); } };
        // An unset callback and one that answers false are different things: without it the run
        // goes ahead unasked, with false it stops before the line is opened.
        if (answer) {
            report.unprintable = [this](const QStringList& lines) {
                asked.push_back(lines);
                return *answer;
            };
        }
        return RunLabelDownload(
            doc, line, request, line.Waiter(), report, TransferTextsFor(UiLanguage::English));
    }
};

// A label whose printer cannot print all of it is asked about before the line opens; No sends
// nothing, Yes sends what a run that asks nothing sends.
TEST(LabelDownload, WhatThePrinterCannotPrintIsAskedAboutBeforeAnythingIsSent)
{
    const QStringList minyouLines { "The printer cannot print everything the view shows:",
        "object 1 (picture): the Minyou printer prints no pictures" };
    // The reference for the Yes case: model 6 without a question. The request gives the label
    // index, the code page (65001 is UTF-8), whether pictures go along and whether a format
    // command comes first.
    DownloadRun unasked;
    unasked.line.scale = Scale(0);
    CQuilletDoc unaskedDoc = PictureLabel(6);
    ASSERT_TRUE(unasked.Download(unaskedDoc, { 0, 65001, false, false }));
    const struct
    {
        int model;
        bool answer;
        std::vector<QStringList> asked;
        bool sent;
    } cases[] = {
        { 6, false, { minyouLines }, false }, { 6, true, { minyouLines }, true },
        { 7, false, {}, true }, // the GoDEX printer prints pictures: nothing to ask
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SCOPED_TRACE(c.answer);
        CQuilletDoc doc = PictureLabel(c.model);
        DownloadRun run;
        run.line.scale = Scale(0);
        run.answer = c.answer;
        EXPECT_EQ(run.Download(doc, { 0, 65001, false, false }), c.sent);
        EXPECT_EQ(run.asked, c.asked);
        // After a No the line must not even have been opened, and no status may appear, so to the
        // user the run looks as if it had never started.
        EXPECT_EQ(run.line.opens, c.sent ? 1 : 0);
        EXPECT_EQ(run.line.events.empty(), !c.sent);
        if (c.sent && c.model == 6) {
            EXPECT_EQ(run.line.Written(), unasked.line.Written());
        }
        EXPECT_EQ(run.statuses.empty(), !c.sent);
    }
}

// The status texts as the dialog shows them in each language.
TEST(LabelDownload, TheTextsOfEachLanguage)
{
    const auto fields = [](const TransferTexts& t) {
        return QStringList { t.state, t.pleaseWait, t.labelDownload, t.succeed, t.fail, t.openFail,
            t.pictureDownload, t.error, t.picturesThroughScale, t.connectPrinter, t.pictureTooBig,
            t.pictureDamaged };
    };
    // The space at the end of "Label download " is part of the text: the status is built by
    // joining it to the result word. "Picture download" has none, which is why the joined status
    // reads "Picture downloadSucceed".
    const QStringList english { "State", "Please wait", "Label download ", "Succeed", "Fail", "Open fail",
        "Picture download", "Error",
        "Now will download pictures.before prompted successfully downloaded, do not press any button "
        "electronic scales.",
        "Connect the RS232 cable to the printer, and then click [OK]!!!",
        "The picture is too big.picture name:", "The picture is damaged and was not sent.picture name:" };
    const QStringList chinese { "状态", "请稍等", "条码下载", "成功", "失败", "端口打开失败", "图片下载",
        "错误", "现在将下载图片,在提示下载成功之前,请勿按任何电子秤上的按键.",
        "请将连接电子秤的RS232连接线连接到打印机,然后再点确定!!!",
        "图片太大了,图片名:", "图片已损坏,没有下载.图片名:" };
    const struct
    {
        UiLanguage language;
        const QStringList& texts;
    } cases[] = {
        { UiLanguage::English, english },
        { UiLanguage::SimplifiedChinese, chinese },
    };
    for (const auto& c : cases) {
        // Joined into one UTF-8 string, a mismatch is printed as readable text, which matters for
        // the Chinese list. The separator keeps a word that slipped into its neighbour from
        // passing.
        EXPECT_EQ(
            fields(TransferTextsFor(c.language)).join(u'|').toStdString(), c.texts.join(u'|').toStdString())
            << int(c.language);
    }
    // The further languages: a few of the given words, and no English left.
    const struct
    {
        UiLanguage language;
        const char* pleaseWait;
        const char* succeed;
        const char* openFail;
    } further[] = {
        { UiLanguage::TraditionalChinese, "請稍等", "成功", "埠打開失敗" },
        { UiLanguage::German, "Bitte warten", "Erfolgreich", "Öffnen fehlgeschlagen" },
        { UiLanguage::French, "Veuillez patienter", "Réussi", "Echec d'ouverture" },
        { UiLanguage::Italian, "Si prega di attendere", "Succedere", "Aprire fail" },
        { UiLanguage::Spanish, "por favor esperar", "éxito", "Error abierto" },
    };
    for (const auto& f : further) {
        const TransferTexts texts = TransferTextsFor(f.language);
        EXPECT_EQ(texts.pleaseWait, QString::fromUtf8(f.pleaseWait));
        EXPECT_EQ(texts.succeed, QString::fromUtf8(f.succeed));
        EXPECT_EQ(texts.openFail, QString::fromUtf8(f.openFail));
        const QStringList own = fields(texts);
        for (qsizetype i = 0; i < own.size(); ++i) {
            // The exception goes by the English word and not by the language, so this one text is
            // left unchecked for all five further languages.
            if (english[i] != u"Error") { // the same word in Spanish
                EXPECT_NE(own[i], english[i]) << int(f.language) << " " << english[i].toStdString();
            }
        }
    }
    EXPECT_EQ(UsbNeedsComPortText(),
        u"This printer model is printed through a COM port; choose the COM port it is connected to.");
}

// The first pair of statuses belongs to the label, the second pair to the pictures, and the last
// one repeats the label's result in front of the pictures' result. A picture phase is reported
// even for the model whose picture bytes are never written.
TEST(LabelDownload, ARunReportsAsTheDialogDoes)
{
    const struct
    {
        const char* what;
        int model;
        bool pictures;
        bool formatFirst;
        std::vector<QString> statuses;
        std::vector<QString> messages;
        bool pictureBytes;
        bool format;
    } cases[] = {
        { "built-in printer with pictures and format", 0, true, true,
            { "Please wait", "Label download Succeed", "Please wait",
                "Label download Succeed,Picture downloadSucceed" },
            { "Now will download pictures.before prompted successfully downloaded, do not press any button "
              "electronic scales." },
            true, true },
        { "no pictures asked", 0, false, false, { "Please wait", "Label download Succeed" }, {}, false,
            false },
        { "format only for the built-in printer", 1, false, true, { "Please wait", "Label download Succeed" },
            {}, false, false },
        { "Minyou: the message, no picture bytes", 6, true, false,
            { "Please wait", "Label download Succeed", "Please wait",
                "Label download Succeed,Picture downloadSucceed" },
            { "Connect the RS232 cable to the printer, and then click [OK]!!!" }, false, false },
        { "Rongda ex: no message", 5, true, false,
            { "Please wait", "Label download Succeed", "Please wait",
                "Label download Succeed,Picture downloadSucceed" },
            {}, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A global that outlives the run. It is set again for each case so that the check at the
        // end proves that this very run cleared it, also when no pictures were asked for.
        g_bPicturesChanged = true;
        CQuilletDoc doc = PictureLabel(c.model);
        DownloadRun run;
        run.line.scale = Scale(0);
        EXPECT_TRUE(run.Download(doc, { 0, 65001, c.pictures, c.formatFirst }));
        EXPECT_EQ(run.statuses, c.statuses);
        EXPECT_EQ(run.messages, c.messages);
        const QByteArray written = run.line.Written();
        EXPECT_TRUE(written.contains("\x02\x1B\x03")); // the session's end
        // This works because the scripted scale chooses block mode: the label program travels as
        // hex digits, so the plain name can only come from a picture command. The same holds for
        // the FORMAT line below.
        EXPECT_EQ(written.contains("LOGO"), c.pictureBytes);
        EXPECT_EQ(written.contains("FORMAT\r\n"), c.format);
        EXPECT_TRUE(run.opened);
        EXPECT_EQ(run.line.closes, 1);
        EXPECT_FALSE(g_bPicturesChanged);
    }
}

// A scale that said nothing at all gets the reason under the failure; one that answered, even
// without taking the label, does not.
TEST(LabelDownload, AScaleThatNeverAnsweredIsTheReasonOfTheFailure)
{
    const struct
    {
        const char* scale;
        std::function<void(ScriptedLine&, const QByteArray&)> answers;
        bool downloaded;
        std::vector<QString> reasons;
    } cases[] = {
        { "silent", Scale(-1, false), false, { NoAnswerReason() } },
        { "answers SF, takes no label", Scale(0, false), false, {} },
        { "takes the label in blocks", Scale(-1), true, {} },
        { "takes the label", Scale(1), true, {} },
    };
    for (const auto& c : cases) {
        CQuilletDoc doc = PictureLabel(0);
        DownloadRun run;
        run.line.scale = c.answers;
        EXPECT_EQ(run.Download(doc, { 0, 65001, false, false }), c.downloaded) << c.scale;
        EXPECT_EQ(run.statuses.back(), c.downloaded ? u"Label download Succeed" : u"Label download Fail")
            << c.scale;
        EXPECT_EQ(run.reasons, c.reasons) << c.scale;
    }

    const QDateTime time(QDate(2026, 2, 3), QTime(9, 5, 7));
    ScriptedLine silent;
    std::vector<QString> reasons;
    // Only the reason is connected, so the setting of the time must also run without a status
    // callback.
    TransferReport report;
    report.reason = [&reasons](const QString& r) { reasons.push_back(r); };
    EXPECT_FALSE(RunSetTime(silent, time, silent.Waiter(), report, TransferTextsFor(UiLanguage::English)));
    EXPECT_EQ(reasons, (std::vector<QString> { NoAnswerReason() }));
}

// Four ways to fail: the port does not open, the scale stays silent, the line breaks during the
// label, and there is nothing to send. The document is shared by the first three, so a run must
// not leave changes in it that the next one would notice.
TEST(LabelDownload, FailuresEndTheRunWithTheLineClosed)
{
    CQuilletDoc doc = PictureLabel(0);
    doc.m_paper.m_bForMadd = 1;

    DownloadRun unopened;
    unopened.line.openResult = false;
    EXPECT_FALSE(unopened.Download(doc, { 3, 65001, true, false }));
    // "Open fail" is the only status: "Please wait" is not reported before the line is open.
    EXPECT_EQ(unopened.statuses, (std::vector<QString> { "Open fail" }));
    EXPECT_TRUE(unopened.line.events.empty());
    EXPECT_FALSE(unopened.opened);

    DownloadRun silent;
    silent.line.scale = Scale(0, false);
    EXPECT_FALSE(silent.Download(doc, { 3, 65001, false, false }));
    EXPECT_EQ(silent.statuses.back(), u"Label download Fail");
    // Index 3 becomes 13 because the document is marked for madd, and block mode then gives 0x30 +
    // 2 * 13 = 0x4A.
    EXPECT_TRUE(silent.line.Written().contains("\x02\x13\x4A\x03")); // label 4 for madd: slot 13
    // The end of the session is sent even after a failed label, and it must be the very last thing
    // on the line.
    EXPECT_TRUE(silent.line.Written().endsWith("\x02\x1B\x03"));

    DownloadRun lost;
    lost.line.scale = Scale(0);
    lost.line.failAfterWrites = 3;
    EXPECT_FALSE(lost.Download(doc, { 0, 65001, true, false }));
    // Exactly one message, the one for the broken line. The hint that normally comes before
    // pictures must not appear, although pictures were asked for.
    ASSERT_EQ(lost.messages.size(), 1u);
    EXPECT_FALSE(lost.messages[0].isEmpty());
    EXPECT_EQ(lost.line.closes, 1);

    CQuilletDoc nothing;
    nothing.m_paper.m_nPrinter = 9; // no language: nothing to send
    DownloadRun empty;
    EXPECT_FALSE(empty.Download(nothing, {}));
    EXPECT_EQ(empty.messages, (std::vector<QString> { "Error" }));
    // The program is built before the line is touched, so an unknown printer leaves the port
    // unopened.
    EXPECT_EQ(empty.line.opens, 0);
}

} // namespace

namespace {

// A line whose far side hands back every byte written to it (a console with echo, a loop-back
// plug), in front of whatever scale answers after the echo.
std::function<void(ScriptedLine&, const QByteArray&)> Echoing(
    std::function<void(ScriptedLine&, const QByteArray&)> scale)
{
    return [scale](ScriptedLine& line, const QByteArray& bytes) {
        // The echo is delivered first, as on a real loop, where the bytes return before the scale
        // has worked on them. The parser must drop the echo and still take the reply that follows
        // it.
        line.Reply(bytes);
        // An empty function means that nobody but the echo answers. Calling it without this check
        // would throw std::bad_function_call.
        if (scale)
            scale(line, bytes);
    };
}

// A scale that answers SF with DM1 and then never says OK.
void DirectModeNoOk(ScriptedLine& line, const QByteArray& bytes)
{
    // No state is needed here, since silence is the right behaviour for everything except the SF
    // question.
    if (bytes == kSf)
        line.Reply("\x02"
                   "DM1\x03");
}

} // namespace

// NoteSent tells the parser which texts left this side, and each of them cancels one equal text
// that comes back. Texts are compared whole, so a genuine OK is not swallowed just because a sent
// line contained these letters. When "X OK" is sent once and received twice, the first is dropped
// and the second counts.
TEST(ScaleReplyParser, OurOwnFramesReadBackAreNoReplies)
{
    const struct
    {
        const char* what;
        QByteArray sent;
        QByteArray received;
        bool ok;
        bool dm;
    } cases[] = {
        { "a program line with OK, echoed", "TEXT 1,1,\"BOOK\"\r\n", "TEXT 1,1,\"BOOK\"\r\n", false, false },
        { "a frame starting DM, echoed",
            "\x02"
            "DM7\x03",
            "\x02"
            "DM7\x03",
            false, false },
        { "the scale's OK after a line with OK", "TEXT 1,1,\"BOOK\"\r\n", "\x02OK\x03", true, false },
        { "the echo and then the scale's OK", "TEXT \"OK\"\r\n", "TEXT \"OK\"\r\n\x02OK\x03", true, false },
        { "a second echo of the same line counts", "X OK\n", "X OK\nX OK\n", true, false },
        { "the scale's DM after our DM text", "DM5\n",
            "\x02"
            "DM1\x03",
            false, true },
        { "a long line wraps the same way both ways", QByteArray(150, 'x') + "OK\n",
            QByteArray(150, 'x') + "OK\n", false, false },
    };
    for (const auto& c : cases) {
        CScaleReplyParser parser;
        parser.NoteSent(c.sent);
        parser.Parse(c.received.constData(), c.received.size());
        EXPECT_EQ(parser.m_bReplyOK, c.ok) << c.what;
        EXPECT_EQ(parser.m_bReplyDM, c.dm) << c.what;
    }
}

// NoteSent is not called here, so the download itself has to keep the echo from being taken for a
// reply. Direct mode is the hard case, because the program goes out as plain text; with the echo
// alone no DM arrives and the program travels as hex.
TEST(LabelTransfer, AnEchoingLineNeverPassesForTheScale)
{
    // A program whose lines hold "OK": read back from an echoing line, each would look like the
    // scale's reply.
    const QByteArray program
        = "TEXT 10,10,\"3\",0,1,1,\"OK\"\r\nTEXT 10,40,\"3\",0,1,1,\"BOOK\"\r\nPRINT 1\r\n";
    const struct
    {
        const char* what;
        std::function<void(ScriptedLine&, const QByteArray&)> scale;
        bool succeeds;
    } cases[] = {
        { "echo alone", Echoing({}), false },
        { "echo, direct mode, no OK", Echoing(DirectModeNoOk), false },
        { "echo in front of a direct-mode scale", Echoing(Scale(1)), true },
        { "echo in front of a block-mode scale", Echoing(Scale(0)), true },
    };
    for (const auto& c : cases) {
        Transfer t;
        t.line.scale = c.scale;
        EXPECT_EQ(t.Download(program, 0), c.succeeds) << c.what;
    }
}

// A bad picture costs only itself: the label before it and the good picture still go out, but the
// whole run returns false and the last status says Fail.
TEST(LabelDownload, APictureThatDoesNotDecodeIsNotSentAndTheRunFails)
{
    // Model 6 is left out because no picture bytes are sent for it.
    for (int model : { 0, 1, 2, 3, 4, 5, 7 }) {
        SCOPED_TRACE(model);
        CQuilletDoc doc = PictureLabel(model);
        CPrintContentType broken;
        broken.m_nKind = KIND_PICTURE;
        broken.m_strText = QStringLiteral("BROKEN");
        // Just the two-byte signature of a BMP, without the headers behind it, so a check of the
        // first bytes alone would let it through.
        broken.m_pData = QByteArray("BM");
        // Inserting at the second position needs at least one object in the label already, which
        // PictureLabel provides.
        doc.m_objects.insert(doc.m_objects.begin() + 1, broken);

        DownloadRun run;
        run.line.scale = Scale(0);
        EXPECT_FALSE(run.Download(doc, { 0, 65001, true, false }));
        EXPECT_EQ(run.statuses.back(), u"Label download Succeed,Picture downloadFail");
        EXPECT_EQ(run.messages.back(), u"The picture is damaged and was not sent.picture name:BROKEN");
        const QByteArray written = run.line.Written();
        // Not even a command with the name may be sent. A printer that had been told to expect
        // picture data would take the following commands for it.
        EXPECT_FALSE(written.contains("BROKEN"));
        EXPECT_TRUE(written.contains("LOGO")); // the good picture still goes
        EXPECT_EQ(run.line.closes, 1);
    }
}

// The status has to name the phase in which the line broke, and a label that was already taken
// keeps its success beside the failed pictures.
TEST(LabelDownload, ALineLostMidwayEndsTheRunInFail)
{
    const struct
    {
        const char* what;
        int failAfterWrites;
        bool pictures;
        QString status;
    } cases[] = {
        { "during the label", 3, false, "Label download Fail" },
        { "during the pictures", 6, true, "Label download Succeed,Picture downloadFail" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQuilletDoc doc = PictureLabel(1);
        DownloadRun run;
        run.line.scale = Scale(0);
        run.line.failAfterWrites = c.failAfterWrites;
        EXPECT_FALSE(run.Download(doc, { 0, 65001, c.pictures, false }));
        EXPECT_EQ(run.statuses.back(), c.status);
        ASSERT_FALSE(run.messages.empty());
        EXPECT_FALSE(run.messages.back().isEmpty()); // the system's text for the error
        EXPECT_EQ(run.line.closes, 1);
    }
}

// A label the scale did not take is not followed by its pictures, and no picture status reads
// as a success beside the label's failure.
TEST(LabelDownload, NoPicturesFollowALabelTheScaleDidNotTake)
{
    // Model 1 would send picture bytes, as the test of a line lost during the pictures relies on,
    // so their absence here is due to the failed label and not to the model.
    CQuilletDoc doc = PictureLabel(1);
    DownloadRun run;
    run.line.scale = Scale(0, false);
    EXPECT_FALSE(run.Download(doc, { 0, 65001, true, false }));
    EXPECT_EQ(run.statuses.back(), u"Label download Fail");
    for (const QString& status : run.statuses)
        EXPECT_FALSE(status.contains(u"Picture")) << status.toStdString();
    // The line carries what the run without pictures sends.
    DownloadRun without;
    without.line.scale = Scale(0, false);
    EXPECT_FALSE(without.Download(doc, { 0, 65001, false, false }));
    // Byte equality with a run that never asked for pictures also rules out a picture command
    // whose name this test does not know.
    EXPECT_EQ(run.line.Written(), without.line.Written());
}

// Each of these paths exists, and none is a terminal. Existence is therefore not enough to accept
// a port, and the refusal has to come before any dialogue, as the statuses show.
TEST(LabelDownload, APathThatIsNoSerialLineIsAPortThatWouldNotOpen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("plain");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    for (const QString& path : { file, fifo, QStringLiteral("/dev/null"), QStringLiteral("/dev/zero") }) {
        SCOPED_TRACE(path.toStdString());
        CQuilletDoc doc = PictureLabel(0);
        // The same line object serves both runs below, so a failed open must leave it in a state
        // from which it can be tried again.
        SerialScaleLine line(path, 9600);
        std::vector<QString> statuses;
        std::vector<QString> reasons;
        const TransferReport report { [&](const QString& s) { statuses.push_back(s); }, {}, {}, {},
            [&](const QString& r) { reasons.push_back(r); } };
        const TransferTexts& texts = TransferTextsFor(UiLanguage::English);
        // The wait function does nothing, so no real time passes, and the default request is
        // enough because the run ends at the open.
        EXPECT_FALSE(RunLabelDownload(
            doc, line, {}, [](int) {}, report, texts));
        EXPECT_EQ(statuses, (std::vector<QString> { "Open fail" }));
        EXPECT_FALSE(line.OpenError().isEmpty());
        EXPECT_EQ(reasons, (std::vector<QString> { line.OpenError() }));

        EXPECT_FALSE(RunSetTime(
            line, QDateTime::currentDateTime(), [](int) {}, report, texts));
        EXPECT_EQ(statuses, (std::vector<QString> { "Open fail", "Open fail" }));
        EXPECT_FALSE(line.OpenError().isEmpty());
        // Both entries are compared with the latest error text. They agree because the cause is
        // the same on each attempt.
        EXPECT_EQ(reasons, (std::vector<QString> { line.OpenError(), line.OpenError() }));
    }
    SerialScaleLine missing(dir.filePath("none"), 9600);
    EXPECT_FALSE(TryOpen(missing));
    // The reason follows the current locale, so this text and the one below need English to be the
    // active language.
    EXPECT_EQ(missing.OpenError(), u"No such device — is the scale switched on and its cable plugged in?");
    SerialScaleLine plainFile(file, 9600);
    EXPECT_FALSE(TryOpen(plainFile));
    EXPECT_EQ(plainFile.OpenError(), u"Not a serial port");
}
