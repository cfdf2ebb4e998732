#pragma once

#include <QString>

#include <cstddef>

// The seven languages of the interface and the variable catalogue.
enum class UiLanguage { English, SimplifiedChinese, TraditionalChinese, German, French, Italian, Spanish };
constexpr size_t kUiLanguageCount = 7;

// The language a Windows locale number chooses (English for any locale not listed).
UiLanguage LanguageOfLocale(int lcid);

// Windows locale numbers (LCIDs) are how the scales' software names languages:
// 1033 English (US), 2052 simplified Chinese, 1028 traditional Chinese, 4108 Swiss French, ...
// This is the one mapping between the machine's POSIX locale and those numbers.
namespace Locale {

constexpr int kEnglishUS = 1033;

// The locale number for a POSIX locale name such as "fr_CH.UTF-8" or "zh_TW";
// 0 when the name maps to no known locale.
int FromPosixName(const QString& name);

// The POSIX name ("fr_CH") of a known locale number, empty for an unknown one.
QString PosixName(int lcid);

// True for a locale number this table knows.
bool IsKnown(int lcid);

// The ANSI code page of a locale: 936 for simplified Chinese, 950 for traditional Chinese,
// 932 for Japanese, 1252 for the rest.
int AnsiCodePage(int lcid);

// The locale number that the environment asks for (LC_ALL, LC_MESSAGES, LANG in that order),
// English (1033) when none of them maps to a known locale.
int FromEnvironment();

// The locale of the running program: set once at start (from the environment or --locale).
// It chooses the language of the window texts (UiText) as well.
int Current();
void SetCurrent(int lcid);

// The interface language of the current locale.
UiLanguage Language();

} // namespace Locale
