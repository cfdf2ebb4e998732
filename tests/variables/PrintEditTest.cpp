/*
 * Exercises a one-line editor that shows an escape sequence as a single token while its text keeps
 * the characters of the escape. Positions count those characters, so the caret jumps over a
 * token's whole length. The tests send keys, mouse events, menu actions and input method events to
 * a visible, active window. They then check the text, caret, selection and the textEdited signals
 * counted by the fixture. The catalogue language is shared state that names the menu entries, so a
 * test that needs another one selects it before asking for the menu.
 */
#include "variables/widgets/PrintEdit.h"
#include "variables/Catalogue.h"
#include "variables/TextEncoding.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Label texts are written here with the escapes' backslashes doubled: "A\\x00\\x04".
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Eight characters, four for each escape, but one step for the caret. Behind an "A" it lies
// between positions 1 and 9, the numbers many tests use.
const QString kNetWeight = T("\\x00\\x04"); // "N.W.(6)" in English

// A window with the editor above a line edit that can take the focus from it.
class PrintEditTest : public testing::Test
{
protected:
    // Builds a new window for each test and waits until it is active, because focus and key
    // handling depend on that. The signal spy comes last, so nothing sent during the set-up is
    // counted.
    void SetUp() override
    {
        SelectCatalogueLanguage(1033);
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        edit = new CPrintEdit;
        other = new QLineEdit;
        // Adding the two widgets to the layout makes the window their owner, so the plain pointers
        // need no delete.
        layout->addWidget(edit);
        layout->addWidget(other);
        m_window->resize(300, 80);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        edit->setFocus();
        m_edits = std::make_unique<QSignalSpy>(edit, &CPrintEdit::textEdited);
    }

    void TearDown() override { SelectCatalogueLanguage(1033); }

    // Where the caret stands at a character position, in the editor's coordinates.
    QRect CaretAt(int position) const
    {
        // The anchor is whichever end of the selection the caret is not on. With 1 to 9 selected
        // and the caret at 9, the start differs from the caret and is taken, giving 1.
        const int anchor = edit->selectionStart() == edit->cursorPosition() ? edit->selectionEnd()
                                                                            : edit->selectionStart();
        const int caret = edit->cursorPosition();
        // The rectangle can be asked for the current caret alone, so the caret really moves there
        // for a moment. The old selection is put back afterwards with its direction kept.
        edit->setSelection(position, position);
        const QRect rect = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        edit->setSelection(anchor, caret);
        return rect;
    }

    // The middle of the display position between two character positions.
    QPoint Middle(int from, int to) const
    {
        // For a token, pass the positions on its two sides, such as 1 and 9. Tests shift the
        // result a pixel or two to hit a chosen half.
        const QRect left = CaretAt(from);
        return { (left.x() + CaretAt(to).x()) / 2, left.center().y() };
    }

    // Looks through this menu's own entries, not its submenus, for the exact text, and gives null
    // if there is none.
    QAction* Action(QMenu& menu, const QString& text) const
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Counts from the end of SetUp and is not reset between the rows of a table.
    int Edits() const { return int(m_edits->size()); }
    QString LastEdit() const { return m_edits->isEmpty() ? QString() : m_edits->last().at(0).toString(); }

    // Owned by the window, and valid until the fixture is destroyed.
    CPrintEdit* edit = nullptr;
    QLineEdit* other = nullptr;

private:
    std::unique_ptr<QWidget> m_window;
    // Declared after the window and so destroyed before it, while the editor it listens to still
    // exists.
    std::unique_ptr<QSignalSpy> m_edits;
};

TEST_F(PrintEditTest, OneArrowPressCrossesAToken)
{
    // Ten characters in three steps: "A" is 0 to 1, the token 1 to 9 and "B" 9 to 10.
    edit->setText(T("A") + kNetWeight + T("B"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(edit->cursorPosition(), 9);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_EQ(edit->cursorPosition(), 10);
    // Neither setText nor moving the caret counts as an edit.
    EXPECT_EQ(Edits(), 0);
}

TEST_F(PrintEditTest, BackspaceAndDeleteRemoveATokenWhole)
{
    const struct
    {
        const char* text;
        // Pressed in order, starting with the caret at the end of the text, where setText leaves
        // it.
        QList<Qt::Key> keys;
        const char* expected;
        int caret;
    } cases[] = {
        { "A\\x00\\x04", { Qt::Key_Backspace }, "A", 1 },
        { "A\\x00\\x04", { Qt::Key_Backspace, Qt::Key_Backspace }, "", 0 },
        { "A\\x00\\x04B", { Qt::Key_Home, Qt::Key_Right, Qt::Key_Delete }, "AB", 1 },
        { "A\\x00\\x04B", { Qt::Key_Left, Qt::Key_Backspace }, "AB", 1 },
        { "a\r\nb", { Qt::Key_Left, Qt::Key_Backspace }, "ab", 1 },
        { "\\x00\\xC4\\x00\\x3C", { Qt::Key_Home, Qt::Key_Delete }, "\\x00\\x3C", 0 },
    };
    for (const auto& c : cases) {
        // In these rows a line break of "\r\n" goes as one unit, like a token, and of two tokens
        // side by side one Delete takes just the first.
        edit->setText(T(c.text));
        for (Qt::Key key : c.keys)
            QTest::keyClick(edit, key);
        EXPECT_EQ(edit->text(), T(c.expected)) << c.text;
        EXPECT_EQ(edit->cursorPosition(), c.caret) << c.text;
    }
    // One signal for each key that removed something: 1 + 2 + 1 + 1 + 1 + 1, however many
    // characters went with it.
    EXPECT_EQ(Edits(), 7);
}

TEST_F(PrintEditTest, ShiftWithTheArrowsSelectsWholeTokens)
{
    edit->setText(T("A") + kNetWeight);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), kNetWeight);
    // The anchor stays at 9 while the caret goes on from 1 to 0, so the selection grows to the
    // whole text.
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), edit->text());
    // End brings the caret back to the anchor at 9, which leaves nothing selected.
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_FALSE(edit->hasSelectedText());
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    // The caret stood at 0 after Shift+Home and moves one step from there to 1; it does not jump
    // to the far end of the selection.
    QTest::keyClick(edit, Qt::Key_Right); // without Shift the selection ends where the caret goes
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(PrintEditTest, TypingReplacesTheSelection)
{
    edit->setText(T("A") + kNetWeight + T("B"));
    // The arguments are two positions, not a start and a length: 1 to 9 covers the token and
    // leaves "B".
    edit->setSelection(1, 9);
    QTest::keyClicks(edit, "xy");
    EXPECT_EQ(edit->text(), u"AxyB");
    EXPECT_EQ(edit->cursorPosition(), 3);
    // One signal for each key: "x" replaces the token and "y" is inserted behind it.
    EXPECT_EQ(Edits(), 2);
    EXPECT_EQ(LastEdit(), u"AxyB");
}

TEST_F(PrintEditTest, TypingAnEscapeMakesAToken)
{
    // The second escape still lacks its last digit here; the C pressed next completes it.
    QTest::keyClicks(edit, "\\x00\\x3");
    QTest::keyClick(edit, Qt::Key_C);
    // Compared in upper case, so the test does not depend on the case in which the key types its
    // letter. That also turns each "x" of the escapes into "X".
    EXPECT_EQ(edit->text().toUpper(), T("\\X00\\X3C"));
    // One Backspace removes all eight characters, which shows that they had become a token while
    // being typed.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(PrintEditTest, TheMouseSelectsByDragging)
{
    edit->setText(T("abcdef"));
    const QPoint from = Middle(1, 2) - QPoint(1, 0); // left half of "b": before it
    const QPoint to = Middle(3, 4) + QPoint(1, 0); // right half of "d": after it
    QTest::mousePress(edit, Qt::LeftButton, {}, from);
    // Checked between press and move: the press alone sets the caret, and that place becomes the
    // anchor of the drag.
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::mouseMove(edit, to);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, to);
    EXPECT_EQ(edit->selectedText(), u"bcd");
    EXPECT_EQ(edit->cursorPosition(), 4);

    // beyond the text: the end
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, from.y()));
    EXPECT_EQ(edit->cursorPosition(), 6);
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(PrintEditTest, AClickOnATokenSelectsIt)
{
    edit->setText(T("A") + kNetWeight + T("B"));
    // The point is in the token's left half. On a plain character that would put the caret before
    // it, but here the token is selected and the caret ends up behind it, at 9.
    QTest::mouseClick(edit, Qt::LeftButton, {}, Middle(1, 9) - QPoint(2, 0));
    EXPECT_EQ(edit->selectedText(), kNetWeight);
    EXPECT_EQ(edit->cursorPosition(), 9);

    // on a character it only places the caret
    QTest::mouseClick(edit, Qt::LeftButton, {}, Middle(9, 10) + QPoint(1, 0));
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 10);

    // a drag that ends on a token selects only up to where it ends
    const QPoint start = Middle(0, 1) - QPoint(1, 0);
    // The drag starts in the left half of "A", at 0, and ends in the token's left half, which
    // counts as 1. That selects 0 to 1 without the token.
    QTest::mousePress(edit, Qt::LeftButton, {}, start);
    QTest::mouseMove(edit, Middle(1, 9) - QPoint(2, 0));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, Middle(1, 9) - QPoint(2, 0));
    EXPECT_EQ(edit->selectedText(), u"A");
}

TEST_F(PrintEditTest, TheClipboardCarriesTheEscapes)
{
    edit->setText(T("Net ") + kNetWeight + T(" kg"));
    // "Net " takes 0 to 4 and the token 4 to 12.
    edit->setSelection(4, 12);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kNetWeight);

    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), u"Net  kg");
    // The caret stays where the cut text began, so the paste that follows restores the line.
    EXPECT_EQ(edit->cursorPosition(), 4);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), T("Net ") + kNetWeight + T(" kg"));
    EXPECT_EQ(edit->cursorPosition(), 12);

    // an escape typed elsewhere is pasted as a token
    QGuiApplication::clipboard()->setText(T("\\x00\\x3c"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), T("\\x00\\x3c"));
    // A single Left goes from 8 to 0, so the pasted text is one token although its hex digit is in
    // lower case.
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 0);
    // The cut and the two pastes. Copying and selecting all change no text.
    EXPECT_EQ(Edits(), 3);
}

TEST_F(PrintEditTest, EditingKeysBeatTheWindowsShortcuts)
{
    QAction remove(QStringLiteral("Delete object"));
    remove.setShortcut(QKeySequence::Delete);
    QAction copyObject(QStringLiteral("Copy object"));
    copyObject.setShortcut(QKeySequence::Copy);
    // Actions added to the window have shortcuts that work while the editor has the focus. Qt
    // first offers such a key to the focused widget, and the editor has to claim it there or the
    // action would be triggered instead.
    edit->window()->addAction(&remove);
    edit->window()->addAction(&copyObject);
    QSignalSpy removed(&remove, &QAction::triggered);
    QSignalSpy copied(&copyObject, &QAction::triggered);

    edit->setText(T("ab"));
    edit->setSelection(0, 1);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), u"b");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"a");
    // The keys reached the editor alone; text and clipboard above show that they also did their
    // work there.
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(copied.size(), 0);
}

TEST_F(PrintEditTest, TheMenuGreysCutCopyAndDeleteWithoutASelection)
{
    // Selected before the first contextMenu() call, because that call builds the menu which later
    // ones return.
    SelectCatalogueLanguage(1031);
    edit->setText(T("A") + kNetWeight);
    QMenu* menu = edit->contextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(edit->contextMenu(), menu); // built once

    const struct
    {
        const char* text;
        bool greyedWithoutSelection;
    } items[] = {
        { "Schneiden", true },
        { "Kopieren", true },
        { "Paste", false },
        { "Löschen", true },
        { "Alles auswählen", false },
    };
    // Called by hand, as the menu is never opened in this test. Changing the selection is
    // therefore followed by another call before the entries are checked again.
    edit->updateMenuState();
    for (const auto& item : items) {
        QAction* action = Action(*menu, T(item.text));
        ASSERT_NE(action, nullptr) << item.text;
        EXPECT_EQ(action->isEnabled(), !item.greyedWithoutSelection) << item.text;
    }
    edit->setSelection(0, 1);
    edit->updateMenuState();
    for (const auto& item : items)
        EXPECT_TRUE(Action(*menu, T(item.text))->isEnabled()) << item.text;

    // the edit words, a separator, then one pop-up per group
    const QList<QAction*> actions = menu->actions();
    // Stops the test if the count is off, so that the fixed places 5 and 6 below exist and mean
    // the separator and the first group.
    ASSERT_EQ(actions.size(), 5 + 1 + 14);
    EXPECT_TRUE(actions[5]->isSeparator());
    EXPECT_EQ(actions[6]->text(), u"Gewicht");
    ASSERT_NE(actions[6]->menu(), nullptr);
    EXPECT_EQ(actions[6]->menu()->actions().front()->text(), u"Nettogewicht(5)");
}

TEST_F(PrintEditTest, MenuEntriesInsertVariablesAndCompositeDates)
{
    SelectCatalogueLanguage(2052);
    edit->setText(T("AB"));
    // An empty selection just places the caret, here between "A" and "B".
    edit->setSelection(1, 1);
    QMenu* menu = edit->contextMenu();
    // "&&" in the group's name shows as one "&"
    QAction* unit = Action(*menu, T("单位&&杂项"));
    ASSERT_NE(unit, nullptr);
    QMenu* dates = Action(*menu, T("日期时间"))->menu();
    ASSERT_NE(dates, nullptr);
    QAction* yearFirst = Action(*dates, T("年/月/日"));
    ASSERT_NE(yearFirst, nullptr);
    yearFirst->trigger();
    EXPECT_EQ(edit->text(), T("A20\\x00\\x18/\\x00\\x19/\\x00\\x1AB"));
    // The entry inserts 28 characters: "20", three tokens of 8 and two slashes. The caret stands
    // behind them, ready for the next entry.
    EXPECT_EQ(edit->cursorPosition(), 1 + 28);

    Action(*unit->menu(), T("单位"))->trigger();
    EXPECT_EQ(edit->text(), T("A20\\x00\\x18/\\x00\\x19/\\x00\\x1A\\x00\\x10B"));
    // One signal for each menu entry, even the date with its several parts.
    EXPECT_EQ(Edits(), 2);

    Action(*menu, T("全选"))->trigger();
    Action(*menu, T("删除"))->trigger();
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(PrintEditTest, TheEnglishDateEntryInsertsThreeTokens)
{
    QAction* entry = Action(*Action(*edit->contextMenu(), T("DateTime"))->menu(), T("dd/MM/yyyy"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(edit->text(), T("\\x00\\x1A/\\x00\\x19/20\\x00\\x18"));
    int presses = 0;
    // The limit of 100 ends the loop if the caret should ever stop moving.
    while (edit->cursorPosition() > 0 && presses < 100) {
        QTest::keyClick(edit, Qt::Key_Left);
        ++presses;
    }
    EXPECT_EQ(presses, 3 + 4); // three tokens, "/", "/", "2", "0"
}

TEST_F(PrintEditTest, AnInputMethodCommitsLikeTyping)
{
    EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(edit->inputMethodQuery(Qt::ImEnabled).toBool());
    edit->setText(kNetWeight);
    edit->setSelection(0, 0);
    const QRect start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();

    // The attribute puts the input method's cursor behind the four letters of "jing", with length
    // 1 so that it is visible.
    QInputMethodEvent composing(T("jing"), { { QInputMethodEvent::Cursor, 4, 1, {} } });
    QApplication::sendEvent(edit, &composing);
    EXPECT_EQ(edit->text(), kNetWeight); // the pre-edit text is shown, not yet part of the text
    EXPECT_EQ(Edits(), 0);
    // The same query as for start, with the text unchanged, so a difference can come from the
    // composition alone.
    const QRect beforeCommit = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GT(beforeCommit.x(), start.x()); // behind the pre-edit text

    QInputMethodEvent commit;
    commit.setCommitString(T("净重"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), T("净重") + kNetWeight);
    EXPECT_EQ(edit->cursorPosition(), 2);
    // The two characters arrive in one commit and count as one edit, unlike two typed keys.
    EXPECT_EQ(Edits(), 1);

    EXPECT_EQ(edit->inputMethodQuery(Qt::ImSurroundingText).toString(), edit->text());
    // The positions count characters in the surrounding text, which is given with its escapes.
    // Caret and anchor are equal because nothing is selected.
    EXPECT_EQ(edit->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    EXPECT_EQ(edit->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);
    EXPECT_EQ(edit->inputMethodQuery(Qt::ImTextBeforeCursor).toString(), T("净重"));
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(edit->rect().contains(caret));
    EXPECT_EQ(caret.height(), edit->fontMetrics().height());

    // a commit that replaces text around the caret
    QInputMethodEvent replace;
    // The start is relative to the caret: 2 - 2 = 0, and a length of 1 replaces 净 while 重 stays.
    replace.setCommitString(T("毛"), -2, 1);
    QApplication::sendEvent(edit, &replace);
    EXPECT_EQ(edit->text(), T("毛重") + kNetWeight);
}

TEST_F(PrintEditTest, EnterFocusLossAndEscapeEndTheEdit)
{
    QSignalSpy finished(edit, &CPrintEdit::editingFinished);
    QSignalSpy cancelled(edit, &CPrintEdit::editingCancelled);
    edit->setText(T("ab"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(finished.size(), 1);
    QTest::keyClick(edit, Qt::Key_Escape);
    // Escape sends its own signal and leaves the text alone; the editor does not bring back an
    // earlier one.
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_EQ(edit->text(), u"ab");

    // the editor's own context menu takes the focus without ending the edit
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(edit, &toMenu);
    EXPECT_EQ(finished.size(), 1);

    // Tab goes on to the next widget and types nothing
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->text(), u"ab");
    // The second signal comes from the focus leaving with Tab, without Enter.
    EXPECT_EQ(finished.size(), 2);
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(Edits(), 0);
}

TEST_F(PrintEditTest, TheLineScrollsToKeepTheCaretInSight)
{
    QString text;
    for (int i = 0; i < 120; ++i)
        text += T("Net ") + kNetWeight;
    edit->setText(text);
    // 120 times 4 + 8 characters makes 1440, far more than the window's 300 pixels can show at
    // once.
    EXPECT_EQ(edit->text().size(), 120 * 12); // no limit on the length
    const QRect end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The caret is at the end after setText, so the line must already have scrolled for it to lie
    // inside the widget.
    EXPECT_TRUE(edit->rect().contains(end)) << end.x();
    QTest::keyClick(edit, Qt::Key_Home);
    const QRect home = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(edit->rect().contains(home)) << home.x();
    // Scrolling back has to reach the start of the line, not merely bring the caret into view.
    EXPECT_LT(home.x(), 5);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // One token goes, 8 characters, so 1432 remain.
    EXPECT_EQ(edit->text().size(), 120 * 12 - 8);
}

// The pixel a little inside the top left corner of the display position right of a caret.
QColor ColourAt(const QImage& image, const QRect& caret)
{
    return image.pixelColor(caret.x() + 1, caret.y() + 1);
}

TEST_F(PrintEditTest, TokensAndTheSelectionHaveTheirColours)
{
    edit->setText(T("A") + kNetWeight + T("B"));
    edit->setSelection(10, 10);
    // Grabbed before CaretAt is called, because CaretAt changes the selection for a moment; the
    // picture already taken is not affected.
    QImage plain = edit->grab().toImage();
    EXPECT_EQ(ColourAt(plain, CaretAt(1)), QColor(0xC2, 0xEA, 0xFF));
    EXPECT_EQ(ColourAt(plain, CaretAt(9)), QColor(Qt::white));

    edit->setSelection(0, 10);
    QImage selected = edit->grab().toImage();
    // A selected token gets a colour of its own, different from selected plain text, so it can
    // still be told apart inside a selection.
    EXPECT_EQ(ColourAt(selected, CaretAt(1)), QColor(0x74, 0xAF, 0xFF));
    EXPECT_EQ(ColourAt(selected, CaretAt(9)), QColor(0x88, 0xC3, 0xFF));
}

} // namespace
