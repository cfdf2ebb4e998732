/*
 * Drives the variable edit dialog with simulated mouse and key input, then compares three things:
 * the list on screen, the store in memory and the store's file. A test writes a store file, loads
 * it, builds the dialog and passes the user's actions to Run, which returns how the dialog ended.
 * The store, the locale, the catalogue language and the working directory are shared by the whole
 * process, so the fixture sets them up and puts them back around each test. The store must be
 * loaded and the language chosen before the dialog is built.
 */
#include "variables/widgets/EditValueDlg.h"
#include "controls/widgets/ListCtrlEx.h"
#include "support/TestFiles.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"
#include "variables/UserValueStore.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// What a run of the dialog ended with when the user's actions left it open.
constexpr int kStillOpen = 2;

// The store's file in a folder of the test's own, as the working directory the program starts in.
class EditValueDlgTest : public testing::Test
{
protected:
    // The store's file is found through the working directory, so the move into the temporary
    // folder has to come before a test writes or loads it. A failed assertion here keeps the test
    // body from running, and so from writing into the folder the tests were started in.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        SetLanguage(Locale::kEnglishUS);
    }

    // Leaves the temporary folder before m_dir is destroyed and removes it; some systems refuse to
    // delete a current directory. Clearing the store keeps one test's values out of the next.
    void TearDown() override
    {
        QDir::setCurrent(m_savedDirectory);
        StoreClear();
        SetLanguage(Locale::kEnglishUS);
    }

    // The locale and the catalogue each keep their own language, so the two are changed together
    // here; setting one alone would mix languages.
    static void SetLanguage(int lcid)
    {
        Locale::SetCurrent(lcid);
        SelectCatalogueLanguage(lcid);
    }

    // Starts the program's store from a file holding these lines.
    static void StartWithStoreFile(const QString& lines)
    {
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(WriteBytes(StoreFile(), Utf16WithMark(lines)));
        StoreLoad();
    }

    // Runs the dialog modally; the user's actions run once it is up. A dialog they leave open is
    // closed with kStillOpen.
    static int Run(CEditValueDlg& dialog, const std::function<void()>& user)
    {
        // The timer has to be started before exec(), which blocks until the dialog ends; its event
        // loop then runs the actions. The dialog is the timer's context object, so the call is
        // dropped if the dialog goes first. The actions are copied into the lambda.
        QTimer::singleShot(0, &dialog, [&dialog, user] {
            if (QTest::qWaitForWindowActive(&dialog))
                user();
            // Without this a dialog left open would keep exec() from returning. The value 2
            // differs from QDialog's Rejected (0) and Accepted (1), so the caller can tell the
            // three endings apart.
            if (dialog.isVisible())
                dialog.done(kStillOpen);
        });
        return dialog.exec();
    }

    static QStringList Column(const CEditValueDlg& dialog, int column)
    {
        QStringList texts;
        for (int row = 0; row < dialog.List()->GetItemCount(); ++row)
            texts.append(dialog.List()->GetItemText(row, column));
        return texts;
    }

    // Compares the whole name in the current language and gives -1 when no row has it.
    static int RowNamed(const CEditValueDlg& dialog, const QString& name)
    {
        return int(Column(dialog, CEditValueDlg::COLUMN_NAME).indexOf(name));
    }

    // Presses on a variable's "New value" cell and types over its text; Enter commits the edit.
    static void Type(CEditValueDlg& dialog, const QString& name, const QString& text, bool enter)
    {
        CMFCListCtrlEx* list = dialog.List();
        const int row = RowNamed(dialog, name);
        ASSERT_GE(row, 0) << name.toStdString();
        const QModelIndex cell = list->model()->index(row, CEditValueDlg::COLUMN_NEW);
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
        auto* editor = qobject_cast<QLineEdit*>(list->Editor());
        ASSERT_NE(editor, nullptr);
        // Key events are sent straight to the editor, so this is what proves that a user's typing
        // would arrive there too.
        ASSERT_TRUE(editor->hasFocus());
        if (text.isEmpty()) {
            // With nothing to type, a key press is still needed to remove the old text.
            QTest::keyClick(editor, Qt::Key_Delete); // the editor starts with its text selected
        } else if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            QTest::keyClicks(editor, text);
        } else { // as an input method commits it
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(editor, &commit);
        }
        // Without Enter the editor stays open with its text uncommitted, which the test of OK
        // relies on.
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
    }

    static void ClickOk(CEditValueDlg& dialog) { QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); }

private:
    QTemporaryDir m_dir;
    // Initialised when the fixture is constructed, so it holds the directory from before SetUp
    // changes it.
    QString m_savedDirectory = QDir::currentPath();
};

TEST_F(EditValueDlgTest, ListsTheNineVariablesWithTheirSamplesAndStoredValues)
{
    // The key "pluid" still fills the PLUID row, so case does not matter when a value is looked
    // up. Unit is not among the nine names and gets no row, and an empty value looks the same as a
    // missing one.
    StartWithStoreFile(U("pluid=7\r\nSKU Name=Bolt\r\nUnit=lb\r\nInput ID=\r\n"));
    CEditValueDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Variable edit");
    CMFCListCtrlEx* list = dialog.List();
    ASSERT_EQ(list->GetColumnCount(), 3);
    const QStringList headings = { "Variable name", "Default value", "New value" };
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);

    EXPECT_EQ(Column(dialog, CEditValueDlg::COLUMN_NAME),
        QStringList({ "RFID_FRAID", "RFID_SUPID", "From barcode", "0PLUID", "PLUID", "SKU ID", "SKU Name",
            "0Input ID", "Input ID" }));
    EXPECT_EQ(Column(dialog, CEditValueDlg::COLUMN_DEFAULT),
        QStringList(
            { "012345", "000012", "123456789012", "0012", "  12", "012345", "Screw", "001234", "  1234" }));
    EXPECT_EQ(
        Column(dialog, CEditValueDlg::COLUMN_NEW), QStringList({ "", "", "", "", "7", "", "Bolt", "", "" }));

    // Only the new values take an editor, a single-line one.
    for (int row = 0; row < list->GetItemCount(); ++row) {
        // -1 stands for a cell without an editor.
        EXPECT_EQ(list->CellType(row, CEditValueDlg::COLUMN_NAME), -1);
        EXPECT_EQ(list->CellType(row, CEditValueDlg::COLUMN_DEFAULT), -1);
        EXPECT_EQ(list->CellType(row, CEditValueDlg::COLUMN_NEW), CMFCListCtrlEx::CELL_EDIT);
    }
}

TEST_F(EditValueDlgTest, UnderSimplifiedChineseTheNamesAndTheStoreKeysAreChinese)
{
    SetLanguage(2052);
    // Two keys for the same variable, one in each language, show which of them the dialog reads.
    StartWithStoreFile(U("SKU Name=Screw\r\n物品名称=螺母\r\nPLUID=1\r\n"));
    CEditValueDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), U("编辑变量值"));
    EXPECT_EQ(dialog.List()->model()->headerData(2, Qt::Horizontal).toString(), U("自定义变量值"));
    EXPECT_EQ(Column(dialog, CEditValueDlg::COLUMN_NAME),
        QStringList({ "RFID_FRAID", "RFID_SUPID", U("条码扫描输入"), U("带0PLUID"), "PLUID", U("物品编号"),
            U("物品名称"), U("带0输入ID"), U("输入ID") }));
    EXPECT_EQ(dialog.List()->GetItemText(RowNamed(dialog, U("物品名称")), CEditValueDlg::COLUMN_DEFAULT),
        U("螺丝"));
    // The value kept under the English name is not this language's.
    EXPECT_EQ(Column(dialog, CEditValueDlg::COLUMN_NEW),
        QStringList({ "", "", "", "", "1", "", U("螺母"), "", "" }));

    EXPECT_EQ(Run(dialog,
                  [&] {
                      Type(dialog, U("输入ID"), U("甲1"), true);
                      ClickOk(dialog);
                  }),
        QDialog::Accepted);
    // The lines come out in the order of the rows, not of the old file: PLUID is row 5, 物品名称 row 7
    // and 输入ID row 9. The line under the English name is gone, because saving writes the listed
    // names alone.
    EXPECT_EQ(ReadBytes(StoreFile()), Utf16WithMark(U("PLUID=1\r\n物品名称=螺母\r\n输入ID=甲1\r\n")));
}

TEST_F(EditValueDlgTest, OkSavesTheValuesWhetherOrNotTheEditWasCommitted)
{
    const struct
    {
        const char* how;
        bool enter;
        // Takes OK: with the mouse, which takes the focus from the editor, or as a shortcut
        // would, leaving the focus in the editor.
        bool mouse;
    } cases[] = {
        { "Enter, then a click on OK", true, true },
        { "a click on OK while typing", false, true },
        { "OK pressed while the editor keeps the focus", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Loaded afresh in each pass; otherwise the value saved by the pass before would satisfy
        // the checks.
        StartWithStoreFile(U("Unit=lb\r\nSKU ID=55\r\n"));
        CEditValueDlg dialog;
        EXPECT_EQ(Run(dialog,
                      [&] {
                          Type(dialog, "PLUID", "12345678", c.enter);
                          if (c.mouse)
                              ClickOk(dialog);
                          else
                              dialog.OkButton()->click();
                      }),
            QDialog::Accepted);
        // SKU ID was not touched and is written back as loaded, after PLUID because its row comes
        // later. Unit has no row and is dropped.
        EXPECT_EQ(ReadBytes(StoreFile()), Utf16WithMark("PLUID=12345678\r\nSKU ID=55\r\n"));
        EXPECT_EQ(StoreLookup("PLUID", "none"), u"12345678");
        // The store in memory was replaced along with the file, so the dropped name now gives the
        // fallback.
        EXPECT_EQ(StoreLookup("Unit", "none"), u"none");
        // The preview shows the saved value at once, without another StoreLoad.
        EXPECT_EQ(PreviewValue(0x5D), u"12345678");
    }
}

TEST_F(EditValueDlgTest, CancelLeavesTheStoreAndItsFileAlone)
{
    const struct
    {
        const char* how;
        std::function<void(CEditValueDlg&)> cancel;
    } cases[] = {
        { "Cancel button", [](CEditValueDlg& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); } },
        { "Escape on the list", [](CEditValueDlg& d) { QTest::keyClick(d.List(), Qt::Key_Escape); } },
    };
    const QString lines = U("PLUID=7\r\nUnit=lb\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StartWithStoreFile(lines);
        CEditValueDlg dialog;
        EXPECT_EQ(Run(dialog,
                      [&] {
                          // Both edits are committed with Enter before the cancel. A committed
                          // edit thus changes the list alone, and the store waits for OK.
                          Type(dialog, "PLUID", "99", true);
                          Type(dialog, "SKU Name", "", true);
                          c.cancel(dialog);
                      }),
            QDialog::Rejected);
        EXPECT_EQ(ReadBytes(StoreFile()), Utf16WithMark(lines));
        EXPECT_EQ(StoreLookup("PLUID", ""), u"7");
        // Unit would be dropped by a save, so its survival shows that none took place.
        EXPECT_EQ(StoreLookup("Unit", ""), u"lb");
    }
}

TEST_F(EditValueDlgTest, EmptiedValuesLeaveTheStore)
{
    const struct
    {
        const char* how;
        QStringList emptied;
        // What the file holds after OK. With every value emptied, a file is still written, holding
        // what Utf16WithMark gives for an empty text.
        QString file;
    } cases[] = {
        { "one value", { "PLUID" }, U("SKU Name=Bolt\r\n") },
        { "every value", { "PLUID", "SKU Name" }, U("") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StartWithStoreFile(U("PLUID=7\r\nUnit=lb\r\nSKU Name=Bolt\r\n"));
        CEditValueDlg dialog;
        EXPECT_EQ(Run(dialog,
                      [&] {
                          // Each name is looked up again for its row, and emptying a value leaves
                          // its row in the list.
                          for (const QString& name : c.emptied)
                              Type(dialog, name, "", true);
                          ClickOk(dialog);
                      }),
            QDialog::Accepted);
        EXPECT_EQ(ReadBytes(StoreFile()), Utf16WithMark(c.file));
        EXPECT_EQ(StoreLookup("PLUID", "none"), u"none");
        EXPECT_EQ(StoreLookup("Unit", "none"), u"none"); // not listed: dropped with the rest
    }
}

TEST_F(EditValueDlgTest, AStoreThatCannotBeSavedIsReportedAndTheDialogStaysOpen)
{
    StartWithStoreFile(U("PLUID=7\r\n"));
    // The store is already loaded, so removing its file takes nothing from memory.
    ASSERT_TRUE(QFile::remove(StoreFile()));
    ASSERT_TRUE(QDir().mkdir(StoreFile())); // a folder where the file should go
    // Built as the message is expected to show it: the absolute path with the platform's
    // separators.
    const QString file = QDir::toNativeSeparators(QDir::current().absoluteFilePath(StoreFile()));

    CEditValueDlg dialog;
    QString message;
    bool shownOverTheDialog = false;
    EXPECT_EQ(Run(dialog,
                  [&] {
                      Type(dialog, "PLUID", "12345678", true);
                      // Queued before the click on OK, because the message box blocks inside that
                      // click; the box's own event loop then runs this. If no box is up, message
                      // stays empty and the checks after the run fail.
                      QTimer::singleShot(0, [&] {
                          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                              message = box->text();
                              // Noted while the box is open, since afterwards neither its parent
                              // nor the dialog's visibility at that moment can be asked for.
                              shownOverTheDialog = box->parentWidget() == &dialog && dialog.isVisible();
                              box->button(QMessageBox::Ok)->click();
                          }
                      });
                      ClickOk(dialog);
                  }),
        kStillOpen);
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    EXPECT_TRUE(shownOverTheDialog);
    // A failed save leaves the old value in the store while the list keeps the new one, so nothing
    // typed is lost.
    EXPECT_EQ(StoreLookup("PLUID", ""), u"7");
    EXPECT_EQ(dialog.List()->GetItemText(RowNamed(dialog, "PLUID"), CEditValueDlg::COLUMN_NEW), u"12345678");

    // With the way free, OK again saves what the dialog still holds.
    ASSERT_TRUE(QDir().rmdir(StoreFile()));
    // The same dialog object is run a second time. Ending the first run hid it but kept its list,
    // so no value has to be typed again.
    EXPECT_EQ(Run(dialog, [&] { ClickOk(dialog); }), QDialog::Accepted);
    EXPECT_EQ(ReadBytes(StoreFile()), Utf16WithMark("PLUID=12345678\r\n"));
    EXPECT_EQ(StoreLookup("PLUID", ""), u"12345678");
}

TEST_F(EditValueDlgTest, EveryHeadingNameAndSampleIsShownWholeInEveryLanguage)
{
    for (int lcid : { 1033, 2052, 1028, 1031, 1036, 1040, 1034 }) {
        SCOPED_TRACE(lcid);
        SetLanguage(lcid);
        // Built after the language is set and anew for each one, as headings, names and samples
        // all depend on it.
        CEditValueDlg dialog;
        dialog.show();
        // The layout is settled once the window is on screen; widths and geometry read earlier
        // could still change.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        CMFCListCtrlEx* list = dialog.List();
        const QFontMetrics metrics = list->fontMetrics();
        int total = 0;
        for (int column = 0; column < 3; ++column) {
            const int width = list->columnWidth(column);
            total += width;
            const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
            const int margins = 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin);
            // The heading is measured in the header's font, which may differ from the list's, and
            // needs a margin on both sides.
            EXPECT_GT(width, list->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + margins)
                << heading.toStdString();
            // This column has no samples to fit. Its cells hold what the user enters, so the
            // heading alone is measured.
            if (column == CEditValueDlg::COLUMN_NEW)
                continue;
            for (int row = 0; row < list->GetItemCount(); ++row) {
                const QString text = list->GetItemText(row, column);
                EXPECT_GT(width, metrics.horizontalAdvance(text) + 6) << text.toStdString();
            }
        }
        // The lower bounds below add up to 100 + 120 + 160 = 380 pixels, so the viewport has to be
        // at least that wide for the columns to fit without scrolling.
        EXPECT_LE(total, list->viewport()->width());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());
        EXPECT_GE(list->columnWidth(CEditValueDlg::COLUMN_NAME), 100);
        EXPECT_GE(list->columnWidth(CEditValueDlg::COLUMN_DEFAULT), 120);
        EXPECT_GE(list->columnWidth(CEditValueDlg::COLUMN_NEW), 160);
        // The buttons at the bottom right, below the list.
        EXPECT_GT(dialog.OkButton()->geometry().top(), list->geometry().bottom());
        EXPECT_LT(dialog.OkButton()->geometry().right(), dialog.CancelButton()->geometry().left());
        // The right edge of Cancel lies within 30 pixels of the dialog's, which tells a
        // right-aligned row of buttons from a centred one.
        EXPECT_GT(dialog.CancelButton()->geometry().right(), dialog.width() - 30);
    }
}

} // namespace
