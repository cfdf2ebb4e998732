/*
 * Drives CMFCListCtrlEx with key, mouse and menu events and checks the cell texts, the open
 * editor, the selected range, the clipboard, drawn pixels and the cellChanged signals. One fixture
 * fills the list through its own insert calls, a second derives from it to open the context menu,
 * and a third hands the list a QStandardItemModel. Both SetUp methods show and activate the window
 * before a test starts, and attach the signal spy last. A test then typically opens an editor or
 * sets a range, sends input, and compares Changes() with the expected cells in order.
 */
#include "controls/widgets/ListCtrlEx.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// A window with a list of 5 rows × 4 columns ("r0c0" ...) and a line edit that can take the
// focus away from an editor.
class ListCtrlExTest : public ::testing::Test
{
protected:
    // The layout makes the list and the line edit children of the window, so m_window deletes them
    // and the plain pointers stay valid for the length of a test. A failed ASSERT in here keeps
    // the test body from running.
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        list = new CMFCListCtrlEx;
        other = new QLineEdit;
        layout->addWidget(list);
        layout->addWidget(other);
        m_window->resize(640, 420);
        for (int column = 0; column < 4; ++column)
            list->InsertColumn(column, QStringLiteral("Column %1").arg(column), 100);
        for (int row = 0; row < 5; ++row) {
            list->InsertItem(row, QStringLiteral("r%1c0").arg(row));
            for (int column = 1; column < 4; ++column)
                list->SetItemText(row, column, QStringLiteral("r%1c%2").arg(row).arg(column));
        }
        m_window->show();
        m_window->activateWindow();
        // Qt reports no focus widget while no window of the application is active, so the tests
        // that type into the focus widget or move the focus away need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // Created after the cells are filled, so that a test starts with an empty record.
        m_changes = std::make_unique<QSignalSpy>(list, &CMFCListCtrlEx::cellChanged);
    }

    QWidget* Viewport() const { return list->viewport(); }
    // The point is in viewport coordinates, as visualRect gives them. Mouse events for it must go
    // to Viewport(); sent to the list itself they would be off by the header.
    QPoint Center(int row, int column) const
    {
        return list->visualRect(list->model()->index(row, column)).center();
    }

    // Turns each recorded cellChanged into a (row, column) pair from its first two arguments.
    // Order and repeats are kept, and nothing is cleared, so the result covers the whole test up
    // to the call.
    std::vector<Cell> Changes() const
    {
        std::vector<Cell> cells;
        for (const QList<QVariant>& arguments : *m_changes)
            cells.emplace_back(arguments[0].toInt(), arguments[1].toInt());
        return cells;
    }

    // Gives a text editor to each cell of the block that starts at (0, 0); SetEditCells(5, 4)
    // covers the whole list.
    void SetEditCells(int rows, int columns)
    {
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                list->SetCellEditor(row, column, CMFCListCtrlEx::CELL_EDIT);
    }

    // The texts of one column from top to bottom, which shows the row order after a sort and the
    // untouched rows after a paste.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts.append(list->GetItemText(row, column));
        return texts;
    }

    CMFCListCtrlEx* list = nullptr;
    QLineEdit* other = nullptr;

private:
    std::unique_ptr<QWidget> m_window;
    // Declared after the window and therefore destroyed before it, while the list it watches still
    // exists.
    std::unique_ptr<QSignalSpy> m_changes;
};

// ---- Editing ------------------------------------------------------------------------------

TEST_F(ListCtrlExTest, EnterCommitsTheEditedText)
{
    list->SetCellEditor(1, 2, CMFCListCtrlEx::CELL_EDIT);
    ASSERT_TRUE(list->BeginEdit(1, 2));
    auto* edit = qobject_cast<QLineEdit*>(list->Editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("r1c2"));
    // The whole text is selected when the editor opens, so the keys below replace it: the cell
    // ends as "new", not as "r1c2new".
    EXPECT_EQ(edit->selectedText(), QStringLiteral("r1c2"));
    QTest::keyClicks(edit, QStringLiteral("new"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(1, 2), QStringLiteral("new"));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 1, 2 } }));
}

TEST_F(ListCtrlExTest, FocusLossCommits)
{
    list->SetCellEditor(0, 1, CMFCListCtrlEx::CELL_EDIT);
    ASSERT_TRUE(list->BeginEdit(0, 1));
    QTest::keyClicks(list->Editor(), QStringLiteral("typed"));
    other->setFocus();
    // Lets posted events run before the checks, in case the commit or the closing of the editor is
    // queued.
    QApplication::processEvents();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("typed"));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 0, 1 } }));
}

TEST_F(ListCtrlExTest, EscapeLeavesTheCellAndSendsNothing)
{
    // Each round leaves the cell at "r2c1", so the next editor type starts from the same text on
    // the same cell.
    for (int type : { CMFCListCtrlEx::CELL_EDIT, CMFCListCtrlEx::CELL_MULTILINE, CMFCListCtrlEx::CELL_COMBO,
             CMFCListCtrlEx::CELL_RICHEDIT, CMFCListCtrlEx::CELL_DATE }) {
        SCOPED_TRACE(type);
        list->SetCellEditor(2, 1, type, QStringLiteral("x$y"));
        ASSERT_TRUE(list->BeginEdit(2, 1));
        // The keys go to whichever widget has the focus, because an editor made of several widgets
        // can hold it in a child. The check accepts the editor itself or anything inside it, but
        // nothing outside.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == list->Editor() || list->Editor()->isAncestorOf(focus));
        QTest::keyClicks(focus, QStringLiteral("zz"));
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(list->IsEditing());
        EXPECT_EQ(list->GetItemText(2, 1), QStringLiteral("r2c1"));
    }
    // Checked after all the rounds: five editors were typed into and left with Escape, and none
    // sent a signal.
    EXPECT_TRUE(Changes().empty());
}

TEST_F(ListCtrlExTest, CommitOfAnUnchangedTextSendsNothingButACaseChangeDoes)
{
    list->SetCellEditor(0, 0, CMFCListCtrlEx::CELL_EDIT);
    ASSERT_TRUE(list->BeginEdit(0, 0));
    // Return on the untouched text closes the editor, but a commit counts as a change only if the
    // text differs.
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_TRUE(Changes().empty());

    ASSERT_TRUE(list->BeginEdit(0, 0));
    // The comparison is case-sensitive: "r0c0" against "R0C0" is a change and gives the one signal
    // expected below.
    QTest::keyClicks(list->Editor(), QStringLiteral("R0C0"));
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("R0C0"));
    EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(ListCtrlExTest, EditorsGetAtMost254CharactersOfTheText)
{
    list->SetItemText(0, 1, QString(300, QLatin1Char('a')));
    list->SetCellEditor(0, 1, CMFCListCtrlEx::CELL_EDIT);
    ASSERT_TRUE(list->BeginEdit(0, 1));
    EXPECT_EQ(qobject_cast<QLineEdit*>(list->Editor())->text().size(), 254);
}

TEST_F(ListCtrlExTest, CellsWithoutAnEditorDoNotEdit)
{
    // Nothing was registered for (0, 0), so there is no editor to open. A check cell does have an
    // entry, but it is toggled by a click and never opens an editor either.
    EXPECT_FALSE(list->BeginEdit(0, 0));
    list->SetCheckCell(0, 1, 0);
    EXPECT_FALSE(list->BeginEdit(0, 1));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Center(0, 0));
    EXPECT_FALSE(list->IsEditing());
    // A click on a cell without an editor selects it as a range instead.
    EXPECT_TRUE(list->HasRange());
}

TEST_F(ListCtrlExTest, PressOnACellWithAnEntryOpensItsEditorAndClearsTheRange)
{
    list->SetCellEditor(3, 2, CMFCListCtrlEx::CELL_EDIT);
    // A range is set beforehand, so that its absence after the click shows that the press cleared
    // it.
    list->SetRange(0, 0, 1, 1);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Center(3, 2));
    ASSERT_TRUE(list->IsEditing());
    EXPECT_FALSE(list->HasRange());
    // The editor covers the cell exactly; both rectangles are in viewport coordinates.
    EXPECT_EQ(list->Editor()->geometry(), list->visualRect(list->model()->index(3, 2)));
    EXPECT_EQ(list->GetSelectionMark(), 3);
}

TEST_F(ListCtrlExTest, EditorReachesToTheSpanEndColumn)
{
    // The last argument is the end column of the span: the editor belongs to cell (1, 1) but runs
    // from the left edge of column 1 to the right edge of column 3.
    list->SetCellEditor(1, 1, CMFCListCtrlEx::CELL_EDIT, {}, 3);
    ASSERT_TRUE(list->BeginEdit(1, 1));
    const QRect last = list->visualRect(list->model()->index(1, 3));
    EXPECT_EQ(list->Editor()->geometry().right(), last.right());
    EXPECT_EQ(list->Editor()->geometry().left(), list->visualRect(list->model()->index(1, 1)).left());
}

TEST_F(ListCtrlExTest, MultiLineEnterBreaksTheLineAndFocusLossCommits)
{
    list->SetCellEditor(0, 1, CMFCListCtrlEx::CELL_MULTILINE);
    ASSERT_TRUE(list->BeginEdit(0, 1));
    auto* edit = qobject_cast<QPlainTextEdit*>(list->Editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("r0c1"));
    QTest::keyClicks(edit, QStringLiteral("a"));
    // In this editor Return is part of the text and must not commit, so the edit is still open
    // after "b" and only the focus change stores it. The first key replaced the selected "r0c1",
    // which is why the result is just "a\nb".
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("b"));
    EXPECT_TRUE(list->IsEditing());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("a\nb"));
    EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(ListCtrlExTest, RichEditStartsWithNothingSelected)
{
    list->SetCellEditor(0, 1, CMFCListCtrlEx::CELL_RICHEDIT);
    ASSERT_TRUE(list->BeginEdit(0, 1));
    auto* edit = qobject_cast<QTextEdit*>(list->Editor());
    ASSERT_NE(edit, nullptr);
    // Unlike the line edit and the multi-line editor, this one opens with only a caret, so typing
    // adds to the old text instead of replacing it.
    EXPECT_FALSE(edit->textCursor().hasSelection());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("r0c1"));
}

// One round of the combo test. The items are split at '$', and expectedCount is one more than
// their number when the cell text had to be appended: "zz" against "apple$banana" becomes the
// third item and is selected at index 2.
struct ComboCase
{
    const char* cellText;
    const char* items;
    int expectedIndex;
    int expectedCount;
};

TEST_F(ListCtrlExTest, ComboSelectsTheFirstItemBeginningWithTheTextOrAppendsIt)
{
    const ComboCase cases[] = {
        { "B", "apple$banana$blue", 1, 3 }, // first prefix match, any case
        { "zz", "apple$banana", 2, 3 }, // no match: appended
        { "", "apple$banana", 0, 2 }, // every item begins with nothing
    };
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.cellText);
        list->SetItemText(1, 1, QString::fromUtf8(c.cellText));
        list->SetCellEditor(1, 1, CMFCListCtrlEx::CELL_COMBO, QString::fromUtf8(c.items));
        ASSERT_TRUE(list->BeginEdit(1, 1));
        auto* combo = qobject_cast<QComboBox*>(list->Editor());
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->currentIndex(), c.expectedIndex);
        EXPECT_EQ(combo->count(), c.expectedCount);
        // Closes the editor without storing, so that the next round opens a new one from its own
        // text and items.
        QTest::keyClick(combo, Qt::Key_Escape);
    }
}

TEST_F(ListCtrlExTest, EnterCommitsTheTextTypedInAnEditableCombo)
{
    list->SetCellEditor(1, 1, CMFCListCtrlEx::CELL_COMBO, QStringLiteral("one$two"));
    ASSERT_TRUE(list->BeginEdit(1, 1));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The cell's "r1c1" begins neither item, so it is what the combo shows at first. The typed
    // text takes its place whole and is stored although it is not in the list.
    QTest::keyClicks(focus, QStringLiteral("typed"));
    QTest::keyClick(focus, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("typed"));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 1, 1 } }));
}

TEST_F(ListCtrlExTest, ChoosingAComboItemCommitsAtOnce)
{
    list->SetCellEditor(1, 1, CMFCListCtrlEx::CELL_DROPLIST, QStringLiteral("one$two$three"));
    ASSERT_TRUE(list->BeginEdit(1, 1));
    auto* combo = qobject_cast<QComboBox*>(list->Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    QApplication::processEvents(); // the list drops down at once
    EXPECT_TRUE(combo->view()->isVisible());
    combo->setCurrentIndex(2);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user.
    // Sending it by hand plays that choice, and it is this signal that has to commit.
    emit combo->activated(2);
    QApplication::processEvents();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("three"));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 1, 1 } }));
}

TEST_F(ListCtrlExTest, MultiColumnItemStoresTheCodeAlone)
{
    // Each pair is an item list and what must be stored when its second item is chosen. The code
    // ends at the first tab or '|': "02\tPears|green" gives "02" and "B|second" gives "B", while
    // "other" has neither and is stored whole.
    const std::pair<const char*, const char*> cases[] = {
        { "01\tApples$02\tPears|green", "02" },
        { "A|first$B|second", "B" },
        { "plain$other", "other" },
    };
    for (const auto& [items, stored] : cases) {
        SCOPED_TRACE(items);
        // Emptied so that the code stored in the round before cannot pass for the result of this
        // one.
        list->SetItemText(2, 3, QString());
        list->SetCellEditor(2, 3, CMFCListCtrlEx::CELL_MULTICOLUMN, QString::fromUtf8(items));
        ASSERT_TRUE(list->BeginEdit(2, 3));
        auto* combo = qobject_cast<QComboBox*>(list->Editor());
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QApplication::processEvents();
        EXPECT_EQ(list->GetItemText(2, 3), QString::fromUtf8(stored));
    }
    // The stored code finds its item again.
    list->SetCellEditor(2, 3, CMFCListCtrlEx::CELL_MULTICOLUMN, QStringLiteral("01\tApples$02\tPears"));
    // The code alone is enough to find the item: "02" is the beginning of "02\tPears", so index 1
    // is selected.
    list->SetItemText(2, 3, QStringLiteral("02"));
    ASSERT_TRUE(list->BeginEdit(2, 3));
    EXPECT_EQ(qobject_cast<QComboBox*>(list->Editor())->currentIndex(), 1);
}

TEST_F(ListCtrlExTest, CalendarSitsAtTheCellsRightEdgeAndStoresTheDate)
{
    list->SetItemText(1, 2, QStringLiteral("2023-02-01"));
    list->SetCellEditor(1, 2, CMFCListCtrlEx::CELL_DATE);
    ASSERT_TRUE(list->BeginEdit(1, 2));
    auto* calendar = qobject_cast<QCalendarWidget*>(list->Editor());
    ASSERT_NE(calendar, nullptr);
    const QRect cell = list->visualRect(list->model()->index(1, 2));
    // QRect::right() is the last pixel inside, hence the + 1. For a cell whose right() is 299 the
    // calendar starts at 299 + 1 - 270 = 30 and also ends at 299. At 270 pixels it is wider than
    // the 100-pixel column and reaches over the cells to the left.
    EXPECT_EQ(calendar->geometry(), QRect(cell.right() + 1 - 270, cell.top(), 270, 160));
    EXPECT_EQ(calendar->selectedDate(), QDate(2023, 2, 1));
    calendar->setSelectedDate(QDate(2024, 3, 5));
    // Selecting a date in code does not send clicked(), so the user's click is played here. The
    // date is stored with month and day padded to two digits, in the form the cell was read from.
    emit calendar->clicked(QDate(2024, 3, 5));
    QApplication::processEvents();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(1, 2), QStringLiteral("2024-03-05"));
    EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(ListCtrlExTest, TabToTheNextCellCommitsAndEditsTheNextCellWithAnEntry)
{
    CMFCListCtrlEx::Options options;
    options.tabEditsNextCell = true;
    list->SetOptions(options);
    list->SetCellEditor(2, 0, CMFCListCtrlEx::CELL_EDIT);
    // Tab from (2, 0) has to skip (2, 1), which has no entry, and land here. The entry in row 3
    // shows that the search does not go on to the next row.
    list->SetCellEditor(2, 2, CMFCListCtrlEx::CELL_EDIT);
    list->SetCellEditor(3, 1, CMFCListCtrlEx::CELL_EDIT); // another row
    ASSERT_TRUE(list->BeginEdit(2, 0));
    QTest::keyClicks(list->Editor(), QStringLiteral("first"));
    QTest::keyClick(list->Editor(), Qt::Key_Tab);
    EXPECT_EQ(list->GetItemText(2, 0), QStringLiteral("first"));
    ASSERT_TRUE(list->IsEditing());
    // Editor() is asked again because Tab has closed the first editor and opened another; a
    // pointer to the first must not be used any more.
    auto* next = qobject_cast<QLineEdit*>(list->Editor());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), QStringLiteral("r2c2"));
    EXPECT_EQ(next->geometry(), list->visualRect(list->model()->index(2, 2)));
    // The last entry of the row: Tab commits and the edit ends.
    QTest::keyClicks(next, QStringLiteral("second"));
    QTest::keyClick(next, Qt::Key_Tab);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(2, 2), QStringLiteral("second"));
    // One signal for each commit, in the order of the two Tabs.
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 2, 0 }, { 2, 2 } }));
}

TEST_F(ListCtrlExTest, TabOnlyCommitsByDefault)
{
    list->SetCellEditor(2, 0, CMFCListCtrlEx::CELL_EDIT);
    // The same neighbour as in the test before, but with the options left alone: Tab stores the
    // text and does not open it.
    list->SetCellEditor(2, 2, CMFCListCtrlEx::CELL_EDIT);
    ASSERT_TRUE(list->BeginEdit(2, 0));
    QTest::keyClicks(list->Editor(), QStringLiteral("first"));
    QTest::keyClick(list->Editor(), Qt::Key_Tab);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(2, 0), QStringLiteral("first"));
}

// ---- Check cells --------------------------------------------------------------------------

TEST_F(ListCtrlExTest, ClickTogglesACheckCell)
{
    // The state also sets the cell's text: 1 gives "√" and 0 gives "×", so a check cell can be
    // read either way.
    list->SetCheckCell(1, 3, 1);
    EXPECT_EQ(list->GetItemText(1, 3), QStringLiteral("√"));
    EXPECT_EQ(list->CellType(1, 3), CMFCListCtrlEx::CELL_CHECK);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Center(1, 3));
    EXPECT_EQ(list->GetCheckState(1, 3), 0);
    EXPECT_EQ(list->GetItemText(1, 3), QStringLiteral("×"));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Center(1, 3));
    EXPECT_EQ(list->GetCheckState(1, 3), 1);
    EXPECT_EQ(list->GetItemText(1, 3), QStringLiteral("√"));
    EXPECT_FALSE(list->IsEditing());
    // Both clicks are reported although the second restores the first state. The spy was already
    // attached when SetCheckCell ran, so the list also shows that setting a state in code sends
    // nothing.
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 1, 3 }, { 1, 3 } }));
}

TEST_F(ListCtrlExTest, DrawsTheTickRangeAndRowColours)
{
    // The tick in row 4, the coloured row 3 and the range in rows 0 and 1 do not overlap, so one
    // picture can serve all three checks.
    list->SetCheckCell(4, 3, 1);
    list->SetRowColor(3, QColor(250, 200, 100));
    list->SetRange(0, 1, 1, 2);
    // A selected row would be drawn in the highlight colour over the colours looked for.
    list->clearSelection();
    const QImage image = list->grab().toImage();
    bool tick = false;
    bool range = false;
    bool rowColor = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off here and in the expected colours, so only red, green
            // and blue are compared.
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            tick |= pixel == (qRgb(113, 171, 22) & 0xFFFFFF);
            range |= pixel == (qRgb(198, 214, 239) & 0xFFFFFF);
            rowColor |= pixel == (qRgb(250, 200, 100) & 0xFFFFFF);
        }
    }
    EXPECT_TRUE(tick);
    EXPECT_TRUE(range);
    EXPECT_TRUE(rowColor);

    // The range's frame is black, two pixels wide, just inside the grid line above the range.
    const QRect first = list->visualRect(list->model()->index(0, 1));
    // At the middle of the top edge the point is clear of the frame's vertical sides, and it is
    // above the text of the cell.
    const QPoint inViewport(first.center().x(), first.top());
    // The picture is of the whole list, with its header and frame, so a viewport point has to be
    // mapped before it is used as a pixel position. That position fits as long as one widget unit
    // is one pixel.
    const QPoint inImage = list->viewport()->mapTo(list, inViewport);
    EXPECT_EQ(image.pixel(inImage) & 0xFFFFFF, 0u);
    // One pixel further down the range's fill begins, so only one line of the frame lies inside
    // the cell.
    EXPECT_EQ(image.pixel(inImage + QPoint(0, 1)) & 0xFFFFFF, qRgb(198, 214, 239) & 0xFFFFFF);

    // With the state at 0 the tick's colour must be gone from the whole picture. ASSERT stops at
    // the first pixel found instead of reporting each one.
    list->SetCheckCell(4, 3, 0);
    const QImage unticked = list->grab().toImage();
    for (int y = 0; y < unticked.height(); ++y)
        for (int x = 0; x < unticked.width(); ++x)
            ASSERT_NE(unticked.pixel(x, y) & 0xFFFFFF, qRgb(113, 171, 22) & 0xFFFFFF);
}

// ---- Sorting ------------------------------------------------------------------------------

struct SortCase
{
    int type;
    // One text for each of the five rows; the test indexes this list with 0 to 4, so it must not
    // be shorter.
    QStringList texts;
    Qt::SortOrder order;
    QStringList sorted;
};

TEST_F(ListCtrlExTest, SortsByTheColumnsSortType)
{
    // As integers, "x" counts as 0 and falls between -3 and 9. Text order goes by character code,
    // so digits come before capitals and capitals before small letters. As a float, "-1e1" is -10
    // and "2.25kg" counts as 2.25. As dates, "2024-1-1" comes before "2024-01-02", which a
    // comparison of the texts would turn round, and a slash is read like a hyphen.
    const SortCase cases[] = {
        { CMFCListCtrlEx::SORT_INT, { "10", "9", "-3", "100", "x" }, Qt::AscendingOrder,
            { "-3", "x", "9", "10", "100" } },
        { CMFCListCtrlEx::SORT_TEXT, { "10", "9", "b", "B", "a" }, Qt::AscendingOrder,
            { "10", "9", "B", "a", "b" } },
        { CMFCListCtrlEx::SORT_TEXT_REVERSED, { "10", "9", "b", "B", "a" }, Qt::AscendingOrder,
            { "b", "a", "B", "9", "10" } },
        { CMFCListCtrlEx::SORT_FLOAT, { "2.5", "10.25", "-1e1", "2.25kg", "0" }, Qt::AscendingOrder,
            { "-1e1", "0", "2.25kg", "2.5", "10.25" } },
        { CMFCListCtrlEx::SORT_DATE,
            { "2024-01-02", "2023-12-31 23:59:59", "2024-1-1", "2024/01/03", "2020-05-05" },
            Qt::AscendingOrder,
            { "2020-05-05", "2023-12-31 23:59:59", "2024-1-1", "2024-01-02", "2024/01/03" } },
        { CMFCListCtrlEx::SORT_INT, { "10", "9", "-3", "100", "7" }, Qt::DescendingOrder,
            { "100", "10", "9", "7", "-3" } },
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.type);
        list->SetColumnSortType(2, c.type);
        // All five texts are written anew, so the order left by the previous round has no
        // influence on this one.
        for (int row = 0; row < 5; ++row)
            list->SetItemText(row, 2, c.texts[row]);
        list->SortByColumn(2, c.order);
        EXPECT_EQ(Column(2), c.sorted);
    }
}

TEST_F(ListCtrlExTest, SortKeepsItemDataColoursAndEntriesWithTheirRows)
{
    const QStringList values { "30", "9", "100", "1", "20" };
    for (int row = 0; row < 5; ++row) {
        list->SetItemText(row, 1, values[row]);
        // The item data start at 1000 so that they cannot be confused with the row indexes 0 to 4:
        // SetRowColor takes either kind of key as one number.
        list->SetItemData(row, 1000 + row);
    }
    list->SetColumnSortType(1, CMFCListCtrlEx::SORT_INT);
    list->SetRowColor(1002, Qt::red); // keyed by item data: the row of "100"
    list->SetRowColor(0, Qt::green); // keyed by row index: the row of "30"
    list->SetCheckCell(3, 2, 1); // the row of "1"
    QSignalSpy clicked(list, &CMFCListCtrlEx::columnClicked);

    // The values 30, 9, 100, 1, 20 belong to rows 0 to 4, so the sorted order takes the old rows
    // 3, 1, 4, 0, 2. The expected texts, item data and colours below all follow from that
    // sequence.
    list->SortByColumn(1, Qt::AscendingOrder);

    EXPECT_EQ(Column(1), (QStringList { "1", "9", "20", "30", "100" }));
    EXPECT_EQ(Column(0), (QStringList { "r3c0", "r1c0", "r4c0", "r0c0", "r2c0" }));
    const qint64 data[] = { 1003, 1001, 1004, 1000, 1002 };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(list->GetItemData(row), data[row]);
    // The check cell was set on old row 3, which is now row 0. Its former position now belongs to
    // the row of "30", which has no entry, and -1 stands for that.
    EXPECT_EQ(list->CellType(0, 2), CMFCListCtrlEx::CELL_CHECK);
    EXPECT_EQ(list->CellType(3, 2), -1);
    EXPECT_EQ(list->GetCheckState(0, 2), 1);
    // The signal is sent for a sort started in code as well, once and with the column number.
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);

    list->clearSelection();
    const QImage image = list->grab().toImage();
    // Takes the colour two pixels in from the bottom right corner of the cell, clear of the grid
    // line and of the short text.
    auto colourOf = [&](int row) {
        const QPoint at = list->viewport()->mapTo(
            list, list->visualRect(list->model()->index(row, 1)).bottomRight() - QPoint(2, 2));
        return QColor(image.pixel(at));
    };
    EXPECT_EQ(colourOf(4), QColor(Qt::red));
    EXPECT_EQ(colourOf(3), QColor(Qt::green));
    // A row without a colour of its own shows the plain background, so neither colour has spread
    // to it.
    EXPECT_EQ(colourOf(0), list->palette().color(QPalette::Base));
}

TEST_F(ListCtrlExTest, HeaderClickSortsTogglesTheOrderAndNotifies)
{
    QSignalSpy clicked(list, &CMFCListCtrlEx::columnClicked);
    // Fills rows 0 to 4 with 10, 1, 8, 3, 6. The column has no sort type set, so they are ordered
    // as text and "10" comes before "3".
    for (int row = 0; row < 5; ++row)
        list->SetItemText(row, 3, QString::number(row % 2 ? row : 10 - row));
    QHeaderView* header = list->horizontalHeader();
    // Ten pixels into the section, because a press at its border would start resizing the column
    // instead of sorting.
    const QPoint section(header->sectionViewportPosition(3) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    EXPECT_EQ(Column(3), (QStringList { "1", "10", "3", "6", "8" }));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    EXPECT_EQ(Column(3), (QStringList { "8", "6", "3", "10", "1" }));
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(ListCtrlExTest, SortingByAnotherColumnClearsTheRange)
{
    // Makes column 1 the sorted column first. The next sort then only turns the order round and
    // keeps the range, while the sort by column 2 changes the column and drops it.
    list->SortByColumn(1, Qt::AscendingOrder);
    list->SetRange(0, 0, 1, 1);
    list->SortByColumn(1, Qt::DescendingOrder);
    EXPECT_TRUE(list->HasRange());
    list->SortByColumn(2, Qt::AscendingOrder);
    EXPECT_FALSE(list->HasRange());
}

// ---- Range selection and the clipboard ----------------------------------------------------

TEST_F(ListCtrlExTest, CopiesARangeAsTabSeparatedLines)
{
    list->SetRange(2, 3, 1, 1); // anchor and end in any order
    // The two corners are put in order first: (2, 3) and (1, 1) give rows 1 to 2 and columns 1 to
    // 3. Fields are parted by tabs and lines by "\r\n", with no line break after the last line.
    list->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r1c1\tr1c2\tr1c3\r\nr2c1\tr2c2\tr2c3"));
    // Only the rows of the range count here, so column 0 is added.
    list->CopyWholeRows();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("r1c0\tr1c1\tr1c2\tr1c3\r\nr2c0\tr2c1\tr2c2\tr2c3"));
}

TEST_F(ListCtrlExTest, CtrlCCopies)
{
    // A known text beforehand, so that the check can only pass if the shortcut really replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    list->SetRange(4, 0, 4, 1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r4c0\tr4c1"));
}

TEST_F(ListCtrlExTest, CopyWithoutARangeLeavesTheClipboard)
{
    // Nothing has been selected yet in this test, so Copy() must return without touching the
    // clipboard, not even to empty it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    list->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(ListCtrlExTest, PastesTabSeparatedLinesFromTheRangesTopLeft)
{
    SetEditCells(5, 4);
    // The closing "\r\n" ends the second line and does not begin a third: row 3 keeps its texts,
    // although the range set below reaches down to it.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\tc\r\nd\te\tf\r\n"));
    // Only the top left corner, (1, 1), matters for the paste. The range is three rows by two
    // columns, yet two rows by three columns are written, so its size neither cuts nor repeats the
    // text.
    list->SetRange(3, 1, 1, 2);
    list->Paste();
    EXPECT_EQ(Column(1), (QStringList { "r0c1", "a", "d", "r3c1", "r4c1" }));
    EXPECT_EQ(Column(2), (QStringList { "r0c2", "b", "e", "r3c2", "r4c2" }));
    EXPECT_EQ(Column(3), (QStringList { "r0c3", "c", "f", "r3c3", "r4c3" }));
    // One signal for each written cell, line by line and from left to right.
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 1, 1 }, { 1, 2 }, { 1, 3 }, { 2, 1 }, { 2, 2 }, { 2, 3 } }));
}

TEST_F(ListCtrlExTest, PasteAtTheLastRowWritesOnlyTheFirstLineAndDropsFieldsPastTheLastColumn)
{
    SetEditCells(5, 4);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ty\tz\r\nu\tv\tw\r\np\tq\tr"));
    // From (4, 2) there is room for one row and two columns: "x" and "y" are written, "z" has no
    // column left, and the second and third lines have no row. No rows or columns are added for
    // them.
    list->SetRange(4, 2, 4, 2);
    list->Paste();
    EXPECT_EQ(list->GetItemText(4, 2), QStringLiteral("x"));
    EXPECT_EQ(list->GetItemText(4, 3), QStringLiteral("y"));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 4, 2 }, { 4, 3 } }));
}

TEST_F(ListCtrlExTest, PasteWritesOnlyCellsThatTakeText)
{
    list->SetCellEditor(0, 0, CMFCListCtrlEx::CELL_EDIT);
    list->SetCheckCell(0, 1, 1);
    list->SetCellEditor(0, 2, CMFCListCtrlEx::CELL_RICHEDIT);
    list->SetCellEditor(0, 3, CMFCListCtrlEx::CELL_DATE);
    list->SetCellEditor(1, 0, CMFCListCtrlEx::CELL_MULTILINE);
    list->SetCellEditor(1, 1, CMFCListCtrlEx::CELL_COMBO);
    // (1, 2) has no entry
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\tc\nd\te\tf"));
    // One cell is enough as the starting point. Two lines of three fields go to columns 0 to 2 of
    // rows 0 and 1, and these lines end in a bare "\n", which is accepted as well as "\r\n".
    list->SetRange(0, 0, 0, 0);
    list->Paste();
    // The check cell drops its own field only; the next field goes to the next column.
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("a"));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("√"));
    EXPECT_EQ(list->GetCheckState(0, 1), 1);
    EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("c"));
    EXPECT_EQ(list->GetItemText(0, 3), QStringLiteral("r0c3"));
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("d"));
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("e"));
    EXPECT_EQ(list->GetItemText(1, 2), QStringLiteral("r1c2"));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 0, 0 }, { 0, 2 }, { 1, 0 }, { 1, 1 } }));
}

TEST_F(ListCtrlExTest, MouseSetsTheRange)
{
    // Reads the current range through Copy(). The clipboard is emptied first, so that a missing
    // range gives an empty text and not the result of the call before.
    auto copied = [&] {
        QGuiApplication::clipboard()->clear();
        list->Copy();
        return QGuiApplication::clipboard()->text();
    };
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Center(1, 1));
    EXPECT_EQ(copied(), QStringLiteral("r1c1"));
    // With Shift the cell of the click before, (1, 1), stays the anchor and only the end moves, to
    // (2, 3).
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, Center(2, 3));
    EXPECT_EQ(copied(), QStringLiteral("r1c1\tr1c2\tr1c3\r\nr2c1\tr2c2\tr2c3"));

    // The press starts a new range at (3, 2), dropping the old one, and the move with the button
    // held carries its end to (4, 3).
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, Center(3, 2));
    QTest::mouseMove(Viewport(), Center(4, 3));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Center(4, 3));
    EXPECT_EQ(copied(), QStringLiteral("r3c2\tr3c3\r\nr4c2\tr4c3"));

    // A right press inside the range keeps it, outside it starts a new one.
    QTest::mousePress(Viewport(), Qt::RightButton, {}, Center(4, 2));
    QTest::mouseRelease(Viewport(), Qt::RightButton, {}, Center(4, 2));
    EXPECT_EQ(copied(), QStringLiteral("r3c2\tr3c3\r\nr4c2\tr4c3"));
    QTest::mousePress(Viewport(), Qt::RightButton, {}, Center(0, 0));
    QTest::mouseRelease(Viewport(), Qt::RightButton, {}, Center(0, 0));
    EXPECT_EQ(copied(), QStringLiteral("r0c0"));
}

TEST_F(ListCtrlExTest, DraggingOutOfAnEditedCellSelectsARange)
{
    SetEditCells(5, 4);
    // The cell has an entry, so the press opens its editor at once. Moving to another cell before
    // the release closes it again and makes a range that starts at the pressed cell.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, Center(0, 0));
    EXPECT_TRUE(list->IsEditing());
    QTest::mouseMove(Viewport(), Center(1, 1));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Center(1, 1));
    EXPECT_FALSE(list->IsEditing());
    list->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r0c0\tr0c1\r\nr1c0\tr1c1"));
    // Closing the editor this way sends nothing, since no text was typed.
    EXPECT_TRUE(Changes().empty());
}

// ---- Context menu -------------------------------------------------------------------------

class ContextMenuTest : public ListCtrlExTest
{
protected:
    // The menu's texts on a right click on the cell; the action named trigger is chosen.
    QStringList MenuAt(int row, int column, const QString& trigger = {})
    {
        QStringList texts;
        const QPoint pos = Center(row, column);
        // The press comes first, as with a real right click, because it is what moves the range to
        // the clicked cell when it lies outside.
        QTest::mousePress(Viewport(), Qt::RightButton, {}, pos);
        // Set up before the event is sent, because the open menu holds up sendEvent() below and
        // only the timer can act meanwhile. The lambda uses the locals by reference, so it must
        // have run before MenuAt returns; this relies on the menu blocking until it is closed.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu the list of texts stays empty, and the caller's comparison fails.
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                texts.append(action->text());
                if (action->text() == trigger)
                    action->trigger();
            }
            // Ends the menu's own event loop, so that sendEvent() returns and the test can go on.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Viewport(), &event);
        QTest::mouseRelease(Viewport(), Qt::RightButton, {}, pos);
        return texts;
    }
};

TEST_F(ContextMenuTest, OffersPasteOnlyOverCellsThatTakeText)
{
    list->SetMenuTexts(QStringLiteral("Copy"), QStringLiteral("Copy one line"), QStringLiteral("Paste"));
    // Three neighbours, one of each kind: (0, 1) takes text and gets the Paste entry, while the
    // check cell (0, 2) and the cell (0, 0) without an entry do not.
    list->SetCellEditor(0, 1, CMFCListCtrlEx::CELL_EDIT);
    list->SetCheckCell(0, 2, 0);
    EXPECT_EQ(MenuAt(0, 1), (QStringList { "Copy", "Copy one line", "Paste" }));
    EXPECT_EQ(MenuAt(0, 2), (QStringList { "Copy", "Copy one line" }));
    EXPECT_EQ(MenuAt(0, 0), (QStringList { "Copy", "Copy one line" }));
}

TEST_F(ContextMenuTest, ShowsTheTextsOfTheOptions)
{
    CMFCListCtrlEx::Options options;
    // The options carry the menu texts too, so they can be set without a call to SetMenuTexts.
    options.copyText = QStringLiteral("复制");
    options.copyRowText = QStringLiteral("复制整行");
    options.pasteText = QStringLiteral("粘贴");
    list->SetOptions(options);
    list->SetCellEditor(1, 1, CMFCListCtrlEx::CELL_EDIT);
    EXPECT_EQ(MenuAt(1, 1), (QStringList { "复制", "复制整行", "粘贴" }));
}

TEST_F(ContextMenuTest, MenuCommandsCopyAndPasteTheClickedCell)
{
    list->SetCellEditor(3, 3, CMFCListCtrlEx::CELL_EDIT);
    // The right press puts the range on (2, 1), and the command widens it to all four columns of
    // that row.
    MenuAt(2, 1, QStringLiteral("Copy one line"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r2c0\tr2c1\tr2c2\tr2c3"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    // The paste goes to (3, 3) and not to (2, 1), because the right press has moved the range
    // before the command runs.
    MenuAt(3, 3, QStringLiteral("Paste"));
    EXPECT_EQ(list->GetItemText(3, 3), QStringLiteral("pasted"));
}

// ---- Rows coming and going, tooltip, cell windows -----------------------------------------

TEST_F(ListCtrlExTest, InsertingARowAboveAColouredRowKeepsTheColourOnItsRow)
{
    // Numbers far above the row count, so that a colour key can be told apart as item data or as a
    // row index.
    for (int row = 0; row < 5; ++row)
        list->SetItemData(row, 500 + row);
    list->SetRowColor(2, Qt::yellow); // row index
    list->SetRowColor(503, Qt::cyan); // item data of row 3
    list->SetCellEditor(2, 1, CMFCListCtrlEx::CELL_COMBO);
    // Everything moves down by one. The yellow colour and the combo entry go from row 2 to row 3,
    // although both were given by row index, and the row with item data 503 is now row 4. Row 2
    // holds the former row 1, which has neither.
    list->InsertItem(0, QStringLiteral("new"));
    list->SetItemData(0, 900);
    EXPECT_EQ(list->CellType(3, 1), CMFCListCtrlEx::CELL_COMBO);
    EXPECT_EQ(list->CellType(2, 1), -1);

    list->clearSelection();
    const QImage image = list->grab().toImage();
    auto colourOf = [&](int row) {
        return QColor(image.pixel(list->viewport()->mapTo(
            list, list->visualRect(list->model()->index(row, 2)).topRight() + QPoint(-2, 2))));
    };
    EXPECT_EQ(list->GetItemText(3, 0), QStringLiteral("r2c0"));
    EXPECT_EQ(colourOf(3), QColor(Qt::yellow));
    EXPECT_EQ(colourOf(4), QColor(Qt::cyan));
    EXPECT_EQ(colourOf(2), list->palette().color(QPalette::Base));
}

TEST_F(ListCtrlExTest, DeletingRowsMovesAndRemovesTheirEntries)
{
    auto window = std::make_unique<QLabel>(QStringLiteral("window"));
    // The list takes ownership of the label below. The QPointer becomes null when the label is
    // deleted, which is how the test sees it go.
    QPointer<QLabel> label = window.get();
    list->SetCellWindow(1, 2, std::move(window));
    list->SetCellEditor(3, 1, CMFCListCtrlEx::CELL_EDIT);
    // Gives the list the chance to place the label over its cell before the geometry is compared.
    QApplication::processEvents();
    EXPECT_EQ(label->parentWidget(), list->viewport());
    EXPECT_EQ(label->geometry(), list->visualRect(list->model()->index(1, 2)));

    // The entries move up with their rows: the window from row 1 to row 0 and the editor from row
    // 3 to row 2.
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(list->CellType(0, 2), CMFCListCtrlEx::CELL_WINDOW);
    EXPECT_EQ(list->CellType(2, 1), CMFCListCtrlEx::CELL_EDIT);
    // This row holds the window, which must be deleted with it at once; no events are processed
    // before the check. The editor entry moves on to row 1, and three rows are left, so there is
    // no row 3 to delete further down.
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_TRUE(label.isNull());
    EXPECT_EQ(list->CellType(1, 1), CMFCListCtrlEx::CELL_EDIT);
    EXPECT_FALSE(list->DeleteItem(3));

    // Clearing the list must also forget its entries. Otherwise the new row 1 would take over the
    // editor that (1, 1) had before.
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    list->InsertItem(0, QStringLiteral("again"));
    list->InsertItem(1, QStringLiteral("again"));
    EXPECT_EQ(list->CellType(1, 1), -1);
}

TEST(ListCtrlExLifetime, ClosesWithAnEditorOpen)
{
    auto window = std::make_unique<QWidget>();
    auto* list = new CMFCListCtrlEx(window.get());
    list->InsertColumn(0, QStringLiteral("A"), 80);
    list->InsertItem(0, QStringLiteral("text"));
    list->SetCellEditor(0, 0, CMFCListCtrlEx::CELL_DATE);
    list->SetCellWindow(0, 1, std::make_unique<QLabel>());
    window->show();
    ASSERT_TRUE(list->BeginEdit(0, 0));
    QSignalSpy changes(list, &CMFCListCtrlEx::cellChanged);
    // Destroys the list together with its open editor. An editor that loses the focus normally
    // commits, but here the edit must end without a signal and without reaching into the
    // half-destroyed list.
    window.reset();
    EXPECT_TRUE(changes.empty());
}

TEST_F(ListCtrlExTest, TooltipShowsAtMost79Characters)
{
    // Of 100 characters the tooltip role returns the first 79; the shorter "r2c1" comes back
    // whole.
    list->SetItemText(2, 2, QString(100, QLatin1Char('t')));
    EXPECT_EQ(list->model()->data(list->model()->index(2, 2), Qt::ToolTipRole).toString(),
        QString(79, QLatin1Char('t')));
    EXPECT_EQ(
        list->model()->data(list->model()->index(2, 1), Qt::ToolTipRole).toString(), QStringLiteral("r2c1"));
}

TEST_F(ListCtrlExTest, KeepsTheFixedRowHeight)
{
    EXPECT_EQ(list->rowHeight(0), 18);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(list->showGrid());
}

// ---- A model of the owner's ---------------------------------------------------------------

// The list showing a model of its owner's: 4 rows of a number the model keeps read-only, a name
// it lets edit and a check cell.
class OwnerModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setHorizontalHeaderLabels({ "No", "Name", "Check" });
        const char* const names[] = { "pear", "apple", "fig", "date" };
        for (int row = 0; row < 4; ++row) {
            // Standard items are editable by default. That is switched off for the number and the
            // check cell and left on for the name, and these flags alone tell the list how each
            // column behaves.
            auto* number = new QStandardItem(QString::number(row + 1));
            number->setEditable(false);
            auto* check = new QStandardItem(row % 2 ? QStringLiteral("yes") : QStringLiteral("no"));
            check->setEditable(false);
            check->setCheckable(true);
            // Odd rows start checked with the text "yes", even rows unchecked with "no".
            check->setCheckState(row % 2 ? Qt::Checked : Qt::Unchecked);
            model.appendRow({ number, new QStandardItem(QString::fromUtf8(names[row])), check });
        }
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        list = new CMFCListCtrlEx;
        layout->addWidget(list);
        // The list only shows the model and does not own it; the fixture keeps it as a member.
        list->setModel(&model);
        m_window->resize(480, 300);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_changes = std::make_unique<QSignalSpy>(list, &CMFCListCtrlEx::cellChanged);
    }

    // Indexes of the fixture's model can be passed straight to the list, because it shows that
    // model with nothing in between.
    QPoint Center(int row, int column) const { return list->visualRect(model.index(row, column)).center(); }

    std::vector<Cell> Changes() const
    {
        std::vector<Cell> cells;
        for (const QList<QVariant>& arguments : *m_changes)
            cells.emplace_back(arguments[0].toInt(), arguments[1].toInt());
        return cells;
    }

    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts.append(list->GetItemText(row, column));
        return texts;
    }

    QStandardItemModel model; // outlives the window and its list
    CMFCListCtrlEx* list = nullptr;

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QSignalSpy> m_changes;
};

TEST_F(OwnerModelTest, TheModelsFlagsSayWhichCellsEdit)
{
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetColumnCount(), 3);
    // The expected type for each column of one row. The read-only number is -1, the same as a cell
    // without an entry in a list that fills itself.
    const std::pair<int, int> types[]
        = { { 0, -1 }, { 1, CMFCListCtrlEx::CELL_EDIT }, { 2, CMFCListCtrlEx::CELL_CHECK } };
    for (const auto& [column, type] : types) {
        SCOPED_TRACE(column);
        EXPECT_EQ(list->CellType(1, column), type);
        EXPECT_EQ(list->BeginEdit(1, column), type == CMFCListCtrlEx::CELL_EDIT);
        // Closes the editor without storing. It also runs for the columns where none was opened,
        // where it has nothing to do.
        list->EndEdit(false);
    }
}

TEST_F(OwnerModelTest, AnEditGoesIntoTheModel)
{
    ASSERT_TRUE(list->BeginEdit(0, 1));
    auto* edit = qobject_cast<QLineEdit*>(list->Editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("pear"));
    QTest::keyClicks(edit, QStringLiteral("quince"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(list->IsEditing());
    // The text is read from the model as well as through the list, to show that the list keeps no
    // copy of its own that could differ.
    EXPECT_EQ(model.item(0, 1)->text(), QStringLiteral("quince"));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("quince"));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 0, 1 } }));
}

TEST_F(OwnerModelTest, AClickTogglesTheModelsCheckStateAndSpaceDoesNot)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Center(0, 2));
    EXPECT_EQ(model.item(0, 2)->checkState(), Qt::Checked);
    EXPECT_EQ(list->GetCheckState(0, 2), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Center(0, 2));
    EXPECT_EQ(model.item(0, 2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->GetCheckState(0, 2), 0);
    // Only the check state changes. The model's text stays "no", unlike a check cell made with
    // SetCheckCell, whose text becomes a sign.
    EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("no"));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 0, 2 }, { 0, 2 } }));

    // Only the list toggles a check cell, so that every change is heard of.
    list->setCurrentIndex(model.index(1, 2));
    // Qt's views toggle a checkable current cell on the space key by themselves. The list has to
    // hold that back, so row 1 stays checked as it began.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(model.item(1, 2)->checkState(), Qt::Checked);
}

TEST_F(OwnerModelTest, CopyAndPasteGoThroughTheModel)
{
    list->SetRange(0, 0, 1, 2);
    // For the check cells the model's text is copied, "no" and "yes", and not the check state.
    list->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1\tpear\tno\r\n2\tapple\tyes"));

    // Fields for cells the model keeps read-only, and for check cells, are dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\tc\nd\te\tf"));
    // From (1, 0) the fields "a" and "d" meet the read-only numbers, and "c" and "f" the check
    // cells, so only "b" and "e" are written. Each dropped field still uses up its column.
    list->SetRange(1, 0, 1, 0);
    list->Paste();
    EXPECT_EQ(Column(0), (QStringList { "1", "2", "3", "4" }));
    EXPECT_EQ(Column(1), (QStringList { "pear", "b", "e", "date" }));
    EXPECT_EQ(Column(2), (QStringList { "no", "yes", "no", "yes" }));
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 1, 1 }, { 2, 1 } }));
}

TEST_F(OwnerModelTest, DrawsTheModelsRowColours)
{
    const QColor colour(250, 200, 100);
    for (int column = 0; column < 3; ++column)
        model.item(2, column)->setBackground(colour);
    // The row's colour is read from the backgrounds of the model's items. Where they have none the
    // result is an invalid colour, as for row 1.
    EXPECT_EQ(list->GetRowBackground(2), colour);
    EXPECT_FALSE(list->GetRowBackground(1).isValid());
    list->clearSelection();
    const QImage image = list->grab().toImage();
    const QPoint at
        = list->viewport()->mapTo(list, list->visualRect(model.index(2, 1)).bottomRight() - QPoint(2, 2));
    EXPECT_EQ(QColor(image.pixel(at)), colour);
}

TEST_F(OwnerModelTest, AHeaderClickSortsTheModel)
{
    QSignalSpy clicked(list, &CMFCListCtrlEx::columnClicked);
    QHeaderView* header = list->horizontalHeader();
    const QPoint section(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    EXPECT_EQ(Column(1), (QStringList { "apple", "date", "fig", "pear" }));
    // The numbers move with their names: apple was row 2, date 4, fig 3 and pear 1. The model
    // itself is sorted, not just the view.
    EXPECT_EQ(Column(0), (QStringList { "2", "4", "3", "1" }));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    EXPECT_EQ(Column(1), (QStringList { "pear", "fig", "date", "apple" }));
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(OwnerModelTest, AResetEndsTheEditWithoutStoringItAndForgetsTheRange)
{
    list->SetRange(0, 0, 1, 1);
    ASSERT_TRUE(list->BeginEdit(2, 1));
    QTest::keyClicks(list->Editor(), QStringLiteral("typed"));
    // Clearing resets the model, so the cell under the open editor is gone. The typed text has
    // nowhere to go and must be dropped without a signal, together with the range.
    model.clear();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_FALSE(list->HasRange());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(OwnerModelTest, TheEditFollowsItsRowWhenRowsComeAndGo)
{
    CMFCListCtrlEx::Options options;
    options.tabEditsNextCell = true;
    list->SetOptions(options);
    // Turns the check column into plain text cells, so that Tab in the name column finds another
    // cell to edit in the same row.
    for (int row = 0; row < 4; ++row) {
        model.item(row, 2)->setCheckable(false);
        model.item(row, 2)->setEditable(true);
    }
    ASSERT_TRUE(list->BeginEdit(2, 1));
    // A row comes in above while the editor is open at (2, 1), so the edited row is now row 3.
    // "kiwi" must be stored there, and Tab must open (3, 2).
    model.insertRow(0, { new QStandardItem(QStringLiteral("0")), new QStandardItem, new QStandardItem });
    QTest::keyClicks(list->Editor(), QStringLiteral("kiwi"));
    QTest::keyClick(list->Editor(), Qt::Key_Tab);
    EXPECT_EQ(model.item(3, 1)->text(), QStringLiteral("kiwi"));
    ASSERT_TRUE(list->IsEditing());
    EXPECT_EQ(list->Editor()->geometry(), list->visualRect(model.index(3, 2)));

    // Rows going above the edit: it stays on its row. The edited row going ends it unstored.
    model.removeRows(0, 2);
    // Two rows above have gone, so the edit opened at (3, 2) now belongs to (1, 2), and "green" is
    // stored there.
    QTest::keyClicks(list->Editor(), QStringLiteral("green"));
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_EQ(model.item(1, 2)->text(), QStringLiteral("green"));
    ASSERT_TRUE(list->BeginEdit(1, 1));
    QTest::keyClicks(list->Editor(), QStringLiteral("lost"));
    model.removeRow(1);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(Column(1), (QStringList { "apple", "date" }));
    // Each signal gives the position at the time of the commit: (3, 1) and (1, 2) are the same row
    // before and after the removal. The edit that went with its row sent nothing.
    EXPECT_EQ(Changes(), (std::vector<Cell> { { 3, 1 }, { 1, 2 } }));
}

TEST_F(OwnerModelTest, TooltipShowsAtMost79CharactersOfTheModelsText)
{
    model.item(1, 1)->setText(QString(100, QLatin1Char('t')));
    const QPoint pos = Center(1, 1);
    // A real tooltip event is sent, because here the model returns its full 100 characters and the
    // list has to shorten them when it shows them.
    QHelpEvent event(QEvent::ToolTip, pos, list->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list->viewport(), &event);
    EXPECT_EQ(QToolTip::text(), QString(79, QLatin1Char('t')));
    // The tooltip belongs to the whole application, so it is hidden before the next test.
    QToolTip::hideText();
}

} // namespace
