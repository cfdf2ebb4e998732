// The print dialog's run against a recording output.

#include "comm/DirectPrint.h"
#include "ScriptedLine.h"
#include "TestPicture.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a one-object document: a text in font 3 at the object's default position, on the default
// paper for the given model. Since the text is added first, it is object 0 in the messages that
// count objects, and whatever a test adds next is object 1.
CQuilletDoc Label(int model, const QString& text = QStringLiteral("TEXT"))
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = model;
    CPrintContentType object;
    object.m_strText = text;
    object.m_nFont = 3;
    doc.AddObject(object);
    return doc;
}

// One run of RunDirectPrint with what came of it: the events on the line, the messages, and the
// questions asked. Tests set up line and answer before calling Print and read the rest afterwards.
// Events and messages pile up over calls, so each run here gets a fresh PrintRun.
struct PrintRun
{
    ScriptedLine line;
    std::vector<QString> messages;
    // The answer to the question about what the printer cannot print; none: nobody is asked.
    std::optional<bool> answer;
    // One entry per question, each holding the lines shown in it, so an empty vector means nobody
    // was asked.
    std::vector<QStringList> asked;

    // Waits go to the line's own waiter, so they appear among the line's events as Sleep entries
    // and can be compared in order with the writes. The document is taken by non-const reference;
    // tests that need the same label again print a copy.
    bool Print(CQuilletDoc& doc, bool usb, bool pictures)
    {
        // The callbacks capture this, which holds because the report does not outlive the call.
        TransferReport report { {}, [this](const QString& m) { messages.push_back(m); }, {}, {} };
        if (answer) {
            // Set only when an answer was given, so that a run without one takes the path where
            // the callback is empty.
            report.unprintable = [this](const QStringList& lines) {
                asked.push_back(lines);
                return *answer;
            };
        }
        return RunDirectPrint(doc, line, usb, { 65001, pictures }, line.Waiter(), report,
            TransferTextsFor(UiLanguage::English));
    }
};

// What the printer cannot print is asked about before the output opens: No prints nothing, Yes
// prints what a run that asks nothing prints. A label the printer prints whole asks nothing.
TEST(DirectPrint, WhatThePrinterCannotPrintIsAskedAboutBeforeAnythingIsSent)
{
    CQuilletDoc godex = Label(7);
    CPrintContentType eraser;
    eraser.m_nKind = KIND_ERASER;
    eraser.m_nWidth = 20;
    eraser.m_nHeight = 10;
    godex.AddObject(eraser);
    // The eraser is the second object added, and the message calls it object 1: objects are
    // counted from 0.
    const QStringList godexLines { "The printer cannot print everything the view shows:",
        "object 1 (eraser): the GoDEX printer has no eraser, so what lies under it prints" };
    // The reference run: no answer is set, so the label goes out without a question. Its bytes are
    // what the Yes case has to match.
    CQuilletDoc unaskedDoc = godex;
    PrintRun unasked;
    ASSERT_TRUE(unasked.Print(unaskedDoc, false, false));
    const struct
    {
        CQuilletDoc label;
        bool answer;
        std::vector<QStringList> asked;
        bool printed;
    } cases[] = {
        { godex, false, { godexLines }, false },
        { godex, true, { godexLines }, true },
        { Label(0), false, {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.m_paper.m_nPrinter);
        SCOPED_TRACE(c.answer);
        // Print needs a document it may change, while the table is const.
        CQuilletDoc doc = c.label;
        PrintRun run;
        run.answer = c.answer;
        EXPECT_EQ(run.Print(doc, false, false), c.printed);
        EXPECT_EQ(run.asked, c.asked);
        EXPECT_EQ(run.line.opens, c.printed ? 1 : 0);
        EXPECT_EQ(run.line.events.empty(), !c.printed);
        EXPECT_TRUE(run.messages.empty());
        // Only the GoDEX label has a reference run to compare with; model 0 gets a different
        // program.
        if (c.printed && c.label.m_paper.m_nPrinter == 7) {
            EXPECT_EQ(run.line.Written(), unasked.line.Written());
        }
    }
}

TEST(DirectPrint, TheProgramGoesOutWithSampleValues)
{
    // The doubled backslashes put the characters \x00\x04 themselves into the text, not the bytes
    // 0 and 4.
    CQuilletDoc doc = Label(1, QStringLiteral("\\x00\\x04 kg"));
    PrintRun run;
    ASSERT_TRUE(run.Print(doc, false, false));
    // Must stop the test when it fails, since the next lines index both events.
    ASSERT_EQ(run.line.events.size(), 2u);
    EXPECT_EQ(run.line.events[1], F());
    const QByteArray program = run.line.events[0].bytes;
    EXPECT_TRUE(program.startsWith("SIZE 50 mm,30 mm\r\n"));
    EXPECT_TRUE(program.contains("TEXT 0,0,\"3\",0,0,0,\" 12.34 kg\"\r\n"));
    EXPECT_TRUE(program.endsWith("PRINT 1\r\n"));
    EXPECT_EQ(run.line.opens, 1);
    EXPECT_EQ(run.line.closes, 1);
}

// The program is preceded by a header that announces its length, then a pause of 50, and is then
// sent as a Paced event rather than as a plain write.
TEST(DirectPrint, ModelFiveSendsItsProgramThroughTheScale)
{
    CQuilletDoc doc = Label(5);
    PrintRun run;
    ASSERT_TRUE(run.Print(doc, false, false));
    ASSERT_EQ(run.line.events.size(), 5u);
    // The program is the fourth event. It is fetched first because the expected header is worked
    // out from its size.
    const QByteArray program = run.line.events[3].bytes;
    // The length is padded with zeros to five digits: a program of 123 bytes is announced as
    // 00123.
    EXPECT_EQ(run.line.events[0],
        W("\x02\x02\x02\x11\x13" + QByteArray::number(program.size()).rightJustified(5, '0') + "\r\n"));
    EXPECT_EQ(run.line.events[1], F());
    EXPECT_EQ(run.line.events[2], Sleep(50));
    EXPECT_EQ(run.line.events[3].kind, LineEvent::Paced);
    EXPECT_EQ(run.line.events[4], F());
}

// Each model wants its pictures in its own form. The first table pins the exact events before the
// program; the loop after it looks for the marks of the PCX forms in the bytes written.
TEST(DirectPrint, PicturesTakeThePrintForms)
{
    const QByteArray bmp = SmallBmp();
    const struct
    {
        int model;
        std::vector<LineEvent> start; // the events before the program
    } cases[] = {
        { 1, { W("DOWNLOAD \"LOGO\",70\r\n"), F(), Sleep(500), W(bmp), F(), F(), Sleep(507) } },
        { 0, {} },
        { 6, {} },
        { 7, {} },
        // ZPL stores the graphic with ~DG straight to the printer, before the program recalls it.
        { 20, { W("~DGR:LOGO.GRF,4,2,0080FF80\r\n"), F(), Sleep(303) } },
    };
    for (const auto& c : cases) {
        CQuilletDoc doc = PictureLabel(c.model, bmp);
        PrintRun run;
        ASSERT_TRUE(run.Print(doc, false, true)) << c.model;
        // The last two events belong to the program, so cutting them off leaves what was sent for
        // the pictures. For models 0, 6 and 7 nothing may remain.
        const std::vector<LineEvent> start(run.line.events.begin(), run.line.events.end() - 2);
        EXPECT_EQ(start, c.start) << "model " << c.model;
    }

    // the PCX forms: models 2 to 5
    for (int model : { 2, 3, 4, 5 }) {
        CQuilletDoc doc = PictureLabel(model, bmp);
        PrintRun run;
        ASSERT_TRUE(run.Print(doc, false, true)) << model;
        const QByteArray written = run.line.Written();
        EXPECT_TRUE(written.contains(QByteArray("\x0A\x05\x01\x01", 4))) << model; // a PCX header
        // Comparing with the model number checks both ways: the mark is there for the models named
        // and absent for the others.
        EXPECT_EQ(written.startsWith("ZS\n"), model == 2) << model;
        EXPECT_EQ(written.contains("GK\"LOGO\"\n"), model == 2 || model == 3) << model;
        EXPECT_EQ(written.contains("MOVE\r\n"), model == 4 || model == 5) << model;
    }

    // With pictures off, the label's program still recalls LOGO by name, but the commands that
    // would store it are left out.
    CQuilletDoc unticked = PictureLabel(3, bmp);
    PrintRun plain;
    ASSERT_TRUE(plain.Print(unticked, false, false));
    EXPECT_FALSE(plain.line.Written().contains("GK\"LOGO\""));
    EXPECT_TRUE(plain.line.Written().contains("GG0,0,\"LOGO\""));
}

// Four ways to fail: the line does not open, the output cannot take the program, the model yields
// nothing to print, and the line is lost while writing. Print returns false in each; they differ
// in the message and in whether the line was opened.
TEST(DirectPrint, FailuresSendNothing)
{
    CQuilletDoc doc = Label(3);
    PrintRun unopened;
    unopened.line.openResult = false;
    EXPECT_FALSE(unopened.Print(doc, false, false));
    EXPECT_EQ(unopened.messages, (std::vector<QString> { "Open fail" }));
    EXPECT_TRUE(unopened.line.events.empty());

    // Model 5's program is a frame for the scale to pass on: a USB printer cannot take it.
    for (bool pictures : { false, true }) {
        CQuilletDoc throughScale = PictureLabel(5);
        PrintRun usb;
        EXPECT_FALSE(usb.Print(throughScale, true, pictures)) << pictures;
        EXPECT_EQ(usb.messages, (std::vector<QString> { UsbNeedsComPortText() }));
        EXPECT_EQ(usb.line.opens, 0);
    }

    // Model 9 ends the run quietly: false, with no message, and the line is never opened.
    CQuilletDoc nothing = Label(9);
    PrintRun empty;
    EXPECT_FALSE(empty.Print(nothing, false, false));
    EXPECT_TRUE(empty.messages.empty());
    EXPECT_EQ(empty.line.opens, 0);

    // Here the line opens and the first write fails. The failure is told once, and the line must
    // still be closed.
    PrintRun lost;
    lost.line.failAfterWrites = 0;
    EXPECT_FALSE(lost.Print(doc, false, false));
    ASSERT_EQ(lost.messages.size(), 1u);
    EXPECT_EQ(lost.line.closes, 1);
}

// One number stores the choice for both kinds of output. A COM item is stored as its index after
// the USB printers, so item 7 with one USB printer becomes 6. A USB item is stored as minus its
// index minus one, so item 1 becomes -2. Reading it back reverses this with the current number of
// USB printers.
TEST(DirectPrint, TheDialogSelectsTheLastOutputAgain)
{
    const struct
    {
        int chosen;
        int usbCount;
        int stored;
        int selectedNextTime;
    } cases[] = {
        { 2, 2, 0, 2 }, // the first COM item after two USB printers
        { 1, 2, -2, 1 }, // the second USB printer
        { 0, 0, 0, 0 }, { 7, 1, 6, 7 }, { 23, 2, 21, 2 }, // a COM index of 20 or more: the first COM item
    };
    for (const auto& c : cases) {
        RememberPrintItem(c.chosen, c.usbCount);
        EXPECT_EQ(g_nPrintPort, c.stored) << c.chosen;
        EXPECT_EQ(RememberedPrintItem(c.usbCount), c.selectedNextTime) << c.chosen;
    }
    g_nPrintPort = 0;
}

// An item index of -1 means the port was typed. The path then decides the kind: an lp device is a
// USB printer, while a ttyUSB device or a tcp address is a line. Choosing an entry clears the
// typed path; typing leaves the port number at 0, where the loop set it.
TEST(DirectPrint, TheChosenOutputIsAUsbPrinterOrALineAndIsRemembered)
{
    const struct
    {
        PortPick pick;
        int usbCount;
        bool usb;
        int port; // g_nPrintPort afterwards
        const char* typed; // g_strPrintPath afterwards
    } cases[] = {
        { { 0, "/dev/usb/lp0", {} }, 1, true, -1, "" },
        { { 1, "/dev/ttyS0", {} }, 1, false, 0, "" },
        { { -1, "/dev/usb/lp3", "/dev/usb/lp3" }, 1, true, 0, "/dev/usb/lp3" },
        { { -1, "/dev/ttyUSB0", "/dev/ttyUSB0" }, 1, false, 0, "/dev/ttyUSB0" },
        { { -1, "tcp://10.0.0.5:4001", "tcp://10.0.0.5:4001" }, 0, false, 0, "tcp://10.0.0.5:4001" },
    };
    for (const auto& c : cases) {
        g_nPrintPort = 0;
        // A value no case expects, so that a path left untouched shows up as a failure.
        g_strPrintPath = QStringLiteral("before");
        const PrintOutput output = ChoosePrintOutput(c.pick, c.usbCount, 9600);
        ASSERT_NE(output.line, nullptr) << c.pick.port.toStdString();
        EXPECT_EQ(output.usb, c.usb) << c.pick.port.toStdString();
        // The usb flag has to agree with the type of the line actually made.
        EXPECT_EQ(dynamic_cast<UsbPrinterLine*>(output.line.get()) != nullptr, c.usb)
            << c.pick.port.toStdString();
        EXPECT_EQ(g_nPrintPort, c.port) << c.pick.port.toStdString();
        EXPECT_EQ(g_strPrintPath, QString::fromLatin1(c.typed)) << c.pick.port.toStdString();
    }
    g_nPrintPort = 0;
    g_strPrintPath.clear();
}

// An ordinary file stands in for the device, so the bytes can be read back after the print.
TEST(DirectPrint, AUsbPrinterIsWrittenAsAFile)
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    // Creates the empty file; the temporary closes it again at the end of the statement.
    QFile(device).open(QIODevice::WriteOnly);
    CQuilletDoc doc = Label(3);
    UsbPrinterLine printer(device);
    const TransferReport report;
    ASSERT_TRUE(RunDirectPrint(
        doc, printer, true, {}, [](int) {}, report, TransferTextsFor(UiLanguage::English)));
    QFile written(device);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("JF\r\nq400\r\n"));
    EXPECT_TRUE(bytes.endsWith("P1\r\n"));

    UsbPrinterLine missing(dir.filePath(QStringLiteral("lp9")));
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.OpenError(), u"No such device — is the printer switched on and its cable plugged in?");
    // ... and a print to it tells why after "Open fail".
    std::vector<QString> told;
    // Both callbacks append to the same list, so the comparison below also checks that the reason
    // comes after the message.
    TransferReport telling;
    telling.message = [&told](const QString& m) { told.push_back(m); };
    telling.reason = [&told](const QString& r) { told.push_back(r); };
    EXPECT_FALSE(RunDirectPrint(
        doc, missing, true, {}, [](int) {}, telling, TransferTextsFor(UiLanguage::English)));
    EXPECT_EQ(told, (std::vector<QString> { "Open fail", missing.OpenError() }));
}

// The far end of a FIFO that stands in for a printer's device: opened before the printer side,
// so that the bytes written wait in the FIFO until they are read. A label's bytes are far fewer
// than the FIFO holds.
class FifoEnd
{
public:
    // Without O_NONBLOCK, opening the read end would wait for a writer, which this single thread
    // only opens later.
    explicit FifoEnd(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~FifoEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns the descriptor; a copy would close it a second time.
    FifoEnd(const FifoEnd&) = delete;
    FifoEnd& operator=(const FifoEnd&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Reads until the FIFO is empty. Read returns 0 once no writer has it open, and fails when a
    // writer still does; both end the loop, and only an interrupted read is repeated. Call it
    // after the print, or it returns just what has arrived so far.
    QByteArray ReadAll()
    {
        QByteArray bytes;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0)
                bytes.append(buffer, n);
        }
        return bytes;
    }

private:
    int m_fd;
};

TEST(DirectPrint, ModelOnePrintsToAUsbPrinterWithItsPictures)
{
    // The device's bytes are those a COM port gets for the same label: the pictures (when
    // asked), then the program.
    for (bool fifo : { false, true }) {
        for (bool pictures : { false, true }) {
            SCOPED_TRACE(
                testing::Message() << (fifo ? "FIFO" : "file") << (pictures ? " with pictures" : ""));
            QTemporaryDir dir;
            const QString device = dir.filePath(QStringLiteral("lp0"));
            if (fifo)
                ASSERT_EQ(::mkfifo(QFile::encodeName(device).constData(), 0600), 0);
            else
                ASSERT_TRUE(QFile(device).open(QIODevice::WriteOnly));
            // Declared outside the if so that the read end stays open throughout the print, and
            // filled in place because FifoEnd cannot be copied.
            std::optional<FifoEnd> reader;
            if (fifo) {
                reader.emplace(device);
                ASSERT_TRUE(reader->IsOpen());
            }

            CQuilletDoc doc = PictureLabel(1);
            UsbPrinterLine printer(device);
            std::vector<QString> messages;
            const TransferReport report { {}, [&](const QString& m) { messages.push_back(m); }, {}, {} };
            ASSERT_TRUE(RunDirectPrint(
                doc, printer, true, { 65001, pictures }, [](int) {}, report,
                TransferTextsFor(UiLanguage::English)));
            EXPECT_TRUE(messages.empty());
            const QByteArray printed = fifo ? reader->ReadAll() : ReadBytes(device);

            CQuilletDoc same = PictureLabel(1);
            PrintRun com;
            ASSERT_TRUE(com.Print(same, false, pictures));
            EXPECT_EQ(printed, com.line.Written());
            // With pictures, the program's SIZE must follow directly on the last picture byte;
            // without them, the output must not begin this way.
            EXPECT_EQ(printed.startsWith("DOWNLOAD \"LOGO\",70\r\n" + SmallBmp() + "SIZE "), pictures);
            EXPECT_TRUE(printed.endsWith("PRINT 1\r\n"));
        }
    }
}

// The device opens, so the message is the system's text for the failed write and not "Open fail".
TEST(DirectPrint, AUsbPrinterThatRefusesTheBytesIsReported)
{
    // /dev/full takes no byte: every write fails, as with a printer that went away.
    CQuilletDoc doc = Label(3);
    UsbPrinterLine printer(QStringLiteral("/dev/full"));
    std::vector<QString> messages;
    const TransferReport report { {}, [&](const QString& m) { messages.push_back(m); }, {}, {} };
    EXPECT_FALSE(RunDirectPrint(
        doc, printer, true, {}, [](int) {}, report, TransferTextsFor(UiLanguage::English)));
    EXPECT_EQ(messages, (std::vector<QString> { CSerialException(ENOSPC).GetErrorMessage() }));
}

// The broken pictures are a bare signature and two cut copies of the 70-byte picture, the longer
// one short by a single byte. Models 1, 2 and 4 cover the BMP form and two PCX forms. The picture
// is checked before the line opens, so nothing is left half sent.
TEST(DirectPrint, APictureThatDoesNotDecodeStopsThePrintBeforeAnythingIsSent)
{
    for (const QByteArray& broken : { QByteArray("BM"), SmallBmp().left(60), SmallBmp().left(69) }) {
        for (int model : { 1, 2, 4 }) {
            SCOPED_TRACE(model);
            CQuilletDoc doc = PictureLabel(model, broken);
            // The last object is the picture, and its text is the name the message gives.
            doc.m_objects.back().m_strText = QStringLiteral("BROKEN");
            PrintRun run;
            EXPECT_FALSE(run.Print(doc, false, true));
            EXPECT_EQ(run.messages,
                (std::vector<QString> { "The picture is damaged and was not sent.picture name:BROKEN" }));
            EXPECT_EQ(run.line.opens, 0);
        }
    }
    // The built-in printer takes no pictures from the print dialog: its label still prints.
    CQuilletDoc builtIn = PictureLabel(0, "BM");
    PrintRun run;
    EXPECT_TRUE(run.Print(builtIn, false, true));
}

} // namespace
