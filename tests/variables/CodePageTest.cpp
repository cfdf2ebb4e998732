/*
 * Checks the conversion of text to and from numbered code pages, and the locale lookups that
 * decide which page stands for the ANSI one. The cases are tables run through one loop, and each
 * failure message carries its row. The current locale is shared state: CodePage reads it when
 * asked for kAnsi, so a test must set it before converting.
 */
#include "variables/CodePage.h"
#include "variables/Locale.h"

#include <gtest/gtest.h>

namespace {

class WithLocale : public testing::Test
{
protected:
    // Puts the shared locale back after each test, even one that failed, so a locale set in a loop
    // can't reach the next test.
    ~WithLocale() override { Locale::SetCurrent(Locale::kEnglishUS); }
};

TEST_F(WithLocale, CodePagesConvertBothWays)
{
    const struct
    {
        int codePage;
        const char* text;
        QByteArray bytes;
    } cases[] = {
        { 936, "中文", QByteArray::fromHex("D6D0CEC4") },
        { 936, "净重€", QByteArray::fromHex("BEBBD6D880") },
        { 950, "功能", QByteArray::fromHex("A55CAFE0") },
        { 950, "€", QByteArray::fromHex("A3E1") }, // the euro sign is in the Windows table
        { 65001, "Käse 中", QByteArray::fromHex("4BC3A4736520E4B8AD") },
        { 1252, "Käse €1", QByteArray::fromHex("4BE473652080 31") },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Both directions use the same row, so a text belongs here only if its page can hold all
        // of it.
        EXPECT_EQ(CodePage::FromUnicode(text, c.codePage), c.bytes) << c.codePage << " " << c.text;
        EXPECT_EQ(CodePage::ToUnicode(c.bytes, c.codePage), text) << c.codePage << " " << c.text;
    }
}

TEST_F(WithLocale, UnrepresentableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(CodePage::FromUnicode(QString::fromUtf8("a中b"), 1252), "a?b");
    // Only the last two bytes are compared, which checks é as A8A6 and leaves the encoding of Ω
    // open.
    EXPECT_EQ(CodePage::FromUnicode(QString::fromUtf8("Ωé"), 936).right(2), QByteArray::fromHex("A8A6"));
    EXPECT_EQ(CodePage::FromUnicode(QString::fromUtf8("ü"), 950), "?");
}

TEST_F(WithLocale, TheAnsiCodePageFollowsTheLocale)
{
    const struct
    {
        int lcid;
        int codePage;
        QByteArray bytes;
    } cases[] = {
        { 1033, 1252, QByteArray::fromHex("E9") }, // é
        { 4108, 1252, QByteArray::fromHex("E9") },
        { 2052, 936, QByteArray::fromHex("A8A6") },
        { 1028, 950, QByteArray::fromHex("3F") },
    };
    for (const auto& c : cases) {
        Locale::SetCurrent(c.lcid);
        EXPECT_EQ(Locale::AnsiCodePage(c.lcid), c.codePage) << c.lcid;
        EXPECT_EQ(CodePage::Resolve(CodePage::kAnsi), c.codePage) << c.lcid;
        // The same é gives E9, A8A6 or a question mark (3F), depending on the locale set at the
        // top of the loop.
        EXPECT_EQ(CodePage::FromUnicode(QString::fromUtf8("é"), CodePage::kAnsi), c.bytes) << c.lcid;
    }
}

TEST_F(WithLocale, PosixNamesMapToLocaleNumbers)
{
    // An encoding after the dot or a modifier after "@" changes nothing. An unlisted region falls
    // back to its language, as de_BE gives 1031 like de, and 0 means that no locale was found.
    const struct
    {
        const char* name;
        int lcid;
    } cases[] = {
        { "fr_CH.UTF-8", 4108 },
        { "fr_CH", 4108 },
        { "zh_TW.UTF-8", 1028 },
        { "zh_HK", 3076 },
        { "zh_CN.GB18030", 2052 },
        { "zh_SG", 4100 },
        { "de_AT.UTF-8@euro", 3079 },
        { "de", 1031 },
        { "it_CH", 2064 },
        { "es_MX.UTF-8", 2058 },
        { "es_ES", 3082 },
        { "en_GB.UTF-8", 2057 },
        { "ja_JP.UTF-8", 1041 },
        { "en", 1033 },
        { "de_BE", 1031 },
        { "C", 0 },
        { "C.UTF-8", 0 },
        { "POSIX", 0 },
        { "", 0 },
        { "pt_BR.UTF-8", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Locale::FromPosixName(QString::fromLatin1(c.name)), c.lcid) << c.name;
    EXPECT_EQ(Locale::PosixName(4108), u"fr_CH");
    EXPECT_TRUE(Locale::IsKnown(12));
    EXPECT_FALSE(Locale::IsKnown(4242));
}

TEST_F(WithLocale, TheEnvironmentChoosesTheLocale)
{
    // Read before the loop overwrites them, because the environment belongs to the whole process.
    const QByteArray saved[] = { qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG") };
    const struct
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int lcid;
    } cases[] = {
        { "", "", "fr_CH.UTF-8", 4108 },
        { "", "de_DE.UTF-8", "fr_CH.UTF-8", 1031 },
        { "zh_TW.UTF-8", "de_DE.UTF-8", "fr_CH.UTF-8", 1028 },
        { "", "", "ja_JP.UTF-8", 1041 },
        { "C.UTF-8", "", "fr_FR.UTF-8", 1033 },
        { "", "", "", 1033 },
    };
    for (const auto& c : cases) {
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_MESSAGES", c.lcMessages);
        qputenv("LANG", c.lang);
        // LC_ALL beats LC_MESSAGES, which beats LANG; empty ones are passed over. "C.UTF-8" in
        // LC_ALL is not empty, so it gives 1033 although LANG names French.
        EXPECT_EQ(Locale::FromEnvironment(), c.lcid) << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
    }
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_MESSAGES", saved[1]);
    qputenv("LANG", saved[2]);
}

} // namespace
