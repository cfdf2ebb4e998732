// The template descriptions that templategen makes the built-in templates from.

#include "TemplateSource.h"

#include "printer/Pictures.h"
#include "variables/TextEncoding.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kPaper
    = R"("paper": {"width": 400, "height": 240, "printer": 0, "speed": 4, "density": 6, "direction": 1})";

QByteArray Description(const QByteArray& objects)
{
    return "{" + kPaper + ", \"objects\": [" + objects + "]}";
}

TEST(TemplateSource, PlaceholdersBecomeVariableEscapes)
{
    const struct
    {
        const char* text;
        QString expanded;
    } cases[] = {
        { "{SKU Name}", VariableEscape(0x5F) },
        { "NET{Unit}", QStringLiteral("NET") + VariableEscape(0x10) },
        { "2{SKU ID}{Price without DP(5)}",
            QStringLiteral("2") + VariableEscape(0x5E) + VariableEscape(0x49) },
        { "{0x47}", VariableEscape(0x47) },
        { "{0Date}/{0Month}/20{0Year}",
            VariableEscape(0x1A) + QStringLiteral("/") + VariableEscape(0x19) + QStringLiteral("/20")
                + VariableEscape(0x18) },
        { "{{braces}", QStringLiteral("{braces}") },
        { "plain", QStringLiteral("plain") },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(ExpandPlaceholders(QString::fromUtf8(c.text), &error), c.expanded) << c.text;
        EXPECT_TRUE(error.isEmpty()) << c.text;
    }
}

TEST(TemplateSource, PlaceholdersThatNameNoSingleVariableAreRefused)
{
    const struct
    {
        const char* text;
        const char* problem;
    } cases[] = {
        { "{Net weight}", "which is no scale variable" },
        { "{DP}", "give its code, {0x47} or {0x4b}" }, // two codes share the name
        { "{0xC4}", "which is no scale variable" },
        { "{SKU Name", "without its" },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ExpandPlaceholders(QString::fromUtf8(c.text), &error).has_value()) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.problem))) << error.toStdString();
    }
}

TEST(TemplateSource, ObjectsTakeTheModelsFontsAndBarcodeTypes)
{
    QTemporaryDir folder;
    QImage logo(16, 4, QImage::Format_Mono);
    logo.fill(0);
    ASSERT_TRUE(logo.save(folder.filePath("logo.xpm")));
    const QByteArray json = Description(R"(
        {"kind": "text", "x": 8, "y": 6, "font": "TSS24.BF2", "xzoom": 2, "text": "{SKU Name}", "edit": "Name", "note": "ignored"},
        {"kind": "box", "x": 0, "y": 0, "width": 400, "height": 240, "thickness": 3},
        {"kind": "barcode", "x": 4, "y": 140, "type": "EAN13", "narrow": 2, "height": 46, "text": "2{SKU ID}{Price without DP(5)}", "edit": "Prepended code"},
        {"kind": "qrcode", "x": 300, "y": 6, "module": 3, "level": "Q", "text": "{SKU ID}"},
        {"kind": "fixedqr", "x": 300, "y": 100, "module": 4, "level": "H", "text": "{plain}"},
        {"kind": "picture", "x": 10, "y": 10, "name": "PIC001", "image": "logo.xpm"},
        {"kind": "reverse", "x": 0, "y": 0, "width": 400, "height": 36})");
    QString error;
    const std::optional<CQuilletDoc> doc = ReadTemplateSource(json, QDir(folder.path()), &error);
    ASSERT_TRUE(doc.has_value()) << error.toStdString();
    EXPECT_EQ(doc->m_bTemplate, 1);
    EXPECT_EQ(doc->m_paper.m_nDensity, 6);
    ASSERT_EQ(doc->m_objects.size(), 7u);

    const CPrintContentType& text = doc->m_objects[0];
    EXPECT_EQ(text.m_nKind, KIND_TEXT);
    EXPECT_EQ(text.m_nFont, 203);
    EXPECT_EQ(text.m_nWidth, 12);
    EXPECT_EQ(text.m_nHeight, 24);
    EXPECT_EQ(text.m_nXZoom, 2);
    EXPECT_EQ(text.m_nYZoom, 1);
    EXPECT_EQ(text.m_strText, VariableEscape(0x5F));
    EXPECT_EQ(text.m_bEditable, 1);
    EXPECT_EQ(text.m_strEditName, QStringLiteral("Name"));

    EXPECT_EQ(doc->m_objects[1].m_nFont, 3); // a box's thickness
    const CPrintContentType& barcode = doc->m_objects[2];
    EXPECT_EQ(barcode.m_nCodeType, 7);
    EXPECT_EQ(barcode.m_nFont, 2);
    EXPECT_EQ(barcode.m_nHeight, 46);
    EXPECT_EQ(barcode.m_bReadable, 1);
    const CPrintContentType& qr = doc->m_objects[3];
    EXPECT_EQ(qr.m_nKind, KIND_BARCODE);
    EXPECT_EQ(qr.m_nCodeType, kCodeTypeQr);
    EXPECT_EQ(qr.m_nXZoom, 2);
    EXPECT_EQ(qr.m_bEditable, 0);
    const CPrintContentType& fixed = doc->m_objects[4];
    EXPECT_EQ(fixed.m_nKind, KIND_FIXEDQR);
    EXPECT_EQ(fixed.m_nXZoom, 3);
    EXPECT_EQ(fixed.m_strText, QStringLiteral("{plain}")); // a fixed QR code holds no variables
    const CPrintContentType& picture = doc->m_objects[5];
    EXPECT_EQ(picture.m_strText, QStringLiteral("PIC001"));
    EXPECT_EQ(picture.DataLen(), OneBitBmpSize(16, 4));
    EXPECT_TRUE(IsOneBitBmp(picture.m_pData));
}

TEST(TemplateSource, FaultsAreNamedByObjectAndField)
{
    const struct
    {
        QByteArray json;
        const char* problem;
    } cases[] = {
        { Description(R"({"kind": "text", "x": 8, "y": 6, "font": "TSS24", "text": "A"})"),
            "object 0: \"font\" \"TSS24\" is not a font of printer model 0" },
        { Description(
              R"({"kind": "text", "x": 8, "y": 6, "font": "3", "text": "A"}, {"kind": "bar", "x": 1, "y": 2, "width": 3})"),
            "object 1: \"height\" is missing" },
        { Description(R"({"kind": "bar", "x": 1, "y": 2, "width": 3, "height": 4, "thikness": 2})"),
            "object 0: \"thikness\" is not a field of this object" },
        { Description(
              R"({"kind": "barcode", "x": 1, "y": 2, "type": "EAN-13", "narrow": 2, "height": 4, "text": "1"})"),
            "\"EAN-13\" is not a linear barcode of printer model 0" },
        { Description(
              R"({"kind": "barcode", "x": 1, "y": 2, "type": "QRCode", "narrow": 2, "height": 4, "text": "1"})"),
            "\"QRCode\" is not a linear barcode" },
        { Description(R"({"kind": "qrcode", "x": 1, "y": 2, "module": 3, "level": "X", "text": "1"})"),
            "\"level\" \"X\" is none of L, M, Q and H" },
        { Description(R"({"kind": "text", "x": 8.5, "y": 6, "font": "3", "text": "A"})"),
            "\"x\" is not a whole number" },
        { Description(R"({"kind": "text", "x": 8, "y": 1e12, "font": "3", "text": "A"})"),
            "\"y\" is not a whole number" },
        { Description(R"({"kind": "text", "x": "8", "y": 6, "font": "3", "text": "A"})"),
            "\"x\" is not a whole number" },
        { Description(R"({"kind": "circle", "x": 8, "y": 6})"), "\"circle\" is no kind of object" },
        { Description(R"({"kind": "text", "x": 8, "y": 6, "font": "3", "text": "{Nett}"})"),
            "object 0: \"text\" names {Nett}, which is no scale variable" },
        { Description(R"({"kind": "picture", "x": 8, "y": 6, "name": "PIC001", "image": "none.xpm"})"),
            "none.xpm is no image that can be read" },
        { Description(R"({"kind": "picture", "x": 8, "y": 6, "name": "A\"B", "image": "none.xpm"})"),
            "\"name\"" },
        { Description(R"({"kind": "text", "x": 8, "y": 6, "font": "3", "text": "A", "edit": 1})"),
            "\"edit\" is not a text" },
        { R"({"paper": {"width": 400, "height": 240, "printer": 9, "speed": 4, "density": 6, "direction": 1}, "objects": []})",
            "printer model 9 has no fonts" },
        { R"({"paper": {"width": 400, "height": 240, "speed": 4, "density": 6, "direction": 1}, "objects": []})",
            "paper: \"printer\" is missing" },
        { "{" + kPaper + "}", "\"objects\" is not a list" },
        { "{" + kPaper + ", \"objects\": [], \"title\": 1}", "\"title\" is not a field" },
        { "{" + kPaper, "at byte" },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ReadTemplateSource(c.json, QDir(QStringLiteral("/nonexistent")), &error).has_value())
            << c.json.constData();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.problem))) << error.toStdString();
    }
}

} // namespace
