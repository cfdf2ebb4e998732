/*
 * Edits one line of text in which some pieces show as coloured tokens; m_text holds the text,
 * caret and selection. Keys, mouse, menu and input method change m_text, then call textChanged(),
 * or caretMoved() where the text stayed the same, which scrolls, informs the input method and
 * repaints. Character indexes become layout x through a TokenLayout built afresh for each use,
 * then widget x through m_scroll and the margin. Text an input method is still composing stays in
 * m_preedit, outside m_text, and painting opens a gap for it at the caret. DrawTokenLine() shares
 * the layout for text painted elsewhere.
 */
#include "variables/widgets/PrintEdit.h"

#include "variables/TokenLayout.h"
#include "variables/VariableMenus.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace {

const QColor kTokenColor(0xC2, 0xEA, 0xFF);
const QColor kSelectedTokenColor(0x74, 0xAF, 0xFF);
const QColor kTokenTextColor(0x1E, 0x1E, 0x1E);
const QColor kSelectionColor(0x88, 0xC3, 0xFF);

constexpr int kMargin = 2; // between the frame of the editor and the line
constexpr int kTokenPadding = 2; // on either side of a token's name, so that tokens stay apart
constexpr int kScrollLead = 12; // room kept right of the caret when the line scrolls
constexpr int kTabStopHeights = 4; // tab stops lie every four font heights

// A menu text shows "&" as a mnemonic mark unless it is written twice.
QString MenuText(const QString& label)
{
    return QString(label).replace(u'&', QStringLiteral("&&"));
}

QAction* AddCommand(QMenu& menu, const MenuItem& item)
{
    QAction* action = menu.addAction(MenuText(item.label));
    action->setData(item.command);
    return action;
}

// The pieces of a text along the editor's line in the font.
TokenLayout LayOutLine(QStringView text, const QList<DisplayPiece>& pieces, const QFontMetrics& metrics)
{
    // The widths come from the same PieceLineLabel() the painting code draws, so edges and drawn
    // names agree. A token whose name measures 30 pixels takes 30 + 2 * 2 = 34.
    return LayOutPieces(
        text, pieces,
        [&](const DisplayPiece& piece) {
            const int width = metrics.horizontalAdvance(PieceLineLabel(text, piece));
            return piece.isToken() ? width + 2 * kTokenPadding : width;
        },
        kTabStopHeights * metrics.height());
}

// Keys the editor handles itself even where a window's shortcut would take them.
bool IsEditingKey(const QKeyEvent& event)
{
    if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut)
        || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::SelectAll))
        return true;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    // Text typed with Ctrl held is a command, unless Alt is held too (AltGr on some systems).
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl+B counts as a command and is left to the window, while Ctrl+Alt with a key that yields
    // "@" counts as typed text.
    const bool command = (modifiers & Qt::MetaModifier)
        || ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier));
    // Return and Tab may carry a text too, but a control character, which isPrint() turns down.
    return !event.text().isEmpty() && event.text().front().isPrint() && !command;
}

} // namespace

CPrintEdit::CPrintEdit(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // A promise to Qt that paintEvent() covers every pixel; the white fill there keeps it, and
    // without that fill stale pixels would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CPrintEdit::~CPrintEdit() = default;

QString CPrintEdit::text() const
{
    return m_text.text();
}

// Ends in caretMoved() rather than textChanged(), so a slot on textEdited() may set the text
// without calling itself again.
void CPrintEdit::setText(const QString& text)
{
    m_text.setText(text);
    caretMoved();
}

int CPrintEdit::cursorPosition() const
{
    return int(m_text.caret());
}

int CPrintEdit::selectionStart() const
{
    return int(m_text.selectionStart());
}

int CPrintEdit::selectionEnd() const
{
    return int(m_text.selectionEnd());
}

bool CPrintEdit::hasSelectedText() const
{
    return m_text.hasSelection();
}

QString CPrintEdit::selectedText() const
{
    return m_text.selectedText();
}

void CPrintEdit::setSelection(int anchor, int caret)
{
    m_text.setSelection(anchor, caret);
    caretMoved();
}

QMenu* CPrintEdit::contextMenu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(this);
    const EditMenu contents = PrintEditMenu();
    for (const MenuItem& item : contents.editItems)
        AddCommand(*m_menu, item);
    m_menu->addSeparator();
    for (const GroupMenu& group : contents.groups) {
        QMenu* popup = m_menu->addMenu(MenuText(group.title));
        for (const MenuItem& item : group.items)
            AddCommand(*popup, item);
    }
    // One connection serves the submenus as well, because a QMenu also emits triggered() for
    // actions chosen in its submenus. Commands travel as the action's data.
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) {
        if (action->data().isValid())
            runCommand(action->data().toInt());
    });
    return m_menu;
}

// Walks the top level alone, which is where contextMenu() puts the edit items. Paste stays enabled
// whatever the clipboard holds; paste() itself ignores an empty text.
void CPrintEdit::updateMenuState()
{
    const bool selected = m_text.hasSelection();
    for (QAction* action : contextMenu()->actions()) {
        const int command = action->data().toInt();
        if (command == kEditCutCommand || command == kEditCopyCommand || command == kEditDeleteCommand)
            action->setEnabled(selected);
    }
}

QSize CPrintEdit::sizeHint() const
{
    // Room for 24 letters "x" and the margins: with an advance of 7 and a font height of 16 this
    // gives 172 x 20.
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(QLatin1Char('x')) * 24 + 2 * kMargin, metrics.height() + 2 * kMargin };
}

QSize CPrintEdit::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.maxWidth() + 2 * kMargin, metrics.height() + 2 * kMargin };
}

// Positions and texts describe m_text alone, without the pre-edit text. Only the cursor rectangle
// counts that text, through caretX(), so that a candidate window follows the composing cursor.
QVariant CPrintEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImAnchorRectangle: {
        const TokenLayout layout = layOut();
        return QRect(toWidgetX(layout.xOfPosition(m_text.anchor())), lineTop(), 1, fontMetrics().height());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(m_text.caret());
    case Qt::ImAnchorPosition:
        return int(m_text.anchor());
    case Qt::ImSurroundingText:
        return m_text.text();
    case Qt::ImCurrentSelection:
        return m_text.selectedText();
    case Qt::ImTextBeforeCursor:
        return m_text.text().first(m_text.caret());
    case Qt::ImTextAfterCursor:
        return m_text.text().sliced(m_text.caret());
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// The copy comes first because del() removes the text it takes. With nothing selected, the
// clipboard and the text both stay as they are.
void CPrintEdit::cut()
{
    copy();
    del();
}

void CPrintEdit::copy() const
{
    if (m_text.hasSelection())
        QGuiApplication::clipboard()->setText(m_text.selectedText());
}

void CPrintEdit::paste()
{
    // An image on the clipboard gives an empty text; returning then leaves the selection in place.
    const QString pasted = QGuiApplication::clipboard()->text();
    if (!pasted.isEmpty())
        insertText(pasted);
}

void CPrintEdit::del()
{
    if (m_text.removeSelection())
        textChanged();
}

void CPrintEdit::selectAll()
{
    m_text.selectAll();
    caretMoved();
}

bool CPrintEdit::event(QEvent* event)
{
    // Accepting ShortcutOverride makes Qt deliver the key as a normal key press. Otherwise a
    // window shortcut on Delete or Ctrl+C would take it before keyPressEvent() sees it.
    if (event->type() == QEvent::ShortcutOverride && IsEditingKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CPrintEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QColor textColor
        = isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::Text);
    const QFontMetrics metrics = fontMetrics();
    const int top = lineTop();
    const int height = metrics.height();
    const TokenLayout layout = layOut();
    const int shift = preeditWidth();
    const qsizetype selectionStart = m_text.selectionStart();
    const qsizetype selectionEnd = m_text.selectionEnd();

    for (qsizetype i = 0; i < layout.pieces.size(); ++i) {
        const DisplayPiece& piece = layout.pieces[i];
        // The pre-edit text stands at the caret, so pieces that start there or later move right by
        // its width. With the caret at 3 and 20 pixels of pre-edit text, a piece starting at 3
        // moves by 20 and one starting at 0 stays.
        const int after = piece.start >= m_text.caret() ? shift : 0;
        const int left = toWidgetX(layout.edges[i] + after);
        const int right = toWidgetX(layout.edges[i + 1] + after);
        if (right < 0 || left > width())
            continue;
        const QRect box(left, top, right - left, height);
        // A piece is highlighted when it lies wholly inside the selection: with 2 to 8 selected, a
        // piece from 2 to 6 is, one from 8 to 9 is not.
        const bool selected = piece.start >= selectionStart && piece.end() <= selectionEnd;
        if (piece.isToken()) {
            painter.fillRect(box, selected ? kSelectedTokenColor : kTokenColor);
            painter.setPen(kTokenTextColor);
            painter.drawText(box, Qt::AlignCenter, shownText(piece));
        } else {
            if (selected)
                painter.fillRect(box, kSelectionColor);
            painter.setPen(textColor);
            // Drawing at a point sets the baseline there, hence the ascent; tokens are centred in
            // their box instead, which splits their padding evenly.
            painter.drawText(QPoint(left, top + metrics.ascent()), shownText(piece));
        }
    }

    // Fills the gap left by the shift above; the layout knows nothing of the pre-edit text, so its
    // x for the caret is where the gap begins.
    if (!m_preedit.isEmpty()) {
        QFont underlined = font();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(textColor);
        painter.drawText(
            QPoint(toWidgetX(layout.xOfPosition(m_text.caret())), top + metrics.ascent()), m_preedit);
    }
    if (hasFocus())
        painter.fillRect(caretRect(), textColor);
}

void CPrintEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The new width may have pushed the caret out of sight, or made the whole line fit so that
    // scrolling must end.
    keepCaretVisible();
}

void CPrintEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The size hints and m_scroll are both measured in the old font, so the parent layout is asked
    // to measure again and the scroll offset is worked out anew.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        keepCaretVisible();
        update();
    }
}

void CPrintEdit::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // The standard sequences are matched before the switch: where Shift+Delete means Cut, the
    // Key_Delete case would otherwise take it and skip the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        m_text.moveLeft(shift);
        caretMoved();
        return;
    case Qt::Key_Right:
        m_text.moveRight(shift);
        caretMoved();
        return;
    case Qt::Key_Home:
        m_text.moveHome(shift);
        caretMoved();
        return;
    case Qt::Key_End:
        m_text.moveEnd(shift);
        caretMoved();
        return;
    case Qt::Key_Backspace:
        // At the start of the text nothing is removed, and then no textEdited() goes out.
        if (m_text.backspace())
            textChanged();
        return;
    case Qt::Key_Delete:
        if (m_text.deleteForward())
            textChanged();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit editingFinished();
        return;
    case Qt::Key_Escape:
        emit editingCancelled();
        return;
    default:
        break;
    }
    // The navigation and deletion keys IsEditingKey() names have returned above, so what passes
    // here is printable text.
    if (IsEditingKey(*event)) {
        insertText(event->text());
        return;
    }
    // An ignored key goes on to the parent widget.
    event->ignore();
}

void CPrintEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const TokenLayout layout = layOut();
    const int x = toLayoutX(event->position().toPoint().x());
    m_pressed = true;
    m_pressPoint = event->position().toPoint();
    // Kept for mouseReleaseEvent(), which decides from it whether the click fell on a token.
    m_pressPiece = layout.pieceAt(x);
    m_text.moveCaret(layout.positionAt(x), event->modifiers() & Qt::ShiftModifier);
    caretMoved();
}

void CPrintEdit::mouseMoveEvent(QMouseEvent* event)
{
    // A drag counts only if it began with a left press here and the focus has not been lost since.
    // Dragging past an edge scrolls the line through caretMoved().
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    const TokenLayout layout = layOut();
    m_text.moveCaret(layout.positionAt(toLayoutX(event->position().toPoint().x())), true);
    caretMoved();
}

// The press has already placed the caret; a release at exactly the same point without Shift turns
// that into selecting the token. The piece index is checked against the current pieces, since
// setText() may have replaced the text while the button was down.
void CPrintEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // A click on a token selects it whole.
    if (event->position().toPoint() == m_pressPoint && !(event->modifiers() & Qt::ShiftModifier)
        && m_pressPiece >= 0 && m_pressPiece < m_text.pieces().size()
        && m_text.pieces()[m_pressPiece].isToken()) {
        m_text.selectPiece(m_pressPiece);
        caretMoved();
    }
}

void CPrintEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is kept between showings, so its enabled items must be brought up to date before
    // each one.
    updateMenuState();
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(caretRect().bottomLeft())
                                                                     : event->globalPos();
    contextMenu()->exec(at);
}

void CPrintEdit::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The caret is painted only with the focus, so gaining it needs a repaint.
    update();
}

void CPrintEdit::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_pressed = false;
    update();
    // The context menu takes the focus while it is open; the edit goes on.
    if (event->reason() != Qt::PopupFocusReason)
        emit editingFinished();
}

void CPrintEdit::inputMethodEvent(QInputMethodEvent* event)
{
    bool changed = false;
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
        // The replacement start is relative to the caret: at caret 5, a start of -2 and a length
        // of 2 select 3 to 5, and the commit string then goes in at 3.
        const qsizetype from = m_text.caret() + event->replacementStart();
        m_text.setSelection(from, from + event->replacementLength());
        changed = m_text.removeSelection();
    }
    // insert() stands left of the "||" on purpose: the other way round, a removal that already set
    // changed would keep the committed text from being inserted.
    if (!event->commitString().isEmpty())
        changed = m_text.insert(event->commitString()) || changed;

    m_preedit = event->preeditString();
    // The cursor falls at the end unless an attribute places it. The clamp keeps it within the
    // pre-edit text, as caretX() takes that many characters from it.
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            m_preeditCursor = std::clamp(attribute.start, 0, int(m_preedit.size()));
    }
    event->accept();
    // Both branches reach caretMoved(), needed even for unchanged text because the pre-edit text
    // moves the caret. m_preedit must be set by then.
    if (changed)
        textChanged();
    else
        caretMoved();
}

TokenLayout CPrintEdit::layOut() const
{
    return LayOutLine(m_text.text(), m_text.pieces(), fontMetrics());
}

QString CPrintEdit::shownText(const DisplayPiece& piece) const
{
    return PieceLineLabel(m_text.text(), piece);
}

int CPrintEdit::lineTop() const
{
    // A font taller than the widget starts at 0 and is cut off at the bottom rather than at both
    // ends.
    return std::max(0, (height() - fontMetrics().height()) / 2);
}

int CPrintEdit::visibleWidth() const
{
    return std::max(1, width() - 2 * kMargin);
}

int CPrintEdit::toWidgetX(int x) const
{
    // With m_scroll at 50, layout x 60 is drawn at 60 - 50 + 2 = 12, and toLayoutX(12) gives 60
    // again.
    return x - m_scroll + kMargin;
}

int CPrintEdit::toLayoutX(int x) const
{
    return x + m_scroll - kMargin;
}

int CPrintEdit::caretX(const TokenLayout& layout) const
{
    return layout.xOfPosition(m_text.caret())
        + fontMetrics().horizontalAdvance(m_preedit.first(m_preeditCursor));
}

int CPrintEdit::preeditWidth() const
{
    return m_preedit.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_preedit);
}

QRect CPrintEdit::caretRect() const
{
    return { toWidgetX(caretX(layOut())), lineTop(), 1, fontMetrics().height() };
}

void CPrintEdit::runCommand(int command)
{
    const EditChoice choice = EditMenuChoice(command);
    switch (choice.action) {
    case EditAction::Insert:
        insertText(choice.text);
        break;
    case EditAction::Cut:
        cut();
        break;
    case EditAction::Copy:
        copy();
        break;
    case EditAction::Paste:
        paste();
        break;
    case EditAction::Delete:
        del();
        break;
    case EditAction::SelectAll:
        selectAll();
        break;
    case EditAction::Nothing:
        break;
    }
}

void CPrintEdit::insertText(const QString& text)
{
    if (m_text.insert(text))
        textChanged();
}

void CPrintEdit::textChanged()
{
    // The signal goes last, once scroll offset and input method match the new text, since a slot
    // may call back into the editor.
    caretMoved();
    emit textEdited(m_text.text());
}

void CPrintEdit::caretMoved()
{
    // Scrolling precedes updateMicroFocus(), because the caret rectangle the input method then
    // asks for depends on m_scroll.
    keepCaretVisible();
    updateMicroFocus();
    update();
}

// Scrolls the line only when the caret would leave it: past the right edge the caret comes
// to stand a little left of it, past the left edge at it.
void CPrintEdit::keepCaretVisible()
{
    const TokenLayout layout = layOut();
    const int x = caretX(layout);
    const int visible = visibleWidth();
    // With 100 pixels visible, no scroll and the caret at 130, the offset becomes 130 - 100 + 12 =
    // 42 and the caret stands at 88.
    if (x - m_scroll > visible)
        m_scroll = x - visible + kScrollLead;
    else if (x < m_scroll)
        m_scroll = x;
    // The extra pixel is the caret behind the last piece. The bound below also pulls the line back
    // after deletions: for a line end of 151 and 100 visible pixels the offset is at most 63.
    const int lineEnd = layout.width() + preeditWidth() + 1;
    if (lineEnd <= visible)
        m_scroll = 0;
    else
        m_scroll = std::clamp(m_scroll, 0, lineEnd - visible + kScrollLead);
}

void DrawTokenLine(QPainter& painter, const QRect& rect, const QString& text, const QColor& textColor)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const QList<DisplayPiece> pieces = SplitDisplayPieces(text);
    const TokenLayout layout = LayOutLine(text, pieces, metrics);
    const int top = rect.top() + std::max(0, (rect.height() - metrics.height()) / 2);
    // Clip and pen are changed below, and the caller gets its own back from restore().
    painter.save();
    painter.setClipRect(rect);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const int left = rect.left() + kMargin + layout.edges[i];
        // The edges run from left to right, so no later piece can be visible either.
        if (left > rect.right())
            break;
        const QRect box(left, top, layout.edges[i + 1] - layout.edges[i], metrics.height());
        const QString label = PieceLineLabel(text, pieces[i]);
        if (pieces[i].isToken()) {
            painter.fillRect(box, kTokenColor);
            painter.setPen(kTokenTextColor);
            painter.drawText(box, Qt::AlignCenter, label);
        } else {
            painter.setPen(textColor);
            painter.drawText(QPoint(left, top + metrics.ascent()), label);
        }
    }
    painter.restore();
}
