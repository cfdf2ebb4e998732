// The user-label program's window as a shop owner meets it, and a download from it against the
// virtual scale.

#include "userlabel/widgets/OstrelDlg.h"
#include "support/TestFiles.h"
#include "support/VirtualScale.h"
#include "userlabel/UserLabelSettings.h"
#include "userlabel/widgets/LabelPreview.h"
#include "variables/Locale.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kPrice = QStringLiteral("\\x00\\x3C");
const QString kWeight = QStringLiteral("\\x00\\x04");

CPrintContentType Field(qint32 kind, const QString& name, const QString& text, int x, int y)
{
    CPrintContentType o;
    o.m_nKind = kind;
    o.m_nX = x;
    o.m_nY = y;
    o.m_strText = text;
    o.m_nFont = 3;
    o.m_nXZoom = 1;
    o.m_nYZoom = 1;
    o.m_nHeight = 60;
    o.m_bEditable = name.isEmpty() ? 0 : 1;
    o.m_strEditName = name;
    return o;
}

// A template of four fields (a text, a barcode prefix, a picture, another text) and a fixed text.
CQuilletDoc FourFields()
{
    CQuilletDoc doc;
    doc.AddObject(Field(KIND_TEXT, QStringLiteral("Company Name"), QStringLiteral("Shop"), 10, 10));
    doc.AddObject(Field(KIND_TEXT, {}, QStringLiteral("Fixed"), 10, 40));
    CPrintContentType barcode
        = Field(KIND_BARCODE, QStringLiteral("Prepended code"), "2" + kPrice + kWeight, 10, 80);
    barcode.m_nFont = 2;
    doc.AddObject(barcode);
    CPrintContentType logo = Field(KIND_PICTURE, QStringLiteral("Logo"), QStringLiteral("PIC001"), 300, 10);
    doc.AddObject(logo);
    doc.AddObject(Field(KIND_TEXT, QStringLiteral("Telephone"), QStringLiteral("555-0100"), 10, 200));
    return doc;
}

UserLabel Carried(CQuilletDoc doc)
{
    QString error;
    std::optional<UserLabel> label
        = UserLabel::FromPayload({ doc.Write(LabelForm::Template), QStringLiteral("936"), "Shop" }, &error);
    if (!label)
        throw std::runtime_error(error.toStdString());
    return std::move(*label);
}

class OstrelWindow : public testing::Test
{
protected:
    void SetUp() override { Locale::SetCurrent(Locale::kEnglishUS); }
    void TearDown() override { Locale::SetCurrent(Locale::kEnglishUS); }

    QTemporaryDir dir;
    QSettings profile { dir.filePath(QStringLiteral("Ostrel.ini")), QSettings::IniFormat };
};

TEST_F(OstrelWindow, ShowsOneCaptionAndEditorPerFieldThreeToARow)
{
    COstrelDlg window(Carried(FourFields()), {}, profile);
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Shop");
    EXPECT_EQ(window.PortBox()->count(), 20);
    EXPECT_EQ(window.BaudBox()->currentText(), "9600");
    EXPECT_EQ(window.DownloadButton()->text(), "Download");

    EXPECT_EQ(window.FieldEditor(1), nullptr); // not editable
    const int fields[] = { 0, 2, 3, 4 };
    const char* captions[] = { "Company Name", "Prepended code", "Logo", "Telephone" };
    const char* values[] = { "Shop", "2", "", "555-0100" };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(window.FieldEditor(fields[k]), nullptr);
        EXPECT_EQ(window.FieldCaption(fields[k])->text(), captions[k]);
        EXPECT_EQ(window.FieldEditor(fields[k])->text(), values[k]);
        // The caption above its editor.
        EXPECT_LT(window.FieldCaption(fields[k])->y(), window.FieldEditor(fields[k])->y());
    }
    // Three to a row, in equal columns across the window; the fourth starts the next row.
    const auto at = [&window](int object) {
        QLineEdit* editor = window.FieldEditor(object);
        return editor->mapTo(&window, QPoint(0, 0));
    };
    EXPECT_EQ(at(0).y(), at(2).y());
    EXPECT_EQ(at(2).y(), at(3).y());
    EXPECT_LT(at(0).x(), at(2).x());
    EXPECT_LT(at(2).x(), at(3).x());
    EXPECT_NEAR(at(2).x() - at(0).x(), at(3).x() - at(2).x(), 2);
    EXPECT_EQ(at(4).x(), at(0).x());
    EXPECT_GT(at(4).y(), at(0).y());
    // The picture's editor has a browse button beside it; the texts have none.
    EXPECT_NE(window.FieldEditor(3)->parentWidget()->findChild<QToolButton*>(), nullptr);
    EXPECT_EQ(window.findChildren<QToolButton*>().size(), 1);
    // The label below the fields.
    EXPECT_GT(window.Preview()->mapTo(&window, QPoint(0, 0)).y(), at(4).y());
}

TEST_F(OstrelWindow, EveryKeystrokeReachesTheLabelAndItsPicture)
{
    COstrelDlg window(Carried(FourFields()), {}, profile);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage before = window.Preview()->grab().toImage();

    QLineEdit* prefix = window.FieldEditor(2);
    prefix->setFocus();
    prefix->end(false);
    QTest::keyClick(prefix, Qt::Key_1);
    EXPECT_EQ(window.Label().Doc().m_objects[2].m_strText, "21" + kPrice + kWeight);
    QLineEdit* company = window.FieldEditor(0);
    company->selectAll();
    QTest::keyClicks(company, QStringLiteral("ACME"));
    EXPECT_EQ(window.Label().Doc().m_objects[0].m_strText, "ACME");
    QApplication::processEvents();
    EXPECT_NE(window.Preview()->grab().toImage(), before);

    // A picture chosen from the browse dialog loads into the label.
    window.ChoosePicture(3, FixturePath("pictures/mono.bmp"));
    EXPECT_EQ(window.FieldEditor(3)->text(), FixturePath("pictures/mono.bmp"));
    EXPECT_TRUE(window.Label().Doc().m_objects[3].m_pData.startsWith("BM"));
    // A path being typed that is no BMP shows why in the status line, without a box.
    window.FieldEditor(3)->clear();
    QTest::keyClicks(window.FieldEditor(3), FixturePath("pictures/make_picture_fixtures.py"));
    EXPECT_EQ(window.Status(), "Not bmp file!");
    EXPECT_TRUE(window.Label().Doc().m_objects[3].m_pData.startsWith("BM"));
    // Typed on to a picture that loads, the word goes; the folders on the way said nothing.
    window.FieldEditor(3)->clear();
    QTest::keyClicks(window.FieldEditor(3), FixturePath("pictures/mono_inverted.bmp"));
    EXPECT_EQ(window.Status(), "");
    EXPECT_EQ(window.Label().Doc().m_objects[3].m_strFont, FixturePath("pictures/mono_inverted.bmp"));
}

// The preview keeps its drawing between paints; told that the label changed, it draws the label
// as it now is.
TEST_F(OstrelWindow, ThePreviewDrawsTheLabelAgainWhenToldItChanged)
{
    CQuilletDoc doc = FourFields();
    CLabelPreview preview(doc);
    preview.resize(preview.sizeHint());
    const QImage before = preview.grab().toImage();

    doc.m_objects[0].m_strText = QStringLiteral("Another shop");
    EXPECT_EQ(preview.grab().toImage(), before);
    preview.LabelChanged();
    const QImage after = preview.grab().toImage();
    EXPECT_NE(after, before);

    CLabelPreview fresh(doc);
    fresh.resize(preview.size());
    EXPECT_EQ(after, fresh.grab().toImage());
}

TEST_F(OstrelWindow, ATemplateWithoutFieldsShowsOnlyTheControlsAndTheLabel)
{
    CQuilletDoc doc = FourFields();
    for (CPrintContentType& object : doc.m_objects)
        object.m_bEditable = 0;
    COstrelDlg window(Carried(doc), {}, profile);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No field editors; the only line edit is the port box's, where a port may be typed.
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>())
        EXPECT_TRUE(qobject_cast<QComboBox*>(edit->parentWidget())) << edit->text().toStdString();
    // Right below the port, baud and Download controls.
    const int controlsBottom
        = window.DownloadButton()->mapTo(&window, QPoint(0, window.DownloadButton()->height())).y();
    const int labelTop = window.Preview()->mapTo(&window, QPoint(0, 0)).y();
    EXPECT_GE(labelTop, controlsBottom);
    EXPECT_LT(labelTop - controlsBottom, 20);
}

TEST_F(OstrelWindow, TheDownloadButtonSpeaksTheLocalesLanguage)
{
    const struct
    {
        int lcid;
        const char* text;
    } cases[] = { { 2052, "下载" }, { 1028, "下載" }, { 4100, "下载" }, { 1031, "Download" },
        { 1033, "Download" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        Locale::SetCurrent(c.lcid);
        COstrelDlg window(Carried(FourFields()), {}, profile);
        EXPECT_EQ(window.DownloadButton()->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(OstrelWindow, DownloadsToTheVirtualScaleAndRemembersThePort)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    ASSERT_FALSE(scale.Port().isEmpty());
    UserLabelSettings::SavePortAndBaud(profile, 7, 1);
    CQuilletDoc doc = FourFields();
    doc.m_objects.erase(doc.m_objects.begin() + 3); // no picture: no message box
    std::vector<SerialPortInfo> ports = { { scale.Port(), QStringLiteral("Virtual scale"), 1, {} } };
    COstrelDlg window(Carried(doc), ports, profile);
    window.show();
    EXPECT_EQ(window.PortBox()->currentIndex(), 7);
    EXPECT_EQ(window.BaudBox()->currentText(), "2400");
    window.PortBox()->setCurrentIndex(0);
    window.BaudBox()->setCurrentIndex(7);
    QTest::keyClicks(window.FieldEditor(0), QStringLiteral(" Ltd"));
    window.Download();
    EXPECT_EQ(window.Status(), "Label download Succeed");
    EXPECT_TRUE(scale.Stored("label-00.bin").contains("\"Shop Ltd\""));
    const UserLabelSettings remembered = UserLabelSettings::Load(profile);
    EXPECT_EQ(remembered.port, 0);
    EXPECT_EQ(remembered.baud, 7);

    // A port that does not open ends the run without a word and keeps the settings.
    window.PortBox()->setCurrentIndex(5); // COM6: no device
    window.BaudBox()->setCurrentIndex(3);
    window.Download();
    EXPECT_EQ(window.Status(), "Label download Succeed");
    EXPECT_EQ(UserLabelSettings::Load(profile).baud, 7);
    EXPECT_TRUE(window.DownloadButton()->isEnabled());
}

} // namespace
