#include "printer/ProgramExport.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProgramExport, TheChosenFilterDecidesTheExtension)
{
    const struct
    {
        const char* chosen;
        bool byteFilter;
        const char* path;
    } cases[] = {
        { "label", true, "label.bin" },
        { "label.BiN", true, "label.BiN" },
        { "label.txt", true, "label.txt.bin" },
        { "label", false, "label.txt" },
        { "label.TXT", false, "label.TXT" },
        { "label.bin", false, "label.bin.txt" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportPath(QString::fromLatin1(c.chosen), c.byteFilter), QLatin1String(c.path)) << c.chosen;
}

TEST(ProgramExport, ByteExportsUseTheLocalesCodePage)
{
    const struct
    {
        int lcid;
        int codePage;
    } cases[] = { { 1028, 950 }, { 3076, 950 }, { 5124, 950 }, { 2052, 936 }, { 4100, 936 }, { 1033, 65001 },
        { 1031, 65001 }, { 1041, 65001 } };
    for (const auto& c : cases)
        EXPECT_EQ(ExportCodePage(c.lcid), c.codePage) << c.lcid;
}

TEST(ProgramExport, ChineseTextIsEncodedForTheLocale)
{
    QTemporaryDir dir;
    CQuilletDoc doc;
    CPrintContentType text;
    text.m_strText = QString::fromUtf8("中");
    text.m_nFont = 3;
    doc.AddObject(text);
    const struct
    {
        int lcid;
        QByteArray bytes;
    } cases[] = { { 2052, "\xD6\xD0" }, { 1028, "\xA4\xA4" }, { 1033, "\xE4\xB8\xAD" } };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("label%1.bin").arg(c.lcid));
        const Result result = ExportProgram(doc, path, c.lcid);
        ASSERT_TRUE(result.ok) << c.lcid;
        EXPECT_EQ(result.message, path);
        const QByteArray bytes = ReadBytes(path);
        EXPECT_TRUE(bytes.contains("TEXT 0,0,\"3\",0,0,0,\"" + c.bytes + "\"\r\n")) << c.lcid;
        EXPECT_TRUE(bytes.endsWith(QByteArray("\x00\xFF", 2)));
    }
}

TEST(ProgramExport, LongProgramsAreCutAndFailuresReported)
{
    QTemporaryDir dir;
    CQuilletDoc doc;
    for (int i = 0; i < 200; ++i) {
        CPrintContentType text;
        text.m_strText = QStringLiteral("a long text that fills the program");
        doc.AddObject(text);
    }
    const QString path = dir.filePath(QStringLiteral("long.bin"));
    ASSERT_TRUE(ExportProgram(doc, path, 1033).ok);
    EXPECT_EQ(ReadBytes(path).size(), kExportCapacity - 1);

    EXPECT_FALSE(ExportProgram(doc, dir.filePath(QStringLiteral("no/such/dir/x.txt")), 1033).ok);
    doc.m_paper.m_nPrinter = 9; // no language: no bytes
    const Result empty = ExportProgram(doc, dir.filePath(QStringLiteral("empty.bin")), 1033);
    EXPECT_FALSE(empty.ok);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.bin"))));
}

} // namespace
