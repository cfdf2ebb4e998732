// The PLU window as a user meets it: its first start, modes, languages, the table's new row and
// completion, its commands, and a download from it to the virtual scale.

#include "../comm/PseudoTerminal.h"

#include "controls/widgets/ListCtrlEx.h"
#include "plu/PluDownload.h"
#include "plu/PluStrings.h"
#include "plu/widgets/DalvexDlg.h"
#include "support/TestFiles.h"
#include "support/VirtualScale.h"
#include "variables/Locale.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Expected backgrounds: red marks a row that is still incomplete, white a completed one. Rows are
// compared by exact colour, so these must match what the list paints to the last unit.
const QColor kRed(240, 100, 100);
const QColor kWhite(255, 255, 255);

// Answers the next message box with a button, remembering its text.
class MessageBoxAnswer
{
public:
    // Arm this before the command that opens the box. The zero timer waits until an event loop
    // runs, and the first to do so is the box's own modal loop, which would otherwise block the
    // test. The timer's function writes through `this`, so the object has to live until that loop
    // has run.
    explicit MessageBoxAnswer(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [this, button] {
            // If no message box is active when the timer fires, nothing is recorded and `text`
            // stays empty. Tests rely on this to tell that a box did appear.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Everything is copied before the click, because the click ends the box's loop and
                // the box may be destroyed right after.
                text = box->text();
                detailedText = box->detailedText();
                buttons = box->standardButtons();
                // A box need not have a default button, and standardButton() needs a real one, so
                // that case is recorded as NoButton.
                defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                     : QMessageBox::NoButton;
                // The button must be one the box offers, since button() returns null for a
                // standard button it does not have.
                box->button(button)->click();
            }
        });
    }
    QString text;
    QString detailedText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Googletest builds a fresh fixture for each test. The constructor and destructor both clear the
// stored profile, so a test starts from default settings even if an earlier run was broken off,
// and leaves none of its own behind.
class DalvexWindow : public testing::Test
{
protected:
    DalvexWindow() { DalvexProfile().clear(); }
    ~DalvexWindow() override
    {
        DalvexProfile().clear();
        // The current locale is process-wide. Without this, a test that switched the language
        // would change the texts seen by the tests after it.
        Locale::SetCurrent(Locale::kEnglishUS);
    }

    // Types a text into a cell through its editor and commits it with Enter.
    static void Type(CDalvexDlg& window, int row, int column, const QString& text)
    {
        // A failed ASSERT ends this helper but not the test that called it, so the caller goes on
        // with the cell unchanged and its own checks fail next.
        CMFCListCtrlEx* list = window.List();
        ASSERT_TRUE(list->BeginEdit(row, column));
        auto* editor = qobject_cast<QLineEdit*>(list->Editor());
        ASSERT_NE(editor, nullptr);
        // With the old text selected, the first key typed replaces it instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    static QColor Background(const CDalvexDlg& window, int row)
    {
        return window.List()->GetRowBackground(row);
    }

    // Reads the headers through the model, as the view does, with the row number's header first.
    static QStringList Headers(const CDalvexDlg& window)
    {
        QStringList headers;
        for (int c = 0; c < window.List()->GetColumnCount(); ++c)
            headers << window.List()->model()->headerData(c, Qt::Horizontal).toString();
        return headers;
    }

    static QString PathOf(const QTemporaryDir& dir, const char* name)
    {
        return dir.filePath(QLatin1String(name));
    }
};

TEST_F(DalvexWindow, AFirstStartShowsTheCountingTableAndTheDefaultBoxes)
{
    // The profile was just cleared by the fixture, so this load yields the defaults of a first
    // start. The empty port list means that no serial port was found.
    const DalvexSettings settings = DalvexSettings::Load(DalvexProfile());
    CDalvexDlg window(settings, {});
    EXPECT_EQ(window.windowTitle(), u"Plu setting");
    EXPECT_EQ(window.Table().GetMode(), CPluTable::COUNTING);
    EXPECT_FALSE(window.Table().HasLimits());
    QStringList counting;
    for (int id : { IDS_SR_NO, IDS_PLU_NO, IDS_UNIT_WEIGHT, IDS_GOODS_ID, IDS_GOODS_NAME, IDS_GOODS_SPEC })
        counting << PluText(id, UiLanguage::English);
    // This compares with the string table and the next line with literal words, so a wrong entry
    // in the table itself cannot pass unnoticed for the first three columns.
    EXPECT_EQ(Headers(window), counting);
    EXPECT_EQ(Headers(window).mid(0, 3), QStringList({ "Sr.No.", "PLU No.", "Unit weight" }));
    // With no port found the box still offers its COM entries, marked as not connected. It is
    // editable so that a path can be typed instead.
    EXPECT_EQ(window.PortBox()->currentText(), u"COM1 — not connected");
    EXPECT_TRUE(window.PortBox()->isEditable());
    EXPECT_EQ(window.BaudBox()->currentText(), u"9600");
    EXPECT_EQ(window.CodePageBox()->currentText(), u"default");
    EXPECT_TRUE(window.Action("ID_COUNTING")->isChecked());
    EXPECT_FALSE(window.Action("ID_LIMITS")->isChecked());
    ASSERT_EQ(window.List()->GetItemCount(), 1); // the new row alone
    EXPECT_EQ(window.List()->GetItemText(0, 0), u"1");
    EXPECT_EQ(Background(window, 0), kRed);
}

TEST_F(DalvexWindow, TextsFollowTheLanguage)
{
    // Locale numbers are Windows language identifiers. A regional variant must find its main
    // language: 4108 is 4 * 1024 + 12, and its low part 12 is French, so French as spoken in
    // Switzerland gives "Télécharger". The caption stays English for German and French, while the
    // button is translated.
    struct Case
    {
        int systemLocale;
        const char* caption;
        const char* download;
    };
    const Case cases[] = {
        { 1041, "Plu setting", "Download" }, // Japanese: English
        { 2052, "Plu设置", "下载" },
        { 3076, "Plu設置", "下載" },
        { 1031, "Plu setting", "Herunterladen" },
        { 4108, "Plu setting", "Télécharger" },
    };
    for (const Case& c : cases) {
        // The first argument is 0, so the result follows the system locale in the second. The
        // locale is set before the window is built, and each case builds its own window.
        Locale::SetCurrent(ChooseStartupLanguage(0, c.systemLocale));
        CDalvexDlg window(DalvexSettings {}, {});
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.caption)) << c.systemLocale;
        EXPECT_EQ(window.Action("ID_DOWNLOAD")->text(), QString::fromUtf8(c.download)) << c.systemLocale;
    }
}

TEST_F(DalvexWindow, NoTextIsCutInAnyLanguage)
{
    // The seven interface languages, by the locale their language command stores.
    for (int lcid : { 2052, 3076, 1033, 10, 16, 12, 7 }) {
        Locale::SetCurrent(lcid);
        // Pairs of mode and limits: 1 is counting, 0 is pricing. Pricing with limits is left out
        // because a pricing table has no limit columns. Seven languages with three layouts make 21
        // windows.
        for (const auto& [pluMode, limits] : { std::pair { 1, 0 }, std::pair { 1, 1 }, std::pair { 0, 0 } }) {
            SCOPED_TRACE(
                testing::Message() << "locale " << lcid << " mode " << pluMode << " limits " << limits);
            DalvexSettings settings;
            settings.pluMode = pluMode;
            settings.limits = limits;
            CDalvexDlg window(settings, {});
            window.show();
            // Widths and positions mean something only after the layout has run, so the pending
            // events of the shown window are handled before measuring.
            QApplication::processEvents();

            // The toolbar's buttons grow with their texts, and all of them are on the toolbar.
            const QToolBar* toolbar = window.findChild<QToolBar*>();
            ASSERT_NE(toolbar, nullptr);
            const QList<QToolButton*> buttons = toolbar->findChildren<QToolButton*>();
            int shown = 0;
            for (const QToolButton* button : buttons) {
                if (button->text().isEmpty())
                    continue; // the toolbar's own extension button
                ++shown;
                EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
                // Three separate demands on the width: the style's own hint, the bare text with 4
                // pixels to spare, and a floor of 70 pixels, which keeps short texts from making
                // tiny buttons.
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 4)
                    << button->text().toStdString();
                EXPECT_GE(button->width(), 70);
                EXPECT_GE(button->height(), 55);
                // A button whose right edge passes the toolbar's contents would be cut off or
                // moved to the extension menu.
                EXPECT_LE(button->geometry().right(), toolbar->contentsRect().right())
                    << button->text().toStdString();
            }
            // Without this count the loop would also pass if a command were missing from the
            // toolbar, or if its text were empty and the button skipped.
            EXPECT_EQ(shown, 8);

            // Each column is at least as wide as its header's text, with the header's margins
            // and room for the sort mark.
            const QHeaderView* header = window.List()->horizontalHeader();
            // The style sets the header margin, so it is asked for instead of assumed. It applies
            // on both sides of the text, hence twice below.
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int column = 0; column < window.List()->GetColumnCount(); ++column) {
                const QString text = window.List()->model()->headerData(column, Qt::Horizontal).toString();
                EXPECT_GE(
                    header->sectionSize(column), header->fontMetrics().horizontalAdvance(text) + 2 * margin)
                    << text.toStdString();
            }
        }
    }
    Locale::SetCurrent(Locale::kEnglishUS);
}

TEST_F(DalvexWindow, CompletingTheNewRowTurnsItWhiteAndAddsAnother)
{
    DalvexSettings settings;
    // Mode 0 is pricing, whose last column, 8, is the check cell that shows × or √.
    settings.pluMode = 0;
    CDalvexDlg window(settings, {});
    window.show();
    EXPECT_EQ(window.List()->GetItemText(0, 8), u"×");
    // A row is complete once columns 1 and 2 are both filled. With the PLU number alone it stays
    // red, no row is added, and it does not yet count as waiting for an export.
    Type(window, 0, 1, QStringLiteral("12"));
    EXPECT_EQ(window.List()->GetItemCount(), 1);
    EXPECT_EQ(Background(window, 0), kRed);
    EXPECT_FALSE(window.Table().NotExported());

    Type(window, 0, 2, QStringLiteral("3.5"));
    // Completing the last row has three effects at once: it turns white, a red row numbered 2
    // appears below it, and the table counts as not exported.
    ASSERT_EQ(window.List()->GetItemCount(), 2);
    EXPECT_EQ(Background(window, 0), kWhite);
    EXPECT_EQ(Background(window, 1), kRed);
    EXPECT_EQ(window.List()->GetItemText(1, 0), u"2");
    EXPECT_TRUE(window.Table().NotExported());
    // The list and the table behind it keep their own texts, so the value is checked in the table
    // as well.
    EXPECT_EQ(window.Table().Cell(0, 2), u"3.5");

    // A row completed in the middle (after Add) appends nothing.
    window.AddRow();
    // Three rows now: the completed one, the added one, and the red new row at the bottom. Since
    // row 1 is not the last, filling it leaves the count at 3.
    ASSERT_EQ(window.List()->GetItemCount(), 3);
    Type(window, 1, 1, QStringLiteral("13"));
    Type(window, 1, 2, QStringLiteral("1"));
    EXPECT_EQ(window.List()->GetItemCount(), 3);
    EXPECT_EQ(Background(window, 1), kWhite);

    // The check cell of quantity pricing goes to the table too.
    QTest::mouseClick(window.List()->viewport(), Qt::LeftButton, {},
        window.List()->visualRect(window.List()->model()->index(0, 8)).center());
    // The cell showed × before the click, so one click toggles it and the table must hold the same
    // mark.
    EXPECT_EQ(window.Table().Cell(0, 8), u"√");
}

TEST_F(DalvexWindow, DeleteRenumbersAndWithoutASelectionSaysSo)
{
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "five.csv");
    // The first line holds headings and does not become a row. Five records and the new row give
    // the six rows expected below.
    ASSERT_TRUE(
        WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,1,a,A,x\n2,2,b,B,x\n3,3,c,C,x\n4,4,d,D,x\n5,5,e,E,x\n"));
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    window.ImportTable(csv);
    ASSERT_EQ(window.List()->GetItemCount(), 6);

    // Both the selection and the current index are cleared, so that neither can supply a row to
    // delete.
    window.List()->clearSelection();
    window.List()->setCurrentIndex({});
    MessageBoxAnswer unselected(QMessageBox::Ok);
    window.DeleteRow();
    EXPECT_EQ(unselected.text, u"Unselected");
    EXPECT_EQ(window.List()->GetItemCount(), 6);

    // Row 2 holds PLU 3. Once it is gone PLU 4 moves up into its place, while the row numbers run
    // from 1 to 5 without a gap.
    window.List()->selectRow(2);
    window.DeleteRow();
    ASSERT_EQ(window.List()->GetItemCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(window.List()->GetItemText(row, 0), QString::number(row + 1));
        // Rows 0 to 3 are the remaining records and row 4 is the new row, so the colours must have
        // moved along with their rows.
        EXPECT_EQ(Background(window, row), row < 4 ? kWhite : kRed) << row;
    }
    EXPECT_EQ(window.List()->GetItemText(2, 1), u"4");

    // Deleting the new row itself brings a fresh one.
    window.List()->selectRow(4);
    window.DeleteRow();
    // The count stays at 5, as the deleted new row is replaced at once: the table keeps an empty
    // row at its end for further entry.
    ASSERT_EQ(window.List()->GetItemCount(), 5);
    EXPECT_EQ(window.List()->GetItemText(4, 0), u"5");
    EXPECT_EQ(Background(window, 4), kRed);
    EXPECT_EQ(Background(window, 3), kWhite);
}

TEST_F(DalvexWindow, TabGoesOnToTheNextCellOfTheRow)
{
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    CMFCListCtrlEx* list = window.List();
    ASSERT_TRUE(list->BeginEdit(0, 1));
    QTest::keyClicks(list->Editor(), QStringLiteral("12"));
    // One key does two things: it commits "12" to the table and opens the editor in column 2 of
    // the same row.
    QTest::keyClick(list->Editor(), Qt::Key_Tab);
    EXPECT_EQ(window.Table().Cell(0, 1), u"12");
    ASSERT_TRUE(list->IsEditing());
    // The editor's position shows which cell it belongs to. Both rectangles are in the viewport's
    // coordinates, so they can be compared directly.
    EXPECT_EQ(list->Editor()->geometry(), list->visualRect(list->model()->index(0, 2)));
    // The row's last text cell: Tab commits and the edit ends.
    list->EndEdit(false);
    // Without limits a counting table has columns 0 to 5, so column 5 is the last and Tab finds no
    // further cell to open.
    ASSERT_TRUE(list->BeginEdit(0, 5));
    QTest::keyClicks(list->Editor(), QStringLiteral("kg"));
    QTest::keyClick(list->Editor(), Qt::Key_Tab);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(window.Table().Cell(0, 5), u"kg");
}

TEST_F(DalvexWindow, TheListsMenuIsInChineseWhateverTheLanguage)
{
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    CMFCListCtrlEx* list = window.List();
    QStringList texts;
    // The menu runs its own event loop inside sendEvent() below, so its texts must be collected
    // from a timer that is armed beforehand.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                texts.append(action->text());
            // Closing the menu ends its loop. Otherwise sendEvent() would not return and the test
            // would stand still.
            menu->close();
        }
    });
    const QPoint pos = list->visualRect(list->model()->index(0, 1)).center();
    // The event needs the position twice: within the viewport, to find the cell, and on the
    // screen, to place the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list->viewport(), &event);
    // The English title shows that the window itself is not in Chinese, so the three Chinese
    // entries (copy, copy the whole row, paste) do not come from its language.
    EXPECT_EQ(window.windowTitle(), u"Plu setting");
    EXPECT_EQ(texts, QStringList({ "复制", "复制整行", "粘贴" }));
}

TEST_F(DalvexWindow, NewAsksOnlyWhileRowsWaitForAnExport)
{
    QTemporaryDir dir;
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    Type(window, 0, 1, QStringLiteral("7"));
    Type(window, 0, 2, QStringLiteral("2"));
    // The second row proves that the first was completed and so waits for an export. Without that,
    // New would have nothing to ask about.
    ASSERT_EQ(window.List()->GetItemCount(), 2);

    MessageBoxAnswer cancel(QMessageBox::Cancel);
    window.NewTable();
    EXPECT_EQ(cancel.text, u"Not exported, are you sure you want to create a new one?");
    // Cancel leaves both rows in place, so the question comes before anything is emptied.
    EXPECT_EQ(window.List()->GetItemCount(), 2);

    // A finished export clears the waiting mark but leaves the rows, and that mark alone decides
    // whether New asks.
    window.ExportTable(PathOf(dir, "table.xlsx"));
    EXPECT_FALSE(window.Table().NotExported());
    // No answer is armed here, so a box that opened would hold the test.
    window.NewTable(); // no question after an export
    EXPECT_EQ(window.List()->GetItemCount(), 1);
}

TEST_F(DalvexWindow, ClosingAsksAsNewDoesWhileRowsWaitForAnExport)
{
    QTemporaryDir dir;
    int restarts = 0;
    // The third argument is the function the window calls to restart itself. Here it just counts
    // its calls and reports success, so no second process is started.
    CDalvexDlg window(DalvexSettings {}, {}, [&](const QString&, const QStringList&) {
        ++restarts;
        return true;
    });
    window.show();
    Type(window, 0, 1, QStringLiteral("7"));
    Type(window, 0, 2, QStringLiteral("2"));
    ASSERT_EQ(window.List()->GetItemCount(), 2);
    // This answer to New serves as the pattern: the questions on closing and on a language change
    // must match it, and a later change of wording has to reach them all.
    MessageBoxAnswer asNew(QMessageBox::Cancel);
    window.NewTable();
    ASSERT_FALSE(asNew.text.isEmpty());

    // Cancel keeps the window and its rows, whether it is closed or restarted in a new language.
    MessageBoxAnswer cancel(QMessageBox::Cancel);
    window.close();
    EXPECT_EQ(cancel.text, asNew.text);
    EXPECT_EQ(cancel.buttons, asNew.buttons);
    EXPECT_EQ(cancel.defaultButton, asNew.defaultButton);
    // The close event must have been refused, since close() would otherwise have hidden the
    // window.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.List()->GetItemCount(), 2);
    EXPECT_EQ(window.Table().Cell(0, 2), u"2");

    // The stored language is noted first, so that the check after Cancel shows the command wrote
    // nothing before it asked.
    const int language = DalvexSettings::Load(DalvexProfile()).language;
    MessageBoxAnswer stay(QMessageBox::Cancel);
    window.Action("ID_LANGUAGE_20016")->trigger(); // Deutsch
    EXPECT_EQ(stay.text, asNew.text);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(DalvexSettings::Load(DalvexProfile()).language, language);
    EXPECT_TRUE(window.isVisible());

    // With OK the same question lets the close go through, although the rows are still not
    // exported.
    MessageBoxAnswer ok(QMessageBox::Ok);
    window.close();
    EXPECT_EQ(ok.text, asNew.text);
    EXPECT_FALSE(window.isVisible());

    // After an export nothing is asked.
    CDalvexDlg exported(DalvexSettings {}, {});
    exported.show();
    Type(exported, 0, 1, QStringLiteral("7"));
    Type(exported, 0, 2, QStringLiteral("2"));
    exported.ExportTable(PathOf(dir, "table.xlsx"));
    // Closing must go through without a question, and no answer is armed in case one appears.
    exported.close();
    EXPECT_FALSE(exported.isVisible());
}

TEST_F(DalvexWindow, DeleteRemovesEverySelectedRow)
{
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "five.csv");
    ASSERT_TRUE(
        WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,1,a,A,x\n2,2,b,B,x\n3,3,c,C,x\n4,4,d,D,x\n5,5,e,E,x\n"));
    // Each case starts from PLUs 1 to 5 in rows 0 to 4, with the new row as row 5. Deleting rows
    // 0, 2 and 3 removes PLUs 1, 3 and 4 and leaves 2 and 5. A deletion that did not allow for the
    // shifting of later rows would remove others.
    const struct
    {
        // Row indexes from 0, in the order they are selected. The case { 4, 1 } shows that the
        // order of selection does not matter.
        std::vector<int> selected;
        QStringList left; // the PLU numbers left, the new row's empty one last
    } cases[] = {
        { { 0, 2, 3 }, { "2", "5", "" } },
        { { 4, 1 }, { "1", "3", "4", "" } },
        { { 3, 5 }, { "1", "2", "3", "5", "" } }, // the new row with them
        { { 0, 1, 2, 3, 4, 5 }, { "" } },
    };
    for (const auto& c : cases) {
        CDalvexDlg window(DalvexSettings {}, {});
        window.show();
        window.ImportTable(csv);
        ASSERT_EQ(window.List()->GetItemCount(), 6);
        QItemSelectionModel* selection = window.List()->selectionModel();
        selection->clearSelection();
        // The Rows flag widens the one cell given to its whole row, and Select adds to what is
        // already selected instead of replacing it.
        for (int row : c.selected)
            selection->select(window.List()->model()->index(row, 1),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.Action("ID_DELETE")->trigger();

        QStringList left;
        for (int row = 0; row < window.List()->GetItemCount(); ++row) {
            left << window.List()->GetItemText(row, 1);
            // The numbers must close up again after the gaps, whichever rows were taken out.
            EXPECT_EQ(window.List()->GetItemText(row, 0), QString::number(row + 1)) << row;
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(window.Table().RowCount(), c.left.size());
        const int last = window.List()->GetItemCount() - 1;
        // Whether or not the new row was among those deleted, exactly the last row must be the new
        // one, for the table as for the list.
        EXPECT_TRUE(window.Table().IsNewRow(last));
        EXPECT_EQ(Background(window, last), kRed);
    }
}

TEST_F(DalvexWindow, CommandsTakeTheValueStillBeingTyped)
{
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    // The PLU number alone does not complete the row, so at this point the table has nothing
    // waiting for an export.
    Type(window, 0, 1, QStringLiteral("7"));
    // The unit weight is typed but not yet committed when the toolbar's New is clicked.
    ASSERT_TRUE(window.List()->BeginEdit(0, 2));
    QTest::keyClicks(window.List()->Editor(), QStringLiteral("2"));
    MessageBoxAnswer cancel(QMessageBox::Cancel);
    // New must commit the open editor before it checks for rows waiting. The typed 2 then
    // completes the row, which brings both the question and a second row. If the check came first,
    // the table would be emptied without asking and the value lost.
    window.NewTable();
    EXPECT_EQ(cancel.text, u"Not exported, are you sure you want to create a new one?");
    EXPECT_EQ(window.Table().Cell(0, 2), u"2");
    EXPECT_EQ(window.List()->GetItemCount(), 2);

    // Escape ends an edit and never closes the window with its table.
    ASSERT_TRUE(window.List()->BeginEdit(1, 1));
    QTest::keyClick(window.List()->Editor(), Qt::Key_Escape);
    // The first Escape goes to the editor in the new row. This second one goes to the window,
    // which is a dialog and would by default be dismissed by that key.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.List()->GetItemCount(), 2);
}

TEST_F(DalvexWindow, AWholeRowPastedIntoAnotherKeepsItsColumns)
{
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "two.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,1.5,a,Apple,x\n2,2,b,Pear,y\n"));
    CDalvexDlg window(DalvexSettings {}, {});
    window.ImportTable(csv);
    // A single cell is enough: copying whole rows widens the range to all columns of its row.
    window.List()->SetRange(0, 0, 0, 0);
    window.List()->CopyWholeRows();
    // Pasting starts at column 0, so the copied fields line up with the columns they came from,
    // row number included.
    window.List()->SetRange(1, 0, 1, 0);
    window.List()->Paste();
    // The row number takes no text: its field is dropped, and every other field keeps its column.
    EXPECT_EQ(window.List()->GetItemText(1, 0), u"2");
    // Row 1 held 2, 2, b, Pear, y and must now read 1, 1.5, a, Apple, x. Both the list and the
    // table are compared, because a paste has to reach both.
    for (int column = 1; column <= 5; ++column) {
        EXPECT_EQ(window.List()->GetItemText(1, column), window.List()->GetItemText(0, column)) << column;
        EXPECT_EQ(window.Table().Cell(1, column), window.Table().Cell(0, column)) << column;
    }
}

TEST_F(DalvexWindow, ModesAndLimitsRebuildTheTableAndAreRemembered)
{
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    Type(window, 0, 1, QStringLiteral("7"));
    Type(window, 0, 2, QStringLiteral("2"));
    window.Action("ID_LIMITS")->trigger();
    EXPECT_TRUE(window.Table().HasLimits());
    // The first six columns stay as they were, and the limits come as columns 6 and 7 after them.
    EXPECT_EQ(Headers(window).mid(6), QStringList({ "Hi", "Lo" }));
    EXPECT_EQ(window.List()->GetItemCount(), 1); // emptied, without a question
    EXPECT_EQ(DalvexSettings::Load(DalvexProfile()).limits, 1);

    // A second window built from the stored profile stands for the next start of the program.
    CDalvexDlg again(DalvexSettings::Load(DalvexProfile()), {});
    EXPECT_TRUE(again.Action("ID_LIMITS")->isChecked());
    EXPECT_TRUE(again.Table().HasLimits());

    window.Action("ID_PRICING")->trigger();
    EXPECT_EQ(window.Table().GetMode(), CPluTable::PRICING);
    // Pricing has the row number and eight columns of data, whatever limit columns the counting
    // table had before.
    EXPECT_EQ(Headers(window).size(), 9);
    EXPECT_EQ(DalvexSettings::Load(DalvexProfile()).pluMode, 0);
    // The two modes exclude each other, so checking one must uncheck the other.
    EXPECT_TRUE(window.Action("ID_PRICING")->isChecked());
    EXPECT_FALSE(window.Action("ID_COUNTING")->isChecked());
}

TEST_F(DalvexWindow, ImportingASevenColumnSheetSwitchesLimitsOn)
{
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "limits.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec,Hi,Lo\n12,3.5,A1,Apple,Red,5,1\n"));
    CDalvexDlg window(DalvexSettings {}, {});
    window.ImportTable(csv);
    EXPECT_TRUE(window.Table().HasLimits());
    EXPECT_TRUE(window.Action("ID_LIMITS")->isChecked());
    EXPECT_EQ(DalvexSettings::Load(DalvexProfile()).limits, 1);
    // Seven fields in the file become columns 1 to 7, as column 0 is the row number. Hi therefore
    // lands in column 6 and Lo in column 7.
    EXPECT_EQ(window.List()->GetItemText(0, 6), u"5");
    EXPECT_EQ(window.List()->GetItemText(0, 7), u"1");

    // A pricing table has no limits: importing into it switches them off again.
    window.Action("ID_PRICING")->trigger();
    const QString pricing = PathOf(dir, "pricing.csv");
    ASSERT_TRUE(
        WriteBytes(pricing, "PLU,Price,Id,Name,Spec,Remark,Days,ByQuantity\n1,2.5,a,Apple,x,r,3,1\n"));
    window.ImportTable(pricing);
    EXPECT_FALSE(window.Action("ID_LIMITS")->isChecked());
    EXPECT_EQ(DalvexSettings::Load(DalvexProfile()).limits, 0);
    // The eighth field, 1, is not shown as text but as the check mark of column 8.
    EXPECT_EQ(window.List()->GetItemText(0, 8), u"√");

    // A file that is not a spreadsheet: a message, and the rows as they were.
    const QString junk = PathOf(dir, "junk.xlsx");
    ASSERT_TRUE(WriteBytes(junk, "this is not a workbook"));
    MessageBoxAnswer told(QMessageBox::Ok);
    window.ImportTable(junk);
    EXPECT_FALSE(told.text.isEmpty());
    // The one imported row and the new row are still there, so a failed import does not clear the
    // table first.
    EXPECT_EQ(window.List()->GetItemCount(), 2);
    EXPECT_EQ(window.List()->GetItemText(0, 4), u"Apple");
}

TEST_F(DalvexWindow, AFileThatCannotBeReadLeavesEveryRowAsItWas)
{
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "limits.csv");
    ASSERT_TRUE(
        WriteBytes(csv, "PLU,Weight,Id,Name,Spec,Hi,Lo\n1,1,a,A,x,5,1\n2,2,b,B,y,6,2\n3,3,c,C,z,7,3\n"));
    struct Case
    {
        const char* name;
        // A null array and an empty one differ here: {} is null and stands for no file, while ""
        // is empty but not null and gives a file of no bytes.
        QByteArray bytes; // none: the file is not there
    };
    const Case cases[] = {
        { "missing.csv", {} },
        { "empty.csv", "" },
        { "junk.xlsx", "this is not a workbook" },
        { "junk.xls", "this is not a workbook either" },
        { "cut.xlsx", "PK\x03\x04\x14" },
    };
    for (const Case& c : cases) {
        CDalvexDlg window(DalvexSettings {}, {});
        window.show();
        window.ImportTable(csv);
        // Three imported rows put the new row at index 3. Completing it by hand adds a fifth row
        // and makes the table one that waits for an export, which the failed import must not
        // forget.
        Type(window, 3, 1, QStringLiteral("4"));
        Type(window, 3, 2, QStringLiteral("4.5"));
        ASSERT_EQ(window.List()->GetItemCount(), 5) << c.name;
        // The snapshot is taken cell by cell from the table, new row included, so a lost, added or
        // moved row shows up as well as a changed text.
        QStringList before;
        for (int row = 0; row < window.List()->GetItemCount(); ++row) {
            for (int column = 0; column < window.List()->GetColumnCount(); ++column)
                before << window.Table().Cell(row, column);
        }

        const QString path = PathOf(dir, c.name);
        // isNull() and not isEmpty(), as otherwise empty.csv would never be written and would
        // merely repeat the case of the missing file.
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.name;
        }
        MessageBoxAnswer told(QMessageBox::Ok);
        window.ImportTable(path);
        EXPECT_FALSE(told.text.isEmpty()) << c.name;
        QStringList after;
        for (int row = 0; row < window.List()->GetItemCount(); ++row) {
            for (int column = 0; column < window.List()->GetColumnCount(); ++column)
                after << window.Table().Cell(row, column);
        }
        EXPECT_EQ(after, before) << c.name;
        // The limits came with the first import. A failed one must leave the layout, its menu mark
        // and the export state alone, not just the rows.
        EXPECT_TRUE(window.Table().HasLimits()) << c.name;
        EXPECT_TRUE(window.Action("ID_LIMITS")->isChecked()) << c.name;
        EXPECT_TRUE(window.Table().NotExported()) << c.name;
    }
}

// Imports a table of three PLUs, weights 10, 9 and 9.5, as the user would import a CSV file.
bool ImportThreeRows(CDalvexDlg& window)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("sort.csv"));
    // The weights tell a sort by number from one by text: as numbers they run 9, 9.5, 10, but as
    // text "10" would come first.
    if (!WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,10,a,A,x\n2,9,b,B,x\n3,9.5,c,C,x\n"))
        return false;
    window.ImportTable(csv);
    // Three imported rows and the new row. The file goes with its directory on return, by which
    // time the window has read it.
    return window.Table().RowCount() == 4;
}

TEST_F(DalvexWindow, SortingKeepsTheTableInTheListsOrder)
{
    CDalvexDlg window(DalvexSettings {}, {});
    ASSERT_TRUE(ImportThreeRows(window));
    window.List()->SortByColumn(2, Qt::AscendingOrder);
    QStringList weights, tableWeights;
    for (int row = 0; row < window.List()->GetItemCount(); ++row) {
        weights << window.List()->GetItemText(row, 2);
        tableWeights << window.Table().Cell(row, 2);
    }
    // Sorting has to reorder the table along with the list. If the list alone were sorted, an edit
    // or a download by row index would meet the wrong record.
    EXPECT_EQ(weights, tableWeights);
    EXPECT_EQ(weights, QStringList({ "9", "9.5", "10", "" }));
    // The new row stays last, in its colour.
    EXPECT_EQ(Background(window, 3), kRed);
    EXPECT_EQ(Background(window, 0), kWhite);
}

// Each header clicked once (ascending) and again (descending): the new row stays at the bottom,
// and filling it in there turns it white and brings a fresh new row below it, numbered next.
TEST_F(DalvexWindow, AfterAnySortTheNewRowStaysLastAndFillingItAddsAnother)
{
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    ASSERT_TRUE(ImportThreeRows(window));
    CMFCListCtrlEx* list = window.List();
    QHeaderView* header = list->horizontalHeader();
    // PLUs 1 to 3 are taken by the imported rows, so each round fills in the next free number: 4
    // to 15 over twelve rounds.
    int plu = 4;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        for (Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
            SCOPED_TRACE(testing::Message() << "column " << column << " order " << order);
            // The click goes to the middle of the section, away from its edges, where it would
            // resize the column instead of sorting.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2));
            // Makes sure that the click did sort by this column and in this order. A column
            // clicked for the first time starts ascending, and the second click reverses it.
            ASSERT_EQ(header->sortIndicatorSection(), column);
            ASSERT_EQ(header->sortIndicatorOrder(), order);
            const int rows = list->GetItemCount();
            ASSERT_EQ(rows, window.Table().RowCount());
            EXPECT_EQ(list->GetItemText(rows - 1, 1), QString());
            EXPECT_EQ(list->GetItemText(rows - 1, 0), QString::number(rows));
            EXPECT_EQ(Background(window, rows - 1), kRed);
            // Every other row keeps the number it had: together 1 to the count.
            QList<int> numbers;
            for (int row = 0; row < rows; ++row)
                numbers << list->GetItemText(row, 0).toInt();
            // After a sort the numbers stand out of order, as they travel with their rows. Sorting
            // a copy shows that none is missing or repeated.
            std::sort(numbers.begin(), numbers.end());
            for (int row = 0; row < rows; ++row)
                EXPECT_EQ(numbers[row], row + 1);

            Type(window, rows - 1, 1, QString::number(plu++));
            Type(window, rows - 1, 2, QStringLiteral("7.5"));
            ASSERT_EQ(list->GetItemCount(), rows + 1);
            // The completed row stays where it was typed, though the list is still marked as
            // sorted, and the fresh row comes directly below it.
            EXPECT_EQ(Background(window, rows - 1), kWhite);
            EXPECT_EQ(list->GetItemText(rows - 1, 0), QString::number(rows));
            EXPECT_EQ(list->GetItemText(rows, 0), QString::number(rows + 1));
            EXPECT_EQ(list->GetItemText(rows, 1), QString());
            EXPECT_EQ(Background(window, rows), kRed);
            EXPECT_TRUE(window.Table().IsNewRow(rows));
        }
    }
    // Three imported rows, two for each of the six columns and the new row at the end: 3 + 12 + 1
    // = 16.
    EXPECT_EQ(list->GetItemCount(), 3 + 2 * list->GetColumnCount() + 1);
}

TEST_F(DalvexWindow, DeletingAfterASortNumbersEveryRowAsTheTableDoes)
{
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    ASSERT_TRUE(ImportThreeRows(window));
    // By falling weight the rows are PLU 1, 3, 2 and then the new row, so their numbers read 1, 3,
    // 2, 4.
    window.List()->SortByColumn(2, Qt::DescendingOrder);
    // This is the new row, which stays last under any sort. Deleting it must renumber all rows
    // from the top, giving 1, 2, 3, 4 and no leftover of the sorted numbers.
    window.List()->selectRow(int(window.Table().RowCount()) - 1);
    window.DeleteRow();
    ASSERT_EQ(window.List()->GetItemCount(), window.Table().RowCount());
    for (int row = 0; row < window.List()->GetItemCount(); ++row) {
        EXPECT_EQ(window.List()->GetItemText(row, 0), QString::number(row + 1)) << row;
        EXPECT_EQ(window.List()->GetItemText(row, 1), window.Table().Cell(row, 1)) << row;
    }
}

TEST_F(DalvexWindow, ALanguageCommandWritesTheSettingAndRestarts)
{
    int restarts = 0;
    // A starting value that is not empty, so that the check below shows the list was really
    // replaced by the empty one passed on restart.
    QStringList arguments { "unset" };
    CDalvexDlg window(DalvexSettings {}, {}, [&](const QString&, const QStringList& args) {
        ++restarts;
        arguments = args;
        return true;
    });
    window.show();
    window.Action("ID_LANGUAGE_20016")->trigger(); // Deutsch
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(arguments.isEmpty());
    // The setting must already be stored when the window goes, since the restarted program gets no
    // arguments and can learn the language only from there.
    EXPECT_EQ(DalvexSettings::Load(DalvexProfile()).language, 7);
    EXPECT_FALSE(window.isVisible());
}

// Lets the event loop run until done() holds, for 10 s at most.
void WaitUntil(const std::function<bool()>& done)
{
    // Reaching the limit is not reported here: the function simply returns, and the caller's next
    // check fails. If the condition already holds, it does not wait at all.
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QTest::qWait(20);
}

// Waits for a download of the window to end.
void WaitForTheDownload(const CDalvexDlg& window)
{
    WaitUntil([&window] { return !window.IsDownloading(); });
}

TEST_F(DalvexWindow, DownloadsToTheVirtualScale)
{
    // SCALESIM is the simulator's path, set by the build. The port name comes back empty if it did
    // not start, and the test stops there.
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    const QString port = scale.Port();
    ASSERT_FALSE(port.isEmpty());

    QTemporaryDir dir;
    const QString csv = PathOf(dir, "two.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,2.5,a,Apple,x\n2,3,b,Pear,y\n"));
    DalvexSettings settings;
    settings.baud = 6; // 115200
    CDalvexDlg window(
        settings, { SerialPortInfo { port, QStringLiteral("Virtual scale (%1)").arg(port), 1, {} } });
    window.show();
    window.ImportTable(csv);
    window.Download();
    // Download() returns while the transfer is still going on. The rest of it runs from the event
    // loop, which is why the test has to wait with events being handled.
    EXPECT_TRUE(window.IsDownloading());
    window.Download(); // refused while the first one runs
    WaitForTheDownload(window);
    EXPECT_EQ(window.StatusText(), u"Success");
    // The baud rate is remembered as its index in the box, and is stored once the port has opened.
    EXPECT_EQ(DalvexSettings::Load(DalvexProfile()).baud, 6);
    // The simulator writes one line for each record. Trimming takes off the last line break, which
    // would otherwise count as a third, empty entry.
    EXPECT_EQ(scale.Stored("plu-records.txt").trimmed().split('\n').size(), 2);
}

// A box's text as it reads, whether plain or rich.
QString Shown(const QString& text)
{
    // Rich text comes back as the user reads it, with escaped characters restored and line breaks
    // as \n. A typed "<b>x" that the box had not escaped would lose its tag here and fail the
    // comparison.
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

// Bad rows at the start, in the middle and at the end of a sorted table: one box names every
// one of them by the number the list shows, in the window's language, and the scale gets nothing.
TEST_F(DalvexWindow, ADownloadWithBadRowsListsThemAllAndSendsNothing)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    const QString port = scale.Port();
    ASSERT_FALSE(port.isEmpty());
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "bad.csv");
    // PLU 2000 is too high, a weight of 0 or -1 is not accepted, and "<b>x" is no number. The last
    // row has two faults and must give two lines. PLUs 2 and 4 are good, yet must not be sent
    // either.
    ASSERT_TRUE(WriteBytes(
        csv, "PLU,Weight,Id,Name,Spec\n2000,2.5,a,A,x\n2,3,b,B,y\n3,0,c,C,z\n4,1,d,D,w\n<b>x,-1,e,E,v\n"));
    DalvexSettings settings;
    settings.baud = 6;
    const std::vector<SerialPortInfo> ports { SerialPortInfo {
        port, QStringLiteral("Virtual scale"), 1, {} } };

    for (int lcid : { 1033, 1031 }) {
        SCOPED_TRACE(lcid);
        Locale::SetCurrent(lcid);
        const UiLanguage language = LanguageOfLocale(lcid);
        // Both languages use the same scale, so the check that it received nothing covers both
        // runs.
        CDalvexDlg window(settings, ports);
        window.show();
        window.ImportTable(csv);
        window.List()->SortByColumn(3, Qt::DescendingOrder); // goods id: e, d, c, b, a
        // The top row still carries the 5 it had in the file. The messages must use this shown
        // number and not the row's position, which is now 1.
        ASSERT_EQ(window.List()->GetItemText(0, 0), u"5");

        window.Download();
        const MessageBoxAnswer answer(QMessageBox::Ok); // armed behind the box's queued call
        // The box opens from a queued call after Download() has returned, so the text is not there
        // yet and the loop has to run first.
        WaitUntil([&answer] { return !answer.text.isEmpty(); });
        EXPECT_FALSE(window.IsDownloading());
        EXPECT_EQ(window.StatusText(), PluText(IDS_FAIL, language));
        const PluTexts texts = PluDownloadTexts(language);
        // The lines follow the sorted list from top to bottom: number 5 with both its faults, then
        // 3, then 1.
        const QStringList lines {
            texts.badRows,
            texts.badPluNumber.arg("5", "<b>x"), // as typed
            texts.badValue.arg("5", "-1"),
            texts.badValue.arg("3", "0"),
            texts.badPluNumber.arg("1", "2000"),
        };
        EXPECT_EQ(Shown(answer.text), lines.join(u'\n'));
        // Fixed words next to the string table's own, so that a text missing in one language does
        // not match itself.
        EXPECT_TRUE(Shown(answer.text).startsWith(lcid == 1031 ? u"Es wurde nichts" : u"Nothing was sent"));
        // Four faults fit the box, so nothing is moved to the details.
        EXPECT_TRUE(answer.detailedText.isEmpty());
        EXPECT_TRUE(scale.Stored("plu-records.txt").isEmpty());
        // The port never opened: the baud rate the window remembers once it does is not kept.
        EXPECT_EQ(DalvexSettings::Load(DalvexProfile()).baud, DalvexSettings::kDefaultBaudIndex);
    }
}

// Hundreds of bad rows (a book of the other layout): the box shows the first ten and how many
// more, with every row under its details.
TEST_F(DalvexWindow, ALongListOfBadRowsFitsItsBox)
{
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "many.csv");
    QByteArray bytes = "PLU,Weight,Id,Name,Spec\n";
    // Row i carries PLU 1000 + i, so row 9 holds 1009, the first number that is too high. Of 300
    // rows 292 are bad.
    for (int i = 1; i <= 300; ++i)
        bytes += QByteArray::number(1000 + i) + ",1,a,A,x\n";
    ASSERT_TRUE(WriteBytes(csv, bytes));
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    window.ImportTable(csv);

    window.Download(); // COM1, which has no device: the rows stop the download before the port
    const MessageBoxAnswer answer(QMessageBox::Ok);
    WaitUntil([&answer] { return !answer.text.isEmpty(); });
    const PluTexts texts = PluDownloadTexts(UiLanguage::English);
    QStringList shown { texts.badRows };
    // Ten lines, for rows 9 to 18. The remaining 292 - 10 = 282 are just counted in the last line.
    for (int row = 9; row <= 18; ++row)
        shown << texts.badPluNumber.arg(row).arg(1000 + row);
    shown << QStringLiteral("… and 282 more (see the details)"); // PLUs 1001 to 1008 are good
    EXPECT_EQ(Shown(answer.text), shown.join(u'\n'));
    const QStringList details = answer.detailedText.split(u'\n');
    // The details hold the full list, those already shown included, with one line for each bad
    // row.
    ASSERT_EQ(details.size(), 292);
    EXPECT_EQ(details.front(), texts.badPluNumber.arg(9).arg(1009));
    EXPECT_EQ(details.back(), texts.badPluNumber.arg(300).arg(1300));
    EXPECT_EQ(window.StatusText(), u"Fail");
    EXPECT_TRUE(window.StatusLabel()->toolTip().isEmpty());
}

TEST_F(DalvexWindow, ATypedPortDownloadsAndIsSelectedAgainAfterARestart)
{
    VirtualScale scale(QStringLiteral(SCALESIM), {});
    const QString port = scale.Port();
    ASSERT_TRUE(port.startsWith(u"/dev/pts/"));
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "two.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,2.5,a,Apple,x\n2,3,b,Pear,y\n"));
    DalvexSettings settings;
    // An index into the port box. It must survive the typed path, as the two are stored
    // separately.
    settings.port = 4;
    {
        CDalvexDlg window(settings, {}); // no port found: every entry is "not connected"
        window.show();
        window.ImportTable(csv);
        // The selected text of the current entry is replaced, so that the box holds the typed path
        // alone.
        window.PortBox()->lineEdit()->selectAll();
        QTest::keyClicks(window.PortBox()->lineEdit(), port);
        window.Download();
        WaitForTheDownload(window);
        EXPECT_EQ(window.StatusText(), u"Success");
        // The typed path must not become an entry, because the stored port is an index into this
        // list.
        EXPECT_EQ(window.PortBox()->count(), 20); // typing adds no entry
        EXPECT_EQ(scale.Stored("plu-records.txt").trimmed().split('\n').size(), 2);
    }

    // A restart reads the settings anew.
    QSettings profile(QStringLiteral("Dalvex"), QStringLiteral("Dalvex"));
    const DalvexSettings restarted = DalvexSettings::Load(profile);
    EXPECT_EQ(restarted.port, 4); // "PORT" keeps the index shown before
    EXPECT_EQ(restarted.portPath, port);
    CDalvexDlg again(restarted, {});
    again.show();
    // The stored path takes precedence over the stored index, which by itself would show a COM
    // entry.
    EXPECT_EQ(again.PortBox()->currentText(), port);
    again.ImportTable(csv);
    // Nothing is typed this time: the path restored from the settings must be enough to open the
    // port.
    again.Download();
    WaitForTheDownload(again);
    EXPECT_EQ(again.StatusText(), u"Success");
}

TEST_F(DalvexWindow, APortThatWillNotOpenSaysWhyAndWhatToDoInTheStatus)
{
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "one.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,2.5,a,Apple,x\n"));
    CDalvexDlg window(DalvexSettings {}, {});
    window.show();
    window.ImportTable(csv);
    window.Download(); // COM1, which has no device
    // A port that fails to open ends the attempt within Download() itself, so there is nothing to
    // wait for and the reason can be read at once.
    EXPECT_FALSE(window.IsDownloading());
    EXPECT_EQ(window.StatusText(),
        u"Open fail\nNo such device — is the scale switched on and its cable plugged in?");
    EXPECT_TRUE(window.StatusLabel()->wordWrap()); // a long reason wraps beside the boxes
    QCoreApplication::sendPostedEvents(); // ... and the row makes room for its lines
    EXPECT_TRUE(window.StatusLabel()->isVisible());
    // For a wrapped text, heightForWidth() gives the height needed at the present width. A lower
    // label would cut off the last lines.
    EXPECT_GE(
        window.StatusLabel()->height(), window.StatusLabel()->heightForWidth(window.StatusLabel()->width()));

    window.PortBox()->lineEdit()->selectAll();
    // This device exists and can be opened, but it is no terminal line, which leads to a different
    // reason from that of a missing device.
    QTest::keyClicks(window.PortBox()->lineEdit(), QStringLiteral("/dev/null"));
    window.Download();
    EXPECT_EQ(window.StatusText(), u"Open fail\nNot a serial port");
    EXPECT_TRUE(DalvexSettings::Load(DalvexProfile()).portPath.isEmpty()); // nothing opened, nothing kept
}

// A line nobody answers on, with a short wait for the answer: the failure says what to check.
TEST_F(DalvexWindow, AScaleThatDoesNotAnswerSaysWhatToCheck)
{
    // The port opens and takes what is written, but nothing reads or answers at the other end.
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.IsValid());
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "one.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,2.5,a,Apple,x\n"));
    CDalvexDlg window(DalvexSettings {}, {});
    // Set before the download, so that the missing answer is noticed soon and well within the
    // limit of WaitForTheDownload().
    window.SetReplyTimeout(50);
    window.show();
    window.ImportTable(csv);
    window.PortBox()->lineEdit()->selectAll();
    QTest::keyClicks(window.PortBox()->lineEdit(), terminal.SlavePath());
    window.Download();
    ASSERT_TRUE(window.IsDownloading());
    WaitForTheDownload(window);
    EXPECT_EQ(window.StatusText(),
        u"Fail\nThe scale did not answer — is it switched on, its cable plugged in, and the right port and "
        u"baud rate chosen?");
}

TEST_F(DalvexWindow, ClosingDuringADownloadEndsIt)
{
    // The simulator is told to give no answer, so the download is certain to be still running when
    // the window is closed.
    VirtualScale scale(QStringLiteral(SCALESIM), { "--silent" });
    const QString port = scale.Port();
    ASSERT_FALSE(port.isEmpty());
    QTemporaryDir dir;
    const QString csv = PathOf(dir, "one.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\n1,2.5,a,Apple,x\n"));
    {
        CDalvexDlg window(
            DalvexSettings {}, { SerialPortInfo { port, QStringLiteral("Virtual scale"), 1, {} } });
        window.show();
        window.ImportTable(csv);
        window.Download();
        // Without a running download, closing the window would prove nothing.
        ASSERT_TRUE(window.IsDownloading());
        window.close();
    } // the window goes while the scale is silent: the run ends with it, nothing is left waiting
    // Handles events for a while after the window is destroyed. A timer or port notifier left
    // behind would fire now and reach into the deleted window.
    QTest::qWait(100); // a late timer or answer would find nothing to call
}

} // namespace

// The window opens as large as it was left, whether closed or put away with Escape.
TEST_F(DalvexWindow, ItsSizeIsKept)
{
    {
        CDalvexDlg dialog(DalvexSettings {}, {}, [](const QString&, const QStringList&) { return true; });
        dialog.show();
        // An unusual size, so that it cannot be mistaken for the default one.
        dialog.resize(1111, 666);
        // Dismisses the dialog without close(), so the size has to be stored on this way out too.
        // The block then destroys the dialog before the next one reads the profile.
        dialog.reject();
    }
    CDalvexDlg again(
        DalvexSettings::Load(DalvexProfile()), {}, [](const QString&, const QStringList&) { return true; });
    // The size must be in place from construction on, as this window is never shown.
    EXPECT_EQ(again.size(), QSize(1111, 666));
}
