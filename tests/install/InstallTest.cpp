// `cmake --install` into a temporary DESTDIR, and `cpack -G DEB`, as a Linux desktop and dpkg
// take what they make.

#include "support/RunProgram.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Both the check of the executables and that of the manual pages run through this list, so a
// program added here needs a file in bin and a page in man1.
const QStringList kPrograms = { "quillet", "dalvex", "quillet-cli", "dalvex-cli", "ostrel", "scalesim" };

// Runs a program with a limit of two minutes, enough for installing and packing. The child
// inherits this process's environment unless the caller passes one, as the installation does to
// set DESTDIR.
ProgramRun Execute(const QString& program, const QStringList& args,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return RunProgram(program, args, { .environment = environment, .timeoutMs = 120000 });
}

// A desktop entry's keys of its [Desktop Entry] group.
std::map<QString, QString> DesktopEntry(const QString& path)
{
    std::map<QString, QString> keys;
    bool inEntry = false;
    // A line that begins with a bracket opens a group and switches inEntry on or off, so keys of
    // later groups cannot overwrite those of the main one.
    for (const QByteArray& line : ReadBytes(path).split('\n')) {
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        // The split is at the first equals sign, so a value may hold more of them. Asking for a
        // position above 0 drops lines without a sign (-1) and lines with an empty key.
        const qsizetype equals = line.indexOf('=');
        if (inEntry && equals > 0)
            keys[QString::fromUtf8(line.left(equals))] = QString::fromUtf8(line.mid(equals + 1));
    }
    return keys;
}

// The installation, made once for the suite.
class Installed : public testing::Test
{
protected:
    // Runs once before the first test of the suite. A failed installation is not reported here but
    // kept in s_install, which is why every test of the suite begins by asserting its exit code.
    static void SetUpTestSuite()
    {
        s_root = std::make_unique<QTemporaryDir>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the prefix, so /usr/bin becomes usr/bin below the
        // temporary directory while the programs are still installed for /usr.
        environment.insert(QStringLiteral("DESTDIR"), s_root->path());
        s_install = std::make_unique<ProgramRun>(Execute(QStringLiteral(CMAKE_COMMAND),
            { "--install", QStringLiteral(BUILD_DIR), "--prefix", "/usr" }, environment));
    }
    static void TearDownTestSuite()
    {
        s_install.reset();
        // Destroying the QTemporaryDir deletes the installed tree, so this has to wait until the
        // last test is done.
        s_root.reset();
    }

    static QString Usr(const QString& relative)
    {
        return s_root->path() + QStringLiteral("/usr/") + relative;
    }

    // Static because googletest makes a new fixture object for each test, while the installation
    // has to outlive them.
    static inline std::unique_ptr<QTemporaryDir> s_root;
    static inline std::unique_ptr<ProgramRun> s_install;
};

TEST_F(Installed, TheProgramsAreUnderThePrefixAndRun)
{
    ASSERT_EQ(s_install->exitCode, 0) << s_install->err.constData();
    for (const QString& program : kPrograms) {
        const QFileInfo info(Usr("bin/" + program));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << program.toStdString();
    }
    // Being executable does not show that a program starts, so the installed copy is run on a real
    // label.
    const ProgramRun info = Execute(Usr("bin/quillet-cli"), { "info", FixturePath("label/all_kinds.klb") });
    EXPECT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_EQ(Execute(Usr("bin/scalesim"), { "--help" }).exitCode, 0);
    // The user-label program as installed carries no template: it says so and ends.
    const ProgramRun bare = Execute(Usr("bin/ostrel"), { "--fields" });
    EXPECT_EQ(bare.exitCode, 1);
    EXPECT_FALSE(bare.err.isEmpty());
}

TEST_F(Installed, DesktopEntriesAreValidAndNameWhatIsInstalled)
{
    ASSERT_EQ(s_install->exitCode, 0) << s_install->err.constData();
    for (const QString& program : { QStringLiteral("quillet"), QStringLiteral("dalvex") }) {
        SCOPED_TRACE(program.toStdString());
        const QString entry = Usr("share/applications/" + program + ".desktop");
        ASSERT_TRUE(QFileInfo::exists(entry));
        const ProgramRun validated = Execute(QStringLiteral("desktop-file-validate"), { entry });
        EXPECT_EQ(validated.exitCode, 0);
        EXPECT_EQ(validated.out + validated.err, QByteArray()); // not even a hint

        std::map<QString, QString> keys = DesktopEntry(entry);
        EXPECT_EQ(keys["Type"], u"Application");
        // Exec may carry a field code after the program, as in quillet %f; the part before the
        // first space is the name to find in bin.
        EXPECT_EQ(keys["Exec"].section(u' ', 0, 0), program);
        EXPECT_TRUE(QFileInfo(Usr("bin/" + keys["Exec"].section(u' ', 0, 0))).isExecutable());
        // Icon holds a bare name without directory or extension, and the desktop looks it up in
        // the icon theme. The test builds the scalable path from it and checks that the file is
        // really SVG.
        const QByteArray icon = ReadBytes(Usr("share/icons/hicolor/scalable/apps/" + keys["Icon"] + ".svg"));
        EXPECT_TRUE(icon.startsWith("<?xml") && icon.contains("<svg")) << keys["Icon"].toStdString();
    }
    EXPECT_EQ(DesktopEntry(Usr("share/applications/quillet.desktop"))["MimeType"],
        u"application/x-quillet-label;application/x-quillet-template;");
    EXPECT_EQ(DesktopEntry(Usr("share/applications/quillet.desktop"))["Exec"], u"quillet %f");
}

TEST_F(Installed, LabelFilesOfAnyCaseAreQuilletsTypes)
{
    ASSERT_EQ(s_install->exitCode, 0) << s_install->err.constData();
    const QString mime = Usr("share/mime");
    ASSERT_TRUE(QFileInfo::exists(mime + "/packages/quillet.xml"));
    // The package as the desktop's trigger takes it: the database builds from it without a word.
    const ProgramRun updated = Execute(QStringLiteral("update-mime-database"), { mime });
    EXPECT_EQ(updated.exitCode, 0) << updated.err.constData();
    const QByteArray globs = ReadBytes(mime + "/globs2");
    // A globs2 line reads weight:type:pattern, with flags after a further colon. Beginning the
    // match at the colon leaves the weight open, and the line end right after the pattern shows
    // that no flag follows.
    EXPECT_TRUE(globs.contains(":application/x-quillet-label:*.klb\n")) << globs.constData();
    EXPECT_TRUE(globs.contains(":application/x-quillet-template:*.klt\n")) << globs.constData();
    EXPECT_FALSE(globs.contains("quillet-label:*.klb:cs")); // not case-sensitive
    for (const char* type : { "application-x-quillet-label", "application-x-quillet-template" })
        EXPECT_TRUE(QFileInfo::exists(Usr("share/icons/hicolor/scalable/mimetypes/") + type + ".svg"))
            << type;

    // Files that come from Windows as .KLB are labels too.
    qputenv("XDG_DATA_DIRS", (Usr("share") + QStringLiteral(":/usr/share")).toUtf8());
    // QMimeDatabase finds its packages through XDG_DATA_DIRS, so the variable is set before the
    // first lookup. It stays set for the rest of the process.
    const QMimeDatabase types;
    const struct
    {
        const char* name;
        const char* type;
    } cases[] = {
        { "LABEL.KLB", "application/x-quillet-label" },
        { "label.klb", "application/x-quillet-label" },
        { "Weighing 1.Klt", "application/x-quillet-template" },
    };
    // MatchExtension goes by the name alone, so none of these files has to exist.
    for (const auto& c : cases)
        EXPECT_EQ(types.mimeTypeForFile(QString::fromLatin1(c.name), QMimeDatabase::MatchExtension).name(),
            QLatin1String(c.type))
            << c.name;
}

TEST_F(Installed, EveryProgramHasItsManualPage)
{
    ASSERT_EQ(s_install->exitCode, 0) << s_install->err.constData();
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(program.toStdString());
        const QString page = Usr("share/man/man1/" + program + ".1.gz");
        ASSERT_TRUE(QFileInfo::exists(page));
        // troff reads it without a warning, and its name line names the program.
        const ProgramRun formatted = Execute(QStringLiteral("sh"),
            { "-c", QStringLiteral("gzip -dc '%1' | groff -man -ww -Tutf8 -P-cbou").arg(page) });
        // The shell returns the status of the last command in the pipe, groff. Complaints from
        // gzip or groff go to the error stream, which must therefore be empty as well.
        EXPECT_EQ(formatted.exitCode, 0);
        EXPECT_EQ(formatted.err, QByteArray());
        // simplified() turns line breaks and runs of spaces into single spaces, which joins the
        // NAME heading to the indented line below it.
        const QString text = QString::fromUtf8(formatted.out).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("NAME %1 - ").arg(program))) << text.left(200).toStdString();
    }
}

// Needs no installed tree: cpack works from the build directory and is told by -B to leave its
// package in a temporary one.
TEST(DebianPackage, TakesItsDependenciesFromThePrograms)
{
    QTemporaryDir out;
    const ProgramRun packed = Execute(QStringLiteral(CPACK_COMMAND),
        { "-G", "DEB", "-B", out.path(), "--config", QStringLiteral(BUILD_DIR "/CPackConfig.cmake") });
    ASSERT_EQ(packed.exitCode, 0) << packed.out.constData() << packed.err.constData();
    const QStringList debs = QDir(out.path()).entryList({ "quillet_*.deb" }, QDir::Files);
    // Also guards debs[0] below, which needs at least one entry.
    ASSERT_EQ(debs.size(), 1) << packed.out.constData();
    const QString deb = QDir(out.path()).filePath(debs[0]);

    const QByteArray depends = Execute(QStringLiteral("dpkg-deb"), { "-f", deb, "Depends" }).out;
    // The names are matched as parts of the field, so a suffix is accepted: libicu also matches a
    // package name that goes on with a version number.
    for (const char* package : { "libqt6widgets6", "libqt6gui6", "libqt6core6", "libxlsxwriter", "libgsf-1",
             "libicu", "libminizip", "libc6", "qt6-qpa-plugins" })
        EXPECT_TRUE(depends.contains(package)) << package << " in " << depends.constData();
    EXPECT_EQ(Execute(QStringLiteral("dpkg-deb"), { "-f", deb, "Package" }).out, "quillet\n");

    const QByteArray contents = Execute(QStringLiteral("dpkg-deb"), { "-c", deb }).out;
    // The line end belongs to each path. Without it ./usr/bin/quillet would already be found in
    // ./usr/bin/quillet-cli.
    for (const char* file :
        { "./usr/bin/quillet\n", "./usr/bin/dalvex\n", "./usr/bin/quillet-cli\n", "./usr/bin/dalvex-cli\n",
            "./usr/bin/ostrel\n", "./usr/bin/scalesim\n", "./usr/share/applications/quillet.desktop\n",
            "./usr/share/mime/packages/quillet.xml\n", "./usr/share/man/man1/quillet-cli.1.gz\n" })
        EXPECT_TRUE(contents.contains(file)) << file;
}

} // namespace
