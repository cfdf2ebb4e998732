#pragma once

#include "startup/Startup.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

// Quillet's settings in the user's profile: section "[SET]" with "PORT", "BPS" and "PORTPATH"
// (the port typed in the download dialog instead of an entry), and the workspace values
// "Language", "EditMode", "ApplicationLook" and the label view's "Zoom".
struct QuilletSettings
{
    static constexpr int kDefaultBaudIndex = 3; // 9600
    static constexpr int kSilverLook = 32948;

    int port = 0;
    int baud = kDefaultBaudIndex;
    QString portPath; // empty: the entry at `port`
    int language = 0; // 0: none stored
    int editMode = 0; // 1: template mode
    int applicationLook = kSilverLook;
    int zoom = 100; // percent
    QByteArray windowGeometry; // the main window's size and place, empty before the first close
    QByteArray windowState; // its dock layout

    static QuilletSettings Load(QSettings& profile);
    static void SavePortAndBaud(QSettings& profile, int port, int baud);
    // The port typed instead of an entry; empty when an entry was chosen.
    static void SavePortPath(QSettings& profile, const QString& typedPort);
    static void SaveLanguage(QSettings& profile, int language);
    static void SaveEditMode(QSettings& profile, int editMode);
    static void SaveApplicationLook(QSettings& profile, int look);
    static void SaveZoom(QSettings& profile, int zoom);
    static void SaveWindow(QSettings& profile, const QByteArray& geometry, const QByteArray& state);
};

// The most recently used files, newest first, at most kRecentFiles.
constexpr int kRecentFiles = 4;
QStringList RecentFiles(QSettings& profile);
void AddRecentFile(QSettings& profile, const QString& path);

// The profile of the running program (organisation and application "Quillet").
QSettings& QuilletProfile();
