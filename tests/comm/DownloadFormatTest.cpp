// The download dialog as a user meets it, and a download from it against the virtual scale.

#include "PseudoTerminal.h"

#include "comm/PortChoice.h"
#include "comm/widgets/DownloadFormat.h"
#include "support/ClosedTcpPort.h"
#include "support/TestFiles.h"
#include "support/VirtualScale.h"
#include "variables/Locale.h"
#include "variables/UiText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Only groups the tests; it holds no state. The dialogs keep their choices in globals such as
// g_nPortIndex and g_strPortPath, which outlive a test, so the tests here set or reset the ones
// they depend on themselves.
class DownloadDialog : public testing::Test
{
};

// Checks the state before anything is pressed. With no port found, the box still offers twenty
// entries, marked as not connected. The PF number is the label's index plus 5: index 0 gives 5,
// index 3 gives 8, and index 9, label 10, gives 14.
TEST_F(DownloadDialog, OpensCompactWithItsChoices)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 1;
    // Set before the dialog is made, because the dialog is expected to open with the pictures box
    // already ticked.
    g_bPicturesChanged = true;
    CDownloadFormat dialog(doc, {});
    EXPECT_TRUE(dialog.IsCompact());
    EXPECT_EQ(dialog.PortBox()->count(), 20);
    EXPECT_EQ(dialog.PortBox()->itemText(0), u"COM1 — not connected");
    EXPECT_TRUE(dialog.PortBox()->isEditable());
    EXPECT_EQ(dialog.LabelNumberBox()->itemText(9), u"10(PF14)");
    EXPECT_EQ(dialog.PfText()->text(), u"PF(or PF2)=5");
    dialog.LabelNumberBox()->setCurrentIndex(3);
    EXPECT_EQ(dialog.PfText()->text(), u"PF(or PF2)=8");
    EXPECT_FALSE(dialog.FormatFirstBox()->isEnabled()); // only the built-in printer formats
    EXPECT_TRUE(dialog.PicturesBox()->isChecked());
    EXPECT_EQ(dialog.Status(), u"State");
    dialog.ToggleCompact();
    EXPECT_FALSE(dialog.IsCompact());
    g_bPicturesChanged = false;
}

// The whole way from the dialog to a stored label, with a simulator at the other end of the line.
// Download returns only when the transfer is over, so status, signal and stored file can be
// checked right after it.
TEST_F(DownloadDialog, DownloadsToTheVirtualScale)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    const QString port = scale.Port();
    // An empty port means there is no simulator to talk to, and the rest would fail for that
    // reason alone.
    ASSERT_FALSE(port.isEmpty());

    CQuilletDoc doc;
    ASSERT_TRUE(doc.Open(FixturePath("label/all_kinds.klb")).ok);
    // A found port takes the place of the first entry and shows its description instead of "COM1 —
    // not connected".
    CDownloadFormat dialog(
        doc, { SerialPortInfo { port, QStringLiteral("Virtual scale (%1)").arg(port), 1, {} } });
    dialog.show();
    EXPECT_EQ(dialog.PortBox()->itemText(0), QStringLiteral("Virtual scale (%1)").arg(port));
    // a long name can be read whole in the item's tooltip
    EXPECT_EQ(dialog.PortBox()->itemData(0, Qt::ToolTipRole).toString(), dialog.PortBox()->itemText(0));
    dialog.PortBox()->setCurrentIndex(0);
    // Has to be attached before Download, which emits the signal.
    QSignalSpy remembered(&dialog, &CDownloadFormat::portRemembered);
    dialog.Download();
    EXPECT_EQ(dialog.Status(), u"Label download Succeed");
    EXPECT_EQ(g_nPortIndex, 0);
    ASSERT_EQ(remembered.count(), 1);
    EXPECT_EQ(remembered[0], (QVariantList { 0, 3 })); // the port, and 9600
    EXPECT_FALSE(scale.Stored("label-00.bin").isEmpty());
}

// Types a text into a port box, as a user types or pastes it.
void TypeInto(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

// Follows a typed port through its life: used and saved by one dialog, loaded after a restart and
// used by a second, then dropped when a third dialog downloads through an entry. The saving is
// done by whoever listens to portPathRemembered, here the test in the program's place.
TEST_F(DownloadDialog, ATypedPortDownloadsAndIsSelectedAgainAfterARestart)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    const QString port = scale.Port();
    ASSERT_TRUE(port.startsWith(u"/dev/pts/"));
    QTemporaryDir dir;
    // A settings file in a temporary directory, so the test neither reads nor changes the user's
    // own.
    const QString profile = dir.filePath("Quillet.conf");
    // Something other than 0, so that the check for a kept index below means something: index 2
    // shows as COM3.
    g_nPortIndex = 2;
    g_strPortPath.clear();

    CQuilletDoc doc;
    ASSERT_TRUE(doc.Open(FixturePath("label/all_kinds.klb")).ok);
    {
        CDownloadFormat dialog(doc, {}); // no port found: every entry is "not connected"
        dialog.show();
        EXPECT_EQ(dialog.PortBox()->currentText(), u"COM3 — not connected");
        TypeInto(dialog.PortBox(), port);
        // The program keeps what the dialog tells it in its settings.
        QSettings settings(profile, QSettings::IniFormat);
        QObject::connect(&dialog, &CDownloadFormat::portPathRemembered,
            [&settings](const QString& typed) { SaveTypedPort(settings, typed); });
        QSignalSpy remembered(&dialog, &CDownloadFormat::portRemembered);
        dialog.Download();
        EXPECT_EQ(dialog.Status(), u"Label download Succeed");
        EXPECT_EQ(dialog.PortBox()->count(), 20); // typing adds no entry
        ASSERT_EQ(remembered.count(), 1);
        EXPECT_EQ(remembered[0], (QVariantList { 2, 3 })); // "PORT" keeps the index shown before
        EXPECT_EQ(scale.Stored("label-00.bin").isEmpty(), false);
    }

    // A restart: the settings read anew, the typed port shown again, and it works again.
    QSettings restarted(profile, QSettings::IniFormat);
    // The dialog takes the typed port from this global when it is made, so it must be loaded
    // before the next one.
    g_strPortPath = LoadTypedPort(restarted);
    EXPECT_EQ(g_strPortPath, port);
    CDownloadFormat again(doc, {});
    again.show();
    EXPECT_EQ(again.PortBox()->currentText(), port);
    // Setting the clock is a second command over the restored port, and the simulator leaves its
    // own file for it.
    again.SetTime();
    EXPECT_EQ(again.Status(), u"Succeed");
    EXPECT_FALSE(scale.Stored("clock.txt").isEmpty());

    // Choosing an entry again forgets the typed port.
    QSettings settings(profile, QSettings::IniFormat);
    // A second simulator behind the listed entry, so the download that follows goes to a different
    // port from the typed one.
    VirtualScale listed(QStringLiteral(SCALESIM), {});
    CDownloadFormat withEntry(doc, { SerialPortInfo { listed.Port(), QStringLiteral("Scale"), 1, {} } });
    withEntry.show();
    QObject::connect(&withEntry, &CDownloadFormat::portPathRemembered,
        [&settings](const QString& typed) { SaveTypedPort(settings, typed); });
    EXPECT_EQ(withEntry.PortBox()->currentText(), port); // still the typed one
    // Selecting alone is not what the test relies on: the typed port is checked as forgotten after
    // the download, both in the global and in the settings.
    withEntry.PortBox()->setCurrentIndex(0);
    withEntry.Download();
    EXPECT_EQ(withEntry.Status(), u"Label download Succeed");
    EXPECT_TRUE(g_strPortPath.isEmpty());
    EXPECT_TRUE(LoadTypedPort(settings).isEmpty());
    g_nPortIndex = 0;
}

// Whether the label has room for every line of its text once the window has laid it out.
bool ShowsAllLines(const QLabel* label)
{
    // A changed text only posts a layout request; delivering it now gives the label its new height
    // before it is measured.
    QCoreApplication::sendPostedEvents();
    return label->isVisible() && label->height() >= label->heightForWidth(label->width());
}

// One dialog goes through all the cases in turn, so each status must replace the one before.
// Download and SetTime have to give the same text: "Open fail" on the first line and the reason on
// the next.
TEST_F(DownloadDialog, APortThatWillNotOpenSaysWhyAndWhatToDoInTheStatus)
{
    CQuilletDoc doc;
    ASSERT_TRUE(doc.Open(FixturePath("label/empty.klb")).ok);
    g_nPortIndex = 0;
    g_strPortPath.clear();
    CDownloadFormat dialog(doc, {});
    dialog.show();
    const QString noDevice
        = QStringLiteral("No such device — is the scale switched on and its cable plugged in?");
    const struct
    {
        QString typed; // empty: the entry COM1, which has no device
        QString reason;
    } cases[] = {
        { {}, noDevice },
        { QStringLiteral("/dev/serial/by-id/usb-unplugged-if00-port0"), noDevice },
        { QStringLiteral("/dev/null"), QStringLiteral("Not a serial port") },
        { ClosedTcpPort(),
            QStringLiteral("Connection refused — the address refused the connection: check the address and "
                           "port of the serial device server") },
    };
    for (const auto& c : cases) {
        // An empty text selects the entry, since typing nothing would test an empty port name
        // instead.
        if (c.typed.isEmpty())
            dialog.PortBox()->setCurrentIndex(0);
        else
            TypeInto(dialog.PortBox(), c.typed);
        dialog.Download();
        EXPECT_EQ(dialog.Status(), QStringLiteral("Open fail\n") + c.reason) << c.typed.toStdString();
        EXPECT_TRUE(ShowsAllLines(dialog.StatusLabel())) << c.typed.toStdString();
        dialog.SetTime();
        EXPECT_EQ(dialog.Status(), QStringLiteral("Open fail\n") + c.reason) << c.typed.toStdString();
    }
    EXPECT_TRUE(dialog.StatusLabel()->wordWrap()); // a long reason wraps within the dialog

    // A port that opens takes the reason away.
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    // The same dialog after several failures: the status must be the bare word, with no reason
    // left over.
    TypeInto(dialog.PortBox(), scale.Port());
    dialog.SetTime();
    EXPECT_EQ(dialog.Status(), u"Succeed");
    g_strPortPath.clear();
}

// A line nobody answers on: the waits are cut short, the failure says what to check.
TEST_F(DownloadDialog, AScaleThatDoesNotAnswerSaysWhatToCheck)
{
    // The slave side opens like a serial port, but nothing on the master side replies. The
    // terminal has to live as long as the dialog uses its path.
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.IsValid());
    CQuilletDoc doc;
    ASSERT_TRUE(doc.Open(FixturePath("label/all_kinds.klb")).ok);
    g_strPortPath.clear();
    CDownloadFormat dialog(doc, {});
    // Replaces the dialog's waiting with nothing, so the test does not sit through the time
    // allowed for an answer.
    dialog.SetWait([](int) {});
    dialog.PicturesBox()->setChecked(false);
    dialog.show();
    TypeInto(dialog.PortBox(), terminal.SlavePath());
    const QString noAnswer = QStringLiteral("The scale did not answer — is it switched on, its cable plugged "
                                            "in, and the right port and baud rate chosen?");
    dialog.Download();
    // The failure line differs by command, "Label download Fail" here and "Fail" for the clock,
    // while the advice below it is the same.
    EXPECT_EQ(dialog.Status(), QStringLiteral("Label download Fail\n") + noAnswer);
    EXPECT_TRUE(ShowsAllLines(dialog.StatusLabel()));
    dialog.SetTime();
    EXPECT_EQ(dialog.Status(), QStringLiteral("Fail\n") + noAnswer);
    g_strPortPath.clear();
    g_nPortIndex = 0;
}

// With the --tcp option the simulator is reached at a tcp address instead of a terminal path. The
// address is typed into the same box as a device path, and it is remembered in the same global.
TEST_F(DownloadDialog, ASerialDeviceServerIsTypedAsItsAddress)
{
    VirtualScale scale(QStringLiteral(SCALESIM), { "--tcp", "0" });
    ASSERT_TRUE(scale.Port().startsWith(u"tcp://"));
    CQuilletDoc doc;
    ASSERT_TRUE(doc.Open(FixturePath("label/all_kinds.klb")).ok);
    CDownloadFormat dialog(doc, {});
    dialog.show();
    TypeInto(dialog.PortBox(), scale.Port());
    dialog.Download();
    EXPECT_EQ(dialog.Status(), u"Label download Succeed");
    EXPECT_EQ(g_strPortPath, scale.Port());
    EXPECT_FALSE(scale.Stored("label-00.bin").isEmpty());
    g_strPortPath.clear();
    g_nPortIndex = 0;
}

} // namespace

#include "comm/widgets/PrintFormatDlg.h"

namespace {

// USB printers are listed before the COM entries. With one printer, a stored 0 selects item 0 + 1
// = 1, the first COM entry. Printing to item 0 stores -1, and a new dialog given the same printer
// turns that back into item 0.
TEST(PrintDialog, PrintsToAUsbPrinterAndRemembersIt)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    // The empty file takes the place of the device; it has to exist before the dialog opens it.
    ASSERT_TRUE(WriteBytes(device, {}));
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 3;
    g_nPrintPort = 0;
    CPrintFormatDlg dialog(doc, { UsbPrinterInfo { device, QStringLiteral("Label Printer LP400") } }, {});
    EXPECT_EQ(dialog.OutputBox()->itemText(0), u"USB:Label Printer LP400");
    EXPECT_EQ(dialog.OutputBox()->itemText(1), u"COM1 — not connected");
    EXPECT_EQ(dialog.OutputBox()->currentIndex(), 1); // the first COM item
    dialog.OutputBox()->setCurrentIndex(0);
    dialog.show();
    EXPECT_TRUE(dialog.Print());
    EXPECT_EQ(dialog.Status(), u"Succeed"); // said in the dialog, under the button
    EXPECT_TRUE(ShowsAllLines(dialog.StatusLabel()));
    EXPECT_TRUE(ReadBytes(device).startsWith("JF\r\n"));
    EXPECT_EQ(g_nPrintPort, -1);
    CPrintFormatDlg again(doc, { UsbPrinterInfo { device, QStringLiteral("Label Printer LP400") } }, {});
    EXPECT_EQ(again.OutputBox()->currentIndex(), 0);
    g_nPrintPort = 0;
}

// A typed device is used and offered again by the next dialog. After that, an entry without a
// device and a typed device that does not exist both fail, each with its own advice.
TEST(PrintDialog, ATypedPrinterDeviceIsPrintedToAndAPortThatWillNotOpenSaysWhy)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("lp7");
    ASSERT_TRUE(WriteBytes(device, {}));
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 1;
    g_nPrintPort = 0;
    g_strPrintPath.clear();
    {
        CPrintFormatDlg dialog(doc, {}, {});
        EXPECT_TRUE(dialog.OutputBox()->isEditable());
        dialog.OutputBox()->lineEdit()->selectAll();
        QTest::keyClicks(dialog.OutputBox()->lineEdit(), device);
        EXPECT_TRUE(dialog.Print());
        EXPECT_TRUE(ReadBytes(device).startsWith("SIZE "));
        EXPECT_EQ(g_strPrintPath, device);
    }
    CPrintFormatDlg again(doc, {}, {});
    EXPECT_EQ(again.OutputBox()->currentText(), device); // while the program runs

    again.OutputBox()->setCurrentIndex(0); // COM1, with no device
    again.show();
    EXPECT_FALSE(again.Print());
    EXPECT_EQ(
        again.Status(), u"Open fail\nNo such device — is the scale switched on and its cable plugged in?");
    EXPECT_TRUE(ShowsAllLines(again.StatusLabel()));
    EXPECT_TRUE(again.StatusLabel()->wordWrap());
    // The typed path is given up as soon as Print is called with an entry chosen, even though that
    // print failed.
    EXPECT_TRUE(g_strPrintPath.isEmpty());

    // A printer device that is not there asks after the printer.
    again.OutputBox()->lineEdit()->selectAll();
    QTest::keyClicks(again.OutputBox()->lineEdit(), dir.filePath("lp9"));
    EXPECT_FALSE(again.Print());
    EXPECT_EQ(
        again.Status(), u"Open fail\nNo such device — is the printer switched on and its cable plugged in?");
    g_strPrintPath.clear();
    g_nPrintPort = 0;
}

// Answers the next message box with the button, noting its title and text.
void AnswerNextBox(QMessageBox::StandardButton button, QString& title, QString& text)
{
    QTimer::singleShot(0, [button, &title, &text] {
        // With no message box open, nothing is clicked and the strings stay as they were, which
        // the caller's comparison then reports.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->button(button)->click();
        }
    });
}

// A label for the Minyou printer with a reverse area, which that printer does not print.
CQuilletDoc MinyouLabelWithAReverseArea()
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 6;
    CPrintContentType text;
    text.m_strText = QStringLiteral("TEXT");
    text.m_nFont = 1;
    doc.AddObject(text);
    CPrintContentType reverse;
    reverse.m_nKind = KIND_REVERSE;
    reverse.m_nWidth = 40;
    reverse.m_nHeight = 16;
    doc.AddObject(reverse);
    return doc;
}

// The heading, the objects as a list, and the question.
const char* const kReverseQuestion
    = "<p>The printer cannot print everything the view shows:</p>"
      "<ul><li>object 1 (reverse area): the Minyou printer prints no reverse areas</li></ul>"
      "<p>Go on anyway?</p>";

// Both dialogs list what the printer cannot print in one question before anything is sent:
// No sends nothing, Yes sends the label.
TEST(TransferDialogs, AskBeforeSendingWhatThePrinterCannotPrint)
{
    for (const auto answer : { QMessageBox::No, QMessageBox::Yes }) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        const bool sent = answer == QMessageBox::Yes;
        // Label, simulator and output file are made anew for each answer, so the No round cannot
        // find anything sent by another round.
        CQuilletDoc doc = MinyouLabelWithAReverseArea();

        VirtualScale scale(QStringLiteral(SCALESIM), {});
        ASSERT_FALSE(scale.Port().isEmpty());
        CDownloadFormat download(doc, { SerialPortInfo { scale.Port(), QStringLiteral("Scale"), 1, {} } });
        download.show();
        download.PortBox()->setCurrentIndex(0);
        QString title;
        QString text;
        // Queued before Download, which does not return until the question is answered.
        AnswerNextBox(answer, title, text);
        download.Download();
        EXPECT_EQ(title, u"Objects the printer cannot print");
        EXPECT_EQ(text, QString::fromUtf8(kReverseQuestion));
        // After No the status still reads as it did when the dialog opened: declining is not shown
        // as a failure.
        EXPECT_EQ(download.Status(), sent ? u"Label download Succeed" : u"State");
        EXPECT_EQ(scale.Stored("label-00.bin").isEmpty(), !sent);

        QTemporaryDir dir;
        const QString device = dir.filePath("lp0");
        ASSERT_TRUE(WriteBytes(device, {}));
        CPrintFormatDlg print(doc, { UsbPrinterInfo { device, QStringLiteral("Label Printer") } }, {});
        print.OutputBox()->setCurrentIndex(0);
        // Empties the text left by the download's question, so the check below passes only if the
        // print dialog asks as well.
        text.clear();
        AnswerNextBox(answer, title, text);
        EXPECT_EQ(print.Print(), sent);
        EXPECT_EQ(text, QString::fromUtf8(kReverseQuestion));
        EXPECT_EQ(ReadBytes(device).isEmpty(), !sent);
    }
    g_nPortIndex = 0;
    g_nPrintPort = 0;
}

// The dialogs' texts follow the locale; none is missing from the English table.
TEST(TransferDialogs, TheirTextsFollowTheLocale)
{
    // Texts looked up by earlier tests may already have left entries in this list; noting them
    // keeps them from counting against this test.
    const QStringList missingBefore = MissingUiTextIds();
    const struct
    {
        int lcid;
        const char* pfText;
        const char* title;
        const char* state;
        const char* formatFirst;
        const char* warning;
        const char* printTitle;
        const char* pictures;
    } cases[] = {
        { 1033, "PF(or PF2)=5", "Download", "State", "Format first",
            "Format first?After formatting the original file will be lost!!!", "Print", "Download picture" },
        { 2052, "PF或PF2设置为5", "下载", "状态", "先格式化", "确定先格式化?格式化后原来的文件都会丢失",
            "打印", "同时下载图片" },
        { 1028, "PF或PF2設置為5", "下載", "狀態", "先格式化", "確定先格式化?格式化後原來的檔都會丟失", "打印",
            "下載圖片" },
        { 1031, "PF(or PF2)=5", "Herunterladen", "Status", "Erst formatieren",
            "Erst formatieren? Alle Daten gehen beim Formattieren verloren!!!", "Drucken",
            "Bilder herunterladen" },
    };
    for (const auto& c : cases) {
        // Set before the dialogs are made, since they are built anew for each locale and are
        // expected to carry its texts from the start.
        Locale::SetCurrent(c.lcid);
        CQuilletDoc doc; // the built-in printer: Format first is offered, and warns
        CDownloadFormat download(doc, {});
        EXPECT_EQ(download.PfText()->text(), QString::fromUtf8(c.pfText)) << c.lcid;
        EXPECT_EQ(download.windowTitle(), QString::fromUtf8(c.title)) << c.lcid;
        EXPECT_EQ(download.Status(), QString::fromUtf8(c.state)) << c.lcid;
        EXPECT_EQ(download.FormatFirstBox()->text(), QString::fromUtf8(c.formatFirst)) << c.lcid;
        QString warning;
        // Cancels the warning once it is open. It must be queued before the click below, which
        // blocks while the box is shown. Without a box the warning stays empty and the comparison
        // fails.
        QTimer::singleShot(0, [&warning] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->button(QMessageBox::Cancel)->click();
            }
        });
        download.FormatFirstBox()->click();
        EXPECT_EQ(warning, QString::fromUtf8(c.warning)) << c.lcid;
        // Cancelling has to take the tick away again, otherwise the next download would format
        // after a refusal.
        EXPECT_FALSE(download.FormatFirstBox()->isChecked());

        CPrintFormatDlg print(doc, {}, {});
        EXPECT_EQ(print.windowTitle(), QString::fromUtf8(c.printTitle)) << c.lcid;
        EXPECT_EQ(print.PicturesBox()->text(), QString::fromUtf8(c.pictures)) << c.lcid;
    }
    // The locale is shared by the whole program, so it is put back before other tests run.
    Locale::SetCurrent(Locale::kEnglishUS);
    // Skips the entries that were there at the start: with two before and two now, nothing is
    // left. This relies on new ids being added at the end of the list.
    const QStringList missing = MissingUiTextIds().mid(missingBefore.size());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

} // namespace
