#pragma once

// What both programs do at start and on a change of language: choose the interface language, and
// start themselves again.

#include <QString>
#include <QStringList>

#include <functional>

// The locales whose language the interface has beside English (Chinese, German, French,
// Italian, Spanish).
bool IsSupportedLocale(int lcid);

// The interface language and locale at start: the stored choice, else the system's locale when
// the interface has its language, else English (1033).
int ChooseStartupLanguage(int storedLanguage, int systemLocale);

// Starts the program again with the document's path as its only argument (empty for a label
// never saved). The window calls it when it closes for a change of language or mode.
using Restarter = std::function<bool(const QString& program, const QStringList& arguments)>;
bool RestartWithDocument(const Restarter& restarter, const QString& program, const QString& documentPath);
Restarter DetachedRestarter();

// Loads the toolkit's own texts (the file dialogs, the message boxes' buttons) in the language of
// the locale, when they are installed; they stay with the application. False when there are none.
bool InstallToolkitTranslations(int lcid);
