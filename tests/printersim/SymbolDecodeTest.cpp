// Barcodes and QR codes as the virtual printer prints them read back, with an independent
// decoder, to what the label view's drawing of them reads.

#include "preview/BarcodeEncoder.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "printcheck/SimulateLabel.h"
#include "printer/LabelCompiler.h"
#include "support/BarcodeReader.h"

#include <gtest/gtest.h>

namespace {

struct Symbol
{
    int codeType;
    const char* content;
    const char* decoded; // with the check digit the symbology adds
    ZXing::BarcodeFormat format;
    int objectKind = KIND_BARCODE;
};

const Symbol kSymbols[] = {
    { BARCODE_128, "123456789012", "123456789012", ZXing::BarcodeFormat::Code128 },
    { BARCODE_128, "Apples 42", "Apples 42", ZXing::BarcodeFormat::Code128 },
    { BARCODE_EAN13, "590123412345", "5901234123457", ZXing::BarcodeFormat::EAN13 },
    { BARCODE_EAN8, "9638507", "96385074", ZXing::BarcodeFormat::EAN8 },
    { BARCODE_39, "PLU42", "PLU42", ZXing::BarcodeFormat::Code39 },
    { BARCODE_25, "12345670", "12345670", ZXing::BarcodeFormat::ITF },
    { kCodeTypeQr, "https://example.com/plu/42", "https://example.com/plu/42", ZXing::BarcodeFormat::QRCode },
    { kCodeTypeQr, "https://example.com/plu/42", "https://example.com/plu/42", ZXing::BarcodeFormat::QRCode,
        KIND_FIXEDQR },
};

constexpr int kModels[] = { 0, 1, 2, 3, 4, 5, 6, 7, 20 };

CQuilletDoc LabelWith(const Symbol& symbol, int model)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = model;
    doc.m_paper.m_nWidth = 480;
    doc.m_paper.m_nHeight = 320;
    CPrintContentType object;
    object.m_nKind = symbol.objectKind;
    object.m_nCodeType = symbol.codeType;
    object.m_nX = 40;
    object.m_nY = 40;
    object.m_nHeight = 100;
    object.m_nFont = symbol.codeType == kCodeTypeQr ? 4 : 2;
    object.m_nXZoom = 1; // the QR level M
    object.m_bReadable = 1;
    object.m_strText = QString::fromUtf8(symbol.content);
    doc.m_objects.push_back(object);
    LayoutLabel(doc);
    return doc;
}

// Whether the symbol reaches the model's paper. A fixed QR code is a picture: the byte protocol
// (6) has no command for it.
bool Printable(const Symbol& symbol, int model)
{
    return symbol.objectKind != KIND_FIXEDQR || model != 6;
}

TEST(SymbolDecode, EverySymbolThePrinterPrintsReadsAsTheViewsDoes)
{
    InstallFontSubstitutions();
    for (const Symbol& symbol : kSymbols) {
        for (int model : kModels) {
            SCOPED_TRACE(testing::Message() << symbol.content << " (type " << symbol.codeType << ", kind "
                                            << symbol.objectKind << ") in model " << model);
            const CQuilletDoc doc = LabelWith(symbol, model);
            const CompiledLabel compiled = CompileLabel(doc, 0, 65001);
            const SimulatedPrint print = SimulateLabel(compiled, model, SimulationOptionsFor(doc.m_paper));
            const auto printed = ReadBarcode(print.image, symbol.format);
            if (!Printable(symbol, model)) {
                EXPECT_FALSE(printed.has_value()) << "mended: it prints now";
                continue;
            }
            const auto viewed = ReadBarcode(RenderLabel(doc, { false, std::nullopt }), symbol.format);
            ASSERT_TRUE(viewed.has_value());
            ASSERT_TRUE(printed.has_value());
            EXPECT_EQ(printed->text, viewed->text);
            EXPECT_EQ(printed->text, symbol.decoded);
        }
    }
}

} // namespace
