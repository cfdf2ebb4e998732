#include "variables/TokenText.h"
#include "variables/Catalogue.h"
#include "variables/TextEncoding.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Label texts are written here with the escapes' backslashes doubled: "A\\x00\\x04".
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

QStringList Labels(const QString& text)
{
    QStringList labels;
    for (const DisplayPiece& piece : SplitDisplayPieces(text))
        labels.append(PieceLabel(text, piece));
    return labels;
}

class TokenTextTest : public testing::Test
{
protected:
    TokenTextTest() { SelectCatalogueLanguage(1033); }
    ~TokenTextTest() override { SelectCatalogueLanguage(1033); }
};

TEST_F(TokenTextTest, TokensAreEightCharactersWithTwoHexadecimalDigits)
{
    const struct
    {
        const char* text;
        qsizetype at;
        int code;
    } cases[] = {
        { "\\x00\\x04", 0, 0x04 },
        { "\\X00\\X4a", 0, 0x4A }, // the x in either case, the digits too
        { "\\x00\\xFF", 0, 0xFF },
        { "ab\\x00\\x3C", 2, 0x3C },
        { "ab\\x00\\x3C", 0, -1 },
        { "\\x00\\x4g", 0, -1 },
        { "\\x00\\x4", 0, -1 }, // one digit short
        { "\\x01\\x04", 0, -1 },
        { "\\x00/x04", 0, -1 },
        { "\\y00\\x04", 0, -1 },
        { "\\x00\\x04", -1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariableCodeAt(T(c.text), c.at), c.code) << c.text << " at " << c.at;
}

TEST_F(TokenTextTest, EachTokenShowsAsOnePositionWithTheVariablesName)
{
    const struct
    {
        QString text;
        QStringList labels;
    } cases[] = {
        { T("A\\x00\\x04"), { "A", "N.W.(6)" } },
        { T("\\x00\\x3c kg"), { "U.P.(5)", " ", "k", "g" } },
        // codes beyond the catalogue show their number in upper case
        { T("\\x00\\xc4\\x00\\xFF"), { "0xC4", "0xFF" } },
        // the composite date "dd/MM/yyyy": three tokens with "/" and "20" between them
        { ExpandCompositeCode(1032), { "0Date", "/", "0Month", "/", "2", "0", "0Year" } },
        // a malformed escape is eight characters
        { T("\\x00\\xZZ"), { "\\", "x", "0", "0", "\\", "x", "Z", "Z" } },
        // the text is read from its start: the first eight characters are the token
        { T("\\x00\\x00\\x41"), { "0x00", "\\", "x", "4", "1" } },
        // a line break and a character outside the basic plane are one position each
        { T("a\r\nb"), { "a", "\r\n", "b" } },
        { T("\xF0\x9D\x84\x9E!"), { T("\xF0\x9D\x84\x9E"), "!" } },
        { QString(), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Labels(c.text), c.labels) << c.text.toStdString();
}

TEST_F(TokenTextTest, TokensShowTheActiveLanguagesNames)
{
    SelectCatalogueLanguage(2052);
    EXPECT_EQ(Labels(T("A\\x00\\x04")), QStringList({ "A", T("净重(6位)") }));
    SelectCatalogueLanguage(1031);
    EXPECT_EQ(Labels(T("\\x00\\x03")), QStringList({ "Nettogewicht(5)" }));
}

// A value shown outside the editor reads as the editor's line: names for tokens, a pilcrow for a
// line break, a space for a tab, every other character as it is.
TEST_F(TokenTextTest, ATextOnOneLineShowsItsTokensByName)
{
    const struct
    {
        QString text;
        QString line;
    } cases[] = {
        { T("\\x00\\x5D-\\x00\\x03"), T("PLUID-N.W.(5)") },
        { T("0\\x00\\x5d kg"), T("0PLUID kg") },
        { T("a\r\nb\rc\nd\te"), T("a\u00B6b\u00B6c\u00B6d e") },
        { T("\\x41\\x00\\xZZ"), T("\\x41\\x00\\xZZ") },
        { QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenLine(c.text), c.line) << c.text.toStdString();
    SelectCatalogueLanguage(1031);
    EXPECT_EQ(TokenLine(T("\\x00\\x03 netto")), T("Nettogewicht(5) netto"));
}

// Moves written as letters: L and R the arrow keys, H and E Home and End; lower case with Shift.
void Play(TokenText& text, const char* moves)
{
    for (const char* m = moves; *m; ++m) {
        const bool shift = std::islower(static_cast<unsigned char>(*m));
        switch (std::toupper(static_cast<unsigned char>(*m))) {
        case 'L':
            text.moveLeft(shift);
            break;
        case 'R':
            text.moveRight(shift);
            break;
        case 'H':
            text.moveHome(shift);
            break;
        case 'E':
            text.moveEnd(shift);
            break;
        default:
            FAIL() << "unknown move " << *m;
        }
    }
}

TEST_F(TokenTextTest, TheCaretMovesOverWholeTokens)
{
    const struct
    {
        const char* text;
        qsizetype anchor, caret;
        const char* moves;
        qsizetype expectedAnchor, expectedCaret;
    } cases[] = {
        { "A\\x00\\x04", 1, 1, "R", 9, 9 }, // one press crosses the token
        { "A\\x00\\x04", 9, 9, "L", 1, 1 },
        { "A\\x00\\x04", 9, 9, "LL", 0, 0 },
        { "A\\x00\\x04", 9, 9, "RRR", 9, 9 }, // stays at the end
        { "A\\x00\\x04", 0, 0, "LL", 0, 0 }, // and at the start
        { "A\\x00\\x04", 0, 0, "rr", 0, 9 }, // Shift keeps the anchor
        { "A\\x00\\x04", 9, 9, "l", 9, 1 },
        { "A\\x00\\x04", 9, 9, "lL", 0, 0 }, // without Shift the anchor follows the caret
        { "A\\x00\\x04", 0, 9, "R", 9, 9 },
        { "A\\x00\\x04B", 1, 1, "e", 1, 10 },
        { "A\\x00\\x04B", 10, 10, "h", 10, 0 },
        { "A\\x00\\x04B", 9, 9, "H", 0, 0 },
        { "A\\x00\\x04B", 1, 1, "E", 10, 10 },
        { "a\r\nb", 1, 1, "R", 3, 3 },
        { "a\r\nb", 3, 3, "L", 1, 1 },
        { "\\x00\\x1A\\x00\\x19", 0, 0, "RR", 16, 16 },
    };
    for (const auto& c : cases) {
        TokenText text(T(c.text));
        text.setSelection(c.anchor, c.caret);
        Play(text, c.moves);
        EXPECT_EQ(text.anchor(), c.expectedAnchor) << c.text << " " << c.moves;
        EXPECT_EQ(text.caret(), c.expectedCaret) << c.text << " " << c.moves;
    }
}

TEST_F(TokenTextTest, ThePositionsNeverLieInsideAToken)
{
    const struct
    {
        qsizetype anchor, caret;
        qsizetype expectedAnchor, expectedCaret;
    } cases[] = {
        { 3, 5, 9, 9 }, // inside the token: after it
        { 1, 9, 1, 9 },
        { -4, 100, 0, 10 }, // clamped to the text
        { 2, 0, 9, 0 },
    };
    for (const auto& c : cases) {
        TokenText text(T("A\\x00\\x04B"));
        text.setSelection(c.anchor, c.caret);
        EXPECT_EQ(text.anchor(), c.expectedAnchor) << c.anchor << "," << c.caret;
        EXPECT_EQ(text.caret(), c.expectedCaret) << c.anchor << "," << c.caret;
    }
}

enum class Edit { Backspace, Delete, Insert, RemoveSelection };

TEST_F(TokenTextTest, EditsTakeTokensAndLineBreaksAsOne)
{
    const struct
    {
        const char* text;
        qsizetype anchor, caret;
        Edit edit;
        const char* inserted;
        const char* expected;
        qsizetype expectedCaret;
    } cases[] = {
        // Backspace at the end removes the eight characters of the escape at once
        { "A\\x00\\x04", 9, 9, Edit::Backspace, "", "A", 1 },
        { "A\\x00\\x04", 1, 1, Edit::Backspace, "", "\\x00\\x04", 0 },
        { "A\\x00\\x04", 1, 1, Edit::Delete, "", "A", 1 },
        { "A\\x00\\x04", 9, 9, Edit::Delete, "", "A\\x00\\x04", 9 },
        { "A\\x00\\x04", 0, 0, Edit::Backspace, "", "A\\x00\\x04", 0 },
        { "a\r\nb", 3, 3, Edit::Backspace, "", "ab", 1 },
        { "a\r\nb", 1, 1, Edit::Delete, "", "ab", 1 },
        { "a\xF0\x9D\x84\x9E", 3, 3, Edit::Backspace, "", "a", 1 },
        // a selection goes first, whatever the key
        { "A\\x00\\x04B", 0, 9, Edit::Backspace, "", "B", 0 },
        { "A\\x00\\x04B", 10, 1, Edit::Delete, "", "A", 1 },
        { "A\\x00\\x04B", 1, 9, Edit::RemoveSelection, "", "AB", 1 },
        { "A\\x00\\x04B", 1, 1, Edit::RemoveSelection, "", "A\\x00\\x04B", 1 },
        // inserting replaces the selection and puts the caret after the text
        { "A\\x00\\x04B", 1, 9, Edit::Insert, "xy", "AxyB", 3 },
        { "ab", 1, 1, Edit::Insert, "\\x00\\x3C", "a\\x00\\x3Cb", 9 },
        { "ab", 0, 2, Edit::Insert, "", "", 0 },
        // typing the last digit of an escape makes a token, with the caret after it
        { "\\x00\\x4", 7, 7, Edit::Insert, "1", "\\x00\\x41", 8 },
        { "00\\x41", 0, 0, Edit::Insert, "\\x", "\\x00\\x41", 8 },
        // the text is read from its start: after a token of 0x00 the rest is plain characters
        { "\\x00\\x00\\x41", 12, 12, Edit::Backspace, "", "\\x00\\x00\\x4", 11 },
    };
    for (const auto& c : cases) {
        TokenText text(T(c.text));
        text.setSelection(c.anchor, c.caret);
        switch (c.edit) {
        case Edit::Backspace:
            text.backspace();
            break;
        case Edit::Delete:
            text.deleteForward();
            break;
        case Edit::Insert:
            text.insert(T(c.inserted));
            break;
        case Edit::RemoveSelection:
            text.removeSelection();
            break;
        }
        SCOPED_TRACE(testing::Message() << c.text << " " << c.anchor << "," << c.caret);
        EXPECT_EQ(text.text(), T(c.expected));
        EXPECT_EQ(text.caret(), c.expectedCaret);
        EXPECT_EQ(text.anchor(), c.expectedCaret);
    }
}

TEST_F(TokenTextTest, EditsReportWhetherTheTextChanged)
{
    TokenText text(T("ab"));
    EXPECT_FALSE(text.deleteForward()); // at the end
    EXPECT_FALSE(text.insert({})); // nothing selected, nothing to insert
    EXPECT_TRUE(text.backspace());
    text.moveHome(false);
    EXPECT_FALSE(text.backspace());
    EXPECT_TRUE(text.insert(T("x")));
    EXPECT_EQ(text.text(), u"xa");
}

TEST_F(TokenTextTest, PastedEscapesBecomeTokens)
{
    TokenText text(T("Net "));
    text.insert(T("\\x00\\x04 kg"));
    EXPECT_EQ(Labels(text.text()), QStringList({ "N", "e", "t", " ", "N.W.(6)", " ", "k", "g" }));
    text.moveLeft(false);
    text.moveLeft(false);
    text.moveLeft(false);
    text.moveLeft(true);
    EXPECT_EQ(text.selectedText(), u"\\x00\\x04");
}

TEST_F(TokenTextTest, APieceCanBeSelectedWhole)
{
    TokenText text(T("A\\x00\\x04B"));
    EXPECT_EQ(text.pieceIndexAt(0), 0);
    EXPECT_EQ(text.pieceIndexAt(5), 1);
    EXPECT_EQ(text.pieceIndexAt(9), 2);
    EXPECT_EQ(text.pieceIndexAt(10), -1);
    text.selectPiece(1);
    EXPECT_EQ(text.anchor(), 1);
    EXPECT_EQ(text.caret(), 9);
    EXPECT_EQ(text.selectedText(), u"\\x00\\x04");
    text.selectAll();
    EXPECT_EQ(text.selectionStart(), 0);
    EXPECT_EQ(text.selectionEnd(), 10);
}

} // namespace
