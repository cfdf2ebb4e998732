/*
 * Holds an editable text in which a variable escape, a CR LF or a surrogate pair acts as one
 * character. SplitDisplayPieces cuts the text into pieces that cover it without gaps, and the
 * caret and anchor rest on the boundaries between them. Positions from callers are rounded forward
 * by boundaryAtOrAfter. Edits end in replace, which rebuilds the pieces before it places the
 * caret, because the rounding reads them.
 */
#include "variables/TokenText.h"

#include "variables/Catalogue.h"
#include "variables/TextEncoding.h"

QList<DisplayPiece> SplitDisplayPieces(QStringView text)
{
    QList<DisplayPiece> pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        // A malformed escape has no code and falls apart into single characters.
        DisplayPiece piece { at, 1, VariableCodeAt(text, at) };
        if (piece.isToken())
            piece.length = kTokenLength;
        else if (at + 1 < text.size()
            && ((text[at] == u'\r' && text[at + 1] == u'\n')
                || (text[at].isHighSurrogate() && text[at + 1].isLowSurrogate())))
            piece.length = 2;
        pieces.append(piece);
        at = piece.end();
    }
    return pieces;
}

QString PieceLabel(QStringView text, const DisplayPiece& piece)
{
    if (piece.isToken())
        return VariableName(piece.code);
    return text.sliced(piece.start, piece.length).toString();
}

QString PieceLineLabel(QStringView text, const DisplayPiece& piece)
{
    const QString label = PieceLabel(text, piece);
    // A CR LF pair is one piece and so shows one mark, not two.
    if (label == u"\r\n" || label == u"\r" || label == u"\n")
        return QStringLiteral("\u00B6");
    if (label == u"\t")
        return QStringLiteral(" ");
    return label;
}

QString TokenLine(QStringView text)
{
    QString line;
    for (const DisplayPiece& piece : SplitDisplayPieces(text))
        line += PieceLineLabel(text, piece);
    return line;
}

TokenText::TokenText(const QString& text)
{
    setText(text);
}

QString TokenText::selectedText() const
{
    // Taken from the stored text, so variables come out as escapes and not by their displayed
    // names.
    return m_text.sliced(selectionStart(), selectionEnd() - selectionStart());
}

qsizetype TokenText::pieceIndexAt(qsizetype position) const
{
    // Finds the first piece that starts after the position; the one before it holds the position.
    // The end of the text lies in no piece and gives -1.
    const auto after = std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), position,
        [](qsizetype p, const DisplayPiece& piece) { return p < piece.start; });
    if (after == m_pieces.cbegin() || position >= m_text.size() || position < 0)
        return -1;
    return std::distance(m_pieces.cbegin(), after) - 1;
}

void TokenText::setText(const QString& text)
{
    m_text = text;
    m_pieces = SplitDisplayPieces(m_text);
    m_anchor = m_caret = m_text.size();
}

void TokenText::setSelection(qsizetype anchor, qsizetype caret)
{
    m_anchor = boundaryAtOrAfter(anchor);
    m_caret = boundaryAtOrAfter(caret);
}

void TokenText::moveCaret(qsizetype position, bool keepAnchor)
{
    m_caret = boundaryAtOrAfter(position);
    if (!keepAnchor)
        m_anchor = m_caret;
}

void TokenText::moveLeft(bool keepAnchor)
{
    // The character before the caret lies in the piece to step over; at 0 this looks up -1, finds
    // no piece, and the caret stays.
    const qsizetype before = pieceIndexAt(m_caret - 1);
    moveCaret(before < 0 ? m_caret : m_pieces[before].start, keepAnchor);
}

void TokenText::moveRight(bool keepAnchor)
{
    const qsizetype at = pieceIndexAt(m_caret);
    moveCaret(at < 0 ? m_caret : m_pieces[at].end(), keepAnchor);
}

void TokenText::moveHome(bool keepAnchor)
{
    moveCaret(0, keepAnchor);
}

void TokenText::moveEnd(bool keepAnchor)
{
    moveCaret(m_text.size(), keepAnchor);
}

void TokenText::selectAll()
{
    m_anchor = 0;
    m_caret = m_text.size();
}

void TokenText::selectPiece(qsizetype index)
{
    if (index < 0 || index >= m_pieces.size())
        return;
    m_anchor = m_pieces[index].start;
    m_caret = m_pieces[index].end();
}

bool TokenText::insert(const QString& text)
{
    // Inserting nothing still deletes a selection, and gives false when there was none.
    if (text.isEmpty())
        return removeSelection();
    replace(selectionStart(), selectionEnd(), text);
    return true;
}

bool TokenText::removeSelection()
{
    if (!hasSelection())
        return false;
    replace(selectionStart(), selectionEnd(), {});
    return true;
}

bool TokenText::backspace()
{
    if (hasSelection())
        return removeSelection();
    const qsizetype before = pieceIndexAt(m_caret - 1);
    if (before < 0)
        return false;
    // The caret is on a boundary, so the whole piece goes, even a variable escape.
    replace(m_pieces[before].start, m_caret, {});
    return true;
}

bool TokenText::deleteForward()
{
    if (hasSelection())
        return removeSelection();
    const qsizetype at = pieceIndexAt(m_caret);
    if (at < 0)
        return false;
    replace(m_caret, m_pieces[at].end(), {});
    return true;
}

void TokenText::replace(qsizetype start, qsizetype end, const QString& text)
{
    m_text.replace(start, end - start, text);
    // Split again in full, since an edit can join neighbours into a new token: a 0 typed after the
    // third character of "\x0\x13" completes "\x00\x13". The caret would then be at 4, inside the
    // token, and moves to its end.
    m_pieces = SplitDisplayPieces(m_text);
    m_anchor = m_caret = boundaryAtOrAfter(start + text.size());
}

qsizetype TokenText::boundaryAtOrAfter(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    const qsizetype at = pieceIndexAt(position);
    if (at < 0 || m_pieces[at].start == position)
        return position;
    return m_pieces[at].end();
}
