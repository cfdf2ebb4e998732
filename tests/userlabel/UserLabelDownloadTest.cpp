// The user-label program's Download button against a scripted scale: what it sends, what it
// shows, and the labels it refuses.

#include "userlabel/UserLabelDownload.h"
#include "comm/ScriptedLine.h"
#include "comm/TestPicture.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "printer/LabelCompiler.h"
#include "printer/Pictures.h"
#include "userlabel/UserLabelTransfer.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"
#include "variables/TextEncoding.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

const UserLabelTexts& English()
{
    return UserLabelTextsFor(UiLanguage::English);
}

// What a run showed: the status texts and the messages in order, and whether the line opened.
struct Shown
{
    QStringList status;
    QStringList messages;
    bool opened = false;

    TransferReport Report()
    {
        return { [this](const QString& s) { status << s; }, [this](const QString& m) { messages << m; },
            [this] { opened = true; }, {} };
    }
};

// A scale that answers every SUB frame with OK.
void AnswerOk(ScriptedLine& line, const QByteArray& bytes)
{
    if (bytes == "\x02\x1A\x03")
        line.Reply("\x02OK\x03");
}

CPrintContentType Text(const QString& text)
{
    CPrintContentType o;
    o.m_nKind = KIND_TEXT;
    o.m_strText = text;
    o.m_nFont = 3;
    o.m_nXZoom = 1;
    o.m_nYZoom = 1;
    return o;
}

CPrintContentType Picture(const QString& name, const QByteArray& bmp, int x = 0)
{
    CPrintContentType o;
    o.m_nKind = KIND_PICTURE;
    o.m_nX = x;
    o.m_strText = name;
    o.m_pData = bmp;
    return o;
}

// A white one-bit BMP of that size.
QByteArray Bmp(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    return MakeOneBitBmp(image);
}

class UserLabelDownload : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallFontSubstitutions();
        Locale::SetCurrent(Locale::kEnglishUS);
        SelectCatalogueLanguage(Locale::kEnglishUS);
    }

    bool Run(CQuilletDoc& doc, int codePage = 936)
    {
        LayoutLabel(doc);
        line.scale = AnswerOk;
        return RunUserLabelDownload(doc, codePage, line, line.Waiter(), shown.Report(), English());
    }

    // The label's bytes as the block frames carried them.
    QByteArray ProgramSent() const
    {
        QByteArray program;
        for (const LineEvent& e : line.events) {
            if (e.kind == LineEvent::Write && e.bytes.startsWith("\x02\x12"))
                program += QByteArray::fromHex(e.bytes.mid(3).replace("\x03", ""));
        }
        return program;
    }

    // The events after the label's last SUB frame: the pictures.
    std::vector<LineEvent> AfterLabel() const
    {
        const auto sub = std::find(line.events.rbegin(), line.events.rend(), W("\x02\x1A\x03"));
        return { sub.base() + 1, line.events.end() }; // after its flush
    }

    ScriptedLine line;
    Shown shown;
};

TEST_F(UserLabelDownload, ALabelGoesIntoSlot0AndTheStatusSaysSo)
{
    CQuilletDoc doc;
    doc.AddObject(Text(QStringLiteral("Fresh \\x00\\x04")));
    EXPECT_TRUE(Run(doc));
    EXPECT_EQ(shown.status, QStringList({ "Please wait", "Label download Succeed" }));
    EXPECT_TRUE(shown.messages.isEmpty());
    EXPECT_TRUE(shown.opened);
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(line.closes, 1);
    EXPECT_EQ(line.events.front(), W("\x02SF\r\n"));
    EXPECT_EQ(line.events[3], W("\x02\x13\x30\x03"));
    // The program with its variable as the scale keeps it, and no end-of-session frame.
    const QByteArray program = ProgramSent();
    EXPECT_TRUE(program.startsWith("SIZE 50 mm,30 mm\r\n"));
    EXPECT_TRUE(program.contains("\"Fresh \x00\x04\"\r\n"));
    EXPECT_TRUE(program.endsWith(QByteArray("PRINT 1\r\n\x00\xFF", 11)));
    EXPECT_EQ(line.events.back(), F());
    EXPECT_NE(line.events[line.events.size() - 2], W("\x02\x1B\x03"));
}

TEST_F(UserLabelDownload, ALabelForMaddGoesIntoSlot10)
{
    CQuilletDoc doc;
    doc.m_paper.m_bForMadd = 1;
    doc.AddObject(Text(QString(700, u'x')));
    EXPECT_TRUE(Run(doc));
    EXPECT_EQ(line.events[3], W("\x02\x13\x44\x03"));
    EXPECT_TRUE(std::count(line.events.begin(), line.events.end(), W("\x02\x13\x45\x03")) == 1);
}

TEST_F(UserLabelDownload, TheProgramGoesInTheLabelsCodePage)
{
    CQuilletDoc doc;
    doc.AddObject(Text(QStringLiteral("Käse 净重")));
    ASSERT_TRUE(Run(doc, 936));
    EXPECT_TRUE(ProgramSent().contains("\"K?se \xBE\xBB\xD6\xD8\"")) << ProgramSent().constData();

    // "0": the ANSI code page of the locale, for German 1252.
    Locale::SetCurrent(1031);
    line = {};
    ASSERT_TRUE(Run(doc, 0));
    Locale::SetCurrent(Locale::kEnglishUS);
    EXPECT_TRUE(ProgramSent().contains("\"K\xE4se ??\"")) << ProgramSent().constData();
}

TEST_F(UserLabelDownload, ALabelTheScaleCannotTakeSaysErrorAndSendsNothing)
{
    // The program's length around the largest that two blocks carry.
    CQuilletDoc doc;
    doc.AddObject(Text({}));
    LayoutLabel(doc);
    const qsizetype bare = ProgramToDownloadBytes(CompileUserLabel(doc, 0, 936).program, 936).size();
    const struct
    {
        const char* what;
        int model;
        qsizetype length;
        bool sent;
    } cases[] = {
        { "the longest program", 0, kMaxUserLabelProgram, true },
        { "one byte more", 0, kMaxUserLabelProgram + 1, false },
        { "a program of 4000 bytes", 1, 4000, false },
        { "model 4", 4, 100, true },
        { "model 5", 5, 100, false },
        { "model 6", 6, 100, false },
        { "model 7", 7, 100, false },
        { "model 20", 20, 100, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        line = {};
        shown = {};
        doc.m_paper.m_nPrinter = c.model;
        doc.m_objects[0].m_strText = QString(std::max<qsizetype>(c.length - bare, 0), u'x');
        EXPECT_EQ(Run(doc), c.sent);
        if (c.sent) {
            if (c.model == 0) {
                EXPECT_EQ(ProgramSent().size(), c.length);
            }
            EXPECT_TRUE(shown.messages.isEmpty());
            continue;
        }
        EXPECT_EQ(shown.messages, QStringList { "Error" });
        EXPECT_TRUE(shown.status.isEmpty());
        EXPECT_EQ(line.opens, 0);
        EXPECT_TRUE(line.events.empty());
    }
}

TEST_F(UserLabelDownload, ARefusedCompileSaysWhy)
{
    CQuilletDoc doc;
    doc.AddObject(Picture(QStringLiteral("LO\"GO"), SmallBmp()));
    EXPECT_FALSE(Run(doc));
    ASSERT_EQ(shown.messages.size(), 1);
    EXPECT_TRUE(shown.messages[0].startsWith("object 0 (picture): ")) << shown.messages[0].toStdString();
    EXPECT_EQ(line.opens, 0);
}

// What a shop user types into a field reaches the printer as typed: a double quote in the
// language's escape, a line end, which would start a command of its own, refused before
// anything is sent.
TEST_F(UserLabelDownload, AFieldPrintsAsTypedOrIsRefused)
{
    CQuilletDoc quoted;
    quoted.AddObject(Text(QStringLiteral("Say \"hi\"")));
    EXPECT_TRUE(Run(quoted));
    EXPECT_TRUE(ProgramSent().contains(R"(,"Say \["]hi\["]")")) << ProgramSent().toStdString();

    line = {};
    shown = {};
    CQuilletDoc broken;
    broken.AddObject(Text(QStringLiteral("A\"\r\nPRINT 5\r\nREM \"")));
    EXPECT_FALSE(Run(broken));
    ASSERT_EQ(shown.messages.size(), 1);
    EXPECT_EQ(shown.messages[0].toStdString(),
        "object 0 (text): the text holds a carriage return, which a TSPL printer program cannot carry");
    EXPECT_EQ(line.opens, 0);
}

TEST_F(UserLabelDownload, APortThatDoesNotOpenEndsTheRunWithoutAWord)
{
    CQuilletDoc doc;
    line.openResult = false;
    EXPECT_FALSE(Run(doc));
    EXPECT_TRUE(shown.status.isEmpty());
    EXPECT_TRUE(shown.messages.isEmpty());
    EXPECT_FALSE(shown.opened);
    EXPECT_TRUE(line.events.empty());
}

TEST_F(UserLabelDownload, PicturesFollowInTheFormOfThePrinterModel)
{
    const QByteArray bmp = SmallBmp();
    const QByteArray pcx = BmpToPcx(bmp).value();
    const QByteArray size = QByteArray::number(bmp.size());
    const QByteArray line0 = "DOWNLOAD \"LOGO\"," + size + "\r\n";
    const QByteArray epl = "GK\"LOGO\"\n";
    const QByteArray stored = "GM\"LOGO\"" + QByteArray::number(pcx.size()) + "\n";
    const struct
    {
        int model;
        const char* message;
        std::vector<LineEvent> events;
    } cases[] = {
        { 0,
            "Now will download pictures.before prompted successfully downloaded, do not press any button "
            "electronic "
            "scales.",
            { W("\x02\x02\x02\x11\x13" + QByteArray::number(bmp.size() + line0.size()).rightJustified(5, '0')
                  + "\r\n"),
                F(), Sleep(100), P(line0), F(), Sleep(100), P(bmp), F(), P("\x02\x02\x02\x02\x02"), F(),
                Sleep(500) } },
        { 1, "Connect the RS232 cable to the printer, and then click [OK]!!!",
            { W("DOWNLOAD \"LOGO\"," + size + ","), W(bmp), F(), W("MOVE\r\n"), F(), Sleep(500) } },
        { 2, "Connect the RS232 cable to the printer, and then click [OK]!!!",
            { W("ZS\n"), W(epl), F(), W(epl), F(), W(stored), W(pcx), F(), Sleep(300) } },
        { 3, "Connect the RS232 cable to the printer, and then click [OK]!!!",
            { W(epl), F(), W(epl), F(), W(stored), W(pcx), F(), Sleep(300) } },
        { 4, "Connect the RS232 cable to the printer, and then click [OK]!!!", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        line = {};
        shown = {};
        CQuilletDoc doc;
        doc.m_paper.m_nPrinter = c.model;
        doc.AddObject(Picture(QStringLiteral("LOGO"), bmp));
        EXPECT_TRUE(Run(doc));
        EXPECT_EQ(shown.messages, QStringList { c.message });
        EXPECT_EQ(shown.status,
            QStringList({ "Please wait", "Label download Succeed", "Please wait",
                "Label download Succeed,Picture downloadSucceed" }));
        EXPECT_EQ(AfterLabel(), c.events);
    }
}

TEST_F(UserLabelDownload, TheBuiltInPrinterTakesPicturesUpTo65490Bytes)
{
    // 32 dots wide, 4 bytes a row: 62 + 4 × 16357 = 65490 bytes, and one row more 65494.
    const QByteArray largest = Bmp(32, 16357);
    const QByteArray larger = Bmp(32, 16358);
    ASSERT_EQ(largest.size(), 65490);
    ASSERT_EQ(larger.size(), 65494);
    CQuilletDoc doc;
    doc.AddObject(Picture(QStringLiteral("BIG"), larger));
    doc.AddObject(Picture(QStringLiteral("FITS"), largest));
    EXPECT_TRUE(Run(doc));
    EXPECT_EQ(shown.messages,
        QStringList(
            { "Now will download pictures.before prompted successfully downloaded, do not press any button "
              "electronic scales.",
                "The picture is too big.picture name:BIG" }));
    const std::vector<LineEvent> pictures = AfterLabel();
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), P(largest)), 1);
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), P(larger)), 0);
    EXPECT_EQ(pictures.back(), Sleep(65490 / 100 + 500));
    EXPECT_EQ(shown.status.back(), "Label download Succeed,Picture downloadSucceed");
}

TEST_F(UserLabelDownload, ADamagedPictureIsNotSent)
{
    CQuilletDoc doc;
    doc.AddObject(Picture(QStringLiteral("BAD"), QByteArray("BM") + QByteArray(20, '\0')));
    doc.AddObject(Picture(QStringLiteral("GOOD"), SmallBmp()));
    EXPECT_TRUE(Run(doc));
    EXPECT_EQ(shown.messages.last(), "The picture is damaged and was not sent.picture name:BAD");
    EXPECT_EQ(shown.status.back(), "Label download Succeed,Picture downloadFail");
    const std::vector<LineEvent> pictures = AfterLabel();
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), P(SmallBmp())), 1);
}

TEST_F(UserLabelDownload, WithoutTheScalesOkTheLabelFailsAndThePicturesStillGo)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 1;
    doc.AddObject(Picture(QStringLiteral("LOGO"), SmallBmp()));
    LayoutLabel(doc);
    EXPECT_FALSE(RunUserLabelDownload(doc, 936, line, line.Waiter(), shown.Report(), English()));
    EXPECT_EQ(shown.status,
        QStringList({ "Please wait", "Label download Fail", "Please wait",
            "Label download Fail,Picture downloadSucceed" }));
    EXPECT_EQ(line.events.back(), Sleep(500));
    EXPECT_EQ(line.closes, 1);
}

TEST_F(UserLabelDownload, ALineLostHalfwayEndsTheRunWithItsMessage)
{
    CQuilletDoc doc;
    line.failAfterWrites = 2;
    EXPECT_FALSE(Run(doc));
    EXPECT_EQ(shown.status, QStringList({ "Please wait", "Label download Fail" }));
    ASSERT_EQ(shown.messages.size(), 1);
    EXPECT_FALSE(shown.messages[0].isEmpty());
    EXPECT_EQ(line.closes, 1);
}

TEST_F(UserLabelDownload, TheTextsFollowTheLanguage)
{
    const UserLabelTexts& chinese = UserLabelTextsFor(UiLanguage::SimplifiedChinese);
    EXPECT_EQ(chinese.download, "下载");
    EXPECT_EQ(chinese.labelDownload + chinese.succeed, "条码下载成功");
    EXPECT_EQ(UserLabelTextsFor(UiLanguage::TraditionalChinese).download, "下載");
    EXPECT_EQ(UserLabelTextsFor(UiLanguage::TraditionalChinese).pictureDownload, "圖片下載");
    // Languages without the program's table show English.
    EXPECT_EQ(UserLabelTextsFor(UiLanguage::German).download, "Download");
    EXPECT_EQ(UserLabelTextsFor(UiLanguage::German).labelDownload, "Label download ");
    EXPECT_EQ(English().about, "About Ostrel(&A)...");
}

} // namespace
