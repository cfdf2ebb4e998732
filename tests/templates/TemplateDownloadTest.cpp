// The built-in templates written by quillet-cli and downloaded into the virtual scale, which keeps
// each label and prints it with its printer (scalesim --print-dir).

#include "label/TemplateResources.h"
#include "support/BarcodeReader.h"
#include "support/RunProgram.h"
#include "support/ScalePrint.h"
#include "support/VirtualScale.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kScaleSim = QStringLiteral(SCALESIM);

ProgramRun QuilletCli(const QStringList& args)
{
    return RunProgram(QStringLiteral(QUILLET_CLI), args, { .timeoutMs = 120000 });
}

// The download dialog's code page box and the code page it means, for a ribbon's language.
struct CodePageChoice
{
    const char* box;
    const char* number;
};

CodePageChoice ChoiceOf(TemplateRibbon ribbon)
{
    switch (ribbon) {
    case TemplateRibbon::TraditionalChinese:
        return { "BIG5", "950" };
    case TemplateRibbon::SimplifiedChinese:
        return { "GBK", "936" };
    case TemplateRibbon::Western:
        break;
    }
    return { "default", "65001" };
}

struct Panel
{
    TemplateRibbon ribbon;
    TemplateKind kind;
};

std::string PanelName(const testing::TestParamInfo<Panel>& info)
{
    const char* ribbon = info.param.ribbon == TemplateRibbon::TraditionalChinese ? "TraditionalChinese"
        : info.param.ribbon == TemplateRibbon::SimplifiedChinese                 ? "SimplifiedChinese"
                                                                                 : "Western";
    const char* kind = info.param.kind == TemplateKind::Weighing ? "Weighing"
        : info.param.kind == TemplateKind::Counting              ? "Counting"
                                                                 : "Pricing";
    return std::string(ribbon) + kind;
}

class TemplateDownload : public testing::TestWithParam<Panel>
{
};

// Each template of a ribbon's panel goes into the slot of its button: the scale keeps the bytes
// a compile gives, and its printer prints them with no report but the pictures it was not sent.
TEST_P(TemplateDownload, EveryTemplateOfAPanelDownloadsIntoItsSlot)
{
    QTemporaryDir dir;
    const QDir prints(dir.filePath("prints"));
    VirtualScale scale(kScaleSim, { "--print-dir", prints.path() });
    ASSERT_FALSE(scale.Port().isEmpty());
    int downloaded = 0;
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        if (t.ribbon != GetParam().ribbon || t.kind != GetParam().kind)
            continue;
        SCOPED_TRACE(t.resource);
        ++downloaded;
        const QString file = dir.filePath(QStringLiteral("%1.klt").arg(t.resource));
        const ProgramRun written = QuilletCli({ "template", QString::number(t.resource), "--out", file });
        ASSERT_EQ(written.exitCode, 0) << written.err.constData();

        const CodePageChoice choice = ChoiceOf(t.ribbon);
        const ProgramRun run = QuilletCli({ "download", file, "--port", scale.Port(), "--slot",
            QString::number(t.button), "--codepage", choice.box });
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, "Please wait\nLabel download Succeed\n");
        const ProgramRun compiled = QuilletCli({ "compile", file, "--bytes", "download", "--label-number",
            QString::number(t.button - 1), "--codepage", choice.number });
        ASSERT_EQ(compiled.exitCode, 0) << compiled.err.constData();
        const int stored = t.button - 1;
        EXPECT_EQ(scale.Stored(QStringLiteral("label-%1.bin").arg(stored, 2, 10, QChar(u'0'))), compiled.out);

        const std::optional<ScalePrint> print = WaitForScalePrint(prints, stored);
        ASSERT_TRUE(print) << "no label-" << stored << ".png and .txt in the print folder";
        for (const QString& report : print->reports)
            EXPECT_TRUE(report.contains(u"not sent to the printer")) << report.toStdString();
    }
    EXPECT_GE(downloaded, 4);
}

INSTANTIATE_TEST_SUITE_P(Panels, TemplateDownload,
    testing::Values(Panel { TemplateRibbon::TraditionalChinese, TemplateKind::Weighing },
        Panel { TemplateRibbon::TraditionalChinese, TemplateKind::Counting },
        Panel { TemplateRibbon::TraditionalChinese, TemplateKind::Pricing },
        Panel { TemplateRibbon::SimplifiedChinese, TemplateKind::Weighing },
        Panel { TemplateRibbon::SimplifiedChinese, TemplateKind::Counting },
        Panel { TemplateRibbon::SimplifiedChinese, TemplateKind::Pricing },
        Panel { TemplateRibbon::Western, TemplateKind::Weighing },
        Panel { TemplateRibbon::Western, TemplateKind::Counting },
        Panel { TemplateRibbon::Western, TemplateKind::Pricing }),
    PanelName);

// With their pictures, the logo and a fixed QR code reach the built-in printer through the scale
// too: the scale's printer prints the label without a report, and its barcodes read back. (The
// pictures of the 60 x 40 templates go straight to their own printer, not through the scale.)
TEST(TemplateDownloadWithPictures, TheLogoAndTheFixedQrCodeReachThePrinter)
{
    const struct
    {
        int resource;
        const char* codePage;
        ZXing::BarcodeFormat symbol;
        std::string content;
    } cases[] = {
        { 512, "default", ZXing::BarcodeFormat::QRCode, "https://www.freshmarket.example" },
        { 506, "GBK", ZXing::BarcodeFormat::EAN13, "2012345007895" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        QTemporaryDir dir;
        const QDir prints(dir.filePath("prints"));
        VirtualScale scale(kScaleSim, { "--print-dir", prints.path() });
        ASSERT_FALSE(scale.Port().isEmpty());
        const QString file = dir.filePath("template.klt");
        ASSERT_EQ(QuilletCli({ "template", QString::number(c.resource), "--out", file }).exitCode, 0);
        const ProgramRun run = QuilletCli(
            { "download", file, "--port", scale.Port(), "--codepage", c.codePage, "--pictures" });
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.out.endsWith("Label download Succeed,Picture downloadSucceed\n"))
            << run.out.constData();

        // printed again as each picture arrives, at last with nothing to report
        const std::optional<ScalePrint> print
            = WaitForScalePrint(prints, 0, [](const ScalePrint& p) { return p.reports.isEmpty(); });
        ASSERT_TRUE(print) << "no label-00.png and .txt in the print folder";
        EXPECT_EQ(print->reports.join(u'\n').toStdString(), "");
        const QImage& printed = print->image;
        ASSERT_FALSE(printed.isNull());
        const std::optional<DecodedBarcode> read = ReadBarcode(printed, c.symbol);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, c.content);
    }
}

} // namespace
