/*
 * Writes editor settings and recent files to a temporary INI file and checks what loading gives
 * back. Each test gets a fresh fixture and so starts from an empty profile. Some tests also read
 * the raw keys, which pins the stored layout as well as the round trip through the save and load
 * functions.
 */
#include "editor/EditorSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Profile : public testing::Test
{
protected:
    QSettings& Settings() { return m_settings; }

private:
    QTemporaryDir m_dir;
    // Declared after m_dir because it needs the directory's path, and destroyed before it, so
    // QSettings can still write pending changes to an existing directory.
    QSettings m_settings { m_dir.filePath("Quillet.conf"), QSettings::IniFormat };
};

TEST_F(Profile, AFirstStartHasTheDefaults)
{
    const QuilletSettings settings = QuilletSettings::Load(Settings());
    EXPECT_EQ(settings.port, 0);
    EXPECT_EQ(settings.baud, 3);
    EXPECT_EQ(settings.language, 0);
    EXPECT_EQ(settings.editMode, 0);
    EXPECT_EQ(settings.applicationLook, 32948);
    EXPECT_TRUE(settings.portPath.isEmpty());
}

TEST_F(Profile, ValuesAreKeptUnderTheirSections)
{
    // The values saved here all differ from the first-start defaults, so a setting that was not
    // stored would show.
    QuilletSettings::SavePortAndBaud(Settings(), 4, 7);
    QuilletSettings::SaveLanguage(Settings(), 7);
    QuilletSettings::SaveEditMode(Settings(), 1);
    QuilletSettings::SaveApplicationLook(Settings(), 32950);
    const QuilletSettings settings = QuilletSettings::Load(Settings());
    EXPECT_EQ(settings.port, 4);
    EXPECT_EQ(settings.baud, 7);
    EXPECT_EQ(settings.language, 7);
    EXPECT_EQ(settings.editMode, 1);
    EXPECT_EQ(settings.applicationLook, 32950);
    // The group stays open on the shared QSettings object until endGroup(); left open, it would
    // prefix every later key.
    Settings().beginGroup("[SET]");
    EXPECT_EQ(Settings().value("PORT").toInt(), 4);
    Settings().endGroup();
}

TEST_F(Profile, ATypedPortIsKeptBesideTheIndexUntilAnEntryIsChosen)
{
    QuilletSettings::SavePortAndBaud(Settings(), 2, 3);
    QuilletSettings::SavePortPath(Settings(), QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
    QuilletSettings settings = QuilletSettings::Load(Settings());
    EXPECT_EQ(settings.port, 2); // "PORT" keeps its meaning
    EXPECT_EQ(settings.portPath, u"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    Settings().beginGroup("[SET]");
    EXPECT_EQ(Settings().value("PORTPATH").toString(), settings.portPath);
    Settings().endGroup();

    QuilletSettings::SavePortPath(Settings(), {});
    settings = QuilletSettings::Load(Settings());
    EXPECT_TRUE(settings.portPath.isEmpty());
    Settings().beginGroup("[SET]");
    // A missing key and a stored empty text both load as an empty path, so the key itself is
    // checked.
    EXPECT_FALSE(Settings().contains("PORTPATH"));
    Settings().endGroup();
}

TEST_F(Profile, TheFourMostRecentFiles)
{
    // After /e.klb the list is e, d, c, b, with /a.klb pushed out; the second /b.klb then comes to
    // the front.
    for (const char* path : { "/a.klb", "/b.klb", "/c.klt", "/d.klb", "/e.klb", "/b.klb" })
        AddRecentFile(Settings(), QString::fromLatin1(path));
    EXPECT_EQ(RecentFiles(Settings()), (QStringList { "/b.klb", "/e.klb", "/d.klb", "/c.klt" }));
}

} // namespace
