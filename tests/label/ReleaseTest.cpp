/*
 * Checks how a label template is attached to a program file and found again. The payload follows
 * the program as template, code page text and title, closed by a trailer of fixed size that ends
 * in a magic number; reading starts from the end, so the program in front may have any length.
 * Some tests work on bytes in memory, others write real files in a temporary folder to check
 * replacement, permissions and failures.
 */
#include "label/Release.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The literal is split because the E would otherwise be read as a further hex digit of \x7F. The
// program is 3004 bytes long.
const QByteArray kProgram = QByteArray("\x7F"
                                       "ELF",
                                4)
    + QByteArray(3000, '\xC3');

// The explicit length of 8 is needed because the bytes contain zeros. The template is 508 bytes in
// all.
ReleasePayload Payload()
{
    return { QByteArray("\x01\x00\x00\x00T\x00\x00\x00", 8) + QByteArray(500, 'k'), QStringLiteral("936"),
        QStringLiteral("称重标签") };
}

PayloadRead Read(const QByteArray& file)
{
    // QBuffer needs an array it may change, and one that outlives it, hence the local copy.
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadPayload(buffer);
}

TEST(Release, APayloadReadsBackFromTheEndOfTheProgram)
{
    const ReleasePayload payload = Payload();
    const QByteArray encoded = EncodePayload(payload);
    const QByteArray title = payload.title.toUtf8();
    // The 3 is the length of "936". The title counts in UTF-8 bytes, so its four characters take
    // 12.
    EXPECT_EQ(encoded.size(), payload.templateBytes.size() + 3 + title.size() + kPayloadTrailerSize);
    EXPECT_TRUE(encoded.endsWith(kPayloadMagic));
    EXPECT_TRUE(encoded.startsWith(payload.templateBytes + "936" + title));

    const PayloadRead read = Read(kProgram + encoded);
    ASSERT_EQ(read.status, PayloadRead::Found) << read.reason.toStdString();
    EXPECT_EQ(read.payload, payload);

    // Empty texts and an empty template are carried as they are.
    const ReleasePayload empty { {}, {}, {} };
    EXPECT_EQ(Read(kProgram + EncodePayload(empty)).payload, empty);
}

TEST(Release, AMissingOrDamagedPayloadIsToldApart)
{
    const QByteArray encoded = EncodePayload(Payload());
    const QByteArray released = kProgram + encoded;
    // The trailer starts with the lengths, low byte first: the template's at 0 and the title's
    // ending at 11, with the checksum from 12. The cases below change bytes at these places.
    const qsizetype trailer = released.size() - kPayloadTrailerSize;
    const auto changed = [&released](qsizetype at, char to) {
        QByteArray bytes = released;
        bytes[at] = to;
        return bytes;
    };
    // The magic number at the very end decides between the two outcomes. Without it there is no
    // payload and no reason is given; with it, anything that does not fit is damage. Lengths need
    // only fit within the file, so a template length of 507 instead of 508 passes that test and is
    // caught by the checksum. A high byte of 0x40 makes it more than a gigabyte, which fails on
    // length.
    const struct
    {
        const char* name;
        QByteArray file;
        PayloadRead::Status status;
        const char* reason;
    } cases[] = {
        { "an empty file", {}, PayloadRead::Missing, "" },
        { "the program as built", kProgram, PayloadRead::Missing, "" },
        { "shorter than a trailer", released.right(kPayloadTrailerSize - 1), PayloadRead::Missing, "" },
        { "cut short at its end", released.chopped(1), PayloadRead::Missing, "" },
        { "cut short by half the payload", released.chopped(encoded.size() / 2), PayloadRead::Missing, "" },
        { "its start lost", released.right(encoded.size() - 100), PayloadRead::Damaged,
            "its lengths do not fit the file" },
        { "a bad magic number", changed(released.size() - 1, '2'), PayloadRead::Missing, "" },
        { "a changed template byte", changed(kProgram.size() + 20, 'x'), PayloadRead::Damaged,
            "its checksum does not match" },
        { "a changed title byte", changed(trailer - 1, 'x'), PayloadRead::Damaged,
            "its checksum does not match" },
        { "a changed checksum", changed(trailer + 12, char(released[trailer + 12] ^ 1)), PayloadRead::Damaged,
            "its checksum does not match" },
        { "a template length one too short", changed(trailer, char(released[trailer] - 1)),
            PayloadRead::Damaged, "its checksum does not match" },
        { "a template length beyond the file", changed(trailer + 3, '\x40'), PayloadRead::Damaged,
            "its lengths do not fit the file" },
        { "a title of four gigabytes", changed(trailer + 11, '\xFF'), PayloadRead::Damaged,
            "its lengths do not fit the file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PayloadRead read = Read(c.file);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.reason, QString::fromUtf8(c.reason));
        // No case hands out part of a payload; callers have to go by the status.
        EXPECT_EQ(read.payload, ReleasePayload {});
    }
}

TEST(Release, AProgramFileThatCannotBeReadSaysWhy)
{
    QTemporaryDir dir;
    const PayloadRead read = ReadPayload(dir.filePath(QStringLiteral("missing")));
    // A file that cannot be opened is kept apart from one that merely has no payload.
    EXPECT_EQ(read.status, PayloadRead::Unreadable);
    EXPECT_FALSE(read.reason.isEmpty());
}

TEST(Release, TheCodePageTextFollowsTheLocale)
{
    // The result is text, as the payload stores it. Only the Chinese locales listed get a page of
    // their own; the others tried give "0".
    const struct
    {
        int lcid;
        const char* text;
    } cases[] = {
        { 2052, "936" }, // simplified Chinese, China
        { 4100, "936" }, // Singapore
        { 1028, "950" }, // traditional Chinese, Taiwan
        { 3076, "950" }, // Hong Kong
        { 5124, "950" }, // Macao
        { 1031, "0" }, // German
        { 1033, "0" }, // English
        { 1041, "0" }, // Japanese, whose ANSI code page the program finds itself
        { 0, "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        EXPECT_EQ(ReleaseCodePageText(c.lcid), c.text);
    }
}

TEST(Release, TheTitleIsTheFileNameLessItsExeEnding)
{
    // One ending is removed, whatever its case, and only from the file name: a folder called
    // labels.exe does not matter, and Shop.exe.exe keeps its first ending. A file named just .exe
    // leaves an empty title.
    const struct
    {
        const char* target;
        const char* title;
    } cases[] = {
        { "/home/shop/Shop", "Shop" },
        { "/home/shop/Shop.exe", "Shop" },
        { "Shop.EXE", "Shop" },
        { "/tmp/labels.exe/Weighing label", "Weighing label" },
        { "Shop.exe.exe", "Shop.exe" },
        { "Shop.exe2", "Shop.exe2" },
        { "/home/shop/.exe", "" },
        { "/home/shop/称重.exe", "称重" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(ReleaseTitle(QString::fromUtf8(c.target)), QString::fromUtf8(c.title));
    }
    // Programs here take no ".exe": the name is written as the user chose it.
    EXPECT_EQ(ReleaseTargetPath(QStringLiteral("/home/shop/Shop")), "/home/shop/Shop");
    EXPECT_EQ(ReleaseTargetPath(QStringLiteral("/home/shop/Shop.exe")), "/home/shop/Shop.exe");
}

TEST(Release, ASecondReleaseReplacesTheProgramAndItsTemplateCompletely)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Shop"));
    const ReleasePayload first = Payload();
    ASSERT_TRUE(WriteReleasedProgram(kProgram, first, target).ok);
    EXPECT_EQ(ReadBytes(target), kProgram + EncodePayload(first));
    const QFileInfo info(target);
    EXPECT_TRUE(info.isExecutable());
    EXPECT_TRUE(info.permissions() & QFileDevice::ExeOwner);
    // Others may run it when they may read it.
    EXPECT_EQ(
        bool(info.permissions() & QFileDevice::ExeOther), bool(info.permissions() & QFileDevice::ReadOther));

    // A smaller program with a shorter template: nothing of the first remains.
    const QByteArray smaller = kProgram.left(1000);
    const ReleasePayload second { QByteArray("\x01\x00\x00\x00", 4), QStringLiteral("0"),
        QStringLiteral("Shop") };
    ASSERT_TRUE(WriteReleasedProgram(smaller, second, target).ok);
    EXPECT_EQ(ReadBytes(target), smaller + EncodePayload(second));
    EXPECT_EQ(ReadPayload(target).payload, second);
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    // Hidden files are listed too, so a temporary file left behind by the writing would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "Shop" });
}

TEST(Release, AFailedReleaseSaysSoAndLeavesTheEarlierProgram)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Shop"));
    // The earlier file has to exist before the failures, as its survival is what the end of the
    // test checks.
    ASSERT_TRUE(WriteBytes(target, "the earlier program"));

    // No program to carry the template.
    Result result = WriteReleasedProgram({}, Payload(), target);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(target + QStringLiteral(": "))) << result.message.toStdString();

    // The file system refuses the bytes halfway: a file size limit below the program's size.
    {
        // 2048 bytes is less than the 3004 of the program, so the write breaks off before the
        // payload. The block ends the limit before the next release is tried.
        const FileSizeLimit limit(2048);
        // Without a working limit the write would succeed and the checks below would say nothing
        // about failure.
        ASSERT_TRUE(limit.Active());
        result = WriteReleasedProgram(kProgram, Payload(), target);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(target + QStringLiteral(": "))) << result.message.toStdString();
    // The two extra characters are the colon and space, so some reason must follow them.
    EXPECT_GT(result.message.size(), target.size() + 2);

    // A folder that is not there.
    const QString nowhere = dir.filePath(QStringLiteral("no-such-folder/Shop"));
    result = WriteReleasedProgram(kProgram, Payload(), nowhere);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(nowhere + QStringLiteral(": "))) << result.message.toStdString();

    // Checked after all three failures, so none of them may have touched the file or left another
    // beside it.
    EXPECT_EQ(ReadBytes(target), "the earlier program");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "Shop" });
}

} // namespace
