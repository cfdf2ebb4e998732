#pragma once

#include "variables/Locale.h"

#include <QString>

#include <functional>
#include <span>
#include <string_view>

// The catalogue of scale variables: one-byte codes that the scale's firmware replaces by the
// current weight, price, date, ... each time it prints. For every code 0x00 to 0xC3 a name and a
// sample value in each of the seven interface languages, the insertion groups of the menus, and
// the ready-made text and barcode contents of the ribbon's quick lists.

constexpr int kCatalogueCodes = 196; // 0x00 to 0xC3
constexpr int kFirstCompositeCode = 1024; // composite date and time codes start here

struct VariableEntry
{
    std::u16string_view name;
    std::u16string_view sample;
};

// A group of the insertion menus: its name ("&&" shows as "&") and its spec, a list of
// "0xSS,count;" runs of codes and "composite,label;" entries.
struct CatalogueGroup
{
    std::u16string_view name;
    std::u16string_view spec;
};

// A quick-list entry: the menu text and the content it inserts (escapes as in label texts;
// for barcodes the first character is the barcode type digit).
struct QuickEntry
{
    std::u16string_view menuText;
    std::u16string_view content;
};

// The words of the text editor's context menu.
struct EditMenuWords
{
    std::u16string_view paste;
    std::u16string_view selectAll;
    std::u16string_view cut;
    std::u16string_view copy;
    std::u16string_view remove;
    std::u16string_view all;
};

// One language's tables. The European languages name only codes 0x00 to 0xAB.
struct LanguageCatalogue
{
    std::span<const VariableEntry> variables;
    std::span<const CatalogueGroup> groups; // 14
    std::span<const QuickEntry> textQuickList; // 20, 24 in traditional Chinese
    std::span<const QuickEntry> barcodeQuickList; // 10
    EditMenuWords editWords;
};

const LanguageCatalogue& EnglishCatalogue();
const LanguageCatalogue& SimplifiedChineseCatalogue();
const LanguageCatalogue& TraditionalChineseCatalogue();
const LanguageCatalogue& GermanCatalogue();
const LanguageCatalogue& FrenchCatalogue();
const LanguageCatalogue& ItalianCatalogue();
const LanguageCatalogue& SpanishCatalogue();

// The catalogue of a language, or of the language a locale number chooses.
const LanguageCatalogue& CatalogueOf(UiLanguage language);
const LanguageCatalogue& CatalogueForLocale(int lcid);

// Chooses the active catalogue; called once at start, before any menu is built.
void SelectCatalogueLanguage(int lcid);
const LanguageCatalogue& ActiveCatalogue();

// "0x%02X" of a code: "0x0A", "0xC4".
QString CodeNumberName(int code);

// The active language's name of a code; "0x%02X" for codes of 0xC4 and up.
QString VariableName(int code);
// The active language's sample value of a code below 196.
QString VariableSample(int code);
// What the preview shows for a code: the user's stored value for the code's name when there
// is one, else the sample; "0x%02X" for codes of 0xC4 and up.
QString PreviewValue(int code);

std::span<const CatalogueGroup> Groups();
std::span<const QuickEntry> TextQuickList();
std::span<const QuickEntry> BarcodeQuickList();
const EditMenuWords& EditWords();

// Walks a group spec: for each code run emits (code, catalogue name), for each composite entry
// (composite code, label). At most ten entries are read.
void ForEachGroupEntry(QStringView spec, const std::function<void(int offset, const QString& label)>& visit);
