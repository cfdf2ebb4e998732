/*
 * Calls WriteFileAtomically in a fresh temporary directory, once over an existing file and twice
 * where it has to fail, and checks both the returned Result and what is left on disk.
 */
#include "common/AtomicFile.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AtomicFile, WritesTheBytesAndReplacesAnEarlierFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    ASSERT_TRUE(WriteBytes(path, QByteArray(100, 'x')));

    // The size 8 is given because the bytes begin with a zero, at which a plain C string would
    // end.
    const QByteArray bytes("\x00\x01\xFFshort", 8);
    const Result written = WriteFileAtomically(path, bytes);

    EXPECT_TRUE(written.ok);
    EXPECT_EQ(ReadBytes(path), bytes);
    // Hidden files are listed too, so a leftover temporary file would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "out.bin" });
}

TEST(AtomicFile, AFailureGivesTheReasonAndLeavesNothing)
{
    QTemporaryDir dir;
    const Result missingDir = WriteFileAtomically(dir.filePath(QStringLiteral("no/such/out.bin")), "bytes");
    EXPECT_FALSE(missingDir.ok);
    EXPECT_FALSE(missingDir.message.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const Result onDirectory = WriteFileAtomically(dir.filePath(QStringLiteral("folder")), "bytes");
    EXPECT_FALSE(onDirectory.ok);
    EXPECT_FALSE(onDirectory.message.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
