/*
 * Loads the editor's settings from a QSettings profile in one go and saves them piecemeal, each
 * group of values as it changes. Port and baud rate live in one group and the workspace values in
 * another, while the recent files stand outside both. Every group opened is closed again before
 * the function returns, because an open group would prefix the keys of whatever uses the profile
 * next.
 */
#include "editor/EditorSettings.h"

#include "comm/PortChoice.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"

namespace {
// The brackets are part of the group's name, so the port's full key is "[SET]/PORT".
const QString kSetSection = QStringLiteral("[SET]");
const QString kWorkspace = QStringLiteral("Workspace");
} // namespace

// The defaults apply only to absent keys; a stored value that is not a number reads as 0.
QuilletSettings QuilletSettings::Load(QSettings& profile)
{
    QuilletSettings settings;
    profile.beginGroup(kSetSection);
    settings.port = profile.value(QStringLiteral("PORT"), 0).toInt();
    settings.baud = profile.value(QStringLiteral("BPS"), kDefaultBaudIndex).toInt();
    profile.endGroup();
    // Called between the two groups, so that neither name is put before the keys it reads.
    settings.portPath = LoadTypedPort(profile);
    profile.beginGroup(kWorkspace);
    settings.language = profile.value(QStringLiteral("Language"), 0).toInt();
    settings.editMode = profile.value(QStringLiteral("EditMode"), 0).toInt();
    settings.applicationLook = profile.value(QStringLiteral("ApplicationLook"), kSilverLook).toInt();
    settings.zoom = profile.value(QStringLiteral("Zoom"), 100).toInt();
    settings.windowGeometry = profile.value(QStringLiteral("WindowGeometry")).toByteArray();
    settings.windowState = profile.value(QStringLiteral("WindowState")).toByteArray();
    profile.endGroup();
    return settings;
}

void QuilletSettings::SavePortAndBaud(QSettings& profile, int port, int baud)
{
    profile.beginGroup(kSetSection);
    profile.setValue(QStringLiteral("PORT"), port);
    profile.setValue(QStringLiteral("BPS"), baud);
    profile.endGroup();
    // Writes the change to storage at once instead of leaving it to Qt's next automatic sync.
    profile.sync();
}

void QuilletSettings::SavePortPath(QSettings& profile, const QString& typedPort)
{
    SaveTypedPort(profile, typedPort);
}

namespace {
void SaveWorkspaceValue(QSettings& profile, const QString& key, int value)
{
    profile.beginGroup(kWorkspace);
    profile.setValue(key, value);
    profile.endGroup();
    profile.sync();
}
} // namespace

void QuilletSettings::SaveLanguage(QSettings& profile, int language)
{
    SaveWorkspaceValue(profile, QStringLiteral("Language"), language);
}

void QuilletSettings::SaveEditMode(QSettings& profile, int editMode)
{
    SaveWorkspaceValue(profile, QStringLiteral("EditMode"), editMode);
}

void QuilletSettings::SaveApplicationLook(QSettings& profile, int look)
{
    SaveWorkspaceValue(profile, QStringLiteral("ApplicationLook"), look);
}

// Both values are written under one group with a single sync, so layout and geometry are stored
// together.
void QuilletSettings::SaveWindow(QSettings& profile, const QByteArray& geometry, const QByteArray& state)
{
    profile.beginGroup(kWorkspace);
    profile.setValue(QStringLiteral("WindowGeometry"), geometry);
    profile.setValue(QStringLiteral("WindowState"), state);
    profile.endGroup();
    profile.sync();
}

void QuilletSettings::SaveZoom(QSettings& profile, int zoom)
{
    SaveWorkspaceValue(profile, QStringLiteral("Zoom"), zoom);
}

// Cuts the list on reading as well, so a longer stored list still yields at most kRecentFiles
// entries.
QStringList RecentFiles(QSettings& profile)
{
    return profile.value(QStringLiteral("Recent File List"), QStringList())
        .toStringList()
        .mid(0, kRecentFiles);
}

// Moves a known path to the front instead of listing it twice: adding C to A, B, C, D gives C, A,
// B, D, and adding E then drops D. Paths match only when spelled exactly alike.
void AddRecentFile(QSettings& profile, const QString& path)
{
    QStringList files = RecentFiles(profile);
    files.removeAll(path);
    files.prepend(path);
    profile.setValue(QStringLiteral("Recent File List"), files.mid(0, kRecentFiles));
    profile.sync();
}

QSettings& QuilletProfile()
{
    // Created on the first call and then shared by all callers, so the reference stays valid while
    // the program runs.
    static QSettings profile(QStringLiteral("Quillet"), QStringLiteral("Quillet"));
    return profile;
}
