// The property grid's rules without a window: which rows each kind shows with which values and
// choices, and what an edit, found by its name in the interface language, writes into the label.

#include "editor/PropertyRules.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const QString kEscape3C = QStringLiteral("\\x00\\x3C");
const QString kEscape04 = QStringLiteral("\\x00\\x04");

const PropertyContext kEnglish { UiLanguage::English, false };
const PropertyContext kEnglishTemplate { UiLanguage::English, true };

CPrintContentType Object(qint32 kind)
{
    CPrintContentType object;
    object.m_nKind = kind;
    object.m_nX = 10;
    object.m_nY = 20;
    return object;
}

std::vector<PropertyKey> Keys(const PropertyGroup& group)
{
    std::vector<PropertyKey> keys;
    for (const PropertyRow& row : group.rows)
        keys.push_back(row.key);
    return keys;
}

const PropertyRow* Find(const PropertyGroup& group, PropertyKey key)
{
    const auto it = std::find_if(
        group.rows.begin(), group.rows.end(), [key](const PropertyRow& r) { return r.key == key; });
    return it == group.rows.end() ? nullptr : &*it;
}

QString Shown(const PropertyGroup& group, PropertyKey key)
{
    const PropertyRow* row = Find(group, key);
    return row ? row->value : QStringLiteral("<no row>");
}

} // namespace

TEST(PropertyRules, EachKindShowsItsRowsInOrder)
{
    using K = PropertyKey;
    CPrintContentType linear = Object(KIND_BARCODE);
    linear.m_nCodeType = 7;
    CPrintContentType qr = Object(KIND_BARCODE);
    qr.m_nCodeType = kCodeTypeQr;
    const struct
    {
        const char* name;
        CPrintContentType object;
        qint32 form; // m_bTemplate
        bool templateMode;
        std::vector<K> keys;
    } cases[] = {
        { "text", Object(KIND_TEXT), 0, false,
            { K::X, K::Y, K::FontSize, K::XZoom, K::YZoom, K::Rotation, K::Text } },
        { "bar", Object(KIND_BAR), 0, false, { K::X, K::Y, K::Width, K::Height } },
        { "barcode", linear, 0, false,
            { K::X, K::Y, K::Height, K::Thickness, K::BarcodeType, K::Readable, K::Rotation, K::Text } },
        { "QR barcode", qr, 0, false,
            { K::X, K::Y, K::Height, K::Thickness, K::BarcodeType, K::ErrorCorrection, K::Rotation,
                K::Text } },
        { "box", Object(KIND_BOX), 0, false, { K::X, K::Y, K::Width, K::Height, K::Thickness } },
        { "picture", Object(KIND_PICTURE), 0, false, { K::X, K::Y, K::Rename, K::File } },
        { "eraser", Object(KIND_ERASER), 0, false, { K::X, K::Y, K::Width, K::Height } },
        { "reverse", Object(KIND_REVERSE), 0, false, { K::X, K::Y, K::Width, K::Height } },
        { "text picture", Object(KIND_TEXTPIC), 0, false,
            { K::X, K::Y, K::Font, K::FontWeight, K::Italics, K::Width, K::Height, K::Rotation, K::Text } },
        { "fixed QR", Object(KIND_FIXEDQR), 0, false,
            { K::X, K::Y, K::Thickness, K::ErrorCorrection, K::Text } },
        { "box of a template file", Object(KIND_BOX), 1, false,
            { K::X, K::Y, K::Width, K::Height, K::Thickness, K::Editable, K::EditName } },
        { "text in template mode", Object(KIND_TEXT), 1, true,
            { K::X, K::Y, K::FontSize, K::XZoom, K::YZoom } },
        { "barcode in template mode", linear, 1, true, { K::X, K::Y } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQuilletDoc doc;
        doc.m_bTemplate = c.form;
        doc.AddObject(c.object);
        EXPECT_EQ(Keys(ObjectGroup(doc, 0, { UiLanguage::English, c.templateMode })), c.keys);
    }
}

TEST(PropertyRules, PaperGroupsInBothModes)
{
    using K = PropertyKey;
    CQuilletDoc doc;
    CPrintContentType field = Object(KIND_TEXT);
    field.m_bEditable = 1;
    field.m_strEditName = QStringLiteral("Company Name");
    field.m_strEditDesc = QStringLiteral("The shop");
    field.m_strText = QStringLiteral("ACME");
    doc.AddObject(field);
    doc.AddObject(Object(KIND_BOX)); // not editable: no field
    CPrintContentType logo = Object(KIND_PICTURE);
    logo.m_bEditable = 1;
    logo.m_strEditName = QStringLiteral("Logo");
    logo.m_strFont = QStringLiteral("/tmp/logo.bmp");
    doc.AddObject(logo);

    const PropertyGroup normal = PaperGroup(doc, kEnglish);
    EXPECT_EQ(normal.title, "Paper");
    EXPECT_EQ(Keys(normal),
        (std::vector<K> { K::Printer, K::Dpi300, K::BlackLine, K::PaperWidth, K::PaperHeight, K::Speed,
            K::Density, K::Direction, K::Copies, K::ForMadd }));
    EXPECT_EQ(normal.rows[0].name, "Printer");
    EXPECT_EQ(normal.rows[0].description, "Choose the printer");
    EXPECT_EQ(normal.rows[0].choices.size(), 9);
    EXPECT_EQ(normal.rows[0].choices.back(), "ZPL printer");
    EXPECT_EQ(normal.rows[0].mode, EntryMode::List);
    EXPECT_EQ(Find(normal, K::PaperWidth)->choices, (QStringList { "40", "50", "60", "70" }));
    EXPECT_EQ(Find(normal, K::PaperWidth)->mode, EntryMode::Digits);
    EXPECT_EQ(Find(normal, K::Copies)->mode, EntryMode::Digits);

    const PropertyGroup templ = PaperGroup(doc, kEnglishTemplate);
    EXPECT_EQ(Keys(templ),
        (std::vector<K> {
            K::Printer, K::Speed, K::Density, K::Direction, K::Copies, K::TemplateField, K::TemplateField }));
    EXPECT_EQ(templ.rows[5].name, "Company Name");
    EXPECT_EQ(templ.rows[5].description, "The shop");
    EXPECT_EQ(templ.rows[5].value, "ACME");
    EXPECT_EQ(templ.rows[5].mode, EntryMode::Text);
    EXPECT_EQ(templ.rows[6].name, "Logo");
    EXPECT_EQ(templ.rows[6].description, "Choose bmp file");
    EXPECT_EQ(templ.rows[6].value, "/tmp/logo.bmp");
    EXPECT_EQ(templ.rows[6].mode, EntryMode::File);

    // Which groups the grid shows: one or the other in normal mode, the paper always in template
    // mode.
    doc.m_bTemplate = 1;
    EXPECT_TRUE(ShowGrid(doc, -1, kEnglish).paper && !ShowGrid(doc, -1, kEnglish).object);
    EXPECT_TRUE(!ShowGrid(doc, 0, kEnglish).paper && ShowGrid(doc, 0, kEnglish).object);
    EXPECT_TRUE(ShowGrid(doc, 0, kEnglishTemplate).paper && ShowGrid(doc, 0, kEnglishTemplate).object);
    EXPECT_TRUE(ShowGrid(doc, 7, kEnglishTemplate).paper && !ShowGrid(doc, 7, kEnglishTemplate).object);
}

// A label for the ZPL printer lists ZPL's fonts and barcode types, and a font chosen by name is
// the text's.
TEST(PropertyRules, TheZplPrinterListsItsFontsAndBarcodes)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 20;
    doc.AddObject(Object(KIND_TEXT));
    CPrintContentType barcode = Object(KIND_BARCODE);
    barcode.m_nCodeType = 7;
    doc.AddObject(barcode);
    EXPECT_EQ(Shown(PaperGroup(doc, kEnglish), PropertyKey::Printer), "ZPL printer");
    const PropertyGroup text = ObjectGroup(doc, 0, kEnglish);
    EXPECT_EQ(Find(text, PropertyKey::FontSize)->choices,
        (QStringList { "A(5x9)", "B(7x11)", "C(10x18)", "D(10x18)", "E(15x28)", "F(13x26)", "G(40x60)",
            "H(13x21)", "0(12x15)" }));
    const PropertyGroup symbol = ObjectGroup(doc, 1, kEnglish);
    EXPECT_EQ(Shown(symbol, PropertyKey::BarcodeType), "EAN13");
    EXPECT_EQ(Find(symbol, PropertyKey::BarcodeType)->choices.size(), 11);
    ApplyPropertyEdit(doc, 0, kEnglish, Find(text, PropertyKey::FontSize)->name, QStringLiteral("E(15x28)"));
    EXPECT_EQ(doc.m_objects[0].m_nFont, 405);
}

TEST(PropertyRules, ShownValues)
{
    CQuilletDoc doc;
    doc.m_paper.m_nWidth = 401;
    doc.m_paper.m_nHeight = 239;
    doc.m_paper.m_nFlags = CPrintPaperType::FLAG_BLACKLINE;
    CPrintContentType text = Object(KIND_TEXT);
    text.m_nFont = 203;
    text.m_nRotate = 3;
    text.m_strText = QStringLiteral("A") + kEscape04;
    doc.AddObject(text);
    CPrintContentType qr = Object(KIND_FIXEDQR);
    qr.m_nXZoom = 2;
    doc.AddObject(qr);

    const PropertyGroup paper = PaperGroup(doc, kEnglish);
    EXPECT_EQ(Shown(paper, PropertyKey::PaperWidth), "50"); // 401 dots at 8 a millimetre
    EXPECT_EQ(Shown(paper, PropertyKey::PaperHeight), "29");
    EXPECT_EQ(Shown(paper, PropertyKey::Dpi300), "No");
    EXPECT_EQ(Shown(paper, PropertyKey::BlackLine), "Yes");
    EXPECT_EQ(Shown(paper, PropertyKey::Printer), "built-in printer");
    const PropertyGroup textRows = ObjectGroup(doc, 0, kEnglish);
    EXPECT_EQ(Shown(textRows, PropertyKey::FontSize), "TSS24(12x24)");
    EXPECT_EQ(Shown(textRows, PropertyKey::Rotation), "270");
    EXPECT_EQ(Shown(textRows, PropertyKey::Text), text.m_strText); // escapes as stored
    EXPECT_EQ(Find(textRows, PropertyKey::Text)->mode, EntryMode::VariableText);
    EXPECT_EQ(Shown(ObjectGroup(doc, 1, kEnglish), PropertyKey::ErrorCorrection), "25%");
    EXPECT_EQ(Find(ObjectGroup(doc, 1, kEnglish), PropertyKey::Text)->mode, EntryMode::Text);

    // Chinese names and words.
    doc.m_strYes = QStringLiteral("是");
    doc.m_strNo = QStringLiteral("否");
    const PropertyGroup chinese = PaperGroup(doc, { UiLanguage::SimplifiedChinese, false });
    EXPECT_EQ(Find(chinese, PropertyKey::PaperWidth)->name, "宽度");
    EXPECT_EQ(Shown(chinese, PropertyKey::BlackLine), "是");
}

// An edit applied through the grid's row name, and what the label holds afterwards.
TEST(PropertyRules, EditsWriteTheLabel)
{
    const struct
    {
        const char* name;
        int current; // 0: a text, 1: an EAN-13 barcode, 2: a fixed QR; -1 the paper
        QString row;
        QString value;
        std::function<bool(const CQuilletDoc&)> holds;
        bool rebuild = false;
    } cases[] = {
        { "width in millimetres", -1, "Width", "50", [](auto& d) { return d.m_paper.m_nWidth == 400; } },
        { "a name in another case", -1, "wIDTH", "60", [](auto& d) { return d.m_paper.m_nWidth == 480; } },
        { "height", -1, "Height", "30", [](auto& d) { return d.m_paper.m_nHeight == 240; } },
        { "a number first", -1, "Prints", "12 copies", [](auto& d) { return d.m_paper.m_nCopies == 12; } },
        { "no number", -1, "Print speed", "fast", [](auto& d) { return d.m_paper.m_nSpeed == 0; } },
        { "stored as typed", -1, "Prints", "99", [](auto& d) { return d.m_paper.m_nCopies == 99; } },
        { "printer by name", -1, "Printer", "ARGO printer",
            [](auto& d) { return d.m_paper.m_nPrinter == 2; } },
        { "the ZPL printer, listed after the eight", -1, "Printer", "ZPL printer",
            [](auto& d) { return d.m_paper.m_nPrinter == 20; } },
        { "yes in any case", -1, "For madd", "YES", [](auto& d) { return d.m_paper.m_bForMadd == 1; } },
        { "black line", -1, "black line", "Yes",
            [](auto& d) { return d.m_paper.m_nFlags == CPrintPaperType::FLAG_BLACKLINE; } },
        { "300 DPI keeps the dots", -1, "300DPI", "Yes",
            [](auto& d) {
                return d.m_paper.m_nFlags == CPrintPaperType::FLAG_300DPI && d.m_paper.m_nWidth == 400;
            },
            true },
        { "direction", -1, "Direction", "0", [](auto& d) { return d.m_paper.m_nDirection == 0; } },
        { "density", -1, "Density", "15", [](auto& d) { return d.m_paper.m_nDensity == 15; } },
        { "x", 0, "X", "123", [](auto& d) { return d.m_objects[0].m_nX == 123; } },
        { "y", 0, "Y", "-4", [](auto& d) { return d.m_objects[0].m_nY == -4; } },
        { "font size by name", 0, "Font size", "tss24(12x24)",
            [](auto& d) { return d.m_objects[0].m_nFont == 203; } },
        { "an unknown font", 0, "Font size", "Arial", [](auto& d) { return d.m_objects[0].m_nFont == 3; } },
        { "rotation 270 is 3", 0, "Rotation", "270", [](auto& d) { return d.m_objects[0].m_nRotate == 3; } },
        { "x zoom", 0, "X Zoom", "4", [](auto& d) { return d.m_objects[0].m_nXZoom == 4; } },
        { "text", 0, "TEXT", "B" + kEscape3C,
            [](auto& d) { return d.m_objects[0].m_strText == "B" + kEscape3C; } },
        { "EAN-13 to QR code", 1, "Barcode type", "QRCode",
            [](auto& d) { return d.m_objects[1].m_nCodeType == kCodeTypeQr; }, true },
        { "EAN-13 to 128", 1, "Barcode type", "128",
            [](auto& d) { return d.m_objects[1].m_nCodeType == 0 && d.m_objects[1].m_bReadable == 1; } },
        { "code 13 is never readable", 1, "Barcode type", "25",
            [](auto& d) { return d.m_objects[1].m_nCodeType == 13 && d.m_objects[1].m_bReadable == 0; },
            true },
        { "an unknown barcode type", 1, "Barcode type", "PDF417",
            [](auto& d) { return d.m_objects[1].m_nCodeType == 7; } },
        { "readable", 1, "Readable", "No", [](auto& d) { return d.m_objects[1].m_bReadable == 0; } },
        { "thickness", 1, "Thickness", "5", [](auto& d) { return d.m_objects[1].m_nFont == 5; } },
        { "error correction", 2, "Error Correction Level", "35%",
            [](auto& d) { return d.m_objects[2].m_nXZoom == 3; } },
        { "an unknown level", 2, "Error Correction Level", "50%",
            [](auto& d) { return d.m_objects[2].m_nXZoom == 1; } },
        { "a paper row while an object is shown", 0, "Print speed", "8",
            [](auto& d) { return d.m_paper.m_nSpeed == 4; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQuilletDoc doc;
        CPrintContentType text = Object(KIND_TEXT);
        text.m_nFont = 3;
        doc.AddObject(text);
        CPrintContentType barcode = Object(KIND_BARCODE);
        barcode.m_nCodeType = 7;
        barcode.m_bReadable = 1;
        doc.AddObject(barcode);
        CPrintContentType qr = Object(KIND_FIXEDQR);
        qr.m_nXZoom = 1;
        doc.AddObject(qr);
        const CQuilletDoc before = doc;

        const PropertyEdit edit = ApplyPropertyEdit(doc, c.current, kEnglish, c.row, c.value);

        EXPECT_TRUE(c.holds(doc));
        EXPECT_EQ(edit.changed, doc.m_objects != before.m_objects || !(doc.m_paper == before.m_paper));
        EXPECT_EQ(edit.rebuild, c.rebuild);
        EXPECT_FALSE(edit.giveBack);
    }
}

TEST(PropertyRules, RowsFollowTheEdit)
{
    CQuilletDoc doc;
    CPrintContentType barcode = Object(KIND_BARCODE);
    barcode.m_nCodeType = 7;
    barcode.m_nXZoom = 1;
    doc.AddObject(barcode);
    EXPECT_TRUE(Find(ObjectGroup(doc, 0, kEnglish), PropertyKey::Readable));
    ApplyPropertyEdit(doc, 0, kEnglish, "Barcode type", "QRCode");
    const PropertyGroup rows = ObjectGroup(doc, 0, kEnglish);
    EXPECT_FALSE(Find(rows, PropertyKey::Readable));
    EXPECT_EQ(Shown(rows, PropertyKey::ErrorCorrection), "15%");

    // 300 DPI: the same 400 dots show as 33 mm, and 50 mm typed then is 600 dots.
    EXPECT_EQ(Shown(PaperGroup(doc, kEnglish), PropertyKey::PaperWidth), "50");
    ApplyPropertyEdit(doc, -1, kEnglish, "300DPI", "Yes");
    EXPECT_EQ(doc.m_paper.m_nWidth, 400);
    EXPECT_EQ(Shown(PaperGroup(doc, kEnglish), PropertyKey::PaperWidth), "33");
    ApplyPropertyEdit(doc, -1, kEnglish, "Width", "50");
    EXPECT_EQ(doc.m_paper.m_nWidth, 600);
}

TEST(PropertyRules, TemplateFields)
{
    const QString price = QStringLiteral("2") + kEscape3C + kEscape04;
    const struct
    {
        const char* name;
        QString editName;
        QString text;
        QString row;
        QString value;
        QString textAfter;
        std::function<bool(const CPrintPaperType&)> paper;
    } cases[] = {
        { "the part before the escapes", "Prefix", price, "Prefix", "21", "21" + kEscape3C + kEscape04, {} },
        { "a plain text", "Company Name", "Shop", "Company Name", "ACME", "ACME", {} },
        { "a text that starts with a backslash keeps it", "Code", kEscape3C, "Code", "7", "7" + kEscape3C,
            {} },
        { "the edit name with regard to case", "Company Name", "Shop", "company name", "ACME", "Shop", {} },
        { "a field named Density never changes", "Density", "Shop", "Density", "12", "Shop",
            [](const CPrintPaperType& p) { return p.m_nDensity == 12; } },
        { "a field named Print speed changes with the speed", "Print speed", "Shop", "Print speed", "7", "7",
            [](const CPrintPaperType& p) { return p.m_nSpeed == 7; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQuilletDoc doc;
        doc.m_bTemplate = 1;
        CPrintContentType field = Object(KIND_TEXT);
        field.m_bEditable = 1;
        field.m_strEditName = c.editName;
        field.m_strText = c.text;
        doc.AddObject(field);
        CPrintContentType locked = field;
        locked.m_bEditable = 0; // same name, not editable: untouched
        doc.AddObject(locked);

        ApplyPropertyEdit(doc, -1, kEnglishTemplate, c.row, c.value);

        EXPECT_EQ(doc.m_objects[0].m_strText, c.textAfter);
        EXPECT_EQ(doc.m_objects[1].m_strText, c.text);
        if (c.paper) {
            EXPECT_TRUE(c.paper(doc.m_paper));
        }
    }

    // What the field shows: the part before the first backslash, or the whole text.
    CQuilletDoc doc;
    CPrintContentType field = Object(KIND_TEXT);
    field.m_bEditable = 1;
    field.m_strText = price;
    doc.AddObject(field);
    field.m_strText = kEscape3C;
    doc.AddObject(field);
    const PropertyGroup group = PaperGroup(doc, kEnglishTemplate);
    EXPECT_EQ(group.rows[5].value, "2");
    EXPECT_EQ(group.rows[6].value, kEscape3C);
}

// In Chinese, Font size and Font are one name: a printer font chosen for a text is also stored
// as the face name, and the pictures are marked for sending again.
TEST(PropertyRules, TheChineseFontPairAppliesBothRules)
{
    CQuilletDoc doc;
    doc.AddObject(Object(KIND_TEXT));
    g_bPicturesChanged = false;
    const PropertyContext chinese { UiLanguage::SimplifiedChinese, false };
    const PropertyEdit edit = ApplyPropertyEdit(doc, 0, chinese, QStringLiteral("字体"), "TSS24(12x24)");
    EXPECT_TRUE(edit.changed);
    EXPECT_EQ(doc.m_objects[0].m_nFont, 203);
    EXPECT_EQ(doc.m_objects[0].m_strFont, "TSS24(12x24)");
    EXPECT_TRUE(g_bPicturesChanged);

    // The English name is no name in Chinese.
    CQuilletDoc english;
    english.AddObject(Object(KIND_TEXT));
    EXPECT_FALSE(ApplyPropertyEdit(english, 0, chinese, "Font size", "TSS24(12x24)").changed);
}

TEST(PropertyRules, PicturesThatDoNotLoadGiveThePathBack)
{
    CQuilletDoc doc;
    CPrintContentType picture = Object(KIND_PICTURE);
    picture.m_strText = QStringLiteral("PIC001");
    picture.m_strFont = QStringLiteral("/old/logo.bmp");
    doc.AddObject(picture);

    PropertyEdit edit = ApplyPropertyEdit(doc, 0, kEnglish, "File", FixturePath("pictures/not_bmp.bmp"));
    EXPECT_FALSE(edit.changed);
    EXPECT_EQ(edit.giveBack, "/old/logo.bmp");
    EXPECT_EQ(edit.message, "Not bmp file!");

    edit = ApplyPropertyEdit(doc, 0, kEnglish, "File", FixturePath("pictures/mono.bmp"));
    EXPECT_TRUE(edit.changed);
    EXPECT_FALSE(edit.giveBack);
    EXPECT_EQ(doc.m_objects[0].m_strFont, FixturePath("pictures/mono.bmp"));
    EXPECT_FALSE(doc.m_objects[0].m_pData.isEmpty());

    // A name a printer program cannot carry is refused; the old name comes back.
    edit = ApplyPropertyEdit(doc, 0, kEnglish, "Rename", "PIC\"1");
    EXPECT_FALSE(edit.changed);
    EXPECT_EQ(edit.giveBack, "PIC001");
    EXPECT_FALSE(edit.message.isEmpty());
    EXPECT_TRUE(ApplyPropertyEdit(doc, 0, kEnglish, "Rename", "LOGO").changed);
    EXPECT_EQ(doc.m_objects[0].m_strText, "LOGO");
}
