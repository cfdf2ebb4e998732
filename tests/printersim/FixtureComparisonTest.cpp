// Every fixture label in every printer model, compiled as a download compiles it and run through
// the virtual printer, against the label view's drawing of it. Where they differ by more than
// 1 % of the dots, the cause is known and named below, with the report that shows it; a change
// in the compiler, the transfers or the view that mends one of them makes its row fail, and the
// row goes.

#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "printcheck/SimulateLabel.h"
#include "printer/LabelCompiler.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

const char* const kFixtures[]
    = { "all_kinds.klb", "all_kinds.klt", "empty.klb", "old_ansi.klb", "two_pictures.klb", "version0.klb" };
constexpr int kModels[] = { 0, 1, 2, 3, 4, 5, 6, 7, 20 };

// A difference above 1 % whose cause is known: the most it may come to, and the report that
// points at the cause (none when the printer cannot tell).
struct KnownDifference
{
    int model;
    const char* fixture;
    double maxShare;
    PrinterReport::Kind kind;
    const char* reportText; // a part of the report's text; nullptr: no report to look for
    const char* cause;
};

const KnownDifference kKnown[] = {
    // The byte protocol has no pictures, reverse areas or readable digits; the view draws them.
    { 6, "all_kinds.klb", 0.035, PrinterReport::NotDrawn, nullptr, "nothing to print them with" },
    { 6, "all_kinds.klt", 0.035, PrinterReport::NotDrawn, nullptr, "nothing to print them with" },
};

CQuilletDoc Prepared(const char* fixture, int model)
{
    CQuilletDoc doc;
    EXPECT_TRUE(doc.Open(FixturePath(QStringLiteral("label/") + fixture)).ok) << fixture;
    doc.m_paper.m_nPrinter = model;
    LayoutLabel(doc);
    return doc;
}

struct Compared
{
    SimulatedPrint print;
    ImageDiff diff;
};

Compared Compare(const CQuilletDoc& doc)
{
    const CompiledLabel compiled = CompileLabel(doc, 0, 65001);
    SimulatedPrint print = SimulateLabel(compiled, doc.m_paper.m_nPrinter, SimulationOptionsFor(doc.m_paper));
    ImageDiff diff = DiffImages(print.image, RenderLabel(doc, { false, std::nullopt }));
    return { std::move(print), std::move(diff) };
}

bool HasReport(const SimulatedPrint& print, PrinterReport::Kind kind, const char* text)
{
    return std::any_of(print.reports.begin(), print.reports.end(),
        [&](const PrinterReport& r) { return r.kind == kind && r.text.contains(QString::fromUtf8(text)); });
}

class FixtureComparison : public testing::Test
{
protected:
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

TEST_F(FixtureComparison, EveryFixtureInEveryModelPrintsWhatTheViewShowsOrAKnownFaultExplainsIt)
{
    // PRINTERSIM_DUMP=DIR keeps each comparison's image for a look.
    const QString dump = qEnvironmentVariable("PRINTERSIM_DUMP");
    for (const char* fixture : kFixtures) {
        for (int model : kModels) {
            SCOPED_TRACE(testing::Message() << fixture << " in model " << model);
            const Compared c = Compare(Prepared(fixture, model));
            ASSERT_FALSE(c.print.image.isNull());
            if (!dump.isEmpty())
                c.diff.image.save(QDir(dump).filePath(QStringLiteral("%1.m%2.png").arg(fixture).arg(model)));
            const auto known
                = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const KnownDifference& k) {
                      return k.model == model && std::strcmp(k.fixture, fixture) == 0;
                  });
            if (known == std::end(kKnown)) {
                EXPECT_LT(c.diff.Share(), 0.01);
                continue;
            }
            EXPECT_GT(c.diff.Share(), 0.01) << "mended (" << known->cause << "): the row can go";
            EXPECT_LE(c.diff.Share(), known->maxShare);
            if (known->reportText) {
                EXPECT_TRUE(HasReport(c.print, known->kind, known->reportText)) << known->cause;
            }
        }
    }
}

TEST_F(FixtureComparison, EplLabelsAreAsLargeAsTheLabelAndTheirBarcodesAreEplSelections)
{
    for (int model : { 2, 3 }) {
        const Compared c = Compare(Prepared("all_kinds.klb", model));
        EXPECT_EQ(c.print.image.size(), QSize(400, 240)) << "model " << model;
        EXPECT_FALSE(HasReport(c.print, PrinterReport::BadArguments, "barcode")) << "model " << model;
    }
}

TEST_F(FixtureComparison, AChineseTextInALatinResidentFontIsReported)
{
    for (int model : { 0, 1, 2, 3, 4, 5, 7, 20 }) {
        const Compared c = Compare(Prepared("version0.klb", model));
        EXPECT_TRUE(HasReport(c.print, PrinterReport::MissingGlyph, "no glyphs for 净重"))
            << "model " << model;
    }
}

TEST_F(FixtureComparison, APrintedLabelIsOneBitAtTheLabelsSizeInTsplModels)
{
    for (int model : { 0, 1, 4, 5 }) {
        const Compared c = Compare(Prepared("all_kinds.klb", model));
        EXPECT_EQ(c.print.image.size(), QSize(400, 240));
        EXPECT_EQ(c.print.image.format(), QImage::Format_Mono);
    }
}

TEST_F(FixtureComparison, TheDirectPrintRouteSendsThePicturesOnlyWhereTheDialogDoes)
{
    struct Case
    {
        int model;
        bool picturesSent;
    };
    // The print dialog sends pictures to models 1 to 5 (model 5 as PCX this time); none to 0, 6
    // and 7.
    for (const Case c : { Case { 1, true }, Case { 4, true }, Case { 5, true }, Case { 7, false } }) {
        const CQuilletDoc doc = Prepared("two_pictures.klb", c.model);
        SimulationOptions options = SimulationOptionsFor(doc.m_paper);
        options.route = SimulatedRoute::Print;
        const SimulatedPrint print = SimulateLabel(CompileLabel(doc, 0, 65001), c.model, options);
        const ImageDiff diff = DiffImages(print.image, RenderLabel(doc, { false, std::nullopt }));
        EXPECT_EQ(HasReport(print, PrinterReport::MissingPicture, "PIC001 not sent"), !c.picturesSent)
            << "model " << c.model;
        if (c.picturesSent) {
            EXPECT_TRUE(print.reports.empty())
                << "model " << c.model << ": " << FormatReport(print.reports[0]).toStdString();
            EXPECT_LT(diff.Share(), 0.01) << "model " << c.model;
        }
    }
}

} // namespace
