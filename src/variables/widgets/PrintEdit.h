#pragma once

#include "variables/TokenText.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class QMenu;
class QPainter;
struct TokenLayout;

// The one-line editor of a label text. The text is in the escape language of label texts; each
// variable escape shows as a coloured token with the variable's name (in the active language)
// that the caret moves over and Backspace or Delete remove as a whole. The context menu inserts
// variables and composite dates from the catalogue's groups; the clipboard carries the escapes
// as they are stored, so a pasted escape is a token again.
//
// The editor uses its parent's font. It sends textEdited() after every change the user makes,
// editingFinished() on Enter and when it loses the focus (its context menu aside), and
// editingCancelled() on Escape. Tab and Shift+Tab move the focus as usual.
class CPrintEdit : public QWidget
{
    Q_OBJECT

public:
    explicit CPrintEdit(QWidget* parent = nullptr);
    ~CPrintEdit() override;

    QString text() const;
    // Replaces the text, with the caret at its end; sends no textEdited().
    void setText(const QString& text);

    // Character indexes into the text; they never lie inside a token.
    int cursorPosition() const;
    int selectionStart() const;
    int selectionEnd() const;
    bool hasSelectedText() const;
    QString selectedText() const;
    // Selects from anchor to caret (equal for no selection); a position inside a token moves
    // to the token's end.
    void setSelection(int anchor, int caret);

    // The context menu, built on first use and kept.
    QMenu* contextMenu();
    // Greys Cut, Copy and Delete when nothing is selected; done before each showing.
    void updateMenuState();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public slots:
    void cut();
    void copy() const;
    void paste();
    // Deletes the selection.
    void del();
    void selectAll();

signals:
    void textEdited(const QString& text);
    void editingFinished();
    void editingCancelled();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    TokenLayout layOut() const;
    QString shownText(const DisplayPiece& piece) const;
    int lineTop() const;
    int visibleWidth() const;
    // Widget x of a layout x and back.
    int toWidgetX(int x) const;
    int toLayoutX(int x) const;
    // The caret's x along the line, behind the part of the pre-edit text before its cursor.
    int caretX(const TokenLayout& layout) const;
    int preeditWidth() const;
    QRect caretRect() const;

    void runCommand(int command);
    void insertText(const QString& text);
    void textChanged();
    void caretMoved();
    void keepCaretVisible();

    TokenText m_text;
    QString m_preedit;
    int m_preeditCursor = 0;
    int m_scroll = 0;
    bool m_pressed = false;
    QPoint m_pressPoint;
    qsizetype m_pressPiece = -1;
    QMenu* m_menu = nullptr; // a child of the editor
};

// Draws a label text on one line in the rectangle as the editor shows it, tokens as coloured
// names, without caret or selection: a value shown outside the editor (a grid's cell).
void DrawTokenLine(QPainter& painter, const QRect& rect, const QString& text, const QColor& textColor);
