#pragma once

#include <QList>
#include <QString>

#include <algorithm>

// A label text as the variable-aware editor sees it. Each variable escape ("\x00\x" and two
// hexadecimal digits) is a token: one display position that shows the variable's name, which
// the caret moves over and deletion removes as a whole. The text is walked from its start, so
// every character belongs to exactly one display position.

// A token starts wherever VariableCodeAt (variables/TextEncoding.h) finds a variable's code.
constexpr qsizetype kTokenLength = 8;

// One display position: a token, a carriage return with its line feed, a surrogate pair or a
// single character.
struct DisplayPiece
{
    qsizetype start = 0;
    qsizetype length = 1;
    int code = -1; // the variable code of a token, -1 for any other piece

    bool isToken() const { return code >= 0; }
    qsizetype end() const { return start + length; }
    bool operator==(const DisplayPiece&) const = default;
};

// The display positions of a text, from its start.
QList<DisplayPiece> SplitDisplayPieces(QStringView text);

// What a piece shows: a token the name of its variable in the active language, any other piece
// its own characters.
QString PieceLabel(QStringView text, const DisplayPiece& piece);

// What a piece shows on the editor's single line: its label, except that a line break shows as
// a pilcrow and a tab as a space.
QString PieceLineLabel(QStringView text, const DisplayPiece& piece);

// The text on one line as the editor shows it, each token as its variable's name in the active
// language (for showing a value outside the editor).
QString TokenLine(QStringView text);

// The text of the editor with its selection: an anchor and a caret, both character indexes
// that lie between display positions (never inside a token). With nothing selected they are
// equal. Every operation keeps them so; an edit that makes a token around the caret (typing
// the last digit of an escape) puts the caret after it.
class TokenText
{
public:
    TokenText() = default;
    // The caret at the end.
    explicit TokenText(const QString& text);

    const QString& text() const { return m_text; }
    const QList<DisplayPiece>& pieces() const { return m_pieces; }

    qsizetype anchor() const { return m_anchor; }
    qsizetype caret() const { return m_caret; }
    bool hasSelection() const { return m_anchor != m_caret; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_caret); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_caret); }
    // The selected characters, escapes as they are stored.
    QString selectedText() const;

    // The index of the piece that holds the character at a position, or -1 past the end.
    qsizetype pieceIndexAt(qsizetype position) const;

    // Replaces the text and puts the caret at its end.
    void setText(const QString& text);

    // Sets anchor and caret. A position inside a token moves to the token's end; positions out
    // of the text are clamped to it.
    void setSelection(qsizetype anchor, qsizetype caret);
    // Moves the caret; the anchor stays when `keepAnchor`, else it follows the caret.
    void moveCaret(qsizetype position, bool keepAnchor);
    // One display position to the left or right: one character, or a whole token.
    void moveLeft(bool keepAnchor);
    void moveRight(bool keepAnchor);
    void moveHome(bool keepAnchor);
    void moveEnd(bool keepAnchor);
    void selectAll();
    // Selects the piece with this index (a click on a token).
    void selectPiece(qsizetype index);

    // The edits return whether the text changed.
    // Replaces the selection by the text and puts the caret after it.
    bool insert(const QString& text);
    bool removeSelection();
    // The selection, or else the display position before the caret: a character, a carriage
    // return with its line feed, or a whole token.
    bool backspace();
    // The selection, or else the display position after the caret.
    bool deleteForward();

private:
    void replace(qsizetype start, qsizetype end, const QString& text);
    qsizetype boundaryAtOrAfter(qsizetype position) const;

    QString m_text;
    QList<DisplayPiece> m_pieces;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
};
