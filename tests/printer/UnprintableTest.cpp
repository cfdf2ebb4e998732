// The objects a printer model cannot print, as the view marks them and the transfers name them.

#include "printer/Unprintable.h"
#include "preview/BarcodeEncoder.h"
#include "preview/LabelDrawing.h"
#include "printer/LabelCompiler.h"
#include "printer/PrinterModels.h"
#include "support/TestFiles.h"
#include "variables/CodePage.h"
#include "variables/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

CPrintContentType Object(qint32 kind, int readable = 0, int codeType = BARCODE_128)
{
    CPrintContentType o;
    o.m_nKind = kind;
    o.m_nX = 10;
    o.m_nY = 10;
    o.m_nWidth = 40;
    o.m_nHeight = 30;
    o.m_nFont = 2;
    o.m_bReadable = readable;
    o.m_nCodeType = codeType;
    o.m_strText = QStringLiteral("123456");
    return o;
}

CPrintContentType WithText(CPrintContentType o, const QString& text)
{
    o.m_strText = text;
    return o;
}

CQuilletDoc Label(int model, std::initializer_list<CPrintContentType> objects)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = model;
    doc.m_paper.m_nWidth = 400;
    doc.m_paper.m_nHeight = 300;
    for (const CPrintContentType& object : objects)
        doc.AddObject(object);
    return doc;
}

QStringList Reasons(const CQuilletDoc& doc, UiLanguage language = UiLanguage::English)
{
    QStringList reasons;
    for (const UnprintableObject& object : UnprintableObjects(doc, language))
        reasons << object.reason;
    return reasons;
}

TEST(Unprintable, EachModelNamesWhatItHasNoCommandFor)
{
    const struct
    {
        int model;
        CPrintContentType object;
        const char* reason; // nullptr: printed as the view draws it
    } cases[] = {
        { MODEL_MINYOU, Object(KIND_PICTURE), "object 0 (picture): the Minyou printer prints no pictures" },
        { MODEL_MINYOU, Object(KIND_TEXTPIC),
            "object 0 (text picture): the Minyou printer prints no pictures, and a text picture is sent as "
            "one" },
        { MODEL_MINYOU, Object(KIND_FIXEDQR),
            "object 0 (fixed QR code): the Minyou printer prints no pictures, and a fixed QR code is sent as "
            "one" },
        { MODEL_MINYOU, Object(KIND_REVERSE),
            "object 0 (reverse area): the Minyou printer prints no reverse areas" },
        { MODEL_MINYOU, Object(KIND_BARCODE, 1),
            "object 0 (barcode): the Minyou printer prints no digits under barcodes" },
        { MODEL_MINYOU, Object(KIND_BARCODE, 0), nullptr },
        { MODEL_MINYOU, Object(KIND_BARCODE, 1, kCodeTypeQr), nullptr }, // a QR code has no digits
        { MODEL_MINYOU, Object(KIND_ERASER), nullptr }, // the white area command
        { MODEL_MINYOU, Object(KIND_TEXT), nullptr },
        { MODEL_MINYOU, Object(KIND_BAR), nullptr },
        { MODEL_MINYOU, Object(KIND_BOX), nullptr },
        { MODEL_GODEX, Object(KIND_ERASER),
            "object 0 (eraser): the GoDEX printer has no eraser, so what lies under it prints" },
        { MODEL_GODEX, Object(KIND_PICTURE), nullptr },
        { MODEL_GODEX, Object(KIND_REVERSE), nullptr },
        { MODEL_GODEX, Object(KIND_BARCODE, 1), nullptr },
        { MODEL_BUILTIN, Object(KIND_ERASER), nullptr },
        { MODEL_BUILTIN, Object(KIND_PICTURE), nullptr },
        { MODEL_ZEBRA, Object(KIND_REVERSE), nullptr },
        { MODEL_RONGDA, Object(KIND_BARCODE, 1), nullptr },
        // A GoDEX QR code announces its data's length as compiled; the scale's values differ.
        { MODEL_GODEX,
            WithText(Object(KIND_BARCODE, 0, kCodeTypeQr), QStringLiteral("PLU") + VariableEscape(0x01)),
            "object 0 (QR code): the GoDEX printer reads the data with the length of the variables' names, "
            "not of the values the scale puts in, so the code may not read as shown" },
        { MODEL_GODEX, Object(KIND_BARCODE, 0, kCodeTypeQr), nullptr },
        { MODEL_ZEBRA, WithText(Object(KIND_BARCODE, 0, kCodeTypeQr), VariableEscape(0x01)), nullptr },
        // ZPL fonts lack Chinese: a fixed text goes as a picture, one with variables cannot.
        { kZplModel, WithText(Object(KIND_TEXT), QStringLiteral(u"净重") + VariableEscape(0x03)),
            "object 0 (text): the ZPL printer's fonts have no Chinese characters, and a text with variables "
            "cannot be sent as a picture" },
        { kZplModel, WithText(Object(KIND_TEXT), QStringLiteral(u"净重")), nullptr },
        { kZplModel, WithText(Object(KIND_TEXT), QStringLiteral("Net ") + VariableEscape(0x03)), nullptr },
        { MODEL_BUILTIN, WithText(Object(KIND_TEXT), QStringLiteral(u"净重") + VariableEscape(0x03)),
            nullptr },
    };
    for (const auto& c : cases) {
        const QStringList reasons = Reasons(Label(c.model, { c.object }));
        const QStringList expected = c.reason ? QStringList { QString::fromUtf8(c.reason) } : QStringList();
        EXPECT_EQ(reasons, expected) << c.model << " kind " << c.object.m_nKind;
    }
}

TEST(Unprintable, ObjectsAreNamedByTheirIndexInLabelOrderInTheLanguage)
{
    const CQuilletDoc doc = Label(MODEL_MINYOU,
        { Object(KIND_TEXT), Object(KIND_REVERSE), Object(KIND_BAR), Object(KIND_BARCODE, 1),
            Object(KIND_PICTURE) });
    const std::vector<UnprintableObject> found = UnprintableObjects(doc, UiLanguage::German);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].index, 1);
    EXPECT_EQ(found[0].loss, PrintLoss::Whole);
    EXPECT_EQ(found[1].index, 3);
    EXPECT_EQ(found[1].loss, PrintLoss::Digits);
    EXPECT_EQ(found[2].index, 4);
    EXPECT_EQ(found[2].reason, u"Objekt 4 (Bild): Der Minyou Drucker druckt keine Bilder");

    const QStringList lines = UnprintableLines(found, UiLanguage::German);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], u"Der Drucker kann nicht alles drucken, was die Ansicht zeigt:");
    EXPECT_EQ(lines[3], found[2].reason);
    EXPECT_TRUE(UnprintableLines({}, UiLanguage::German).isEmpty());
}

// The program of a label, laid out, for its model.
QString Program(CQuilletDoc doc)
{
    LayoutLabel(doc);
    return CompileLabel(doc, 1, CodePage::kUtf8).program;
}

// Every kind of object, barcodes with and without digits, in each of the eight printer models:
// an object is listed as lost whole exactly when the program with it is the program without it,
// and a barcode as losing its digits exactly when it shows them and its readable flag changes
// nothing in the program.
TEST(Unprintable, TheListAgreesWithWhatTheCompilerWrites)
{
    CQuilletDoc kinds;
    ASSERT_TRUE(kinds.Open(FixturePath(QStringLiteral("label/all_kinds.klb"))).ok);
    int digitsLost = 0;
    for (int model = 0; model < kPrinterModelCount; ++model) {
        CQuilletDoc empty;
        empty.m_paper = kinds.m_paper;
        empty.m_paper.m_nPrinter = model;
        for (const CPrintContentType& fixture : kinds.m_objects) {
            for (const int readable : { 0, 1 }) {
                CQuilletDoc alone = empty;
                alone.AddObject(fixture);
                alone.m_objects[0].m_bReadable = readable;
                CQuilletDoc flipped = alone;
                flipped.m_objects[0].m_bReadable = 1 - readable;
                LayoutLabel(alone);
                const CPrintContentType& object = alone.m_objects[0];
                SCOPED_TRACE(testing::Message() << "model " << model << ", kind " << object.m_nKind
                                                << ", readable " << object.m_bReadable);
                const std::vector<UnprintableObject> found = UnprintableObjects(alone, UiLanguage::English);
                ASSERT_LE(found.size(), 1u);
                const bool whole = !found.empty() && found[0].loss == PrintLoss::Whole;
                const bool digits = !found.empty() && found[0].loss == PrintLoss::Digits;
                EXPECT_EQ(whole, Program(alone) == Program(empty));
                const bool showsDigits
                    = object.m_nKind == KIND_BARCODE && !object.IsQrCode() && object.m_bReadable != 0;
                EXPECT_EQ(digits, showsDigits && Program(alone) == Program(flipped));
                digitsLost += digits ? 1 : 0;
            }
        }
    }
    EXPECT_GT(digitsLost, 0); // the fixture's barcodes were tried with their digits
}

} // namespace
