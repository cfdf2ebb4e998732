// The windows in all seven languages: every text a window asks for is in that language's own
// table, the property grid's names can be told apart in each language, and an edit through the
// grid works by each language's names.

#include "comm/PortDiscovery.h"
#include "comm/widgets/DownloadFormat.h"
#include "comm/widgets/PrintFormatDlg.h"
#include "editor/PropertyRules.h"
#include "editor/widgets/MainFrame.h"
#include "editor/widgets/PrinterPreviewDlg.h"
#include "editor/widgets/Ribbon.h"
#include "plu/widgets/DalvexDlg.h"
#include "printer/PrinterModels.h"
#include "support/TestFiles.h"
#include "variables/Locale.h"
#include "variables/UiText.h"
#include "variables/widgets/EditValueDlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

const struct Language
{
    UiLanguage language;
    int lcid;
    const char* name;
} kLanguages[] = {
    { UiLanguage::English, 1033, "English" },
    { UiLanguage::SimplifiedChinese, 2052, "simplified Chinese" },
    { UiLanguage::TraditionalChinese, 1028, "traditional Chinese" },
    { UiLanguage::German, 1031, "German" },
    { UiLanguage::French, 1036, "French" },
    { UiLanguage::Italian, 1040, "Italian" },
    { UiLanguage::Spanish, 3082, "Spanish" },
};

// Quillet's window under a language and mode, shown at a size, its layout settled.
std::unique_ptr<CMainFrame> ShownFrame(int lcid, int mode, QSize size)
{
    Locale::SetCurrent(lcid);
    QuilletSettings settings;
    settings.editMode = mode;
    auto frame
        = std::make_unique<CMainFrame>(settings, [](const QString&, const QStringList&) { return true; });
    frame->resize(size);
    frame->show();
    QCoreApplication::processEvents();
    return frame;
}

// Opens every window of both programs under the language, with the grid showing the paper,
// each kind of object and template mode, so that every text they show is asked for.
void OpenEveryWindow(const Language& l)
{
    Locale::SetCurrent(l.lcid);
    const auto noRestart = [](const QString&, const QStringList&) { return true; };
    for (const int mode : { 0, 1 }) {
        QuilletSettings settings;
        settings.editMode = mode;
        CMainFrame frame(settings, noRestart);
        frame.OpenFile(FixturePath(QStringLiteral("label/all_kinds.klt")));
        for (int i = -1; i < int(frame.Document().m_objects.size()); ++i)
            frame.Label().SetCurrentObject(i);
        CDownloadFormat download(frame.Document(), EnumerateSerialPorts());
        download.ToggleCompact();
        CPrintFormatDlg print(frame.Document(), {}, EnumerateSerialPorts());
        CEditValueDlg values;
        CPrinterPreviewDlg preview(frame.Document());
        frame.Document().m_bModified = false;
    }
    for (const int mode : { 0, 1 }) {
        DalvexSettings settings;
        settings.pluMode = mode;
        settings.language = l.lcid;
        CDalvexDlg dalvex(settings, EnumerateSerialPorts(), noRestart);
    }
}

} // namespace

TEST(Languages, EveryTextAWindowShowsIsInEveryLanguage)
{
    RecordAskedUiTexts(true);
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.name);
        OpenEveryWindow(l);
        const QStringList own = UiTextIds(l.language);
        QStringList missing;
        for (const QString& id : AskedUiTextIds(l.language)) {
            if (!own.contains(id))
                missing << id;
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    }
    // The status texts of the transfers and the dialogs' texts, whether or not a run asked.
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.name);
        const QStringList own = UiTextIds(l.language);
        QStringList missing;
        for (const QString& id : UiTextIds(UiLanguage::English)) {
            // The user-label program speaks English and Chinese only.
            const bool ostrelLanguage = l.language == UiLanguage::English
                || l.language == UiLanguage::SimplifiedChinese
                || l.language == UiLanguage::TraditionalChinese;
            const bool shared = !id.startsWith(QLatin1String("quillet."))
                && (ostrelLanguage || !id.startsWith(QLatin1String("ostrel.")));
            if (shared && !own.contains(id))
                missing << id;
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    }
    Locale::SetCurrent(Locale::kEnglishUS);
}

// The grid finds an edited row by its name, so within a language the rules' names differ; only
// Chinese gives Font size and Font one name, and both rules apply to it.
TEST(Languages, ThePropertyNamesDifferWithinEachLanguage)
{
    const int names[] = { 30, 76, 81, 4, 5, 35, 74, 44, 39, 37, 2, 3, 6, 26, 27, 57, 61, 59, 7, 66, 32, 22,
        24, 8, 20, 11, 68, 69 };
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.name);
        std::map<QString, int> seen;
        for (const int id : names) {
            const QString name = GridText(id, l.language).toCaseFolded();
            const auto [at, inserted] = seen.emplace(name, id);
            const bool chinesePair = (l.language == UiLanguage::SimplifiedChinese
                                         || l.language == UiLanguage::TraditionalChinese)
                && at->second == 6 && id == 57;
            EXPECT_TRUE(inserted || chinesePair)
                << "strings " << at->second << " and " << id << ": " << name.toStdString();
        }
    }
}

// Width, printer and text changed through the grid by each language's names.
TEST(Languages, TheGridAppliesEditsByEachLanguagesNames)
{
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.name);
        CQuilletDoc doc;
        CPrintContentType text;
        text.m_nKind = KIND_TEXT;
        doc.AddObject(text);
        const PropertyContext context { l.language, false };
        ApplyPropertyEdit(doc, -1, context, GridText(4, l.language), QStringLiteral("60"));
        EXPECT_EQ(doc.m_paper.m_nWidth, 480);
        ApplyPropertyEdit(doc, -1, context, GridText(30, l.language), ModelName(l.language, 3));
        EXPECT_EQ(doc.m_paper.m_nPrinter, 3);
        ApplyPropertyEdit(doc, 0, context, GridText(8, l.language), QStringLiteral("Käse"));
        EXPECT_EQ(doc.m_objects[0].m_strText, "Käse");
    }
}

// The template buttons read as each language's ribbon names them.
TEST(Languages, TemplateButtonsInGermanAndTraditionalChinese)
{
    const auto buttonText = [](const CMainFrame& frame, const char* name) {
        const QAction* action = frame.Action(QLatin1String(name));
        return action ? action->text() : QStringLiteral("<no button>");
    };
    QuilletSettings templates;
    templates.editMode = 1;
    const auto noRestart = [](const QString&, const QStringList&) { return true; };

    Locale::SetCurrent(1031);
    {
        CMainFrame frame(templates, noRestart);
        EXPECT_EQ(buttonText(frame, "ID_BUTTON_KLTW11"), "Wägung 1");
        EXPECT_EQ(buttonText(frame, "ID_BUTTON_REVERSE"), "<no button>"); // not in template mode
    }
    Locale::SetCurrent(1028);
    {
        CMainFrame frame(templates, noRestart);
        const char* weighing[] = { "ID_BUTTON_KLTW1", "ID_BUTTON_KLTW2", "ID_BUTTON_KLTW3", "ID_BUTTON_KLTW4",
            "ID_BUTTON_KLTW5" };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(buttonText(frame, weighing[i]), QStringLiteral("計重中文%1").arg(i + 1));
    }
    Locale::SetCurrent(1031);
    {
        CMainFrame frame(QuilletSettings {}, noRestart);
        EXPECT_EQ(buttonText(frame, "ID_BUTTON_REVERSE"), "Invertieren");
        EXPECT_EQ(buttonText(frame, "ID_EDIT_UNDO"), "Rückgängig");
    }
    Locale::SetCurrent(Locale::kEnglishUS);
}

// The File button reads in the window's language (French and Italian showed the Chinese word).
TEST(Languages, TheFileButtonReadsInTheLanguage)
{
    const struct
    {
        int lcid;
        const char16_t* text;
    } cases[] = {
        { 1033, u"File" },
        { 2052, u"文件" },
        { 1031, u"Datei" },
        { 1036, u"Fichier" },
        { 1040, u"File" },
        { 3082, u"Archivo" },
    };
    for (const auto& c : cases) {
        Locale::SetCurrent(c.lcid);
        CMainFrame frame(QuilletSettings {}, [](const QString&, const QStringList&) { return true; });
        QStringList texts;
        for (const QToolButton* button : frame.RibbonBar()->findChildren<QToolButton*>())
            texts << button->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf16(c.text))) << c.lcid;
    }
    Locale::SetCurrent(Locale::kEnglishUS);
}

// Each command of the ribbon, in both modes and every language, has a tooltip that says more
// than the button's own name.
TEST(Languages, RibbonTooltipsSayWhatACommandDoes)
{
    for (const Language& l : kLanguages) {
        for (const int mode : { 0, 1 }) {
            SCOPED_TRACE(std::string(l.name) + (mode ? " template mode" : ""));
            const std::unique_ptr<CMainFrame> frame = ShownFrame(l.lcid, mode, QSize(1700, 800));
            for (const QToolButton* button : frame->RibbonBar()->findChildren<QToolButton*>()) {
                const QAction* action = button->defaultAction();
                if (!action || !button->isVisible())
                    continue;
                const QString plain = QString(action->text()).remove(QLatin1Char('&'));
                EXPECT_NE(button->toolTip().remove(QLatin1Char('&')), plain)
                    << action->objectName().toStdString();
                EXPECT_FALSE(button->toolTip().isEmpty()) << action->objectName().toStdString();
            }
        }
    }
    Locale::SetCurrent(Locale::kEnglishUS);
}

// When the ribbon runs out of room, the least used panels give way first: Insert stays whole at
// 1024 and 1280 dots wide in every language (in its small form at least), and a collapsed
// panel's button is not mistaken for a command.
TEST(Languages, TheRibbonKeepsInsertInView)
{
    for (const Language& l : kLanguages) {
        for (const int width : { 1024, 1280 }) {
            SCOPED_TRACE(std::string(l.name) + " at " + std::to_string(width));
            const std::unique_ptr<CMainFrame> frame = ShownFrame(l.lcid, 0, QSize(width, 700));
            Ribbon* ribbon = frame->RibbonBar();
            const QString insert = UiText("quillet.PANEL_INSERT", LanguageOfLocale(l.lcid));
            bool found = false;
            for (RibbonPanel* panel : ribbon->Panels(ribbon->CurrentCategory())) {
                if (panel->CollapsedButton()->text() == insert) {
                    found = true;
                    EXPECT_FALSE(panel->IsCollapsed()) << "small, at least";
                }
            }
            EXPECT_TRUE(found);
            // A collapsed panel's button reads unlike every command in view (German names the
            // Insert panel and the Paste command alike).
            for (RibbonPanel* collapsed : ribbon->Panels(ribbon->CurrentCategory())) {
                if (!collapsed->IsCollapsed())
                    continue;
                for (QToolButton* button : ribbon->findChildren<QToolButton*>()) {
                    if (button != collapsed->CollapsedButton() && button->isVisible()) {
                        EXPECT_NE(button->text(), collapsed->CollapsedButton()->text());
                    }
                }
            }
        }
    }
    Locale::SetCurrent(Locale::kEnglishUS);
}

// At 1024 x 700 every panel of the ribbon is in view, whole or collapsed into its button, in
// every language and both modes; no scroll bar under the ribbon.
TEST(Languages, TheRibbonFitsASmallWindow)
{
    for (const Language& l : kLanguages) {
        for (const int mode : { 0, 1 }) {
            SCOPED_TRACE(std::string(l.name) + (mode ? " template mode" : ""));
            const std::unique_ptr<CMainFrame> frame = ShownFrame(l.lcid, mode, QSize(1024, 700));
            Ribbon* ribbon = frame->RibbonBar();
            const QList<RibbonPanel*> panels = ribbon->Panels(ribbon->CurrentCategory());
            ASSERT_FALSE(panels.isEmpty());
            for (RibbonPanel* panel : panels) {
                const QRect inRibbon(panel->mapTo(ribbon, QPoint(0, 0)), panel->size());
                EXPECT_TRUE(ribbon->rect().contains(inRibbon))
                    << panel->CollapsedButton()->text().toStdString();
                // A collapsed panel's button drops its commands down.
                if (panel->IsCollapsed()) {
                    QMenu* menu = panel->CollapsedButton()->menu();
                    emit menu->aboutToShow();
                    EXPECT_FALSE(menu->actions().isEmpty());
                }
            }
            for (QScrollBar* bar : ribbon->findChildren<QScrollBar*>())
                EXPECT_FALSE(bar->isVisible());
        }
    }
    Locale::SetCurrent(Locale::kEnglishUS);
}
