#pragma once

#include <QByteArray>
#include <QSettings>
#include <QStringList>

// Dalvex's settings in the user's profile, section "[SET]": the port and baud rate of the last
// download (the port's index in the list, and the port typed instead of an entry, "PORTPATH"),
// the table mode and limits, and the interface language.
struct DalvexSettings
{
    static constexpr int kDefaultBaudIndex = 1; // 9600

    int port = 0;
    QString portPath; // empty: the entry at `port`
    int baud = kDefaultBaudIndex;
    int pluMode = 1; // 0 pricing, 1 counting
    int limits = 0;
    int language = 0; // 0: none stored
    QByteArray windowGeometry; // the window's size and place, empty before the first close

    static DalvexSettings Load(QSettings& profile);
    // typedPort: the port typed instead of an entry, empty when an entry was chosen.
    static void SavePortAndBaud(QSettings& profile, int port, int baud, const QString& typedPort = {});
    static void SavePluMode(QSettings& profile, int pluMode);
    static void SaveLimits(QSettings& profile, int limits);
    static void SaveLanguage(QSettings& profile, int language);
    static void SaveWindowGeometry(QSettings& profile, const QByteArray& geometry);
};

// The profile of the running program (organisation and application "Dalvex").
QSettings& DalvexProfile();

// The baud box's rates and the code page box's choices, in their order.
const QStringList& DalvexBaudRates();
const QStringList& DalvexCodePageChoices();

// The code page of the records' texts for a choice of the code page box: "GBK" 936, "BIG5" 950,
// "UTF-8" 65001, any other index but 0 the ANSI code page (0); "default" (index 0) by the
// locale: 950 for the traditional Chinese ones, 936 for the simplified ones, else 65001.
int TextCodePageOfChoice(int index, int lcid);
