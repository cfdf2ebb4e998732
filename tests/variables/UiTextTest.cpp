// The window texts: each language's table from the resources, the English fallback, the locale
// choosing the language, and translations that fit their English texts.

#include "variables/UiText.h"
#include "variables/Locale.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr UiLanguage kLanguages[]
    = { UiLanguage::English, UiLanguage::SimplifiedChinese, UiLanguage::TraditionalChinese,
          UiLanguage::German, UiLanguage::French, UiLanguage::Italian, UiLanguage::Spanish };

// Sets a locale for one test and English again afterwards.
class UiTextLocale : public testing::Test
{
protected:
    ~UiTextLocale() override { Locale::SetCurrent(Locale::kEnglishUS); }
};

TEST(UiText, EachLanguageReadsItsOwnTable)
{
    const struct
    {
        UiLanguage language;
        const char* import;
    } cases[] = {
        { UiLanguage::English, "Import" },
        { UiLanguage::SimplifiedChinese, "导入" },
        { UiLanguage::TraditionalChinese, "導入" },
        { UiLanguage::German, "Importieren" },
        { UiLanguage::French, "Importateur" },
        { UiLanguage::Italian, "Importa" },
        { UiLanguage::Spanish, "Importar" },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(UiTextIds(c.language).isEmpty()) << int(c.language);
        EXPECT_EQ(UiText("dalvex.102", c.language), QString::fromUtf8(c.import)) << int(c.language);
    }
}

TEST(UiText, QuilletsTextsInEnglishAndSimplifiedChinese)
{
    struct Case
    {
        const char* id;
        const char* english;
        const char* chinese;
        const char* german;
    };
    const Case cases[] = {
        { "quillet.ID_FILE_NEW", "New(&N)", "新建(&N)", "Neu(&N)" },
        { "quillet.ID_FILE_SAVE_AS", "Save as(&A)...", "另存为(&A)...", "Speichern als(&A)..." },
        { "quillet.ID_VIEW_APPLOOK_OFF_2007_AQUA", "Office 2007 (Aqua green style)(&A)",
            "Office 2007 (水綠色样式)(&A)", "Office 2007 (Aqua green style)(&A)" },
        { "quillet.ID_BUTTON_Eraser", "Eraser", "擦除", "Löschen" },
        { "quillet.ID_BUTTON_TOMIDDLE", "Middle", "垂直居中", "Mitte" },
        { "quillet.ID_BUTTON_RELEASE", "Release", "发布", "Freigeben" },
        { "quillet.PANEL_LANGUAGE", "language", "语言(language)", "language" },
        { "quillet.CATEGORY_HOME", "Home", "主页", "Home" },
        { "quillet.IDS_1", "Attribute", "属性", "Attribut" },
        { "quillet.IDS_34", "Confirm delete?", "确定删除？", "Löschen bestätigen?" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiText(c.id, UiLanguage::English), QString::fromUtf8(c.english)) << c.id;
        EXPECT_EQ(UiText(c.id, UiLanguage::SimplifiedChinese), QString::fromUtf8(c.chinese)) << c.id;
        EXPECT_EQ(UiText(c.id, UiLanguage::German), QString::fromUtf8(c.german)) << c.id;
    }
    // French lacks black line; its table gives the English words.
    EXPECT_EQ(UiText("quillet.IDS_81", UiLanguage::French), "black line");
    EXPECT_FALSE(HasUiText("quillet.NO_SUCH_ID"));
    EXPECT_TRUE(HasUiText("quillet.ID_BUTTON_HELP"));
    EXPECT_TRUE(UiText("quillet.ID_BUTTON_HELP", UiLanguage::English).isEmpty()); // the Chinese ribbon's only
}

TEST(UiText, AnIdentifierWithoutAnyTextShowsAsItselfAndIsNoted)
{
    EXPECT_EQ(UiText("quillet.ID_NOT_WRITTEN_YET", UiLanguage::German), u"quillet.ID_NOT_WRITTEN_YET");
    EXPECT_EQ(UiText("quillet.ID_NOT_WRITTEN_YET"), u"quillet.ID_NOT_WRITTEN_YET");
    EXPECT_EQ(MissingUiTextIds().count(u"quillet.ID_NOT_WRITTEN_YET"_qs), 1);
    // a section is no text
    EXPECT_FALSE(HasUiText("quillet"));
    EXPECT_EQ(UiText("quillet"), u"quillet");
}

// The identifiers asked for are noted only while recording is on.
TEST(UiText, TheAskedIdentifiersAreNotedOnlyWhenRecording)
{
    UiText("quillet.ID_FILE_NEW", UiLanguage::Italian);
    EXPECT_FALSE(AskedUiTextIds(UiLanguage::Italian).contains(u"quillet.ID_FILE_NEW"_qs));
    RecordAskedUiTexts(true);
    UiText("quillet.ID_FILE_NEW", UiLanguage::Italian);
    RecordAskedUiTexts(false);
    UiText("quillet.ID_FILE_OPEN", UiLanguage::Italian);
    const QStringList asked = AskedUiTextIds(UiLanguage::Italian);
    EXPECT_TRUE(asked.contains(u"quillet.ID_FILE_NEW"_qs));
    EXPECT_FALSE(asked.contains(u"quillet.ID_FILE_OPEN"_qs));
}

TEST_F(UiTextLocale, TheLocaleChoosesTheLanguage)
{
    const struct
    {
        int lcid;
        const char* newLabel; // only English and simplified Chinese have their own
        const char* import;
    } cases[] = {
        { 1033, "New(&N)", "Import" }, { 2052, "新建(&N)", "导入" },
        { 4100, "新建(&N)", "导入" }, // Singapore: simplified
        { 1028, "新建(&N)", "導入" }, { 3076, "新建(&N)", "導入" }, // Hong Kong: traditional
        { 2055, "Neu(&N)", "Importieren" }, // Swiss German
        { 4108, "Nouveau(&N)", "Importateur" }, // Swiss French
        { 2064, "Nuovo(&N)", "Importa" }, { 2058, "Nuevo(&N)", "Importar" },
        { 1041, "New(&N)", "Import" }, // Japanese: no texts, English
    };
    for (const auto& c : cases) {
        Locale::SetCurrent(c.lcid);
        EXPECT_EQ(UiText("quillet.ID_FILE_NEW"), QString::fromUtf8(c.newLabel)) << c.lcid;
        EXPECT_EQ(UiText("dalvex.102"), QString::fromUtf8(c.import)) << c.lcid;
    }
}

TEST(UiText, EveryTranslationHasAnEnglishText)
{
    // A key English lacks is a misspelt identifier: the program never asks for it.
    for (UiLanguage language : kLanguages) {
        for (const QString& id : UiTextIds(language))
            EXPECT_TRUE(HasUiText(id.toStdString())) << id.toStdString() << " in language " << int(language);
    }
}

TEST(UiText, TranslationsKeepTheirEnglishPlaceholders)
{
    // "%1" and "%2" are filled in by the code: a translation must keep each one its English
    // text has, and add none.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    auto placeholders = [](const QString& text) {
        std::multiset<QString> found;
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
            found.insert(m.captured());
        return found;
    };
    for (UiLanguage language : kLanguages) {
        for (const QString& id : UiTextIds(language)) {
            const std::string key = id.toStdString();
            EXPECT_EQ(placeholders(UiText(key, language)), placeholders(UiText(key, UiLanguage::English)))
                << key << " in language " << int(language);
        }
    }
}

TEST(UiText, ChineseTablesHaveNoEnglishSentences)
{
    // A text a Chinese table carries in English ("State" in the download window) was missed;
    // names of languages, printers' resolutions and the like read alike on purpose.
    static const std::set<std::string> kAlike
        = { "quillet.ID_VIEW_APPLOOK_WINDOWS_7", "quillet.IDS_76", "quillet.IDS_77", "quillet.ID_BUTTON_EN",
              "quillet.ID_BUTTON_XIBANYA", "quillet.ID_BUTTON_FAYU", "quillet.ID_BUTTON_YIDALI",
              "quillet.ID_BUTTON_DEYU", "quillet.ID_BUTTON_CN", "quillet.ID_BUTTON_HK", "dalvex.106" };
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (UiLanguage language : { UiLanguage::SimplifiedChinese, UiLanguage::TraditionalChinese }) {
        for (const QString& id : UiTextIds(language)) {
            const std::string key = id.toStdString();
            const QString text = UiText(key, language);
            if (!kAlike.contains(key) && text.contains(word)) {
                EXPECT_NE(text, UiText(key, UiLanguage::English)) << key << " in language " << int(language);
            }
        }
    }
}

} // namespace
