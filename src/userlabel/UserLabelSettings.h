#pragma once

#include <QSettings>
#include <QStringList>

// The user-label program's settings in the user's profile, section "[SET]": the port and baud
// rate boxes' indexes of the last download whose port opened.
struct UserLabelSettings
{
    static constexpr int kDefaultBaudIndex = 3; // 9600

    int port = 0;
    QString portPath; // a port typed instead of an entry; empty: the entry at `port`
    int baud = kDefaultBaudIndex;

    static UserLabelSettings Load(QSettings& profile);
    // typedPort: the port typed instead of an entry, empty when an entry was chosen.
    static void SavePortAndBaud(QSettings& profile, int port, int baud, const QString& typedPort = {});
};

// The organisation and application name of the program's profile.
inline const QString kUserLabelProfileName = QStringLiteral("Ostrel");

// The baud box's rates, in their order.
const QStringList& UserLabelBaudRates();
