/*
 * Checks how a label's editable objects become fields to fill in, and how a typed value goes back
 * into a text. A field shows the text before the first escape, and a typed value replaces just
 * that part, so the variables survive. Fields are listed in object order, each with its object's
 * index.
 */
#include "label/TemplateFields.h"

#include <gtest/gtest.h>

namespace {

// The escape of the unit price and of the weight: what a barcode prefix is followed by.
const QString kPrice = QStringLiteral("\\x00\\x3C");
const QString kWeight = QStringLiteral("\\x00\\x04");

TEST(TemplateFields, WhatAFieldShowsAndWhatATypedValueBecomes)
{
    const struct
    {
        const char* name;
        QString text;
        QString shown;
        QString typed;
        QString after;
    } cases[] = {
        { "a prefix before two variables", "2" + kPrice + kWeight, "2", "21", "21" + kPrice + kWeight },
        { "a plain text is replaced whole", "Shop", "Shop", "ACME", "ACME" },
        { "a text with a variable in its middle", "Net " + kWeight + " kg", "Net ", "Netto ",
            "Netto " + kWeight + " kg" },
        { "a text that starts with a backslash shows whole and keeps it all", kPrice, kPrice, "7",
            "7" + kPrice },
        { "an empty value leaves the variables", "2" + kPrice, "2", "", kPrice },
        { "an empty text", "", "", "x", "x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemplateFieldValue(c.text), c.shown);
        // Clearing the value before an escape leaves a text that starts with a backslash, which by
        // the case above would then show whole.
        EXPECT_EQ(TemplateFieldText(c.text, c.typed), c.after);
    }
}

TEST(TemplateFields, OneFieldPerEditableObjectInObjectOrder)
{
    CQuilletDoc doc;
    CPrintContentType text;
    text.m_strText = "Net " + kWeight;
    text.m_bEditable = 1;
    text.m_strEditName = QStringLiteral("Net weight");
    text.m_strEditDesc = QStringLiteral("Weight on the pan");
    CPrintContentType locked = text;
    // A copy of the text object that differs in this flag alone, so nothing else can explain its
    // absence from the fields.
    locked.m_bEditable = 0;
    CPrintContentType picture;
    picture.m_nKind = KIND_PICTURE;
    picture.m_strText = QStringLiteral("PIC001");
    picture.m_strFont = QStringLiteral("/home/shop/logo.bmp");
    picture.m_bEditable = 1;
    picture.m_strEditName = QStringLiteral("Logo");
    doc.AddObject(locked);
    doc.AddObject(picture);
    doc.AddObject(text);

    // Indexes start at 1: the locked object at 0 is skipped but still counted. The picture shows
    // its m_strFont path, not m_strText.
    const std::vector<TemplateField> expected = {
        { 1, "Logo", "", "/home/shop/logo.bmp", true },
        { 2, "Net weight", "Weight on the pan", "Net ", false },
    };
    EXPECT_EQ(TemplateFields(doc), expected);

    CQuilletDoc none;
    none.AddObject(locked);
    EXPECT_TRUE(TemplateFields(none).empty());
}

} // namespace
