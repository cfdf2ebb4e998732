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
}

TEST_F(Profile, ValuesAreKeptUnderTheirSections)
{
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
    Settings().beginGroup("[SET]");
    EXPECT_EQ(Settings().value("PORT").toInt(), 4);
    Settings().endGroup();
}

TEST_F(Profile, TheFourMostRecentFiles)
{
    for (const char* path : { "/a.klb", "/b.klb", "/c.klt", "/d.klb", "/e.klb", "/b.klb" })
        AddRecentFile(Settings(), QString::fromLatin1(path));
    EXPECT_EQ(RecentFiles(Settings()), (QStringList { "/b.klb", "/e.klb", "/d.klb", "/c.klt" }));
}

TEST(StartupLanguage, TheStoredChoiceThenTheSystemThenEnglish)
{
    const struct {
        int stored;
        int system;
        int chosen;
    } cases[] = {
        { 0, 1033, 1033 }, // an English system
        { 0, 1041, 1033 }, // a Japanese one: English
        { 0, 4108, 4108 }, // Swiss French
        { 0, 3076, 3076 },
        { 0, 2057, 1033 }, // British English is not one of the interface's own locales
        { 7, 4108, 7 }, // the user's choice wins
        { 2052, 1041, 2052 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseStartupLanguage(c.stored, c.system), c.chosen) << c.stored << " " << c.system;
}

TEST(Restart, TheDocumentPathIsTheOnlyArgument)
{
    QString program;
    QStringList arguments;
    const Restarter record = [&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return true;
    };
    EXPECT_TRUE(RestartWithDocument(record, "/usr/bin/quillet", "/home/shop/label.KLB"));
    EXPECT_EQ(program, u"/usr/bin/quillet");
    EXPECT_EQ(arguments, QStringList { "/home/shop/label.KLB" });
    EXPECT_TRUE(RestartWithDocument(record, "/usr/bin/quillet", QString()));
    EXPECT_EQ(arguments, QStringList { QString() }); // a label never saved: an empty argument
}

} // namespace
