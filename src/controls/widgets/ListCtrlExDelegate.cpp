/*
 * Draws the grid's cells and runs their in-place editors. For an edit, createEditor builds a
 * widget to suit the cell's type, setEditorData fills it once, updateEditorGeometry places it, and
 * setModelData passes the result to CommitValue in the list's private state. That state is shared
 * with the list: painting reads its entries, colours and range, while the key filter relies on the
 * live editor and edited cell it records. Picking a combo item or a date and pressing a committing
 * key all end in CommitAndClose, which stores before it closes.
 */
#include "controls/widgets/ListCtrlExPrivate.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

using namespace listctrlex;

namespace {

// The property that marks an editor whose contents were set once; later model changes of the
// edited cell do not overwrite what the user is typing.
constexpr char kFilledProperty[] = "listCtrlExFilled";

// The drop-down items of the combo-box cells: as high as the cell less 7 pixels, at least 14.
class ComboItemDelegate : public QStyledItemDelegate
{
public:
    ComboItemDelegate(int itemHeight, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_nItemHeight(itemHeight)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class still supplies the width; only the height is replaced.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_nItemHeight);
        return size;
    }

protected:
    int m_nItemHeight;
};

// The fields of a multi-column item: separated by TAB, or by "|" when there is no TAB.
QStringList ItemColumns(const QString& item)
{
    // Once a TAB is present, bars are ordinary text: "a|b", TAB, "c" gives the two fields "a|b"
    // and "c". Empty fields are kept, so later fields stay in their own columns.
    return item.split(item.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char('|'));
}

// Draws each item of a multi-column drop-down list as columns, each as wide as its widest field.
class MultiColumnItemDelegate : public ComboItemDelegate
{
public:
    MultiColumnItemDelegate(int itemHeight, QComboBox* combo)
        : ComboItemDelegate(itemHeight, combo)
        , m_combo(combo)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->fillRect(opt.rect, opt.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QStringList fields = ItemColumns(index.data().toString());
        // Measured from the combo's current items at each paint, so there is no stored width to
        // refresh when items are added.
        const std::vector<int> widths = ColumnWidths(opt.fontMetrics);
        // Fields start 2 pixels in, with 8 pixels between them. With column widths 30 and 50 they
        // start at 2 and 40.
        int x = opt.rect.left() + 2;
        for (int i = 0; i < fields.size(); ++i) {
            const int width
                = i < int(widths.size()) ? widths[size_t(i)] : opt.fontMetrics.horizontalAdvance(fields[i]);
            painter->drawText(QRect(x, opt.rect.top(), width, opt.rect.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[i]);
            x += width + 8;
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = ComboItemDelegate::sizeHint(option, index);
        // Must match the spacing used in paint. Widths 30 and 50 give 4 + 38 + 58 = 100, enough
        // for the last field, which ends at 90.
        int width = 4;
        for (int w : ColumnWidths(option.fontMetrics))
            width += w + 8;
        size.setWidth(width);
        return size;
    }

private:
    std::vector<int> ColumnWidths(const QFontMetrics& metrics) const
    {
        std::vector<int> widths;
        for (int i = 0; i < m_combo->count(); ++i) {
            const QStringList fields = ItemColumns(m_combo->itemText(i));
            // Items may have different numbers of fields. The list only grows, so a short item
            // after a long one leaves the extra columns in place.
            if (widths.size() < size_t(fields.size()))
                widths.resize(size_t(fields.size()), 0);
            for (int j = 0; j < fields.size(); ++j)
                widths[size_t(j)] = std::max(widths[size_t(j)], metrics.horizontalAdvance(fields[j]));
        }
        return widths;
    }

    // Also the delegate's parent, so the delegate is deleted along with the combo it measures.
    QComboBox* m_combo;
};

// A rich-text editor's or multi-line editor's text compared with the cell's: line breaks come
// back as LF whatever the cell held.
QString WithLfBreaks(QString text)
{
    // The text is taken by value, so the replacement works on a copy and the caller's string is
    // unchanged.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

ListCtrlExDelegate::ListCtrlExDelegate(CMFCListCtrlEx* list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

CMFCListCtrlEx::Private& ListCtrlExDelegate::D() const
{
    return *m_list->d;
}

// Colours are settled in order: the list's palette, then the row's own colours or else the
// model's, then the selection, then the range. A selected cell inside the range is drawn as
// selected, because the range is tested only for unselected cells.
void ListCtrlExDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CMFCListCtrlEx::Private& d = D();
    const int row = index.row();
    const int column = index.column();
    const CMFCListCtrlEx::Private::Entry* entry = d.ShownEntry(row, column);
    if (entry && entry->type == CMFCListCtrlEx::CELL_WINDOW)
        return; // the entry's window covers the cell

    const QPalette& palette = m_list->palette();
    QColor text = palette.color(QPalette::Active, QPalette::Text);
    QColor background = palette.color(QPalette::Active, QPalette::Base);
    // A coloured row replaces both text and background, and the model's colour roles are then not
    // consulted.
    if (const CMFCListCtrlEx::Private::ColoredRow* colored = d.ColorOf(row)) {
        text = colored->text;
        background = colored->background;
    } else {
        const QColor modelText = d.ModelColor(row, column, Qt::ForegroundRole);
        const QColor modelBackground = d.ModelColor(row, column, Qt::BackgroundRole);
        // Each colour is tested separately, so a model may supply just one and keep the palette's
        // other.
        if (modelText.isValid())
            text = modelText;
        if (modelBackground.isValid())
            background = modelBackground;
    }
    if (option.state & QStyle::State_Selected) {
        if (m_list->hasFocus()) {
            background = palette.color(QPalette::Active, QPalette::Highlight);
            text = palette.color(QPalette::Active, QPalette::HighlightedText);
        } else {
            // Without focus only the background changes; the text keeps the colour chosen above.
            background = palette.color(QPalette::Disabled, QPalette::Text);
        }
    } else if (d.InRange(row, column)) {
        background = kRangeColor;
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(option.rect, background);

    // The type comes from CellTypeAt and not from the entry, so a check cell without an entry is
    // drawn too. The pale look does need an entry.
    if (d.CellTypeAt(row, column) == CMFCListCtrlEx::CELL_CHECK) {
        const bool pale = entry && entry->grey != 0;
        // Centres a 15 by 15 box. In a cell 41 pixels wide, (41 - 15) / 2 leaves 13 pixels on the
        // left.
        const QRect box(option.rect.left() + (option.rect.width() - 15) / 2,
            option.rect.top() + (option.rect.height() - 15) / 2, 15, 15);
        painter->setPen(pale ? QColor(212, 213, 213) : QColor(142, 143, 143));
        painter->setBrush(Qt::white);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
        // reduction by one to stay within 15. For the same reason the inner square of size 10
        // covers pixels 2 to 12, leaving a white ring one pixel wide inside the border.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(QColor(184, 187, 191));
        painter->setBrush(QColor(230, 230, 240));
        painter->drawRect(QRect(box.topLeft() + QPoint(2, 2), QSize(10, 10)));
        if (d.IsChecked(row, column)) {
            QPen tick(pale ? QColor(163, 221, 152) : QColor(113, 171, 22), 2);
            tick.setCapStyle(Qt::FlatCap);
            tick.setJoinStyle(Qt::MiterJoin);
            painter->setPen(tick);
            const QPoint points[] = { box.topLeft() + QPoint(1, 8), box.topLeft() + QPoint(5, 13),
                box.topLeft() + QPoint(13, 1) };
            painter->drawPolyline(points, 3);
        }
        // This early exit needs its own restore to balance the save above, or the pen and brush
        // would carry over to the next cell.
        painter->restore();
        return;
    }

    // The first column has a smaller left inset than the others. A cell 100 pixels wide leaves 97
    // for text in column 0 and 93 elsewhere, and the text is elided to that width.
    const QRect textRect = option.rect.adjusted(column == 0 ? 2 : 6, 1, -1, -1);
    painter->setFont(option.font);
    painter->setPen(text);
    const QString shown = option.fontMetrics.elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width(), Qt::TextSingleLine);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

// Returns null for check cells, window cells and cells without a type, and the view then opens no
// editor. Otherwise the new widget is recorded in the private state, where eventFilter looks for
// it.
QWidget* ListCtrlExDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    CMFCListCtrlEx::Private& d = D();
    const int type = d.CellTypeAt(index.row(), index.column());
    // The connections below call CommitAndClose, which is not const, while Qt declares this method
    // const.
    auto* self = const_cast<ListCtrlExDelegate*>(this);
    QWidget* editor = nullptr;
    switch (type) {
    case CMFCListCtrlEx::CELL_EDIT: {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("CEditEx"));
        edit->setFrame(false);
        editor = edit;
        break;
    }
    case CMFCListCtrlEx::CELL_MULTILINE: {
        auto* edit = new QPlainTextEdit(parent);
        edit->setObjectName(QStringLiteral("CEditEx"));
        edit->setFrameShape(QFrame::NoFrame);
        editor = edit;
        break;
    }
    case CMFCListCtrlEx::CELL_RICHEDIT: {
        auto* edit = new QTextEdit(parent);
        edit->setObjectName(QStringLiteral("CRichEditCtrlEx"));
        edit->setFrameShape(QFrame::NoFrame);
        edit->setAcceptRichText(true);
        editor = edit;
        break;
    }
    case CMFCListCtrlEx::CELL_COMBO:
    case CMFCListCtrlEx::CELL_DROPLIST:
    case CMFCListCtrlEx::CELL_MULTICOLUMN: {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(type == CMFCListCtrlEx::CELL_MULTICOLUMN ? QStringLiteral("CComboBoxMCExt")
                                                                      : QStringLiteral("CComboBoxExt"));
        combo->setEditable(type == CMFCListCtrlEx::CELL_COMBO);
        // Typed text is read back with currentText, so Enter need not add it to the drop-down
        // items.
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        // A row 30 pixels high gives items of 23; a row of 20 would give 13 and is raised to 14.
        const int itemHeight = std::max(m_list->rowHeight(index.row()) - 7, 14);
        if (type == CMFCListCtrlEx::CELL_MULTICOLUMN)
            combo->setItemDelegate(new MultiColumnItemDelegate(itemHeight, combo));
        else
            combo->setItemDelegate(new ComboItemDelegate(itemHeight, combo));
        // Choosing an item stores it at once.
        QObject::connect(combo, &QComboBox::activated, self, [self, combo] { self->CommitAndClose(combo); });
        editor = combo;
        break;
    }
    case CMFCListCtrlEx::CELL_DATE: {
        auto* calendar = new QCalendarWidget(parent);
        calendar->setObjectName(QStringLiteral("CMonthCalCtrlEx"));
        // The calendar is larger than a cell and lies over its neighbours, so it must paint its
        // own background.
        calendar->setAutoFillBackground(true);
        QObject::connect(
            calendar, &QCalendarWidget::clicked, self, [self, calendar] { self->CommitAndClose(calendar); });
        // Enter pressed in the calendar arrives here as activated, which is why eventFilter leaves
        // that key alone.
        QObject::connect(calendar, &QCalendarWidget::activated, self,
            [self, calendar] { self->CommitAndClose(calendar); });
        // Keyboard focus sits in the calendar's inner widgets, so a filter on the calendar alone
        // would miss Escape and Tab. Inner widgets that are windows of their own, such as popup
        // menus, are left out.
        for (QWidget* inner : calendar->findChildren<QWidget*>()) {
            if (!inner->isWindow())
                inner->installEventFilter(self);
        }
        editor = calendar;
        break;
    }
    default:
        return nullptr;
    }
    editor->setFont(m_list->font());
    d.editor = editor;
    return editor;
}

// The view may call this again when the cell's data changes during the edit; the property lets
// only the first call fill the editor.
void ListCtrlExDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (editor->property(kFilledProperty).toBool())
        return;
    editor->setProperty(kFilledProperty, true);
    const CMFCListCtrlEx::Private& d = D();
    const int type = d.CellTypeAt(index.row(), index.column());
    if (type < 0)
        return;
    const QString text = d.Text(index.row(), index.column());
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text.left(kMaxEditorText));
        edit->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        plain->setPlainText(text.left(kMaxEditorText));
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(editor)) {
        rich->setPlainText(text.left(kMaxEditorText));
        // Opens with nothing selected, unlike the single-line and multi-line editors, so the first
        // key typed does not replace the whole text.
        QTextCursor cursor = rich->textCursor();
        cursor.clearSelection();
        rich->setTextCursor(cursor);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Items are separated by "$" and empty ones dropped: "Red$$Blue" gives two. A cell without
        // an entry starts with no items and gets its own text below.
        if (const CMFCListCtrlEx::Private::Entry* entry = d.ShownEntry(index.row(), index.column()))
            combo->addItems(entry->items.split(QLatin1Char('$'), Qt::SkipEmptyParts));
        // Picks the first item that begins with the cell's text, ignoring case. A multi-column
        // cell holds just the first field, so "12" finds "12|Smith".
        int found = -1;
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
        // A text that matches no item is added as one, so that committing without a new choice
        // stores the same text again.
        if (found < 0) {
            combo->addItem(text);
            found = combo->count() - 1;
        }
        combo->setCurrentIndex(found);
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
        // The popup waits for the event loop because the editor is not yet on screen while it is
        // being filled. With the combo as the timer's context the call is dropped if the combo is
        // deleted first, and the visibility test covers one that was hidden meanwhile.
        if (type != CMFCListCtrlEx::CELL_COMBO)
            QTimer::singleShot(0, combo, [combo] {
                if (combo->isVisible())
                    combo->showPopup();
            });
    } else if (auto* calendar = qobject_cast<QCalendarWidget*>(editor)) {
        // A text that is no date leaves the calendar on today.
        if (const std::optional<QDateTime> date = ParseDateTime(text))
            calendar->setSelectedDate(date->date());
    }
}

// Reads the value according to the editor's class and hands it to CommitValue; the model argument
// is not used. A return before that call leaves the cell as it was.
void ListCtrlExDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    CMFCListCtrlEx::Private& d = D();
    const int row = index.row();
    const int column = index.column();
    QString value;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        value = edit->text();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        value = plain->toPlainText();
        // A cell holding "a", CR LF, "b" comes back with a bare LF. Comparing against the
        // converted text keeps an untouched edit from being stored as a change.
        if (value == WithLfBreaks(d.Text(row, column)))
            return;
    } else if (auto* rich = qobject_cast<QTextEdit*>(editor)) {
        value = rich->toPlainText();
        if (value == WithLfBreaks(d.Text(row, column)))
            return;
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        value = combo->currentText();
        // Only the first field is stored: "12|Smith" becomes "12". With neither separator the
        // index is -1, and left() with a negative count returns the whole text.
        if (d.CellTypeAt(row, column) == CMFCListCtrlEx::CELL_MULTICOLUMN) {
            const qsizetype tab = value.indexOf(QLatin1Char('\t'));
            value = value.left(tab >= 0 ? tab : value.indexOf(QLatin1Char('|')));
        }
    } else if (auto* calendar = qobject_cast<QCalendarWidget*>(editor)) {
        // The date alone is stored, as in "2024-05-03"; a time of day in the former text is not
        // carried over.
        const QDate date = calendar->selectedDate();
        value = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd"))
                               : QStringLiteral("Invalid DateTime");
    } else {
        return;
    }
    d.CommitValue(row, column, value);
}

void ListCtrlExDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const CMFCListCtrlEx::Private& d = D();
    const QRect cell = m_list->visualRect(index);
    if (qobject_cast<QCalendarWidget*>(editor)) {
        // Lines up the calendar's right edge with the cell's. QRect::right() is the last pixel
        // inside, so a cell at 100 with width 80 reports 179, and adding 1 gives the true edge,
        // 180.
        editor->setGeometry(cell.right() + 1 - kCalendarWidth, cell.top(), kCalendarWidth, kCalendarHeight);
        return;
    }
    editor->setGeometry(d.EditorRect(index.row(), index.column()));
}

// The base class would toggle a checkable cell here on a click or the space key. Returning false
// keeps that toggle out of the delegate.
bool ListCtrlExDelegate::editorEvent(
    QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&)
{
    return false;
}

bool ListCtrlExDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // A tooltip supplied by the model takes precedence and is shown by the base class; the cell's
    // text is used only when there is none.
    if (!event || event->type() != QEvent::ToolTip || !index.isValid()
        || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = index.data(Qt::DisplayRole).toString().left(kMaxTipText);
    // Passing the cell's rectangle makes the tip disappear once the mouse leaves the cell. An
    // empty text hides any tip on show, and the event is then left unaccepted.
    QToolTip::showText(event->globalPos(), tip, view, option.rect);
    event->setAccepted(!tip.isEmpty());
    return true;
}

// The order matters: the view answers commitData by calling setModelData, which needs the editor
// still open, while closeEditor lets the view dispose of it.
void ListCtrlExDelegate::CommitAndClose(QWidget* editor)
{
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Returning true consumes a key, and returning false lets the editor handle it. Key presses in the
// editor do not reach the base class, so its own handling of Tab, Enter and Escape does not apply
// while an editor is recorded.
bool ListCtrlExDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (!m_list->d)
        return false; // the list is going
    auto* widget = qobject_cast<QWidget*>(object);
    CMFCListCtrlEx::Private& d = D();
    QWidget* editor = d.editor;
    if (!widget || !editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (widget != editor) {
        // The calendar's inner widgets: Escape and Tab act on the whole editor, Enter is the
        // calendar's own.
        if (event->type() != QEvent::KeyPress || !editor->isAncestorOf(widget))
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Escape && key != Qt::Key_Tab && key != Qt::Key_Backtab)
            return false;
    } else if (event->type() != QEvent::KeyPress) {
        return QStyledItemDelegate::eventFilter(object, event); // focus loss commits
    }
    const int type = d.CellTypeAt(d.editRow, d.editColumn);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        // Closing without commitData cancels the edit, so the cell keeps its former value.
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Moving on applies only to Tab in a single-line editor with the option set. Shift+Tab
        // arrives as Backtab and, like Tab in the other editors, just commits and closes.
        if (key->key() == Qt::Key_Tab && d.options.tabEditsNextCell && type == CMFCListCtrlEx::CELL_EDIT)
            d.EditNextInRow(editor);
        else
            CommitAndClose(editor);
        return true;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        if (type == CMFCListCtrlEx::CELL_MULTILINE || type == CMFCListCtrlEx::CELL_RICHEDIT)
            return false; // a line break
        CommitAndClose(editor);
        return true;
    default:
        return false;
    }
}
