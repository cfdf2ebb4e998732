/*
 * Maps between Windows locale numbers and POSIX names through one table, and derives the ANSI code
 * page and the interface language from the name found there. The current locale is a single number
 * for the whole process, English (US) until SetCurrent stores another; FromEnvironment only
 * returns a candidate and does not store it. Language reads the number afresh, so a change shows
 * at the next call. An unknown number has an empty name, which leads to code page 1252 and
 * English.
 */
#include "variables/Locale.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace Locale {
namespace {

struct Entry
{
    int lcid;
    const char* posix;
};

// The first entry of a language is its main country: a bare "de" means de_DE.
// Language-only numbers (9, 7, 12, 16, 10) are known but never chosen from a name.
constexpr std::array kLocales = {
    Entry { 1033, "en_US" },
    Entry { 2057, "en_GB" },
    Entry { 3081, "en_AU" },
    Entry { 4105, "en_CA" },
    Entry { 5129, "en_NZ" },
    Entry { 6153, "en_IE" },
    Entry { 2052, "zh_CN" },
    Entry { 4100, "zh_SG" },
    Entry { 1028, "zh_TW" },
    Entry { 3076, "zh_HK" },
    Entry { 5124, "zh_MO" },
    Entry { 1031, "de_DE" },
    Entry { 2055, "de_CH" },
    Entry { 3079, "de_AT" },
    Entry { 4103, "de_LU" },
    Entry { 5127, "de_LI" },
    Entry { 1036, "fr_FR" },
    Entry { 2060, "fr_BE" },
    Entry { 3084, "fr_CA" },
    Entry { 4108, "fr_CH" },
    Entry { 5132, "fr_LU" },
    Entry { 6156, "fr_MC" },
    Entry { 1040, "it_IT" },
    Entry { 2064, "it_CH" },
    Entry { 3082, "es_ES" },
    Entry { 1034, "es_ES@traditional" },
    Entry { 2058, "es_MX" },
    Entry { 4106, "es_GT" },
    Entry { 5130, "es_CR" },
    Entry { 6154, "es_PA" },
    Entry { 7178, "es_DO" },
    Entry { 8202, "es_VE" },
    Entry { 9226, "es_CO" },
    Entry { 10250, "es_PE" },
    Entry { 11274, "es_AR" },
    Entry { 12298, "es_EC" },
    Entry { 13322, "es_CL" },
    Entry { 14346, "es_UY" },
    Entry { 15370, "es_PY" },
    Entry { 16394, "es_BO" },
    Entry { 17418, "es_SV" },
    Entry { 18442, "es_HN" },
    Entry { 19466, "es_NI" },
    Entry { 20490, "es_PR" },
    Entry { 21514, "es_US" },
    Entry { 1041, "ja_JP" },
    Entry { 9, "en" },
    Entry { 7, "de" },
    Entry { 12, "fr" },
    Entry { 16, "it" },
    Entry { 10, "es" },
};

int currentLocale = kEnglishUS;

} // namespace

int FromPosixName(const QString& name)
{
    // "fr_CH.UTF-8@euro" -> "fr_CH"; a bare language ("de") takes its main country.
    QString base = name.section(u'.', 0, 0).section(u'@', 0, 0);
    if (base.isEmpty() || base == u"C" || base == u"POSIX")
        return 0;
    // The first pass wants the full name and skips the language-only numbers, which are all at
    // most 0x3FF, so "de" does not yield 7.
    for (const Entry& e : kLocales) {
        if (e.lcid > 0x3FF && base.compare(QLatin1String(e.posix), Qt::CaseInsensitive) == 0)
            return e.lcid;
    }
    const QString language = base.section(u'_', 0, 0);
    // The second pass takes the first entry of the language, so the table's order matters: "fr"
    // and an unlisted "fr_XX" both give 1036. The added underscore keeps the bare "fr" entry from
    // matching.
    for (const Entry& e : kLocales) {
        if (QLatin1String(e.posix).startsWith(language + u'_', Qt::CaseInsensitive))
            return e.lcid;
    }
    return 0;
}

QString PosixName(int lcid)
{
    for (const Entry& e : kLocales) {
        if (e.lcid == lcid)
            return QLatin1String(e.posix);
    }
    return {};
}

bool IsKnown(int lcid)
{
    return !PosixName(lcid).isEmpty();
}

int AnsiCodePage(int lcid)
{
    const QString name = PosixName(lcid);
    // The two simplified names go first, since the prefix test below would claim them for 950.
    if (name == u"zh_CN" || name == u"zh_SG")
        return 936;
    if (name.startsWith(u"zh_"))
        return 950;
    if (name.startsWith(u"ja"))
        return 932;
    return 1252;
}

int FromEnvironment()
{
    for (const char* var : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QByteArray value = qgetenv(var);
        if (value.isEmpty())
            continue;
        // The first non-empty variable decides alone: LC_ALL=C with LANG=de_DE gives 1033, because
        // C maps to 0 and LANG is then not read.
        const int lcid = FromPosixName(QString::fromLocal8Bit(value));
        return lcid != 0 ? lcid : kEnglishUS;
    }
    return kEnglishUS;
}

int Current()
{
    return currentLocale;
}

void SetCurrent(int lcid)
{
    // Stored as given; IsKnown tells whether the table holds the number.
    currentLocale = lcid;
}

UiLanguage Language()
{
    return LanguageOfLocale(currentLocale);
}

} // namespace Locale

UiLanguage LanguageOfLocale(int lcid)
{
    // By the locale's name in the one locale table: "de_CH" is German, "zh_TW" traditional
    // Chinese; a number the table does not know is English.
    const QString name = Locale::PosixName(lcid);
    const QString language = name.section(u'_', 0, 0).section(u'@', 0, 0);
    if (language == u"de")
        return UiLanguage::German;
    if (language == u"fr")
        return UiLanguage::French;
    if (language == u"it")
        return UiLanguage::Italian;
    if (language == u"es")
        return UiLanguage::Spanish;
    // Tested on the whole name before the plain language, or these three would come out as
    // simplified Chinese.
    if (name == u"zh_TW" || name == u"zh_HK" || name == u"zh_MO")
        return UiLanguage::TraditionalChinese;
    if (language == u"zh")
        return UiLanguage::SimplifiedChinese;
    return UiLanguage::English;
}
