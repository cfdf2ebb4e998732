/*
 * Tests a store of name=value pairs kept in a text file: which lines Load accepts, how names are
 * matched, which bytes Save writes, and how missing or unwritable files are handled. The tests
 * work in a temporary directory and compare the entries or the saved bytes. The last one goes
 * through the Store functions, which share one program-wide store and a file name relative to the
 * working directory.
 */
#include "variables/UserValueStore.h"
#include "support/TestFiles.h"
#include "variables/Locale.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UserValueStore : public testing::Test
{
protected:
    // The locale decides how a file without a mark is decoded and outlives a test; the ANSI test
    // ends on 2052.
    ~UserValueStore() override { Locale::SetCurrent(Locale::kEnglishUS); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(UserValueStore, ReadsNameValueLines)
{
    // A line splits at its first "=", so "PLUID=1=2" has the value "1=2". Lines without a name or
    // without "=" are dropped, while empty values and repeated names stay, in file order. The last
    // line needs no line end.
    ASSERT_TRUE(WriteBytes(Path("EditValue.ini"),
        Utf16WithMark(QString::fromUtf8(
            "PLUID=1=2\r\n=5\r\nno equals sign\r\nSKU Name=螺丝\r\nEmpty=\r\nPLUID=9\r\nlast=x"))));
    CUserValueStore store;
    store.Load(Path("EditValue.ini"));

    const std::vector<CParameterPair> expected = {
        { "PLUID", "1=2" },
        { "SKU Name", QString::fromUtf8("螺丝") },
        { "Empty", "" },
        { "PLUID", "9" },
        { "last", "x" },
    };
    EXPECT_EQ(store.Entries(), expected);
    EXPECT_EQ(store.Lookup("pluid", "none"), u"1=2"); // no case, first match
    EXPECT_EQ(store.Lookup("Empty", "none"), u"");
    EXPECT_EQ(store.Lookup("missing", "none"), u"none");
}

TEST_F(UserValueStore, AFileWithoutMarkIsAnsiAndGetsTheMarkWhenSaved)
{
    const struct
    {
        int lcid;
        QByteArray bytes;
        const char* value;
    } cases[] = {
        { 1033, QByteArray("Name=K\xE4se \x80\n"), "Käse €" },
        { 2052, QByteArray("Name=\xC2\xDD\xCB\xBF\r\n"), "螺丝" },
    };
    for (const auto& c : cases) {
        Locale::SetCurrent(c.lcid);
        ASSERT_TRUE(WriteBytes(Path("ansi.ini"), c.bytes));
        CUserValueStore store;
        store.Load(Path("ansi.ini"));
        EXPECT_EQ(store.Lookup("NAME", ""), QString::fromUtf8(c.value)) << c.lcid;

        // Saving writes UTF-16 with "\r\n" whatever was read: the first case came in with a bare
        // "\n".
        ASSERT_TRUE(store.Save(Path("ansi.ini")));
        EXPECT_EQ(ReadBytes(Path("ansi.ini")), Utf16WithMark("Name=" + QString::fromUtf8(c.value) + "\r\n"));
    }
}

TEST_F(UserValueStore, SetChangesTheFirstMatchOrAppends)
{
    CUserValueStore store;
    store.Set("Unit", "kg");
    store.Set("PLUID", "1");
    // The match ignores case and replaces only the value, so the entry keeps its place and its
    // first spelling, "Unit".
    store.Set("unit", "lb");
    EXPECT_EQ(store.Entries(), (std::vector<CParameterPair> { { "Unit", "lb" }, { "PLUID", "1" } }));

    ASSERT_TRUE(store.Save(Path("EditValue.ini")));
    EXPECT_EQ(ReadBytes(Path("EditValue.ini")), Utf16WithMark("Unit=lb\r\nPLUID=1\r\n"));
    CUserValueStore reread;
    reread.Load(Path("EditValue.ini"));
    EXPECT_EQ(reread.Entries(), store.Entries());

    store.Clear();
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(UserValueStore, AMissingFileIsAnEmptyStoreAndAnUnwritableOneIsReported)
{
    CUserValueStore store;
    store.Set("kept", "1");
    // Loading replaces the old entries even when there is no file to read.
    store.Load(Path("missing.ini"));
    EXPECT_TRUE(store.Entries().empty());

    store.Set("a", "b");
    EXPECT_FALSE(store.Save(Path("no/such/dir/EditValue.ini")));
    // Here the parent directory exists, but a directory already has the file's name.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("EditValue.ini"));
    EXPECT_FALSE(store.Save(Path("EditValue.ini")));
}

TEST_F(UserValueStore, TheProgramStoreLivesInTheWorkingDirectory)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    ASSERT_TRUE(WriteBytes("EditValue.ini", Utf16WithMark("Unit=lb\r\n")));
    StoreLoad();
    EXPECT_EQ(StoreFile(), u"EditValue.ini");
    EXPECT_EQ(StoreLookup("UNIT", ""), u"lb");
    StoreSet("PLUID", "7");
    EXPECT_TRUE(StoreSave());
    EXPECT_EQ(ReadBytes("EditValue.ini"), Utf16WithMark("Unit=lb\r\nPLUID=7\r\n"));
    // The shared store outlives this test, so its entries must not stay behind.
    StoreClear();
    EXPECT_EQ(StoreLookup("UNIT", "none"), u"none");
    QDir::setCurrent(saved);
}

} // namespace
