// The template buttons of each language's ribbon.

#include "editor/TemplateButtons.h"
#include "variables/UiText.h"

#include <gtest/gtest.h>

namespace {

// The vectors are compared whole, so a missing, extra or reordered button fails as surely as a
// wrong number.
TEST(TemplateButtons, EachRibbonOpensItsOwnTemplates)
{
    // ids and resources run in step, one entry for each button from left to right; firstName
    // belongs to the first button and lastText to the last.
    struct Case
    {
        UiLanguage language;
        TemplateKind group;
        std::vector<int> ids;
        std::vector<int> resources;
        const char* firstName;
        const char* lastText;
    };
    // In every row the id is the resource plus 34501: 510 gives 35011, 724 gives 35225 and 708
    // gives 35209. A new row has to keep that distance. English and French share the pricing
    // numbers and differ in the text alone.
    const Case cases[] = {
        { UiLanguage::English, TemplateKind::Weighing, { 35011, 35012, 35013, 35014, 35015 },
            { 510, 511, 512, 513, 514 }, "ID_BUTTON_KLTW11", "Weighing 5" },
        { UiLanguage::English, TemplateKind::Counting, { 35111, 35112, 35113, 35114 }, { 610, 611, 612, 613 },
            "ID_BUTTON_KLTC11", "Counting 4" },
        // Pricing 3 to 5 skip 722 and 723.
        { UiLanguage::English, TemplateKind::Pricing, { 35221, 35222, 35225, 35226, 35227 },
            { 720, 721, 724, 725, 726 }, "ID_BUTTON_KLTP21", "Pricing 5" },
        { UiLanguage::French, TemplateKind::Pricing, { 35221, 35222, 35225, 35226, 35227 },
            { 720, 721, 724, 725, 726 }, "ID_BUTTON_KLTP21", "Prix 5" },
        { UiLanguage::SimplifiedChinese, TemplateKind::Weighing, { 35006, 35007, 35008, 35009, 35010 },
            { 505, 506, 507, 508, 509 }, "ID_BUTTON_KLTW6", "计重中文5" },
        { UiLanguage::SimplifiedChinese, TemplateKind::Counting, { 35106, 35107, 35108, 35109 },
            { 605, 606, 607, 608 }, "ID_BUTTON_KLTC6", "计数中文4" },
        { UiLanguage::SimplifiedChinese, TemplateKind::Pricing,
            { 35211, 35212, 35213, 35214, 35215, 35216, 35217, 35218, 35219 },
            { 710, 711, 712, 713, 714, 715, 716, 717, 718 }, "ID_BUTTON_KLTP11", "计价中文9" },
        { UiLanguage::TraditionalChinese, TemplateKind::Weighing, { 35001, 35002, 35003, 35004, 35005 },
            { 500, 501, 502, 503, 504 }, "ID_BUTTON_KLTW1", "計重中文5" },
        { UiLanguage::TraditionalChinese, TemplateKind::Pricing,
            { 35201, 35202, 35203, 35204, 35205, 35206, 35207, 35208, 35209 },
            { 700, 701, 702, 703, 704, 705, 706, 707, 708 }, "ID_BUTTON_KLTP1", "計價中文9" },
    };
    for (const Case& c : cases) {
        // The buttons are taken apart into two plain lists so that a failure prints the numbers
        // themselves.
        const std::vector<TemplateButton> buttons = TemplateButtons(c.language, c.group);
        std::vector<int> ids, resources;
        for (const TemplateButton& b : buttons) {
            ids.push_back(b.id);
            resources.push_back(b.resource);
        }
        EXPECT_EQ(ids, c.ids) << c.firstName;
        EXPECT_EQ(resources, c.resources) << c.firstName;
        // front() and back() are undefined on an empty vector, so an empty ribbon ends the test
        // here, before the remaining rows run.
        ASSERT_FALSE(buttons.empty());
        EXPECT_EQ(buttons.front().name, QString::fromUtf8(c.firstName));
        EXPECT_EQ(buttons.back().text, QString::fromUtf8(c.lastText));
    }
    // The eighth pricing template is the 60 x 40 one.
    EXPECT_EQ(TemplateButtons(UiLanguage::SimplifiedChinese, TemplateKind::Pricing)[7].text,
        QString::fromUtf8("计价中文(60X40)"));
    // Index 7 is the button with resource 707 and id 35208, the last but one of nine.
    EXPECT_EQ(TemplateButtons(UiLanguage::TraditionalChinese, TemplateKind::Pricing)[7].text,
        QString::fromUtf8("計價(外置60X40)"));
}

// Seven languages by three kinds make 21 ribbons, including those with no row in the table above.
// A button's text is looked up under quillet. and its name, for example quillet.ID_BUTTON_KLTW11,
// so renaming a button means renaming its text too.
TEST(TemplateButtons, EveryRibbonsButtonsHaveTexts)
{
    const UiLanguage languages[]
        = { UiLanguage::English, UiLanguage::SimplifiedChinese, UiLanguage::TraditionalChinese,
              UiLanguage::German, UiLanguage::French, UiLanguage::Italian, UiLanguage::Spanish };
    for (UiLanguage language : languages) {
        for (TemplateKind group : { TemplateKind::Weighing, TemplateKind::Counting, TemplateKind::Pricing }) {
            for (const TemplateButton& button : TemplateButtons(language, group))
                EXPECT_TRUE(HasUiText(("quillet." + button.name).toStdString())) << button.name.toStdString();
        }
    }
}

} // namespace

// Each button's template is written to a file of its own, named by its kind and its resource
// number less 500.
TEST(TemplateButtons, EachWritesItsOwnFile)
{
    // The 500 is taken off whatever the kind, so counting files begin at 100 and not at 0: 610 -
    // 500 gives Counting110.klt.
    const struct
    {
        int resource;
        const char* file;
    } cases[] = {
        { 500, "Weighing0.klt" },
        { 510, "Weighing10.klt" },
        { 600, "Counting100.klt" },
        { 610, "Counting110.klt" },
        { 720, "Pricing220.klt" },
        { 726, "Pricing226.klt" },
    };
    for (const auto& c : cases) {
        const BuiltInTemplate* t = FindBuiltInTemplate(c.resource);
        // Stops before the pointer is used: a resource number without a template comes back as
        // null.
        ASSERT_NE(t, nullptr) << c.resource;
        EXPECT_EQ(t->FileName(), QString::fromLatin1(c.file)) << c.resource;
    }
}
