// The download dialog as a user meets it, and a download from it against the virtual scale.

#include "comm/widgets/DownloadFormat.h"
#include "support/TestFiles.h"
#include "support/VirtualScale.h"
#include "variables/Locale.h"
#include "variables/UiText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class DownloadDialog : public testing::Test
{
};

TEST_F(DownloadDialog, OpensCompactWithItsChoices)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 1;
    g_bPicturesChanged = true;
    CDownloadFormat dialog(doc, {});
    EXPECT_TRUE(dialog.IsCompact());
    EXPECT_EQ(dialog.PortBox()->count(), 20);
    EXPECT_EQ(dialog.PortBox()->itemText(0), u"COM1");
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

TEST_F(DownloadDialog, DownloadsToTheVirtualScale)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    const QString port = scale.Port();
    ASSERT_FALSE(port.isEmpty());

    CQuilletDoc doc;
    ASSERT_TRUE(doc.Open(FixturePath("label/all_kinds.klb")).ok);
    CDownloadFormat dialog(
        doc, { SerialPortInfo { port, QStringLiteral("Virtual scale (%1)").arg(port), 1, {} } });
    dialog.show();
    EXPECT_EQ(dialog.PortBox()->itemText(0), QStringLiteral("Virtual scale (%1)").arg(port));
    // a long name can be read whole in the item's tooltip
    EXPECT_EQ(dialog.PortBox()->itemData(0, Qt::ToolTipRole).toString(), dialog.PortBox()->itemText(0));
    dialog.PortBox()->setCurrentIndex(0);
    QSignalSpy remembered(&dialog, &CDownloadFormat::portRemembered);
    dialog.Download();
    EXPECT_EQ(dialog.Status(), u"Label download Succeed");
    EXPECT_EQ(g_nPortIndex, 0);
    ASSERT_EQ(remembered.count(), 1);
    EXPECT_EQ(remembered[0], (QVariantList { 0, 3 })); // the port, and 9600
    EXPECT_FALSE(scale.Stored("label-00.bin").isEmpty());
}

} // namespace

#include "comm/widgets/PrintFormatDlg.h"

namespace {

TEST(PrintDialog, PrintsToAUsbPrinterAndRemembersIt)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    ASSERT_TRUE(WriteBytes(device, {}));
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 3;
    g_nPrintPort = 0;
    CPrintFormatDlg dialog(doc, { UsbPrinterInfo { device, QStringLiteral("Label Printer LP400") } }, {});
    EXPECT_EQ(dialog.OutputBox()->itemText(0), u"USB:Label Printer LP400");
    EXPECT_EQ(dialog.OutputBox()->itemText(1), u"COM1");
    EXPECT_EQ(dialog.OutputBox()->currentIndex(), 1); // the first COM item
    dialog.OutputBox()->setCurrentIndex(0);
    EXPECT_TRUE(dialog.Print());
    EXPECT_TRUE(ReadBytes(device).startsWith("JF\r\n"));
    EXPECT_EQ(g_nPrintPort, -1);
    CPrintFormatDlg again(doc, { UsbPrinterInfo { device, QStringLiteral("Label Printer LP400") } }, {});
    EXPECT_EQ(again.OutputBox()->currentIndex(), 0);
    g_nPrintPort = 0;
}

// The dialogs' texts follow the locale; none is missing from the English table.
TEST(TransferDialogs, TheirTextsFollowTheLocale)
{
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
        { 2052, "PF或PF2设置为5", "下载", "State", "先格式化", "确定先格式化?格式化后原来的文件都会丢失",
            "打印", "同时下载图片" },
        { 1028, "PF或PF2設置為5", "下載", "狀態", "先格式化", "確定先格式化?格式化後原來的檔都會丟失", "打印",
            "下載圖片" },
        { 1031, "PF(or PF2)=5", "Herunterladen", "Status", "Erst formatieren",
            "Erst formatieren? Alle Daten gehen beim Formattieren verloren!!!", "Drucken",
            "Bilder herunterladen" },
    };
    for (const auto& c : cases) {
        Locale::SetCurrent(c.lcid);
        CQuilletDoc doc; // the built-in printer: Format first is offered, and warns
        CDownloadFormat download(doc, {});
        EXPECT_EQ(download.PfText()->text(), QString::fromUtf8(c.pfText)) << c.lcid;
        EXPECT_EQ(download.windowTitle(), QString::fromUtf8(c.title)) << c.lcid;
        EXPECT_EQ(download.Status(), QString::fromUtf8(c.state)) << c.lcid;
        EXPECT_EQ(download.FormatFirstBox()->text(), QString::fromUtf8(c.formatFirst)) << c.lcid;
        QString warning;
        QTimer::singleShot(0, [&warning] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->button(QMessageBox::Cancel)->click();
            }
        });
        download.FormatFirstBox()->click();
        EXPECT_EQ(warning, QString::fromUtf8(c.warning)) << c.lcid;
        EXPECT_FALSE(download.FormatFirstBox()->isChecked());

        CPrintFormatDlg print(doc, {}, {});
        EXPECT_EQ(print.windowTitle(), QString::fromUtf8(c.printTitle)) << c.lcid;
        EXPECT_EQ(print.PicturesBox()->text(), QString::fromUtf8(c.pictures)) << c.lcid;
    }
    Locale::SetCurrent(Locale::kEnglishUS);
    const QStringList missing = MissingUiTextIds().mid(missingBefore.size());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

} // namespace
