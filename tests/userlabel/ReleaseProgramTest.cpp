// Release without a window: the program is written only with a template it can read.

#include "userlabel/ReleaseProgram.h"
#include "support/TestFiles.h"
#include "variables/UiText.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray NewerTemplate()
{
    QByteArray newer = ReadFixture("label/all_kinds.klt");
    newer[0] = 2;
    return newer;
}

} // namespace

// A template the released program could not read is refused with the message the program
// would stop with; no program is left at the target, and an earlier one stays as it was.
TEST(ReleaseProgram, RefusesATemplateTheProgramCannotRead)
{
    const struct
    {
        const char* name;
        QByteArray templateBytes;
        QString reason;
    } cases[] = {
        { "a label's bytes", ReadFixture("label/all_kinds.klb"), "Unexpected file format." },
        { "a template cut short", ReadFixture("label/all_kinds.klt").left(200), "Unexpected file format." },
        { "a newer version", NewerTemplate(), "Unknow format!!!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Shop"));
        Result result = ReleaseProgram(c.templateBytes, target, QStringLiteral("Shop"), 1033);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, UiText("ostrel.templateUnreadable").arg(target, c.reason));
        EXPECT_FALSE(QFileInfo::exists(target));

        const QByteArray earlier("an earlier program");
        ASSERT_TRUE(WriteBytes(target, earlier));
        EXPECT_FALSE(ReleaseProgram(c.templateBytes, target, QStringLiteral("Shop"), 1033).ok);
        EXPECT_EQ(ReadBytes(target), earlier);
    }
}
