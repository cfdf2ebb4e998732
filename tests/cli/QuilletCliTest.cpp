// quillet-cli driven from outside, as scripts use it.

#include "support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun QuilletCli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(QUILLET_CLI), args);
    process.waitForFinished(30000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

TEST(QuilletCli, InfoListsThePaperAndEveryObject)
{
    const CliRun run = QuilletCli({ "info", FixturePath("label/all_kinds.klt") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3 + 10);
    EXPECT_EQ(lines[0], u"form: template");
    EXPECT_TRUE(lines[1].startsWith(u"paper: width=400 height=240 gap=16 speed=4 density=6")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], u"objects: 10");
    EXPECT_TRUE(lines[3].startsWith(u"0: text x=16 y=8 ")) << lines[3].toStdString();
    // texts as stored: the variable escape is printed as its characters
    EXPECT_TRUE(lines[3].contains(QString::fromUtf8("text=\"净重:\\x00\\x01 kg\""))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(u"editname=\"Net weight\""));
    EXPECT_TRUE(lines[7].startsWith(u"4: picture ")) << lines[7].toStdString();
    EXPECT_TRUE(lines[7].contains(u"data=78"));
    EXPECT_TRUE(lines[11].startsWith(u"8: fixedqr ")) << lines[11].toStdString();
}

TEST(QuilletCli, InfoJsonIsMachineReadable)
{
    const CliRun run = QuilletCli({ "info", FixturePath("label/all_kinds.klb"), "--json" });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(json["form"].toString(), u"label");
    EXPECT_EQ(json["paper"].toObject()["codepage"].toInt(), 437);
    const QJsonArray objects = json["objects"].toArray();
    ASSERT_EQ(objects.size(), 10);
    EXPECT_EQ(objects[7].toObject()["kind"].toString(), u"textpic");
    EXPECT_EQ(objects[7].toObject()["text"].toString(), QString::fromUtf8("Käse € 1,99"));
    EXPECT_EQ(objects[9].toObject()["text"].toString().size(), 255);
    EXPECT_EQ(objects[0].toObject()["bound"].toArray(), (QJsonArray { 16, 8, 160, 32 }));
    EXPECT_FALSE(objects[0].toObject().contains("editName")); // a label has no template fields
}

TEST(QuilletCli, ConvertWritesTheFormOfTheOutputExtension)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("converted.KLB");
    const CliRun run = QuilletCli({ "convert", FixturePath("label/all_kinds.klt"), out });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(ReadBytes(out), ReadFixture("label/all_kinds.klb"));

    const QString back = dir.filePath("back.klt");
    ASSERT_EQ(QuilletCli({ "convert", out, back }).exitCode, 0);
    const CliRun info = QuilletCli({ "info", back });
    EXPECT_TRUE(info.out.contains(u"editable=0 editname=\"\" editdesc=\"\""));
}

TEST(QuilletCli, RenderDrawsTheLabelOneDotOnePixel)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("label.png");
    const CliRun run = QuilletCli({ "render", FixturePath("label/all_kinds.klt"), "--out", png });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(400, 240));
    // the bar across the label at y = 100, four dots high; no selection frames
    for (int x : { 0, 200, 399 }) {
        EXPECT_EQ(image.pixel(x, 101), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, 99), qRgb(255, 255, 255)) << x;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixel(x, y), qRgb(255, 0, 0));
}

TEST(QuilletCli, FailuresNameTheFileAndLeaveNoOutput)
{
    QTemporaryDir dir;
    const QByteArray stored = ReadFixture("label/all_kinds.klb");
    const QString cut = dir.filePath("cut.klb");
    ASSERT_TRUE(WriteBytes(cut, stored.first(100)));
    const QString missing = dir.filePath("missing.klb");
    const QString out = dir.filePath("out.klb");
    const QString newer = FixturePath("label/version2.klb");

    const struct {
        QStringList args;
        int exitCode;
        QString errContains;
    } cases[] = {
        { {}, 2, "usage" },
        { { "frobnicate" }, 2, "unknown command frobnicate" },
        { { "info" }, 2, "usage" },
        { { "info", cut, "--colour" }, 2, "unknown option --colour" },
        { { "info", cut, "--locale", "french" }, 2, "--locale" },
        { { "info", missing }, 1, missing },
        { { "info", cut }, 1, cut + ": Unexpected file format." },
        { { "info", newer }, 1, newer + ": Unknow format!!!" },
        { { "info", dir.filePath("label.bmp") }, 1, "Unknow file format!!!" },
        { { "convert", cut, out }, 1, cut },
        { { "convert", newer, out }, 1, "Unknow format!!!" },
        { { "convert", FixturePath("label/empty.klb"), dir.filePath("out.txt") }, 1,
            dir.filePath("out.txt") + ": Unknow file format!!!" },
        { { "convert", FixturePath("label/empty.klb"), dir.filePath("no/dir/out.klb") }, 1, "no/dir/out.klb" },
        { { "render", FixturePath("label/empty.klb") }, 2, "--out" },
        { { "render", cut, "--out", dir.filePath("cut.png") }, 1, cut },
        { { "render", FixturePath("label/empty.klb"), "--out", dir.filePath("no/dir/x.png") }, 1, "no/dir/x.png" },
    };
    for (const auto& c : cases) {
        const CliRun run = QuilletCli(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_TRUE(run.err.contains(c.errContains)) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << what;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "cut.klb" });
}

} // namespace
