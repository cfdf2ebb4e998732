// Quillet's main window: modes, commands and the restart on a change of language or mode.

#include "editor/widgets/MainFrame.h"
#include "controls/widgets/ListCtrlEx.h"
#include "editor/widgets/PrinterPreviewDlg.h"
#include "editor/widgets/QuilletView.h"
#include "editor/widgets/Ribbon.h"
#include "label/Release.h"
#include "label/TemplateResources.h"
#include "printer/PrinterModels.h"
#include "support/TestFiles.h"
#include "variables/Locale.h"
#include "variables/UiText.h"
#include "variables/UserValueStore.h"
#include "variables/VariableMenus.h"
#include "variables/widgets/EditValueDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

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

// Answers the next message box with a button as soon as it is shown.
void AnswerNextMessageBox(QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(button)->click();
    });
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Cancels the next file dialog.
void RejectNextDialog()
{
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

// Starts the window under a locale, as the program does after choosing its language.
class LocaleFrame : public testing::Test
{
protected:
    ~LocaleFrame() override { Locale::SetCurrent(Locale::kEnglishUS); }
    void StartUnder(int systemLocale) { Locale::SetCurrent(ChooseStartupLanguage(0, systemLocale)); }

    // The printer row leads the label's rows in the property pane.
    static QString PrinterShown(const CMainFrame& frame)
    {
        const QTreeWidgetItem* label = frame.findChild<QTreeWidget*>()->topLevelItem(0);
        return label && label->childCount() > 0 ? label->child(0)->text(1) : QString();
    }
};

// The first window, with no size kept from before, fits the screen it opens on.
TEST(MainFrame, TheFirstWindowFitsTheScreen)
{
    CMainFrame frame(QuilletSettings {});
    ASSERT_NE(frame.screen(), nullptr);
    const QSize available = frame.screen()->availableGeometry().size();
    EXPECT_LE(frame.width(), available.width());
    EXPECT_LE(frame.height() + 40, available.height()) << "room for the title bar";
}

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
    frame.show();
    EXPECT_TRUE(frame.Action("ID_BUTTON_EN")->isChecked()) << "the current language is marked";
    EXPECT_FALSE(frame.Action("ID_BUTTON_DEYU")->isChecked());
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

// Unsaved changes are saved, dropped or kept, as the user answers, before a change of language or
// mode starts the program again; a cancelled switch changes nothing.
TEST(MainFrame, ALanguageOrModeSwitchAsksAboutUnsavedChanges)
{
    const struct
    {
        const char* command;
        QMessageBox::StandardButton answer;
        bool restarts;
        bool saved;
    } cases[] = {
        { "ID_BUTTON_DEYU", QMessageBox::Cancel, false, false },
        { "ID_BUTTON_DEYU", QMessageBox::Discard, true, false },
        { "ID_BUTTON_DEYU", QMessageBox::Save, true, true },
        { "ID_BUTTON_TMODE", QMessageBox::Cancel, false, false },
        { "ID_BUTTON_TMODE", QMessageBox::Discard, true, false },
        { "ID_BUTTON_TMODE", QMessageBox::Save, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " answered " << c.answer);
        QTemporaryDir dir;
        const QString path = dir.filePath("label.klb");
        ASSERT_TRUE(QFile::copy(FixturePath("label/all_kinds.klb"), path));
        const QByteArray before = ReadFile(path);
        RecordedRestart restart;
        CMainFrame frame(QuilletSettings {}, restart.Recorder());
        ASSERT_TRUE(frame.OpenFile(path));
        frame.show();
        frame.Document().m_objects[0].m_nX += 8;
        frame.Document().m_bModified = true;
        AnswerNextMessageBox(c.answer);
        frame.Action(c.command)->trigger();
        EXPECT_EQ(restart.count, c.restarts ? 1 : 0);
        EXPECT_EQ(frame.isVisible(), !c.restarts);
        EXPECT_EQ(ReadFile(path) != before, c.saved);
        const QuilletSettings settings = QuilletSettings::Load(QuilletProfile());
        EXPECT_EQ(settings.language != 0 || settings.editMode != 0, c.restarts) << "the setting is written";
        if (!c.restarts) {
            EXPECT_TRUE(frame.Document().m_bModified) << "the changes stay";
            EXPECT_TRUE(frame.Action("ID_BUTTON_EN")->isChecked());
            EXPECT_FALSE(frame.Action("ID_BUTTON_DEYU")->isChecked());
        }
        QuilletSettings::SaveEditMode(QuilletProfile(), 0);
        QuilletSettings::SaveLanguage(QuilletProfile(), 0);
    }
}

TEST(MainFrame, PrintIsOfferedForPrintersOtherThanTheBuiltInOne)
{
    CMainFrame frame(QuilletSettings {});
    EXPECT_FALSE(frame.Action("ID_BUTTON_PRINT")->isEnabled()); // a new label: the built-in printer
    ASSERT_TRUE(frame.OpenFile(FixturePath("label/all_kinds.klb")));
    EXPECT_FALSE(frame.Action("ID_BUTTON_PRINT")->isEnabled());
    // The disabled button says why and what to do instead.
    EXPECT_TRUE(
        frame.Action("ID_BUTTON_PRINT")->toolTip().startsWith(u"The built-in printer prints from the scale"));

    QTemporaryDir dir;
    CQuilletDoc zebra;
    zebra.m_paper.m_nPrinter = 3;
    ASSERT_TRUE(zebra.Save(dir.filePath("zebra.klb")).ok);
    ASSERT_TRUE(frame.OpenFile(dir.filePath("zebra.klb")));
    EXPECT_TRUE(frame.Action("ID_BUTTON_PRINT")->isEnabled());
    EXPECT_EQ(frame.Action("ID_BUTTON_PRINT")->toolTip(),
        u"Print the label on a printer connected to this computer");
}

TEST(MainFrame, ExportSaysWhetherItWrote)
{
    CMainFrame frame(QuilletSettings {});
    ASSERT_TRUE(frame.OpenFile(FixturePath("label/all_kinds.klb")));
    QTemporaryDir dir;
    const struct
    {
        const char* what;
        QString path;
        QMessageBox::Icon icon;
        bool written;
    } cases[] = {
        { "a folder that is there", dir.filePath("label.bin"), QMessageBox::Information, true },
        { "a folder that is not", dir.filePath("missing/label.bin"), QMessageBox::Warning, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString text;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->icon();
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        frame.ExportTo(c.path);
        EXPECT_EQ(shown, c.icon);
        EXPECT_TRUE(text.contains(c.path)) << text.toStdString();
        EXPECT_EQ(QFileInfo::exists(c.path), c.written);
    }
}

TEST(MainFrame, TemplateModeOffersTemplatesAndReleaseButNoEditingPanels)
{
    QuilletSettings settings;
    settings.editMode = 1;
    CMainFrame frame(settings);
    for (const char* editing :
        { "ID_EDIT_COPY", "ID_EDIT_PASTE", "ID_BUTTON_TEXT", "ID_BUTTON_TOTOP", "ID_BUTTON_EDITVALUE" })
        EXPECT_EQ(frame.Action(editing), nullptr) << editing;
    ASSERT_NE(frame.Action("ID_BUTTON_KLTW11"), nullptr);
    EXPECT_EQ(frame.Action("ID_BUTTON_KLTP25")->text(), "Pricing 3");
    ASSERT_NE(frame.Action("ID_BUTTON_RELEASE"), nullptr);
    EXPECT_FALSE(frame.Action("ID_BUTTON_RELEASE")->isEnabled()); // never saved: no file name
    ASSERT_TRUE(frame.OpenFile(FixturePath("label/all_kinds.klt")));
    EXPECT_TRUE(frame.Action("ID_BUTTON_RELEASE")->isEnabled());
    EXPECT_FALSE(frame.Action("ID_FILE_NEW")->isEnabled());
}

TEST(MainFrame, ClipboardCommandsFollowTheCurrentObjectAndTheCopyList)
{
    CMainFrame frame(QuilletSettings {});
    ASSERT_TRUE(frame.OpenFile(FixturePath("label/all_kinds.klb")));
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const size_t objects = frame.Document().m_objects.size();
    ASSERT_GT(objects, 0u);
    EXPECT_FALSE(frame.Action("ID_EDIT_COPY")->isEnabled());
    EXPECT_FALSE(frame.Action("ID_BUTTON_DELETE")->isEnabled());
    EXPECT_FALSE(frame.Action("ID_EDIT_PASTE")->isEnabled());

    // The keyboard: Ctrl+A, Ctrl+C, then Shift+Insert pastes a copy of every object.
    QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(frame.Document().m_nCurrentObject, int(objects) - 1);
    EXPECT_TRUE(frame.Action("ID_EDIT_COPY")->isEnabled());
    EXPECT_TRUE(frame.Action("ID_BUTTON_DELETE")->isEnabled());
    QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(frame.Action("ID_EDIT_PASTE")->isEnabled());
    QTest::keyClick(&frame, Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(frame.Document().m_objects.size(), 2 * objects);

    // Delete asks first, the question in the box and not as its title (which a narrow box cuts);
    // Cancel keeps everything.
    QString title;
    QString question;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            question = box->text();
            box->button(QMessageBox::Cancel)->click();
        }
    });
    frame.Action("ID_BUTTON_DELETE")->trigger();
    EXPECT_EQ(frame.Document().m_objects.size(), 2 * objects);
    EXPECT_EQ(title, u"Quillet");
    EXPECT_EQ(question, u"Confirm delete?");
    frame.Document().m_bModified = false;

    // OK removes the selected copies; the grid then shows the paper.
    AnswerNextMessageBox(QMessageBox::Ok);
    frame.Action("ID_BUTTON_DELETE")->trigger();
    EXPECT_EQ(frame.Document().m_objects.size(), objects);
    EXPECT_TRUE(frame.Document().m_bModified);
    EXPECT_FALSE(frame.Action("ID_EDIT_COPY")->isEnabled());
    EXPECT_FALSE(frame.Action("ID_BUTTON_DELETE")->isEnabled());
    EXPECT_TRUE(frame.Action("ID_EDIT_PASTE")->isEnabled());

    // With the originals gone too, Paste stays offered and adds nothing.
    frame.Action("ID_EDIT_SELECT_ALL")->trigger();
    AnswerNextMessageBox(QMessageBox::Ok);
    frame.Action("ID_BUTTON_DELETE")->trigger();
    ASSERT_TRUE(frame.Document().m_objects.empty());
    EXPECT_TRUE(frame.Action("ID_EDIT_PASTE")->isEnabled());
    frame.Action("ID_EDIT_PASTE")->trigger();
    EXPECT_TRUE(frame.Document().m_objects.empty());
    frame.Document().m_bModified = false;
}

TEST(MainFrame, TheViewThePaneTheTitleAndTheCommandsFollowTheDocument)
{
    QTemporaryDir dir;
    CMainFrame frame(QuilletSettings {});
    // The grid shows the paper, or the current object's rows.
    const auto shown = [&frame] {
        const QTreeWidgetItem* group = frame.findChild<QTreeWidget*>()->topLevelItem(0);
        return QStringLiteral("%1 %2").arg(group->text(0)).arg(group->childCount());
    };
    ASSERT_EQ(shown(), "Paper 10");
    EXPECT_FALSE(frame.isWindowModified());

    frame.Label().InsertObject(KIND_BOX, {}, QPoint(10, 10));
    EXPECT_EQ(shown(), "Property 5"); // X, Y, Width, Height, Thickness
    EXPECT_TRUE(frame.isWindowModified());
    EXPECT_TRUE(frame.Action("ID_BUTTON_DELETE")->isEnabled());

    frame.Label().SetCurrentObject(-1);
    EXPECT_EQ(shown(), "Paper 10");
    EXPECT_FALSE(frame.Action("ID_BUTTON_DELETE")->isEnabled());

    frame.Label().SetPaperProperty(&CPrintPaperType::m_nPrinter, 3);
    EXPECT_TRUE(frame.Action("ID_BUTTON_PRINT")->isEnabled());
    frame.Label().SetPaperProperty(&CPrintPaperType::m_nWidth, 5000);
    EXPECT_EQ(frame.View()->horizontalScrollBar()->maximum(), 5000 - frame.View()->viewport()->width());

    ASSERT_TRUE(frame.Label().Save(dir.filePath("saved.klb")).ok);
    EXPECT_FALSE(frame.isWindowModified());
    EXPECT_EQ(frame.windowTitle(), "saved.klb[*] - Quillet");

    frame.Label().SetCurrentObject(0);
    frame.NewLabel();
    EXPECT_EQ(shown(), "Paper 10");
    EXPECT_TRUE(frame.DocumentPath().isEmpty());
    EXPECT_FALSE(frame.windowTitle().contains(u"saved.klb"));
}

TEST(MainFrame, InsertCommandsArmTheView)
{
    CMainFrame frame(QuilletSettings {});
    EXPECT_EQ(frame.View()->ArmedKind(), -1);
    frame.Action("ID_BUTTON_BARCODEPIC")->trigger();
    EXPECT_EQ(frame.View()->ArmedKind(), KIND_BARCODE);
    EXPECT_EQ(frame.View()->ArmedCodeType(), kCodeTypeQr);
    frame.Action("ID_BUTTON_Eraser")->trigger();
    EXPECT_EQ(frame.View()->ArmedKind(), KIND_ERASER);
    EXPECT_EQ(frame.View()->viewport()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(LocaleFrame, AnEnglishSystemShowsEnglish)
{
    StartUnder(Locale::kEnglishUS);
    CMainFrame frame(QuilletSettings {});
    EXPECT_EQ(frame.Action("ID_FILE_NEW")->text(), "New(&N)");
    EXPECT_EQ(frame.Action("ID_BUTTON_KLTW11"), nullptr); // normal mode: no template buttons
    EXPECT_EQ(PrinterShown(frame), ModelName(UiLanguage::English, 0));
}

TEST_F(LocaleFrame, AJapaneseSystemShowsEnglish)
{
    StartUnder(1041);
    EXPECT_EQ(Locale::Current(), 1033);
    CMainFrame frame(QuilletSettings {});
    EXPECT_EQ(frame.Action("ID_BUTTON_DOWNLOAD")->text(), "Download");
    EXPECT_EQ(PrinterShown(frame), ModelName(UiLanguage::English, 0));
}

TEST_F(LocaleFrame, ASwissFrenchSystemShowsFrenchPrinterNames)
{
    StartUnder(4108);
    EXPECT_EQ(Locale::Current(), 4108);
    CMainFrame frame(QuilletSettings {});
    ASSERT_NE(ModelName(UiLanguage::French, 0), ModelName(UiLanguage::English, 0));
    EXPECT_EQ(PrinterShown(frame), ModelName(UiLanguage::French, 0));
}

TEST_F(LocaleFrame, ASimplifiedChineseSystemShowsChinese)
{
    StartUnder(2052);
    QuilletSettings settings;
    settings.editMode = 1;
    CMainFrame frame(settings);
    EXPECT_EQ(frame.Action("ID_FILE_NEW")->text(), QString::fromUtf8("新建(&N)"));
    EXPECT_EQ(frame.Action("ID_BUTTON_EMODE")->text(), QString::fromUtf8("普通模式"));
    EXPECT_EQ(frame.Action("ID_BUTTON_KLTW6")->text(), QString::fromUtf8("计重中文1"));
    EXPECT_NE(frame.Action("ID_BUTTON_HELP"), nullptr);
    EXPECT_EQ(frame.findChild<QTreeWidget*>()->headerItem()->text(0), QString::fromUtf8("参数"));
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

// The texts a window asks for depend on the language (the template buttons, the help command)
// and on what the user does; each must be in the English table, the fallback of every language.
TEST_F(LocaleFrame, EveryTextTheWindowAsksForHasAnEnglishText)
{
    const QStringList missingBefore = MissingUiTextIds();
    for (int lcid : { 1033, 2052, 1028, 1031, 1036, 1040, 3082 }) {
        StartUnder(lcid);
        for (int mode : { 0, 1 }) {
            QuilletSettings settings;
            settings.editMode = mode;
            CMainFrame frame(settings);
        }
    }

    StartUnder(Locale::kEnglishUS);
    QTemporaryDir dir;
    const QString existing = dir.filePath("label.txt");
    ASSERT_TRUE(WriteBytes(existing, "program"));
    CMainFrame frame(QuilletSettings {});
    frame.Label().InsertObject(KIND_BOX, {}, QPoint(10, 10));
    AnswerNextMessageBox(QMessageBox::Cancel);
    frame.Action("ID_BUTTON_DELETE")->trigger(); // confirm delete
    AnswerNextMessageBox(QMessageBox::No);
    frame.ExportTo(existing); // replace the file?
    AnswerNextMessageBox(QMessageBox::Cancel);
    frame.NewLabel(); // save the changes?
    frame.Document().m_bModified = false;
    RejectNextDialog();
    frame.Action("ID_FILE_OPEN")->trigger(); // the open dialog
    RejectNextDialog();
    frame.SaveAs(); // the save dialog
    RejectNextDialog();
    frame.Export(); // the export dialog
    const QStringList missing = MissingUiTextIds().mid(missingBefore.size());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

} // namespace

// The text and barcode buttons' drop-downs arm the view with the pick the new object's content
// comes from; the composite dates in "All" arm nothing. A click on the label then places an
// object with that content (a barcode's first character is its code type, 0 for Code 128).
TEST(MainFrame, TheInsertButtonsDropDownsArmTheView)
{
    CMainFrame frame(QuilletSettings {});
    frame.resize(1400, 900);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CQuilletView& view = *frame.View();
    // The entry with the command, or for a command from 35074 on the first composite entry.
    const auto find = [&frame](const char* menu, int command) -> QAction* {
        for (QAction* action : frame.findChild<QMenu*>(menu)->findChildren<QAction*>()) {
            const int data = action->data().toInt();
            if (data == command || (command >= kTextAllCommand + 1024 && data >= command))
                return action;
        }
        return nullptr;
    };
    const int unitPrice = 0x3C;
    const struct
    {
        const char* menu;
        int command;
        int kind; // -1: nothing armed
        int pick;
        QString content;
        QString placed; // the text of the object a click places
    } cases[] = {
        { "ID_BUTTON_BARCODE_MENU", kBarcodeAllCommand + unitPrice, KIND_BARCODE, 50 + unitPrice,
            QStringLiteral("0\\x00\\x3C"), QStringLiteral("\\x00\\x3C") },
        { "ID_BUTTON_TEXT_MENU", kTextAllCommand + unitPrice, KIND_TEXT, 50 + unitPrice,
            QStringLiteral("\\x00\\x3C"), QStringLiteral("\\x00\\x3C") },
        // the serial number, the first of the text button's own list
        { "ID_BUTTON_TEXT_MENU", kTextQuickCommand, KIND_TEXT, 0, QStringLiteral("\\x00\\x11"),
            QStringLiteral("\\x00\\x11") },
        // the net weight of automatic length, the second of the barcode button's own list
        { "ID_BUTTON_BARCODE_MENU", kBarcodeQuickCommand + 1, KIND_BARCODE, 1, QStringLiteral("0\\x00\\x70"),
            QStringLiteral("\\x00\\x70") },
        { "ID_BUTTON_TEXT_MENU", kTextAllCommand + 1024, -1, -1, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        view.Arm(-1);
        QAction* action = find(c.menu, c.command);
        ASSERT_TRUE(action);
        action->trigger();
        EXPECT_EQ(view.ArmedKind(), c.kind);
        EXPECT_EQ(view.ArmedPick(), c.pick);
        if (c.kind == KIND_TEXT) {
            EXPECT_EQ(TextPickContent(c.pick), c.content);
        }
        if (c.kind == KIND_BARCODE) {
            EXPECT_EQ(BarcodePickContent(c.pick), c.content);
        }

        const size_t before = frame.Document().m_objects.size();
        const QPoint dot(20, 20);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
            view.ToViewport(dot) + QPoint(view.Zoom() / 200, view.Zoom() / 200));
        const std::vector<CPrintContentType>& objects = frame.Document().m_objects;
        if (c.kind < 0) {
            EXPECT_EQ(objects.size(), before);
            continue;
        }
        ASSERT_EQ(objects.size(), before + 1);
        EXPECT_EQ(objects.back().m_nKind, c.kind);
        EXPECT_EQ(objects.back().m_strText, c.placed);
        if (c.kind == KIND_BARCODE) {
            EXPECT_EQ(objects.back().m_nCodeType, 0);
        }
    }
    // A plain click on the button arms the kind's defaults.
    frame.Action("ID_BUTTON_TEXT")->trigger();
    EXPECT_EQ(view.ArmedKind(), KIND_TEXT);
    EXPECT_EQ(view.ArmedPick(), -1);
    frame.Document().m_bModified = false;
}

// Variable edit opens the values dialog; its OK keeps the value for the preview.
TEST(MainFrame, VariableEditKeepsTheValuesForThePreview)
{
    QTemporaryDir dir;
    StoreLoad(dir.filePath(QStringLiteral("EditValue")));
    CMainFrame frame(QuilletSettings {});
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<CEditValueDlg*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->List()->SetItemText(4, CEditValueDlg::COLUMN_NEW, QStringLiteral("12345678"));
            dialog->OkButton()->click();
        }
    });
    frame.Action("ID_BUTTON_EDITVALUE")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(StoreLookup(QStringLiteral("PLUID"), QString()), "12345678");
    StoreClear();
    StoreLoad();
}

// The window opens as large as it was closed.
TEST(MainFrame, TheWindowsSizeIsKept)
{
    {
        CMainFrame frame(QuilletSettings {});
        frame.show();
        frame.resize(1234, 777);
        EXPECT_TRUE(frame.close());
    }
    CMainFrame again(QuilletSettings::Load(QuilletProfile()));
    EXPECT_EQ(again.size(), QSize(1234, 777));
}

// Printer preview shows what the label's printer would make of its program beside the view.
TEST(MainFrame, PrinterPreviewShowsThePrintBesideTheView)
{
    CMainFrame frame(QuilletSettings {});
    ASSERT_TRUE(frame.OpenFile(FixturePath(QStringLiteral("label/all_kinds.klb"))));
    QString summary;
    QSize picture;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CPrinterPreviewDlg*>(QApplication::activeModalWidget())) {
            summary = dialog->Summary()->text();
            picture = dialog->Picture()->pixmap().size();
            dialog->reject();
        }
    });
    frame.Action("ID_BUTTON_PRINTERPREVIEW")->trigger();
    EXPECT_TRUE(summary.contains(u"% of the dots differ")) << summary.toStdString();
    // Print and view side by side, each dot at least one pixel.
    EXPECT_GE(picture.width(), 2 * frame.Document().m_paper.m_nWidth);
    EXPECT_GE(picture.height(), frame.Document().m_paper.m_nHeight);
}

// Printer preview lists what the printer reports in the window's language; the command names
// stay as the program has them.
TEST_F(LocaleFrame, PrinterPreviewListsThePrintersReportsInTheWindowsLanguage)
{
    Locale::SetCurrent(1031);
    CMainFrame frame(QuilletSettings {});
    // A bar that reaches beyond the label's right edge.
    frame.Label().InsertObject(KIND_BAR, {}, QPoint(frame.Document().m_paper.m_nWidth - 5, 10));
    QStringList lines;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<CPrinterPreviewDlg*>(QApplication::activeModalWidget())) {
            for (int i = 0; i < dialog->Reports()->count(); ++i)
                lines << dialog->Reports()->item(i)->text();
            dialog->reject();
        }
    });
    answering.start(10);
    frame.Action("ID_BUTTON_PRINTERPREVIEW")->trigger();
    answering.stop();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().contains(QRegularExpression(
        QStringLiteral("^Zeile \\d+, Byte \\d+: außerhalb des Etiketts: BAR bedeckt [0-9, ]+bis [0-9, ]+"
                       "teilweise außerhalb des Etiketts von \\d+ x \\d+$"))))
        << lines.join(u'\n').toStdString();
    frame.Label().SetModified(false);
}

// Before Printer preview, what the label's printer cannot print is listed in one question; No
// keeps the preview closed.
TEST(MainFrame, PrinterPreviewAsksAboutWhatThePrinterCannotPrint)
{
    CMainFrame frame(QuilletSettings {});
    frame.Label().SetPaperProperty(&CPrintPaperType::m_nPrinter, 7);
    frame.Label().InsertObject(KIND_BAR, {}, QPoint(10, 10));
    frame.Label().InsertObject(KIND_ERASER, {}, QPoint(20, 5));
    for (const auto answer : { QMessageBox::No, QMessageBox::Yes }) {
        QString question;
        bool previewed = false;
        // Answers whichever window is up: the question, then the preview.
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                question = box->text();
                box->button(answer)->click();
            } else if (auto* dialog = qobject_cast<CPrinterPreviewDlg*>(modal)) {
                previewed = true;
                dialog->reject();
            }
        });
        answering.start(10);
        frame.Action("ID_BUTTON_PRINTERPREVIEW")->trigger();
        answering.stop();
        EXPECT_EQ(question,
            u"<p>The printer cannot print everything the view shows:</p>"
            u"<ul><li>object 1 (eraser): the GoDEX printer has no eraser, so what lies under it "
            u"prints</li></ul>"
            u"<p>Go on anyway?</p>");
        EXPECT_EQ(previewed, answer == QMessageBox::Yes);
    }
    frame.Label().SetModified(false);
}

// A template button writes its template into the user's template folder and opens it as a
// template; the label being edited gives way without a question.
TEST(MainFrame, TemplateButtonsOpenTheirTemplates)
{
    QuilletSettings templates;
    templates.editMode = 1;
    CMainFrame frame(templates, [](const QString&, const QStringList&) { return true; });
    frame.Label().InsertObject(KIND_BOX, {}, QPoint(10, 10)); // modified: dropped
    const struct
    {
        const char* button;
        const char* file;
        int resource;
    } cases[] = {
        { "ID_BUTTON_KLTW11", "Weighing10.klt", 510 }, { "ID_BUTTON_KLTC11", "Counting110.klt", 610 },
        { "ID_BUTTON_KLTP25", "Pricing224.klt", 724 }, // Pricing 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QAction* button = frame.Action(QLatin1String(c.button));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        // a file another test saved changes to would be opened as it is
        const QString path = QDir(CMainFrame::TemplateFolder()).filePath(QLatin1String(c.file));
        QFile::remove(path);
        button->trigger();
        EXPECT_EQ(frame.DocumentPath(), path);
        EXPECT_EQ(ReadBytes(path), *TemplateBytes(c.resource));
        EXPECT_EQ(frame.Document().m_bTemplate, 1);
        EXPECT_FALSE(frame.isWindowModified());
        EXPECT_TRUE(frame.windowTitle().startsWith(QLatin1String(c.file)));
    }
}

// A template button writes its file only when it is missing: changes a user saved to it are
// opened as they are at the next press.
TEST(MainFrame, TemplateButtonsKeepChangesSavedToTheirFiles)
{
    QuilletSettings templates;
    templates.editMode = 1;
    CMainFrame frame(templates, [](const QString&, const QStringList&) { return true; });
    QAction* button = frame.Action(QStringLiteral("ID_BUTTON_KLTW11"));
    ASSERT_TRUE(button);
    const QString path = QDir(CMainFrame::TemplateFolder()).filePath(QStringLiteral("Weighing10.klt"));
    QFile::remove(path);

    button->trigger(); // missing: written
    ASSERT_EQ(frame.DocumentPath(), path);
    EXPECT_EQ(ReadBytes(path), *TemplateBytes(510));
    const int speed = frame.Document().m_paper.m_nSpeed + 1;
    frame.Label().SetPaperProperty(&CPrintPaperType::m_nSpeed, speed);
    ASSERT_TRUE(frame.Save());
    const QByteArray changed = ReadBytes(path);
    ASSERT_NE(changed, *TemplateBytes(510));

    frame.Label().SetPaperProperty(&CPrintPaperType::m_nSpeed, speed + 1); // unsaved: dropped
    button->trigger();
    EXPECT_EQ(ReadBytes(path), changed);
    EXPECT_EQ(frame.Document().m_paper.m_nSpeed, speed);
    EXPECT_FALSE(frame.isWindowModified());
    QFile::remove(path);
}

// Release in template mode carries a label opened from either form as a template, which the
// released program reads at start.
TEST(MainFrame, ReleaseCarriesALabelOrTemplateInTheTemplateForm)
{
    const struct
    {
        const char* name;
        const char* fixture;
    } cases[] = {
        { "a label", "label/all_kinds.klb" },
        { "a template", "label/all_kinds.klt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString opened = dir.filePath(QFileInfo(QString::fromLatin1(c.fixture)).fileName());
        ASSERT_TRUE(WriteBytes(opened, ReadFixture(QString::fromLatin1(c.fixture))));
        CQuilletDoc converted;
        ASSERT_TRUE(converted.Open(opened).ok);

        QuilletSettings templates;
        templates.editMode = 1;
        CMainFrame frame(templates, [](const QString&, const QStringList&) { return true; });
        ASSERT_TRUE(frame.OpenFile(opened));
        const QString target = dir.filePath(QStringLiteral("Shop"));
        AnswerNextMessageBox(QMessageBox::Ok); // the success message
        ASSERT_TRUE(frame.ReleaseTo(target));

        const PayloadRead read = ReadPayload(target);
        ASSERT_EQ(read.status, PayloadRead::Found) << read.reason.toStdString();
        CQuilletDoc carried;
        ASSERT_TRUE(ReadCarriedTemplate(read.payload.templateBytes, carried).ok);
        EXPECT_EQ(carried.m_objects.size(), converted.m_objects.size());
        EXPECT_EQ(carried.m_paper.m_nWidth, converted.m_paper.m_nWidth);
    }
}

// Release writes the user-label program with the template as saved; a second release to the
// same target replaces it after the question.
TEST(MainFrame, ReleaseWritesTheProgramWithTheTemplate)
{
    QTemporaryDir dir;
    QuilletSettings templates;
    templates.editMode = 1;
    CMainFrame frame(templates, [](const QString&, const QStringList&) { return true; });
    ASSERT_TRUE(frame.OpenBuiltInTemplate(510));
    EXPECT_TRUE(frame.Action("ID_BUTTON_RELEASE")->isEnabled());
    const QString target = dir.filePath(QStringLiteral("Shop"));

    AnswerNextMessageBox(QMessageBox::Ok); // the success message
    ASSERT_TRUE(frame.ReleaseTo(target));
    PayloadRead read = ReadPayload(target);
    ASSERT_EQ(read.status, PayloadRead::Found) << read.reason.toStdString();
    EXPECT_EQ(read.payload.title, "Shop");
    EXPECT_EQ(read.payload.templateBytes, ReadBytes(frame.DocumentPath()));
    EXPECT_TRUE(QFileInfo(target).isExecutable());

    frame.Label().SetPaperProperty(&CPrintPaperType::m_nSpeed, 7);
    AnswerNextMessageBox(QMessageBox::No); // keep the program there
    EXPECT_FALSE(frame.ReleaseTo(target));
    EXPECT_EQ(ReadPayload(target).payload.templateBytes, read.payload.templateBytes);
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Yes)->click();
            AnswerNextMessageBox(QMessageBox::Ok);
        }
    });
    ASSERT_TRUE(frame.ReleaseTo(target));
    read = ReadPayload(target);
    EXPECT_EQ(read.payload.templateBytes, ReadBytes(frame.DocumentPath())); // saved first, then carried
    EXPECT_NE(read.payload.templateBytes, ReadBytes(FixturePath(QStringLiteral("label/all_kinds.klt"))));
    EXPECT_FALSE(frame.isWindowModified());
}
