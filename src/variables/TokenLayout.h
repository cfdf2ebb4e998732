#pragma once

#include "variables/TokenText.h"

#include <QList>
#include <QStringView>

#include <functional>

// Where the display positions of a text lie along the editor's line, for drawing it and for
// finding the position under the mouse. Widths come from the caller's font; the line starts at
// x = 0 and has no length limit.
struct TokenLayout
{
    QList<DisplayPiece> pieces;
    // edges[i] is the left edge of piece i; the last entry is where the text ends.
    QList<int> edges { 0 };

    int width() const { return edges.back(); }
    // The x of the caret at a character position; past the end, the end of the text.
    int xOfPosition(qsizetype position) const;
    // The character position for a point at x: a piece hit in its left half puts it before the
    // piece, in its right half after it; left of the text the start, right of it the end.
    qsizetype positionAt(int x) const;
    // The index of the piece under x, or -1 outside the text.
    qsizetype pieceAt(int x) const;
};

// Lays the pieces of a text out one after the other, each as wide as `width` says, except that
// a tab reaches to the next multiple of `tabStop`.
TokenLayout LayOutPieces(QStringView text, const QList<DisplayPiece>& pieces,
    const std::function<int(const DisplayPiece&)>& width, int tabStop);
