#pragma once

#include "variables/Locale.h"

#include <QString>
#include <QStringList>

#include <string_view>

// The texts of the programs' windows and of the transfers' status lines, one table per language
// in the resources (resources/text/en.json, zh_CN.json, ...). A text's identifier is
// "section.key": the section names the program or part that shows it ("quillet", "dalvex",
// "transfer", "printer", ...), the key is the identifier that part already uses ("ID_FILE_NEW",
// "IDS_1", "101", "pleaseWait").
//
// A language without a text for an identifier shows the English one. An identifier English has
// no text for either shows as itself, so that it is seen on the window, and is noted for the
// tests (MissingUiTextIds).

// The text in the language of the current locale (Locale::SetCurrent chooses it).
QString UiText(std::string_view id);

// The text in a given language.
QString UiText(std::string_view id, UiLanguage language);

// True when English has a text for the identifier (an empty text counts).
bool HasUiText(std::string_view id);

// The identifiers of the language's own table, without the English ones it falls back to.
QStringList UiTextIds(UiLanguage language);

// Whether UiText notes the identifiers it is asked for, for AskedUiTextIds. Off until turned on:
// the noting takes a lock on every text, which only the tests that check that every language
// has its own text for what the windows show need.
void RecordAskedUiTexts(bool record);

// The identifiers UiText was asked for in a language while recording was on, sorted: what the
// windows show in it.
QStringList AskedUiTextIds(UiLanguage language);

// The identifiers UiText was asked for that English has no text for, each once, in the order
// first asked.
QStringList MissingUiTextIds();
