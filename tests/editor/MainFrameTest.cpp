// Quillet's main window: modes, commands and the restart on a change of language or mode.

#include "editor/widgets/MainFrame.h"
#include "editor/widgets/Ribbon.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RecordedRestart
{
    QString program;
    QStringList arguments;
    int count = 0;

    Restarter Recorder()
    {
        return [this](const QString& p, const QStringList& a) {
            program = p;
            arguments = a;
            ++count;
            return true;
        };
    }
};

TEST(MainFrame, NormalModeOffersNewAndTemplateModeDoesNot)
{
    QuilletSettings normal;
    CMainFrame frame(normal);
    EXPECT_FALSE(frame.TemplateMode());
    EXPECT_TRUE(frame.Action("ID_FILE_NEW")->isEnabled());
    EXPECT_EQ(frame.RibbonBar()->CurrentCategory(), 0);
    EXPECT_TRUE(frame.windowTitle().endsWith(u" - Quillet"));

    QuilletSettings templates;
    templates.editMode = 1;
    CMainFrame templateFrame(templates);
    EXPECT_TRUE(templateFrame.TemplateMode());
    EXPECT_FALSE(templateFrame.Action("ID_FILE_NEW")->isEnabled());
    EXPECT_EQ(templateFrame.RibbonBar()->CurrentCategory(), 1);
}

TEST(MainFrame, ALanguageSwitchWritesTheSettingAndRestartsWithTheDocument)
{
    RecordedRestart restart;
    CMainFrame frame(QuilletSettings {}, restart.Recorder());
    ASSERT_TRUE(frame.OpenFile(FixturePath("label/all_kinds.klb")));
    frame.Document().m_bModified = true; // unsaved changes are dropped without a question
    frame.show();
    frame.Action("ID_BUTTON_DEYU")->trigger();
    EXPECT_EQ(restart.count, 1);
    EXPECT_EQ(restart.arguments, QStringList { FixturePath("label/all_kinds.klb") });
    EXPECT_EQ(QuilletSettings::Load(QuilletProfile()).language, 7);
    EXPECT_FALSE(frame.isVisible());

    RecordedRestart unsaved;
    CMainFrame fresh(QuilletSettings {}, unsaved.Recorder());
    fresh.show();
    fresh.Action("ID_BUTTON_TMODE")->trigger();
    EXPECT_EQ(unsaved.arguments, QStringList { QString() }); // a label never saved: a new label
    EXPECT_EQ(QuilletSettings::Load(QuilletProfile()).editMode, 1);
    QuilletSettings::SaveEditMode(QuilletProfile(), 0);
    QuilletSettings::SaveLanguage(QuilletProfile(), 0);
}

TEST(MainFrame, PrintIsOfferedForPrintersOtherThanTheBuiltInOne)
{
    CMainFrame frame(QuilletSettings {});
    EXPECT_FALSE(frame.Action("ID_BUTTON_PRINT")->isEnabled()); // a new label: the built-in printer
    ASSERT_TRUE(frame.OpenFile(FixturePath("label/all_kinds.klb")));
    EXPECT_FALSE(frame.Action("ID_BUTTON_PRINT")->isEnabled());

    QTemporaryDir dir;
    CQuilletDoc zebra;
    zebra.m_paper.m_nPrinter = 3;
    ASSERT_TRUE(zebra.Save(dir.filePath("zebra.klb")).ok);
    ASSERT_TRUE(frame.OpenFile(dir.filePath("zebra.klb")));
    EXPECT_TRUE(frame.Action("ID_BUTTON_PRINT")->isEnabled());
}

TEST(MainFrame, TheLookIsRemembered)
{
    CMainFrame frame(QuilletSettings {});
    frame.ApplyLook(32947);
    EXPECT_EQ(QuilletSettings::Load(QuilletProfile()).applicationLook, 32947);
    EXPECT_TRUE(frame.Action("ID_VIEW_APPLOOK_32947")->isChecked());
    EXPECT_FALSE(frame.Action("ID_VIEW_APPLOOK_32948")->isChecked());
    frame.ApplyLook(32948);
}

} // namespace
