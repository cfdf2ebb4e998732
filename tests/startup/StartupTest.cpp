// The interface language at start and the restart with the document, as both programs do them.

#include "startup/Startup.h"
#include "variables/Locale.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(StartupLanguage, TheStoredChoiceThenTheSystemThenEnglish)
{
    const struct
    {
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

// The toolkit's own buttons and dialogs speak the interface's language, where Qt has texts for it.
TEST(ToolkitTranslations, TheMessageBoxButtonsFollowTheLanguage)
{
    const struct
    {
        int lcid;
        bool loaded;
        const char* cancel;
    } cases[] = {
        { 1031, true, "Abbrechen" },
        { 1036, true, "Annuler" },
        { 3082, true, "Cancelar" },
        { 1040, true, "Annulla" },
        { 2052, true, "取消" },
        { 1028, true, "取消" },
        { 1033, false, "Cancel" },
    };
    for (const auto& c : cases) {
        int argc = 1;
        char name[] = "startup_tests";
        char* argv[] = { name, nullptr };
        const QCoreApplication app(argc, argv);
        EXPECT_EQ(InstallToolkitTranslations(c.lcid), c.loaded) << c.lcid;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), c.cancel) << c.lcid;
    }
}

} // namespace
