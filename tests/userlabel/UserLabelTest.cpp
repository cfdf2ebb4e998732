// The label a released program carries: reading it, its fields and the editors' changes.

#include "userlabel/UserLabel.h"
#include "label/Release.h"
#include "printer/LabelCompiler.h"
#include "support/TestFiles.h"
#include "variables/Locale.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kPrice = QStringLiteral("\\x00\\x3C");
const QString kWeight = QStringLiteral("\\x00\\x04");

ReleasePayload PayloadOf(CQuilletDoc doc, const QString& codePage = QStringLiteral("936"))
{
    return { doc.Write(LabelForm::Template), codePage, QStringLiteral("Shop") };
}

// The label of a payload that must read; the test fails with the reason otherwise.
UserLabel Open(const ReleasePayload& payload)
{
    QString error;
    std::optional<UserLabel> label = UserLabel::FromPayload(payload, &error);
    if (!label)
        throw std::runtime_error(error.toStdString());
    return std::move(*label);
}

// A template with a barcode whose prefix "2" is followed by the price and the weight, and a
// fixed text.
CQuilletDoc PrefixTemplate()
{
    CQuilletDoc doc;
    CPrintContentType barcode;
    barcode.m_nKind = KIND_BARCODE;
    barcode.m_nX = 20;
    barcode.m_nY = 120;
    barcode.m_nHeight = 80;
    barcode.m_nFont = 2;
    barcode.m_nCodeType = 0;
    barcode.m_strText = "2" + kPrice + kWeight;
    barcode.m_bEditable = 1;
    barcode.m_strEditName = QStringLiteral("Prepended code");
    CPrintContentType text;
    text.m_strText = QStringLiteral("Fresh");
    text.m_nFont = 3;
    text.m_nXZoom = 1;
    text.m_nYZoom = 1;
    doc.AddObject(text);
    doc.AddObject(barcode);
    return doc;
}

TEST(UserLabel, TheCarriedTemplateShowsItsFields)
{
    const UserLabel label = Open({ ReadFixture("label/all_kinds.klt"), QStringLiteral("950"), "称重" });
    EXPECT_EQ(label.Title(), "称重");
    EXPECT_EQ(label.CodePage(), 950);
    EXPECT_EQ(label.Doc().m_bTemplate, 1);
    const std::vector<TemplateField> fields = label.Fields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], (TemplateField { 0, "Net weight", "Weight on the pan", "净重:", false }));
    EXPECT_EQ(fields[1], (TemplateField { 2, "Barcode", "", "123456789012", false }));
    EXPECT_EQ(fields[2], (TemplateField { 7, "Name", "", "Käse € 1,99", false }));
    // Laid out as it prints: the long text's rectangle, stored empty, is there.
    EXPECT_GT(label.Doc().m_objects[9].m_rcBound.Width(), 0);
}

TEST(UserLabel, TheCodePageTextBecomesACodePage)
{
    const struct
    {
        const char* text;
        int codePage;
    } cases[] = { { "936", 936 }, { "950", 950 }, { "0", 0 }, { "", 0 }, { "GBK", 0 }, { "12345", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Open(PayloadOf(PrefixTemplate(), QString::fromLatin1(c.text))).CodePage(), c.codePage);
    }
}

TEST(UserLabel, ATemplateWithoutEditableObjectsHasNoFields)
{
    CQuilletDoc doc = PrefixTemplate();
    doc.m_objects[1].m_bEditable = 0;
    EXPECT_TRUE(Open(PayloadOf(doc)).Fields().empty());
}

TEST(UserLabel, TypingIntoAPrefixKeepsTheVariablesBehindIt)
{
    UserLabel label = Open(PayloadOf(PrefixTemplate()));
    ASSERT_EQ(label.Fields().size(), 1u);
    EXPECT_EQ(label.Fields()[0].value, "2");
    EXPECT_TRUE(label.SetField(1, QStringLiteral("21")).ok);
    EXPECT_EQ(label.Doc().m_objects[1].m_strText, "21" + kPrice + kWeight);
    EXPECT_EQ(label.Fields()[0].value, "21");
    const QString program = CompileUserLabel(label.Doc(), 0, 936).program;
    EXPECT_TRUE(program.contains("BARCODE 20,120,\"128\",80,0,0,2,4,\"21" + kPrice + kWeight + "\"\r\n"))
        << program.toStdString();

    // By name, as the command line sets it; every field of that name.
    EXPECT_TRUE(label.SetField(QStringLiteral("Prepended code"), QStringLiteral("29")).ok);
    EXPECT_EQ(label.Doc().m_objects[1].m_strText, "29" + kPrice + kWeight);
    const Result unknown = label.SetField(QStringLiteral("prepended code"), QStringLiteral("1"));
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.message, "the template has no field named \"prepended code\"");
    EXPECT_EQ(label.Doc().m_objects[1].m_strText, "29" + kPrice + kWeight);
}

TEST(UserLabel, APictureFieldLoadsTheFileItsEditorNames)
{
    CQuilletDoc doc;
    CPrintContentType picture;
    picture.m_nKind = KIND_PICTURE;
    picture.m_strText = QStringLiteral("PIC001");
    picture.m_bEditable = 1;
    picture.m_strEditName = QStringLiteral("Logo");
    doc.AddObject(picture);
    UserLabel label = Open(PayloadOf(doc));
    ASSERT_EQ(label.Fields().size(), 1u);
    EXPECT_TRUE(label.Fields()[0].picture);

    // A path being typed that names no file yet changes nothing, and says nothing.
    Result set = label.SetField(0, FixturePath("pictures/mon"));
    EXPECT_FALSE(set.ok);
    EXPECT_TRUE(set.message.isEmpty());
    EXPECT_TRUE(label.Doc().m_objects[0].m_pData.isEmpty());

    const QString mono = FixturePath("pictures/mono.bmp");
    EXPECT_TRUE(label.SetField(0, mono).ok);
    EXPECT_EQ(label.Fields()[0].value, mono);
    EXPECT_TRUE(label.Doc().m_objects[0].m_pData.startsWith("BM"));
    EXPECT_GT(label.Doc().m_objects[0].m_rcBound.Width(), 0);

    // A file that is no BMP keeps the picture and says why.
    set = label.SetField(0, FixturePath("pictures/make_picture_fixtures.py"));
    EXPECT_EQ(set.message, "Not bmp file!");
    EXPECT_EQ(label.Fields()[0].value, mono);
    set = label.SetField(QStringLiteral("Logo"), QStringLiteral("/no/such/logo.bmp"));
    EXPECT_FALSE(set.ok);
    EXPECT_EQ(set.message, "/no/such/logo.bmp: no BMP picture that loads");
}

TEST(UserLabel, ATemplateThatDoesNotReadIsRefusedWithTheReason)
{
    QString error;
    QByteArray newer = ReadFixture("label/all_kinds.klt");
    newer[0] = 2;
    EXPECT_FALSE(UserLabel::FromPayload({ newer, "936", "Shop" }, &error));
    EXPECT_EQ(error, "Unknow format!!!");
    EXPECT_FALSE(
        UserLabel::FromPayload({ ReadFixture("label/all_kinds.klt").left(200), "936", "Shop" }, &error));
    EXPECT_EQ(error, "Unexpected file format.");
}

TEST(UserLabel, AProgramWithoutOrWithADamagedPayloadSaysSo)
{
    Locale::SetCurrent(Locale::kEnglishUS);
    QTemporaryDir dir;
    const QByteArray program = QByteArray("\x7F"
                                          "ELF",
                                   4)
        + QByteArray(1000, '\x90');
    const QByteArray payload = EncodePayload(PayloadOf(PrefixTemplate()));
    const QString plain = dir.filePath(QStringLiteral("ostrel"));
    const QString released = dir.filePath(QStringLiteral("Shop"));
    const QString damaged = dir.filePath(QStringLiteral("Damaged"));
    QByteArray broken = program + payload;
    broken[program.size() + 10] = char(broken[program.size() + 10] ^ 0x20);
    ASSERT_TRUE(WriteBytes(plain, program));
    ASSERT_TRUE(WriteBytes(released, program + payload));
    ASSERT_TRUE(WriteBytes(damaged, broken));

    QString error;
    const std::optional<UserLabel> label = UserLabel::Load(released, &error);
    ASSERT_TRUE(label) << error.toStdString();
    EXPECT_EQ(label->Title(), "Shop");
    EXPECT_EQ(label->Fields().size(), 1u);

    EXPECT_FALSE(UserLabel::Load(plain, &error));
    EXPECT_EQ(error, plain + ": this program carries no label template");
    EXPECT_FALSE(UserLabel::Load(damaged, &error));
    EXPECT_EQ(
        error, damaged + ": the label template this program carries is damaged: its checksum does not match");
    EXPECT_FALSE(UserLabel::Load(dir.filePath(QStringLiteral("missing")), &error));
    EXPECT_TRUE(error.startsWith(dir.filePath(QStringLiteral("missing: ")))) << error.toStdString();
}

} // namespace
