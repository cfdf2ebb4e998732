#include "variables/TokenLayout.h"

#include <gtest/gtest.h>

namespace {

// Characters 10 wide, tokens 50, tab stops every 40.
TokenLayout Lay(const QString& text)
{
    return LayOutPieces(
        text, SplitDisplayPieces(text), [](const DisplayPiece& piece) { return piece.isToken() ? 50 : 10; },
        40);
}

const QString kText = QStringLiteral("A\\x00\\x04B"); // A, a token, B

TEST(TokenLayout, PiecesFollowOneAnother)
{
    EXPECT_EQ(Lay(kText).edges, QList<int>({ 0, 10, 60, 70 }));
    EXPECT_EQ(Lay(QString()).edges, QList<int>({ 0 }));
    // a tab reaches to the next multiple of the tab stop, even from one
    EXPECT_EQ(Lay(QStringLiteral("a\tb")).edges, QList<int>({ 0, 10, 40, 50 }));
    EXPECT_EQ(Lay(QStringLiteral("abcd\tb")).edges, QList<int>({ 0, 10, 20, 30, 40, 80, 90 }));
}

TEST(TokenLayout, APointFindsTheNearestPosition)
{
    const TokenLayout layout = Lay(kText);
    const struct
    {
        int x;
        qsizetype position;
        qsizetype piece;
    } cases[] = {
        { -5, 0, -1 },
        { 0, 0, 0 },
        { 4, 0, 0 }, // left half of A
        { 5, 1, 0 }, // right half of A
        { 10, 1, 1 },
        { 34, 1, 1 }, // left half of the token: before it
        { 35, 9, 1 }, // right half: after it
        { 59, 9, 1 },
        { 60, 9, 2 },
        { 69, 10, 2 },
        { 70, 10, -1 }, // beyond the text: the end
        { 500, 10, -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout.positionAt(c.x), c.position) << c.x;
        EXPECT_EQ(layout.pieceAt(c.x), c.piece) << c.x;
    }
}

TEST(TokenLayout, TheCaretStandsAtTheLeftEdgeOfThePieceAfterIt)
{
    const TokenLayout layout = Lay(kText);
    const std::pair<qsizetype, int> cases[] = { { 0, 0 }, { 1, 10 }, { 9, 60 }, { 10, 70 }, { 99, 70 } };
    for (const auto& [position, x] : cases)
        EXPECT_EQ(layout.xOfPosition(position), x) << position;
    EXPECT_EQ(layout.width(), 70);
}

TEST(TokenLayout, LongTextsHaveNoLimit)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("a\\x00\\x10");
    const TokenLayout layout = Lay(text);
    EXPECT_EQ(layout.pieces.size(), 600);
    EXPECT_EQ(layout.width(), 300 * 60);
    EXPECT_EQ(layout.positionAt(layout.width() - 1), text.size());
    EXPECT_EQ(layout.xOfPosition(text.size() - 8), 300 * 60 - 50);
}

} // namespace
