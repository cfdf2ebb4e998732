#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>

// The remembered serial port and baud rate list indexes of the download dialog ("PORT", "BPS").
extern int g_nPortIndex;
extern int g_nBaudIndex;

// Quillet's settings in the user's profile: section "[SET]" with "PORT" and "BPS", and the
// workspace values "Language", "EditMode" and "ApplicationLook".
struct QuilletSettings
{
    static constexpr int kDefaultBaudIndex = 3; // 9600
    static constexpr int kSilverLook = 32948;

    int port = 0;
    int baud = kDefaultBaudIndex;
    int language = 0; // 0: none stored
    int editMode = 0; // 1: template mode
    int applicationLook = kSilverLook;

    static QuilletSettings Load(QSettings& profile);
    static void SavePortAndBaud(QSettings& profile, int port, int baud);
    static void SaveLanguage(QSettings& profile, int language);
    static void SaveEditMode(QSettings& profile, int editMode);
    static void SaveApplicationLook(QSettings& profile, int look);
};

// The most recently used files, newest first, at most kRecentFiles.
constexpr int kRecentFiles = 4;
QStringList RecentFiles(QSettings& profile);
void AddRecentFile(QSettings& profile, const QString& path);

// The profile of the running program (organisation and application "Quillet").
QSettings& QuilletProfile();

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
