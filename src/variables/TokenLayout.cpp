/*
 * Turns piece widths into running edges and searches them to translate between character positions
 * and x in both directions.
 */
#include "variables/TokenLayout.h"

#include <algorithm>

int TokenLayout::xOfPosition(qsizetype position) const
{
    // Finds the first piece that ends after the position, so a position inside a piece gives that
    // piece's left edge.
    const auto piece = std::lower_bound(pieces.cbegin(), pieces.cend(), position,
        [](const DisplayPiece& p, qsizetype at) { return p.end() <= at; });
    if (piece == pieces.cend())
        return width();
    return edges[std::distance(pieces.cbegin(), piece)];
}

qsizetype TokenLayout::positionAt(int x) const
{
    const qsizetype index = pieceAt(x);
    if (index < 0)
        return x < 0 || pieces.isEmpty() ? 0 : pieces.back().end();
    const DisplayPiece& piece = pieces[index];
    // With edges 5 and 45 the middle is 25: x = 24 gives the start, 25 the end.
    const int middle = (edges[index] + edges[index + 1]) / 2;
    return x < middle ? piece.start : piece.end();
}

qsizetype TokenLayout::pieceAt(int x) const
{
    if (x < 0 || x >= width())
        return -1;
    // An x on a shared edge belongs to the piece on its right.
    const auto after = std::upper_bound(edges.cbegin(), edges.cend(), x);
    return std::distance(edges.cbegin(), after) - 1;
}

TokenLayout LayOutPieces(QStringView text, const QList<DisplayPiece>& pieces,
    const std::function<int(const DisplayPiece&)>& width, int tabStop)
{
    TokenLayout layout;
    layout.pieces = pieces;
    layout.edges.reserve(pieces.size() + 1);
    int x = 0;
    for (const DisplayPiece& piece : pieces) {
        // With a stop of 40, x = 45 goes to 80 and so does x = 40: a tab that begins on a stop
        // still advances.
        if (!piece.isToken() && text[piece.start] == u'\t' && tabStop > 0)
            x = (x / tabStop + 1) * tabStop;
        else
            x += width(piece);
        layout.edges.append(x);
    }
    return layout;
}
