// The 50 built-in templates: their paper, their editable fields, their drawing, their barcodes
// read back, their layout, and their way through the compiler and the virtual printer.

#include "editor/TemplateButtons.h"
#include "label/TemplateResources.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "printcheck/SimulateLabel.h"
#include "printer/LabelCompiler.h"
#include "printer/Pictures.h"
#include "printer/PrinterModels.h"
#include "support/BarcodeReader.h"
#include "support/TestFiles.h"
#include "variables/Catalogue.h"
#include "variables/CodePage.h"
#include "variables/Locale.h"
#include "variables/TextEncoding.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

const std::vector<int> kResources = { 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513,
    514, 600, 601, 602, 603, 605, 606, 607, 608, 610, 611, 612, 613, 700, 701, 702, 703, 704, 705, 706, 707,
    708, 710, 711, 712, 713, 714, 715, 716, 717, 718, 720, 721, 724, 725, 726 };

// The locale whose catalogue a ribbon's templates are shown in, and the code page a download
// from that ribbon's language takes.
struct RibbonSetting
{
    int lcid;
    int codePage;
};

RibbonSetting SettingOf(TemplateRibbon ribbon)
{
    switch (ribbon) {
    case TemplateRibbon::TraditionalChinese:
        return { 1028, 950 };
    case TemplateRibbon::SimplifiedChinese:
        return { 2052, 936 };
    case TemplateRibbon::Western:
        break;
    }
    return { Locale::kEnglishUS, CodePage::kUtf8 };
}

CQuilletDoc Read(int resource)
{
    CQuilletDoc doc;
    const std::optional<QByteArray> bytes = TemplateBytes(resource);
    EXPECT_TRUE(bytes.has_value()) << resource;
    if (bytes) {
        EXPECT_EQ(doc.Read(*bytes, LabelForm::Template), ReadStatus::Ok) << resource;
    }
    doc.m_bTemplate = 1;
    return doc;
}

// Each template laid out as the view of its own ribbon's language lays it out.
class Templates : public testing::Test
{
protected:
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
    void TearDown() override { SelectCatalogueLanguage(Locale::kEnglishUS); }

    static CQuilletDoc LaidOut(const BuiltInTemplate& t)
    {
        SelectCatalogueLanguage(SettingOf(t.ribbon).lcid);
        CQuilletDoc doc = Read(t.resource);
        LayoutLabel(doc);
        return doc;
    }
};

bool IsText(const CPrintContentType& o)
{
    return o.m_nKind == KIND_TEXT || o.m_nKind == KIND_TEXTPIC;
}

bool IsSymbol(const CPrintContentType& o)
{
    return o.m_nKind == KIND_BARCODE || o.m_nKind == KIND_FIXEDQR;
}

bool Meet(const LabelRect& a, const LabelRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What of an object a text must keep clear of: a box's four strips, the whole rectangle of
// anything else that prints ink. Reverse areas and erasers are meant to lie over texts.
std::vector<LabelRect> Ink(const CPrintContentType& o)
{
    const LabelRect& r = o.m_rcBound;
    switch (o.m_nKind) {
    case KIND_BOX: {
        const int t = o.m_nFont;
        return { { r.left, r.top, r.right, r.top + t }, { r.left, r.bottom - t, r.right, r.bottom },
            { r.left, r.top, r.left + t, r.bottom }, { r.right - t, r.top, r.right, r.bottom } };
    }
    case KIND_REVERSE:
    case KIND_ERASER:
        return {};
    default:
        return { r };
    }
}

std::string Describe(const CPrintContentType& o)
{
    const LabelRect& r = o.m_rcBound;
    return QStringLiteral("%1 \"%2\" at %3,%4-%5,%6")
        .arg(KindName(o.m_nKind), o.m_strText)
        .arg(r.left)
        .arg(r.top)
        .arg(r.right)
        .arg(r.bottom)
        .toStdString();
}

TEST_F(Templates, AreTheFiftyOfTheRibbons)
{
    EXPECT_EQ(BuiltInTemplateResources(), kResources);
    for (const int resource : kResources)
        EXPECT_TRUE(TemplateBytes(resource).has_value()) << resource;
    // 722 and 723 are skipped by the Western ribbon's pricing buttons.
    for (const int missing : { 0, 499, 515, 599, 604, 609, 614, 709, 719, 722, 723, 727 })
        EXPECT_FALSE(TemplateBytes(missing).has_value()) << missing;
}

// A template is written byte for byte; a number that is no template, or a folder that is not
// there, writes nothing and says so.
TEST_F(Templates, AreWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Weighing10.klt"));
    ASSERT_TRUE(WriteBuiltInTemplate(510, path).ok);
    EXPECT_EQ(ReadBytes(path), *TemplateBytes(510));

    const Result none = WriteBuiltInTemplate(722, dir.filePath(QStringLiteral("none.klt")));
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, u"template 722: not in this program's resources");
    const QString nowhere = dir.filePath(QStringLiteral("no/dir/t.klt"));
    const Result noFolder = WriteBuiltInTemplate(510, nowhere);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.message.startsWith(nowhere + QStringLiteral(": ")))
        << noFolder.message.toStdString();
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList { "Weighing10.klt" });
}

// Each ribbon's template buttons open the templates of that ribbon, in order; the English
// texts name them as the Western ribbon does.
TEST_F(Templates, AreTheOnesTheRibbonButtonsOpen)
{
    const struct
    {
        UiLanguage language;
        TemplateRibbon ribbon;
    } ribbons[] = { { UiLanguage::TraditionalChinese, TemplateRibbon::TraditionalChinese },
        { UiLanguage::SimplifiedChinese, TemplateRibbon::SimplifiedChinese },
        { UiLanguage::English, TemplateRibbon::Western }, { UiLanguage::German, TemplateRibbon::Western },
        { UiLanguage::Spanish, TemplateRibbon::Western } };
    const TemplateKind kinds[] = { TemplateKind::Weighing, TemplateKind::Counting, TemplateKind::Pricing };
    for (const auto& r : ribbons) {
        for (const TemplateKind kind : kinds) {
            std::vector<int> opened, offered;
            for (const TemplateButton& button : TemplateButtons(r.language, kind)) {
                opened.push_back(button.resource);
                const BuiltInTemplate* t = FindBuiltInTemplate(button.resource);
                ASSERT_NE(t, nullptr) << button.resource;
                if (r.language == UiLanguage::English) {
                    EXPECT_EQ(button.text, t->EnglishText());
                    EXPECT_EQ(TemplateResourceNamed(button.text), button.resource);
                }
            }
            for (const BuiltInTemplate& t : BuiltInTemplates()) {
                if (t.ribbon == r.ribbon && t.kind == kind)
                    offered.push_back(t.resource);
            }
            EXPECT_EQ(opened, offered) << int(r.language) << " " << int(kind);
        }
    }
}

TEST_F(Templates, AreNamedByTheirEnglishButtonTextOrTheirNumber)
{
    const struct
    {
        const char* name;
        std::optional<int> resource;
    } cases[] = {
        { "Weighing 1", 510 },
        { "Weighing 5", 514 },
        { "Counting 1", 610 },
        { "Pricing 3", 724 },
        { "pricing 5", 726 },
        { "  Counting 4 ", 613 },
        { "510", 510 },
        { "707", 707 },
        { "Pricing 6", std::nullopt }, // the Western ribbon has five
        { "Weighing 0", std::nullopt },
        { "Weighing", std::nullopt },
        { "722", std::nullopt },
        { "", std::nullopt },
        { "Weighing 1 ", 510 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateResourceNamed(QString::fromUtf8(c.name)), c.resource) << c.name;
}

// The paper of every template: 50 x 30 mm for the built-in printer at speed 4, density 6,
// direction 1, but for the two 60 x 40 mm pricing templates of the GPXXXX printer.
TEST_F(Templates, HaveThePaperOfTheirResource)
{
    const struct
    {
        std::vector<int> resources;
        int width, height, printer, speed, density, direction;
    } rows[] = {
        { { 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513, 514 }, 400, 240, 0, 4, 6,
            1 },
        { { 600, 601, 602, 603, 605, 606, 607, 608, 610, 611, 612, 613 }, 400, 240, 0, 4, 6, 1 },
        { { 700, 701, 702, 703, 704, 705, 706, 708, 710, 711, 712, 713, 714, 715, 716, 718, 720, 721, 724,
              725, 726 },
            400, 240, 0, 4, 6, 1 },
        { { 707, 717 }, 496, 320, 1, 4, 8, 0 },
    };
    std::multiset<int> covered;
    for (const auto& row : rows) {
        for (const int resource : row.resources) {
            SCOPED_TRACE(resource);
            covered.insert(resource);
            const CQuilletDoc doc = Read(resource);
            const CPrintPaperType& p = doc.m_paper;
            EXPECT_EQ(doc.m_nVersion, 1);
            EXPECT_EQ(p.m_nWidth, row.width);
            EXPECT_EQ(p.m_nHeight, row.height);
            EXPECT_EQ(p.m_nPrinter, row.printer);
            EXPECT_EQ(p.m_nSpeed, row.speed);
            EXPECT_EQ(p.m_nDensity, row.density);
            EXPECT_EQ(p.m_nDirection, row.direction);
            // the rest as a new label has it
            EXPECT_EQ(p.m_nSize, 84);
            EXPECT_EQ(p.m_nGap, 16);
            EXPECT_EQ(p.m_nShift, 0);
            EXPECT_EQ(p.m_nCodePage, 437);
            EXPECT_EQ(p.m_nCopies, 1);
            EXPECT_EQ(p.m_nFlags, 0);
            EXPECT_EQ(p.m_bForMadd, 0);
            EXPECT_FALSE(doc.m_objects.empty());
        }
    }
    EXPECT_EQ(std::vector<int>(covered.begin(), covered.end()), kResources);
}

TEST_F(Templates, BeginAsEveryBuiltInTemplateDoes)
{
    // version 1, paper record size 84, width 400, height 240, gap 16, reserved, speed 4, density 6,
    // direction 1, reserved, shift 0, code page 437, reserved, printer 0, reserved 1, reserved,
    // copies 1, no madd, no flags
    const QByteArray head = QByteArray::fromHex("01000000"
                                                "54000000"
                                                "90010000"
                                                "f0000000"
                                                "10000000"
                                                "00000000"
                                                "04000000"
                                                "06000000"
                                                "01000000"
                                                "00000000"
                                                "00000000"
                                                "b5010000"
                                                "00000000"
                                                "00000000"
                                                "01000000"
                                                "00000000"
                                                "01000000"
                                                "00000000"
                                                "00000000");
    for (const int resource : kResources) {
        if (resource == 707 || resource == 717)
            continue;
        EXPECT_TRUE(TemplateBytes(resource)->startsWith(head)) << resource;
    }
}

// Read and written again, a template gives its own bytes: the generator wrote what the reader
// takes, nothing the writer would change.
TEST_F(Templates, ReadAndWrittenAgainGiveTheirOwnBytes)
{
    for (const int resource : kResources) {
        CQuilletDoc doc = Read(resource);
        EXPECT_EQ(doc.Write(LabelForm::Template), *TemplateBytes(resource)) << resource;
    }
}

// The edit names a ribbon's templates use: the English names in the Western templates, the same
// names in the Chinese of each Chinese ribbon.
const std::set<QString>& EditNamesOf(TemplateRibbon ribbon)
{
    static const std::set<QString> western = { "Company Name", "Telephone", "Website", "Logo",
        "Prepended code", "Supermarket name", "Name of expire date" };
    static const std::set<QString> simplified
        = { "公司名称", "电话", "网址", "标志", "前置码", "超市名称", "保质期名称" };
    static const std::set<QString> traditional
        = { "公司名稱", "電話", "網址", "標誌", "前置碼", "超市名稱", "保質期名稱" };
    return ribbon == TemplateRibbon::Western          ? western
        : ribbon == TemplateRibbon::SimplifiedChinese ? simplified
                                                      : traditional;
}

TEST_F(Templates, MarkTheirEditableFieldsWithTheNamesOfTheirLanguage)
{
    // The plain fifth weighing, fourth counting and ninth pricing templates have none.
    const std::set<int> withoutEditable = { 504, 509, 514, 603, 608, 613, 708, 718 };
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        SCOPED_TRACE(t.resource);
        const CQuilletDoc doc = Read(t.resource);
        int editable = 0;
        std::set<QString> names;
        for (const CPrintContentType& o : doc.m_objects) {
            if (!o.m_bEditable) {
                EXPECT_TRUE(o.m_strEditName.isEmpty());
                continue;
            }
            ++editable;
            EXPECT_TRUE(EditNamesOf(t.ribbon).contains(o.m_strEditName)) << o.m_strEditName.toStdString();
            // one field per name, so that template mode can tell them apart
            EXPECT_TRUE(names.insert(o.m_strEditName).second) << o.m_strEditName.toStdString();
        }
        EXPECT_EQ(editable == 0, withoutEditable.contains(t.resource)) << editable;
    }
}

// An EAN-13 holds a literal prefix followed by nothing but variables, twelve digits in all. In
// every template that has editable fields the prefix is one of them; the prefix changed, the
// barcode still reads, now with the new prefix.
TEST_F(Templates, EanPrefixesBeforeVariablesAreEditable)
{
    static const QRegularExpression prefixThenVariables(
        QStringLiteral("^([0-9]+)((\\\\x00\\\\x[0-9A-F]{2})+)$"));
    int edited = 0;
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        SCOPED_TRACE(t.resource);
        CQuilletDoc doc = LaidOut(t);
        const bool editable = std::any_of(doc.m_objects.begin(), doc.m_objects.end(),
            [](const CPrintContentType& o) { return o.m_bEditable; });
        for (CPrintContentType& o : doc.m_objects) {
            if (o.m_nKind != KIND_BARCODE || o.m_nCodeType != 7)
                continue;
            const QRegularExpressionMatch match = prefixThenVariables.match(o.m_strText);
            ASSERT_TRUE(match.hasMatch()) << o.m_strText.toStdString();
            EXPECT_EQ(match.captured(1), QStringLiteral("2"));
            EXPECT_EQ(PreviewText(o.m_strText).size(), 12);
            EXPECT_EQ(o.m_bEditable != 0, editable);
            if (!o.m_bEditable)
                continue;

            ++edited;
            o.m_strText = QStringLiteral("9") + match.captured(2);
            CQuilletDoc changed = doc;
            LayoutLabel(changed);
            const QImage image = RenderLabel(changed, { false, std::nullopt });
            const std::optional<DecodedBarcode> read = ReadBarcode(image, ZXing::BarcodeFormat::EAN13);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->text.substr(0, 12), ("9" + PreviewText(match.captured(2))).toStdString());
        }
    }
    EXPECT_GT(edited, 0);
}

TEST_F(Templates, CarryTheLogoAndTheFixedQrCodes)
{
    const std::set<int> fixedQr = { 502, 512, 610 };
    int logos = 0;
    for (const int resource : kResources) {
        SCOPED_TRACE(resource);
        const CQuilletDoc doc = Read(resource);
        int fixed = 0;
        for (const CPrintContentType& o : doc.m_objects) {
            if (o.m_nKind == KIND_FIXEDQR) {
                ++fixed;
                EXPECT_FALSE(o.m_strText.contains(u'\\')); // a plain text, no variables
                EXPECT_EQ(o.m_nCodeType, kCodeTypeQr);
            }
            if (o.m_nKind != KIND_PICTURE)
                continue;
            ++logos;
            EXPECT_EQ(o.m_strText, QStringLiteral("PIC001"));
            EXPECT_EQ(o.DataLen(), 862);
            EXPECT_TRUE(IsOneBitBmp(o.m_pData));
            QImage logo;
            ASSERT_TRUE(logo.loadFromData(o.m_pData, "BMP"));
            EXPECT_EQ(logo.size(), QSize(128, 50));
        }
        EXPECT_EQ(fixed, fixedQr.contains(resource) ? 1 : 0);
    }
    EXPECT_GT(logos, 0);
}

// The fonts: every text's font is one its printer model has, and a text that shows Chinese
// characters uses the Chinese fonts of its ribbon's script (TSS simplified, TST traditional).
TEST_F(Templates, WriteWithTheFontsOfTheirPrinterAndScript)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        SCOPED_TRACE(t.resource);
        const CQuilletDoc read = Read(t.resource);
        const CQuilletDoc doc = LaidOut(t);
        for (size_t i = 0; i < doc.m_objects.size(); ++i) {
            const CPrintContentType& o = doc.m_objects[i];
            if (o.m_nKind != KIND_TEXT)
                continue;
            // the layout would have replaced a font the model lacks
            EXPECT_EQ(o.m_nFont, read.m_objects[i].m_nFont) << Describe(o);
            const FontRow* font = FindFont(o.m_nFont, doc.m_paper.m_nPrinter);
            ASSERT_NE(font, nullptr) << Describe(o);
            const QString code = QStringView(font->code).toString();
            const bool chineseFont = code.startsWith(u"TSS") || code.startsWith(u"TST");
            if (PreviewText(o.m_strText).contains(han)) {
                EXPECT_TRUE(
                    code.startsWith(t.ribbon == TemplateRibbon::SimplifiedChinese ? QStringLiteral("TSS")
                                                                                  : QStringLiteral("TST")))
                    << Describe(o) << " in " << code.toStdString();
            }
            if (t.ribbon == TemplateRibbon::Western) {
                EXPECT_FALSE(chineseFont) << Describe(o);
            }
        }
    }
}

// Laid out, every object lies on the label, and no text meets another text or anything that
// prints ink: barcodes, QR codes, pictures, bars and the strips of boxes.
TEST_F(Templates, KeepTheirTextsApartAndOnTheLabel)
{
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        SCOPED_TRACE(t.resource);
        const CQuilletDoc doc = LaidOut(t);
        const LabelRect label { 0, 0, doc.m_paper.m_nWidth, doc.m_paper.m_nHeight };
        for (size_t i = 0; i < doc.m_objects.size(); ++i) {
            const CPrintContentType& o = doc.m_objects[i];
            const LabelRect& r = o.m_rcBound;
            EXPECT_TRUE(r.left >= label.left && r.top >= label.top && r.right <= label.right
                && r.bottom <= label.bottom)
                << Describe(o) << " leaves the label";
            EXPECT_GT(r.Width(), 0) << Describe(o);
            EXPECT_GT(r.Height(), 0) << Describe(o);
            if (!IsText(o))
                continue;
            for (size_t j = 0; j < doc.m_objects.size(); ++j) {
                const CPrintContentType& other = doc.m_objects[j];
                if (j == i || (IsText(other) && j < i))
                    continue;
                for (const LabelRect& ink : Ink(other))
                    EXPECT_FALSE(Meet(r, ink)) << Describe(o) << " meets " << Describe(other);
            }
        }
    }
}

// What a symbol needs clear of other ink to be read: its drawing, which holds an EAN-13's quiet
// zones and a module around a QR code, and for a Code 128 ten modules more before and after.
LabelRect QuietRect(const CPrintContentType& o)
{
    LabelRect r = o.m_rcBound;
    if (o.m_nKind == KIND_BARCODE && o.m_nCodeType >= 0 && o.m_nCodeType <= 4) {
        const int zone = 10 * o.m_nFont;
        if (o.m_nRotate % 2 == 0) {
            r.left -= zone;
            r.right += zone;
        } else {
            r.top -= zone;
            r.bottom += zone;
        }
    }
    return r;
}

TEST_F(Templates, KeepTheQuietZonesOfTheirSymbolsClear)
{
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        SCOPED_TRACE(t.resource);
        const CQuilletDoc doc = LaidOut(t);
        for (size_t i = 0; i < doc.m_objects.size(); ++i) {
            const CPrintContentType& o = doc.m_objects[i];
            if (!IsSymbol(o))
                continue;
            const LabelRect quiet = QuietRect(o);
            EXPECT_TRUE(quiet.left >= 0 && quiet.top >= 0 && quiet.right <= doc.m_paper.m_nWidth
                && quiet.bottom <= doc.m_paper.m_nHeight)
                << Describe(o) << " has no room for its quiet zones";
            for (size_t j = 0; j < doc.m_objects.size(); ++j) {
                if (j == i)
                    continue;
                for (const LabelRect& ink : Ink(doc.m_objects[j]))
                    EXPECT_FALSE(Meet(quiet, ink)) << Describe(o) << " meets " << Describe(doc.m_objects[j]);
            }
        }
    }
}

// The image of one symbol: its rectangle cut out of the label's drawing, with a white margin.
QImage SymbolImage(const QImage& label, const LabelRect& r)
{
    constexpr int margin = 24;
    QImage image(r.Width() + 2 * margin, r.Height() + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(QPoint(margin, margin), label, QRect(r.left, r.top, r.Width(), r.Height()));
    return image;
}

ZXing::BarcodeFormat FormatOf(const CPrintContentType& o)
{
    if (o.m_nKind == KIND_FIXEDQR || o.m_nCodeType == kCodeTypeQr)
        return ZXing::BarcodeFormat::QRCode;
    switch (o.m_nCodeType) {
    case 7:
        return ZXing::BarcodeFormat::EAN13;
    case 0:
    case 1:
        return ZXing::BarcodeFormat::Code128;
    default:
        return ZXing::BarcodeFormat::None;
    }
}

// Every barcode and QR code the view draws reads back with the content the preview shows: an
// EAN-13 with its check digit after the twelve digits, the rest exactly.
TEST_F(Templates, DrawBarcodesThatReadBackAsThePreviewShowsThem)
{
    int symbols = 0;
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        SCOPED_TRACE(t.resource);
        const CQuilletDoc doc = LaidOut(t);
        const QImage image = RenderLabel(doc, { false, std::nullopt });
        ASSERT_EQ(image.size(), QSize(doc.m_paper.m_nWidth, doc.m_paper.m_nHeight));
        for (const CPrintContentType& o : doc.m_objects) {
            if (!IsSymbol(o))
                continue;
            ++symbols;
            const ZXing::BarcodeFormat format = FormatOf(o);
            ASSERT_NE(format, ZXing::BarcodeFormat::None) << Describe(o);
            const std::string shown
                = (o.m_nKind == KIND_FIXEDQR ? o.m_strText : PreviewText(o.m_strText)).toStdString();
            const std::optional<DecodedBarcode> read = ReadBarcode(SymbolImage(image, o.m_rcBound), format);
            ASSERT_TRUE(read.has_value()) << Describe(o);
            if (format == ZXing::BarcodeFormat::EAN13)
                EXPECT_EQ(read->text.substr(0, 12), shown) << Describe(o);
            else
                EXPECT_EQ(read->text, shown) << Describe(o);
        }
    }
    EXPECT_GE(symbols, 50);
}

// Compiled for its printer model as a download compiles it and run through the virtual printer
// with its pictures, every template prints without a report, and as the view draws it: less
// than 1 % of the dots differ.
TEST_F(Templates, CompileAndPrintOnTheirPrinterAsTheViewShowsThem)
{
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        SCOPED_TRACE(t.resource);
        const CQuilletDoc doc = LaidOut(t);
        const CompiledLabel compiled = CompileLabel(doc, 0, SettingOf(t.ribbon).codePage);
        EXPECT_TRUE(compiled.refusal.isEmpty()) << compiled.refusal.toStdString();
        ASSERT_TRUE(compiled.program.endsWith(VariableEscape(kEndOfProgram)));
        SimulationOptions options = SimulationOptionsFor(doc.m_paper);
        options.codePage = SettingOf(t.ribbon).codePage;
        const SimulatedPrint print = SimulateLabel(compiled, doc.m_paper.m_nPrinter, options);
        for (const PrinterReport& report : print.reports)
            ADD_FAILURE() << FormatReport(report).toStdString();
        ASSERT_FALSE(print.image.isNull());
        const ImageDiff diff = DiffImages(print.image, RenderLabel(doc, { false, std::nullopt }));
        EXPECT_LT(diff.Share(), 0.01);
    }
}

bool HasPictureOrReverseArea(const CQuilletDoc& doc)
{
    return std::any_of(doc.m_objects.begin(), doc.m_objects.end(), [](const CPrintContentType& o) {
        return o.m_nKind == KIND_PICTURE || o.m_nKind == KIND_TEXTPIC || o.m_nKind == KIND_FIXEDQR
            || o.m_nKind == KIND_REVERSE || o.m_nKind == KIND_ERASER;
    });
}

// A text with variables that shows Chinese characters: the ZPL compiler writes a text without
// variables that the fonts cannot draw as a picture, but not one whose variables the scale fills
// in.
bool WritesChineseWithVariables(const CQuilletDoc& doc)
{
    return std::any_of(doc.m_objects.begin(), doc.m_objects.end(), [](const CPrintContentType& o) {
        const QString shown = PreviewText(o.m_strText);
        return o.m_nKind == KIND_TEXT && o.m_strText.contains(QStringLiteral("\\x00\\x"), Qt::CaseInsensitive)
            && std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
    });
}

bool HasQrCodeWithVariables(const CQuilletDoc& doc)
{
    return std::any_of(doc.m_objects.begin(), doc.m_objects.end(), [](const CPrintContentType& o) {
        return o.m_nKind == KIND_BARCODE && o.m_nCodeType == kCodeTypeQr
            && o.m_strText.contains(QStringLiteral("\\x00\\x"), Qt::CaseInsensitive);
    });
}

// Where a template printed in a model differs from the view's drawing in that model by more than
// 1 % of the dots: the models, what the template holds that shows it, the most it comes to. The
// first row that fits a template in a model is its cause.
struct ModelDifference
{
    std::set<int> models;
    bool (*holds)(const CQuilletDoc&);
    double maxShare;
    const char* cause;
};

const ModelDifference kModelDifferences[] = {
    { { 6 }, HasPictureOrReverseArea, 0.21,
        "the byte protocol prints no pictures, reverse areas or erasers" },
    { { kZplModel }, WritesChineseWithVariables, 0.035,
        "a text with variables prints in its ZPL font, which has no Chinese glyphs, as the scale fills "
        "the variables in" },
    { { 7 }, HasQrCodeWithVariables, 0.06,
        "a GoDEX QR code announces its data's length counting each variable by its name; the values "
        "the scale puts in are longer or shorter, and the printer reads the wrong bytes" },
};

// Every template, switched to each printer model as the property grid switches it, prints there
// as the view draws it in that model, or one of the causes above shows.
TEST_F(Templates, PrintInEveryModelAsTheViewShowsThemThere)
{
    std::vector<bool> rowSeen(std::size(kModelDifferences), false);
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        for (int model : { 0, 1, 2, 3, 4, 5, 6, 7, kZplModel }) {
            SCOPED_TRACE(testing::Message() << t.resource << " in model " << model);
            CQuilletDoc doc = LaidOut(t);
            doc.m_paper.m_nPrinter = model;
            LayoutLabel(doc);
            SimulationOptions options = SimulationOptionsFor(doc.m_paper);
            options.codePage = SettingOf(t.ribbon).codePage;
            const SimulatedPrint print
                = SimulateLabel(CompileLabel(doc, 0, options.codePage), model, options);
            ASSERT_FALSE(print.image.isNull());
            const double share = DiffImages(print.image, RenderLabel(doc, { false, std::nullopt })).Share();
            if (share < 0.01)
                continue;
            const auto* row = std::find_if(std::begin(kModelDifferences), std::end(kModelDifferences),
                [&](const ModelDifference& d) { return d.models.contains(model) && d.holds(doc); });
            if (row == std::end(kModelDifferences)) {
                ADD_FAILURE() << share * 100 << " % of the dots differ, for no known cause";
                continue;
            }
            rowSeen[size_t(row - std::begin(kModelDifferences))] = true;
            EXPECT_LE(share, row->maxShare) << row->cause;
        }
    }
    for (size_t i = 0; i < rowSeen.size(); ++i)
        EXPECT_TRUE(rowSeen[i]) << "mended (" << kModelDifferences[i].cause << "): the row can go";
}

} // namespace
