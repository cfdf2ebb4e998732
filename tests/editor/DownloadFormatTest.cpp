// The download dialog as a user meets it, and a download from it against the virtual scale.

#include "comm/widgets/DownloadFormat.h"
#include "editor/EditorSettings.h"
#include "support/TestFiles.h"
#include "support/VirtualScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DownloadDialog : public testing::Test
{
};

TEST_F(DownloadDialog, OpensCompactWithItsChoices)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 1;
    // The flag is shared by the whole process and has to be set before the dialog is built for the
    // pictures box to open checked.
    g_bPicturesChanged = true;
    CDownloadFormat dialog(doc, {});
    EXPECT_TRUE(dialog.IsCompact());
    EXPECT_EQ(dialog.PortBox()->count(), 20);
    EXPECT_EQ(dialog.PortBox()->itemText(0), u"COM1");
    // Item texts count from 1 and their PF numbers from 5, so index 9 reads 10(PF14) and index 3
    // below gives PF 8.
    EXPECT_EQ(dialog.LabelNumberBox()->itemText(9), u"10(PF14)");
    EXPECT_EQ(dialog.PfText()->text(), u"PF(or PF2)=5");
    dialog.LabelNumberBox()->setCurrentIndex(3);
    EXPECT_EQ(dialog.PfText()->text(), u"PF(or PF2)=8");
    EXPECT_FALSE(dialog.FormatFirstBox()->isEnabled()); // only the built-in printer formats
    EXPECT_TRUE(dialog.PicturesBox()->isChecked());
    EXPECT_EQ(dialog.Status(), u"State");
    dialog.ToggleCompact();
    EXPECT_FALSE(dialog.IsCompact());
    // EXPECT failures don't leave the test, so this reset still runs after one and later tests
    // find the flag cleared.
    g_bPicturesChanged = false;
}

TEST_F(DownloadDialog, DownloadsToTheVirtualScale)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    const QString port = scale.Port();
    // Without a port there is nothing to download to, so the test ends here instead of failing at
    // each later step.
    ASSERT_FALSE(port.isEmpty());

    CQuilletDoc doc;
    ASSERT_TRUE(doc.Open(FixturePath("label/all_kinds.klb")).ok);
    // A given port list fills the box with its own names, where the empty list in the test above
    // gave the COM names.
    CDownloadFormat dialog(doc, { SerialPortInfo { port, QStringLiteral("Virtual scale (%1)").arg(port), 1, {} } });
    dialog.show();
    EXPECT_EQ(dialog.PortBox()->itemText(0), QStringLiteral("Virtual scale (%1)").arg(port));
    // a long name can be read whole in the item's tooltip
    EXPECT_EQ(dialog.PortBox()->itemData(0, Qt::ToolTipRole).toString(), dialog.PortBox()->itemText(0));
    dialog.PortBox()->setCurrentIndex(0);
    dialog.Download();
    EXPECT_EQ(dialog.Status(), u"Label download Succeed");
    EXPECT_EQ(g_nPortIndex, 0);
    EXPECT_EQ(QuilletSettings::Load(QuilletProfile()).baud, 3);
    // The status is only the dialog's side of the exchange; the stored file shows that the label
    // reached the scale.
    EXPECT_FALSE(scale.Stored("label-00.bin").isEmpty());
}

} // namespace

#include "comm/widgets/PrintFormatDlg.h"

namespace {

TEST(PrintDialog, PrintsToAUsbPrinterAndRemembersIt)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    // A plain empty file takes the printer device's place, so what Print() writes can be read back
    // from it.
    ASSERT_TRUE(WriteBytes(device, {}));
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 3;
    // Port 0 is COM1. With one USB printer listed ahead of it, that is item 1; the USB item 0 is
    // kept as -1, as checked after printing.
    g_nPrintPort = 0;
    CPrintFormatDlg dialog(doc, { UsbPrinterInfo { device, QStringLiteral("Zebra ZD420") } }, {});
    EXPECT_EQ(dialog.OutputBox()->itemText(0), u"USB:Zebra ZD420");
    EXPECT_EQ(dialog.OutputBox()->itemText(1), u"COM1");
    EXPECT_EQ(dialog.OutputBox()->currentIndex(), 1); // the first COM item
    dialog.OutputBox()->setCurrentIndex(0);
    EXPECT_TRUE(dialog.Print());
    EXPECT_TRUE(ReadBytes(device).startsWith("JF\r\n"));
    EXPECT_EQ(g_nPrintPort, -1);
    // The second dialog gets the same printers, so its selection can only come from the -1 the
    // first one left in g_nPrintPort.
    CPrintFormatDlg again(doc, { UsbPrinterInfo { device, QStringLiteral("Zebra ZD420") } }, {});
    EXPECT_EQ(again.OutputBox()->currentIndex(), 0);
    g_nPrintPort = 0;
}

} // namespace
