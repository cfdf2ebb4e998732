#include "variables/Catalogue.h"
#include "variables/UserValueStore.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct Language
{
    const char* name;
    int lcid;
    const LanguageCatalogue& (*catalogue)();
    size_t variables;
    size_t textQuickList;
};

const Language kLanguages[] = {
    { "English", 1033, EnglishCatalogue, 196, 20 },
    { "Simplified Chinese", 2052, SimplifiedChineseCatalogue, 196, 20 },
    { "Traditional Chinese", 1028, TraditionalChineseCatalogue, 196, 24 },
    { "German", 1031, GermanCatalogue, 172, 20 },
    { "French", 1036, FrenchCatalogue, 172, 20 },
    { "Italian", 1040, ItalianCatalogue, 172, 20 },
    { "Spanish", 3082, SpanishCatalogue, 172, 20 },
};

// Selects a language for one test and English again afterwards.
class CatalogueLanguage : public testing::Test
{
protected:
    ~CatalogueLanguage() override
    {
        SelectCatalogueLanguage(1033);
        StoreClear();
    }
};

std::vector<int> GroupCodes(QStringView spec)
{
    std::vector<int> codes;
    ForEachGroupEntry(spec, [&](int offset, const QString&) { codes.push_back(offset); });
    return codes;
}

std::vector<int> Range(int first, int count)
{
    std::vector<int> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back(first + i);
    return codes;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

QString Q(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

TEST_F(CatalogueLanguage, EveryLanguageHasItsTablesInFull)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        const LanguageCatalogue& catalogue = language.catalogue();
        EXPECT_EQ(catalogue.variables.size(), language.variables);
        EXPECT_EQ(catalogue.groups.size(), 14u);
        EXPECT_EQ(catalogue.textQuickList.size(), language.textQuickList);
        EXPECT_EQ(catalogue.barcodeQuickList.size(), 10u);
        EXPECT_EQ(&CatalogueForLocale(language.lcid), &catalogue);

        SelectCatalogueLanguage(language.lcid);
        EXPECT_EQ(TextQuickList().size(), language.textQuickList);
        for (int code = 0; code < kCatalogueCodes; ++code) {
            EXPECT_FALSE(VariableName(code).isEmpty()) << code;
            EXPECT_FALSE(VariableSample(code).isEmpty()) << code;
        }
        for (const CatalogueGroup& group : Groups())
            EXPECT_FALSE(GroupCodes(group.spec).empty()) << Q(group.name).toStdString();
        // every quick-list content is the same in all languages but traditional Chinese's
        for (size_t i = 0; i < catalogue.barcodeQuickList.size(); ++i)
            EXPECT_EQ(catalogue.barcodeQuickList[i].content, EnglishCatalogue().barcodeQuickList[i].content);
    }
}

TEST_F(CatalogueLanguage, LocalesChooseTheirLanguage)
{
    const struct
    {
        int lcid;
        const LanguageCatalogue& (*catalogue)();
    } cases[] = {
        { 7, GermanCatalogue },
        { 2055, GermanCatalogue },
        { 5127, GermanCatalogue },
        { 12, FrenchCatalogue },
        { 4108, FrenchCatalogue },
        { 6156, FrenchCatalogue },
        { 16, ItalianCatalogue },
        { 2064, ItalianCatalogue },
        { 3076, TraditionalChineseCatalogue },
        { 5124, TraditionalChineseCatalogue },
        { 4100, SimplifiedChineseCatalogue },
        { 10, SpanishCatalogue },
        { 1034, SpanishCatalogue },
        { 21514, SpanishCatalogue },
        { 1041, EnglishCatalogue },
        { 2057, EnglishCatalogue },
        { 0, EnglishCatalogue },
    };
    for (const auto& c : cases)
        EXPECT_EQ(&CatalogueForLocale(c.lcid), &c.catalogue()) << c.lcid;
}

TEST_F(CatalogueLanguage, CodesWithoutMeaningCarryTheirNumber)
{
    const std::set<int> everywhere = { 0x00, 0x01, 0x02, 0x1F, 0x27, 0x51, 0x62, 0x63, 0x73 };
    const std::set<int> european = { 0x13, 0x1E, 0x26, 0x38, 0x39, 0x3A, 0x3B, 0x50, 0x51, 0x52, 0x53, 0x56,
        0x57, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x7A, 0x7B };
    const std::set<int> englishOnly = { 0x50, 0x52, 0x53, 0x6C, 0x6D, 0x6E, 0x6F, 0x7A, 0x7B };
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        SelectCatalogueLanguage(language.lcid);
        std::set<int> unnamed = everywhere;
        if (language.variables == 172)
            unnamed.insert(european.begin(), european.end());
        if (language.lcid == 1033)
            unnamed.insert(englishOnly.begin(), englishOnly.end());
        if (language.lcid == 1028)
            unnamed.insert({ 0x7A, 0x7B });
        for (int code : unnamed) {
            EXPECT_EQ(VariableName(code), CodeNumberName(code)) << code;
            EXPECT_EQ(VariableSample(code), CodeNumberName(code)) << code;
        }
        // named codes carry a name of their own
        for (int code : { 0x03, 0x10, 0x5E, 0x5F, 0x7C, 0xAB })
            EXPECT_NE(VariableName(code), CodeNumberName(code)) << code;
        EXPECT_EQ(VariableName(0x78), u"0x78");
        EXPECT_EQ(VariableName(0xBB), u"0xbb"); // the table's own spelling
    }
}

TEST_F(CatalogueLanguage, SamplesFollowTheRulesOfEachLanguage)
{
    const struct
    {
        int lcid;
        int code;
        const char* name;
        const char* sample;
    } cases[] = {
        { 1033, 0x03, "N.W.(5)", "12.34" },
        { 1033, 0x07, "N.W.(9)", "    12.34" },
        { 1033, 0x33, "U.W.(8)", "   1.123" },
        { 1033, 0x72, "T.W.(Auto len))", "0.00" },
        { 1033, 0x78, "0x78", "M+START" },
        { 1033, 0x79, "0x79", "M+SEND" },
        { 1033, 0x1E, "Pricing unit", " kg" },
        { 1033, 0xC3, "CheckSum", "CheckSum" },
        { 2052, 0x07, "净重(补位)", "012.34" },
        { 2052, 0x33, "单重(8位)", "   1.234" },
        { 2052, 0x50, "用户名(UTF8)", "用户名" },
        { 2052, 0x78, "0x78", "MADDSTART" },
        { 2052, 0x79, "0x79", "MADDSEND" },
        { 2052, 0x7A, "0x7A", "LoopStart" },
        { 2052, 0x7B, "0x7B", "LoopEnd" },
        { 2052, 0x8A, "单个累计单价(7位)", "     9.9" },
        { 1028, 0x07, nullptr, "    12.34" },
        { 1028, 0x0B, nullptr, "    12.34" },
        { 1028, 0x0F, nullptr, "     0.00" },
        { 1028, 0x56, nullptr, "7" },
        { 1028, 0x58, "預扣重(5位)", " 0.00" },
        { 1028, 0x11, "列印序號(5位)", "00001" },
        { 1028, 0x78, "0x78", "MADDSTART" },
        { 1031, 0x03, "Nettogewicht(5)", "12.34" },
        { 1031, 0x78, "0x78", "Sp. hinzuf.START" },
        { 1031, 0x79, "0x79", "Sp. hinzuf.SEND" },
        { 1031, 0xAB, nullptr, "A" },
        { 1036, 0x03, "P.N.(5)", "12.34" },
        { 1036, 0xAB, nullptr, "A" },
        { 1040, 0x03, "P.N.(5)", "12.34" },
        { 3082, 0x03, "P.N.(5)", "12.34" },
        { 3082, 0x33, nullptr, "   1.123" },
        { 3082, 0x67, nullptr, "variable" },
        // the European tables end at 0xAB: later codes take the English entry
        { 1031, 0xAC, "Target Weight(5)", " 2.34" },
        { 1040, 0xC3, "CheckSum", "CheckSum" },
    };
    for (const auto& c : cases) {
        SelectCatalogueLanguage(c.lcid);
        if (c.name) {
            EXPECT_EQ(VariableName(c.code), QString::fromUtf8(c.name)) << c.lcid << " " << c.code;
        }
        EXPECT_EQ(VariableSample(c.code), QString::fromUtf8(c.sample)) << c.lcid << " " << c.code;
    }
}

TEST_F(CatalogueLanguage, SamplesThatRepeatTheNameAreTranslated)
{
    for (const Language& language : kLanguages) {
        if (language.variables != 172)
            continue;
        SCOPED_TRACE(language.name);
        SelectCatalogueLanguage(language.lcid);
        for (int code : { 0x17, 0x60, 0x61, 0x66, 0x7F }) {
            EXPECT_EQ(VariableSample(code), VariableName(code)) << code;
            EXPECT_NE(VariableSample(code), Q(EnglishCatalogue().variables[size_t(code)].sample)) << code;
        }
        EXPECT_TRUE(VariableSample(0x78).endsWith(u"START"));
        EXPECT_TRUE(VariableSample(0x79).endsWith(u"SEND"));
        EXPECT_NE(VariableSample(0x78), u"M+START");
    }
}

TEST_F(CatalogueLanguage, CodesBeyondTheCatalogueAreNamedByNumber)
{
    const struct
    {
        int code;
        const char* name;
    } cases[] = { { 0xC4, "0xC4" }, { 0xCA, "0xCA" }, { 0xFF, "0xFF" }, { 0x0A, "0x0A" } };
    for (const auto& c : cases)
        EXPECT_EQ(CodeNumberName(c.code), QLatin1String(c.name));
    EXPECT_EQ(VariableName(0xC4), u"0xC4");
    EXPECT_EQ(PreviewValue(0xFE), u"0xFE");
}

TEST_F(CatalogueLanguage, GroupsListTheirCodes)
{
    const std::vector<int> englishUserSet = Join({ Range(0x14, 4), Range(0x64, 4) });
    const std::vector<int> chineseUserSet = Join({ englishUserSet, { 0x50, 0x52, 0x53 } });
    const std::vector<int> chinesePlu = Join({ Range(0x5C, 6), Range(0x6C, 4), { 0xBA } });
    const std::vector<int> germanAccumulatedWeight = Join({ Range(0x80, 8), Range(0xA0, 4) });

    EXPECT_EQ(GroupCodes(EnglishCatalogue().groups[9].spec), englishUserSet);
    EXPECT_EQ(GroupCodes(SimplifiedChineseCatalogue().groups[9].spec), chineseUserSet);
    EXPECT_EQ(GroupCodes(SimplifiedChineseCatalogue().groups[8].spec), chinesePlu);
    EXPECT_EQ(GroupCodes(TraditionalChineseCatalogue().groups[8].spec), chinesePlu);
    EXPECT_EQ(GroupCodes(GermanCatalogue().groups[11].spec), germanAccumulatedWeight);
    EXPECT_EQ(GroupCodes(EnglishCatalogue().groups[3].spec),
        Join({ { 1032, 1033, 1040, 1042 }, Range(0x18, 6), Range(0x20, 6), Range(0x28, 4) }));
    EXPECT_EQ(GroupCodes(TraditionalChineseCatalogue().groups[4].spec),
        Join({ { 1049, 1052, 1053 }, Range(0x2C, 4) }));
    for (const Language& language : kLanguages) {
        if (language.variables == 172) {
            EXPECT_EQ(
                GroupCodes(language.catalogue().groups[1].spec), Join({ Range(0x10, 3), Range(0x54, 2) }))
                << language.name;
            EXPECT_EQ(GroupCodes(language.catalogue().groups[11].spec), germanAccumulatedWeight)
                << language.name;
        }
    }
}

TEST_F(CatalogueLanguage, GroupSpecsParseAsTheMenusReadThem)
{
    const struct
    {
        const char* spec;
        std::vector<std::pair<int, QString>> entries;
    } cases[] = {
        { "0x10,2;", { { 0x10, "Unit" }, { 0x11, "Sr.No.(5)" } } },
        { "0x0A,1;0x0b,1;0xC3,1", { { 0x0A, "G.W.(8)" }, { 0x0B, "G.W.(9)" }, { 0xC3, "CheckSum" } } },
        { "1040,H(24):mm:ss;", { { 1040, "H(24):mm:ss" } } },
        { "1024,a,b;", { { 1024, "a,b" } } }, // the label is all after the first comma
        { "0x10,0;0x11,-3;", {} }, // counts below 1 give nothing
        { ",5;0x10;", {} }, // an empty key gives nothing, nor does an entry without a comma
        { "0x10,1;;0x11,1;", { { 0x10, "Unit" } } }, // an empty entry ends the list
        { "", {} },
        { "0x03,1;0x04,1;0x05,1;0x06,1;0x07,1;0x08,1;0x09,1;0x0A,1;0x0B,1;0x0C,1;0x0D,1;",
            { { 3, "N.W.(5)" }, { 4, "N.W.(6)" }, { 5, "N.W.(7)" }, { 6, "N.W.(8)" }, { 7, "N.W.(9)" },
                { 8, "G.W.(6)" }, { 9, "G.W.(7)" }, { 10, "G.W.(8)" }, { 11, "G.W.(9)" },
                { 12, "T.W.(6)" } } },
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, QString>> entries;
        ForEachGroupEntry(QString::fromUtf8(c.spec),
            [&](int offset, const QString& label) { entries.emplace_back(offset, label); });
        EXPECT_EQ(entries, c.entries) << c.spec;
    }
}

TEST_F(CatalogueLanguage, TraditionalChineseAddsDayFirstDates)
{
    const auto list = TraditionalChineseCatalogue().textQuickList;
    ASSERT_EQ(list.size(), 24u);
    EXPECT_EQ(Q(list[6].content), u"\\x00\\x1A/\\x00\\x19/20\\x00\\x18");
    EXPECT_EQ(Q(list[7].content), u"\\x00\\x1A.\\x00\\x19.20\\x00\\x18");
    std::set<QString> contents;
    for (const QuickEntry& entry : list)
        contents.insert(Q(entry.content));
    for (const QuickEntry& entry : SimplifiedChineseCatalogue().textQuickList)
        EXPECT_TRUE(contents.count(Q(entry.content))) << Q(entry.content).toStdString();
    EXPECT_TRUE(contents.count(QStringLiteral("\\x00\\x2E/\\x00\\x2D/20\\x00\\x2C")));
    EXPECT_TRUE(contents.count(QStringLiteral("\\x00\\x2E.\\x00\\x2D.20\\x00\\x2C")));
}

TEST_F(CatalogueLanguage, EditWordsFollowTheLanguage)
{
    SelectCatalogueLanguage(4108);
    EXPECT_EQ(Q(EditWords().paste), u"Coller");
    SelectCatalogueLanguage(5124);
    EXPECT_EQ(Q(EditWords().selectAll), u"全選");
    SelectCatalogueLanguage(1041);
    EXPECT_EQ(Q(EditWords().remove), u"Delete");
}

TEST_F(CatalogueLanguage, PreviewShowsTheUsersValueBeforeTheSample)
{
    SelectCatalogueLanguage(1033);
    EXPECT_EQ(PreviewValue(0x5F), u"Screw");
    StoreSet(QStringLiteral("sku name"), QStringLiteral("Bolt M6"));
    EXPECT_EQ(PreviewValue(0x5F), u"Bolt M6");
    StoreSet(QStringLiteral("SKU Name"), QString()); // an empty value shows the sample
    EXPECT_EQ(PreviewValue(0x5F), u"Screw");
    // the value is found under the code's name in the current language
    StoreSet(QStringLiteral("物品名称"), QStringLiteral("螺母"));
    SelectCatalogueLanguage(2052);
    EXPECT_EQ(PreviewValue(0x5F), u"螺母");
}

} // namespace
