// A text holding the characters that printer languages give a meaning of their own prints as it
// was typed, in every language's virtual printer, and starts no command there; what a language
// cannot carry refuses the compile instead of sending a broken program.

#include "preview/BarcodeEncoder.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "printcheck/SimulateLabel.h"
#include "printer/LabelCompiler.h"
#include "printer/PrinterModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int kModels[] = { 0, 1, 2, 3, 4, 5, 6, 7, 20 };

CPrintContentType Object(qint32 kind, const QString& text, int y)
{
    CPrintContentType o;
    o.m_nKind = kind;
    o.m_nX = 10;
    o.m_nY = y;
    o.m_strText = text;
    o.m_nXZoom = 1;
    o.m_nYZoom = 1;
    return o;
}

// A text, a Code 128 and a QR code holding the same content, in a label of the model.
CQuilletDoc LabelHolding(int model, const QString& content)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = model;
    doc.m_paper.m_nWidth = 800;
    doc.m_paper.m_nHeight = 400;
    CPrintContentType text = Object(KIND_TEXT, content, 10);
    text.m_nFont = FontTable(model).empty() ? 0 : FontTable(model).front().key;
    CPrintContentType barcode = Object(KIND_BARCODE, content, 60);
    barcode.m_nCodeType = BARCODE_128;
    barcode.m_nFont = 2;
    barcode.m_nHeight = 40;
    CPrintContentType qr = Object(KIND_BARCODE, content, 200);
    qr.m_nCodeType = kCodeTypeQr;
    qr.m_nFont = 4;
    doc.m_objects = { text, barcode, qr };
    LayoutLabel(doc);
    return doc;
}

bool StartsCommands(const SimulatedPrint& print)
{
    return std::any_of(print.reports.begin(), print.reports.end(), [](const PrinterReport& r) {
        return r.kind == PrinterReport::UnknownCommand || r.kind == PrinterReport::BadArguments
            || r.kind == PrinterReport::Truncated;
    });
}

std::string Reports(const SimulatedPrint& print)
{
    std::string all;
    for (const PrinterReport& r : print.reports)
        all += FormatReport(r).toStdString() + "\n";
    return all;
}

class TypedText : public testing::Test
{
protected:
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

TEST_F(TypedText, PrintsAsTypedInEveryLanguage)
{
    // A backslash that stands for itself is written as its byte; the printer gets a backslash.
    const QString typed = QStringLiteral("A\"B\\x5CC^D~E_F,G");
    const QString content = QStringLiteral("A\"B\\C^D~E_F,G");
    for (const int model : kModels) {
        SCOPED_TRACE(model);
        const CQuilletDoc doc = LabelHolding(model, typed);
        const CompiledLabel compiled = CompileLabel(doc, 0, 65001);
        ASSERT_EQ(compiled.refusal.toStdString(), "");
        for (const SimulatedRoute route : { SimulatedRoute::Download, SimulatedRoute::Print }) {
            SimulationOptions options = SimulationOptionsFor(doc.m_paper);
            options.route = route;
            const SimulatedPrint print = SimulateLabel(compiled, model, options);
            EXPECT_FALSE(StartsCommands(print)) << Reports(print);
            EXPECT_EQ(print.contents, std::vector<QString>(3, content)) << Reports(print);
        }
    }
}

// A typed line end ends a command in the languages that read a line at a time, and a zero byte
// leads a code for the scale: such texts are refused there, and carried where the language can.
TEST_F(TypedText, LineEndsAndZerosAreCarriedOrRefused)
{
    const QString lineEnd = QStringLiteral("A\"\r\nPRINT 5\r\nREM \"");
    const QString zero = QStringLiteral("A") + QChar(0) + QStringLiteral("yB");
    for (const int model : kModels) {
        SCOPED_TRACE(model);
        for (const QString& content : { lineEnd, zero }) {
            CQuilletDoc doc = LabelHolding(model, content);
            doc.m_objects.resize(1); // the text alone
            const CompiledLabel compiled = CompileLabel(doc, 0, 65001);
            const bool carried = model == 20 || (model == 6 && content == lineEnd);
            if (!carried) {
                EXPECT_TRUE(compiled.refusal.startsWith(u"object 0 (text): the text holds "))
                    << compiled.refusal.toStdString();
                EXPECT_TRUE(compiled.program.isEmpty());
                continue;
            }
            ASSERT_EQ(compiled.refusal.toStdString(), "");
            const SimulatedPrint print = SimulateLabel(compiled, model, SimulationOptionsFor(doc.m_paper));
            EXPECT_FALSE(StartsCommands(print)) << Reports(print);
            EXPECT_EQ(print.contents, std::vector<QString> { content }) << Reports(print);
            EXPECT_EQ(print.image.isNull(), false);
        }
    }
}

// ZPL texts go as UTF-8 (^CI28), whatever code page the program is sent in, so that no byte of
// a character passes for ^ or ~; Chinese characters, which the resident fonts lack, go as a
// graphic of the text and reach the printer as no text at all.
TEST_F(TypedText, ZplTextsArriveInUtf8WhateverTheCodePage)
{
    // A ZPL label holding the text alone, sent in the code page, and what its printer prints.
    const auto print = [](const QString& content, int codePage) {
        CQuilletDoc doc = LabelHolding(20, content);
        doc.m_objects.resize(1);
        const CompiledLabel compiled = CompileLabel(doc, 0, codePage);
        EXPECT_EQ(compiled.refusal.toStdString(), "");
        SimulationOptions options = SimulationOptionsFor(doc.m_paper);
        options.codePage = codePage;
        return std::pair(SimulateLabel(compiled, 20, options), RenderLabel(doc, { false, std::nullopt }));
    };
    for (const int codePage : { 65001, 936, 950 }) {
        SCOPED_TRACE(codePage);
        const auto [chinese, view] = print(QStringLiteral("价格 ^~ 品名"), codePage);
        EXPECT_TRUE(chinese.reports.empty()) << Reports(chinese);
        EXPECT_TRUE(chinese.contents.empty());
        EXPECT_LT(DiffImages(chinese.image, view).Share(), 0.001);

        const QString latin = QStringLiteral("Käse ^~ Crème");
        const SimulatedPrint printed = print(latin, codePage).first;
        EXPECT_FALSE(StartsCommands(printed)) << Reports(printed);
        EXPECT_EQ(printed.contents, std::vector<QString> { latin }) << Reports(printed);
    }
}

} // namespace
