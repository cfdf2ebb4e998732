#include "editor/widgets/PropertyGrid.h"

#include "variables/TokenText.h"
#include "variables/widgets/PrintEdit.h"

#include <QApplication>
#include <QComboBox>

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

constexpr int kGroupRole = Qt::UserRole;
constexpr int kRowRole = Qt::UserRole + 1;

// What a value cell shows: a text with scale variables its variables by name, as the token
// editor shows them; the row keeps the escapes the label stores.
QString CellText(const PropertyRow& row)
{
    return row.mode == EntryMode::VariableText ? TokenLine(row.value) : row.value;
}

void ShowCell(QTreeWidgetItem* item, const PropertyRow& row)
{
    const QString text = CellText(row);
    if (item->text(1) != text)
        item->setText(1, text);
    item->setToolTip(1, text);
}

// A file row's editor: the path, and a button that chooses a BMP file.
class FileEditor : public QWidget
{
public:
    explicit FileEditor(QWidget* parent)
        : QWidget(parent)
        , m_path(new QLineEdit)
    {
        auto* browse = new QToolButton;
        browse->setText(QStringLiteral("..."));
        browse->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_path, 1);
        layout->addWidget(browse);
        setFocusProxy(m_path);
        connect(browse, &QToolButton::clicked, this, [this] {
            const QString chosen = QFileDialog::getOpenFileName(
                this, QString(), m_path->text(), QStringLiteral("BMP Files(*.bmp)"));
            if (chosen.isEmpty())
                return;
            m_path->setText(chosen);
            if (m_chosen)
                m_chosen();
        });
    }
    QLineEdit* Path() const { return m_path; }
    // Called when a file was chosen from the dialog.
    void OnChosen(std::function<void()> chosen) { m_chosen = std::move(chosen); }

private:
    QLineEdit* m_path;
    std::function<void()> m_chosen;
};

QString EditorText(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* file = dynamic_cast<FileEditor*>(editor))
        return file->Path()->text();
    if (auto* print = qobject_cast<CPrintEdit*>(editor))
        return print->text();
    return {};
}

void SetEditorText(QWidget* editor, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
            combo->lineEdit()->selectAll(); // typing replaces the value
        } else
            combo->setCurrentIndex(combo->findText(text));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
        line->selectAll();
    } else if (auto* file = dynamic_cast<FileEditor*>(editor)) {
        file->Path()->setText(text);
    } else if (auto* print = qobject_cast<CPrintEdit*>(editor)) {
        print->setText(text);
    }
}

// Makes each value's editor by its row's entry mode, reports changed values, and moves between
// rows with Tab.
class ValueDelegate : public QStyledItemDelegate
{
public:
    explicit ValueDelegate(PropertyGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QWidget* editor = MakeEditor(parent, index);
        // The keys are watched on the parts of an editor too (the path of a file row).
        if (editor) {
            for (QWidget* part : editor->findChildren<QWidget*>())
                part->installEventFilter(const_cast<ValueDelegate*>(this));
        }
        return editor;
    }

    QWidget* MakeEditor(QWidget* parent, const QModelIndex& index) const
    {
        const PropertyRow* row = Row(index);
        if (!row)
            return nullptr;
        static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
        switch (row->mode) {
        case EntryMode::List: {
            auto* combo = new QComboBox(parent);
            combo->addItems(row->choices);
            ApplyChoicesAtOnce(combo);
            return combo;
        }
        case EntryMode::Digits: {
            auto* validator = new QRegularExpressionValidator(kDigits, parent);
            if (row->choices.isEmpty()) {
                auto* line = new QLineEdit(parent);
                line->setValidator(validator);
                return line;
            }
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(row->choices);
            combo->setValidator(validator);
            ApplyChoicesAtOnce(combo);
            return combo;
        }
        case EntryMode::VariableText:
            return new CPrintEdit(parent);
        case EntryMode::File: {
            auto* file = new FileEditor(parent);
            // A file chosen is the new value at once.
            file->OnChosen([this, file] {
                emit const_cast<ValueDelegate*>(this)->commitData(file);
                emit const_cast<ValueDelegate*>(this)->closeEditor(file, SubmitModelCache);
            });
            return file;
        }
        case EntryMode::Text:
            break;
        }
        return new QLineEdit(parent);
    }

    // A choice taken from a combo box's list (a click in the list, an arrow key, the wheel) is
    // the new value at once; the editor stays open for the next choice. A typed number waits
    // for Enter or the focus leaving. (An editable box also reports a typed number that is one
    // of its choices when its line loses the focus, which comes after Escape or Tab has ended
    // the edit: that report is left alone.)
    void ApplyChoicesAtOnce(QComboBox* combo) const
    {
        connect(combo, &QComboBox::activated, this, [this, combo] {
            QTreeWidget* tree = m_grid->Tree();
            if (tree->indexWidget(tree->currentIndex().siblingAtColumn(1)) == combo)
                emit const_cast<ValueDelegate*>(this)->commitData(combo);
        });
    }

    // A text with scale variables shows its variables as the token editor does.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const PropertyRow* row = Row(index);
        if (!row || row->mode != EntryMode::VariableText) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        const QWidget* view = cell.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
        const QPalette::ColorRole role
            = cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setFont(cell.font);
        DrawTokenLine(*painter, textRect, row->value, cell.palette.color(role));
        painter->restore();
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (const PropertyRow* row = Row(index))
            SetEditorText(editor, row->value);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const PropertyRow* row = Row(index);
        if (!row)
            return;
        const QString text = EditorText(editor);
        if (text == row->value)
            return;
        m_grid->Report(row->name, text);
    }

    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        QWidget* editor = EditorOf(object);
        if (!editor)
            return false;
        // The open list of a combo box keeps its own keys: Enter there takes the choice.
        if (object != editor && static_cast<QWidget*>(object)->window()->windowType() == Qt::Popup)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, SubmitModelCache);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                emit closeEditor(editor, RevertModelCache);
                return true;
            }
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                const int step = key->key() == Qt::Key_Tab ? 1 : -1;
                const QTreeWidgetItem* item = m_grid->Tree()->currentItem();
                const int group = item ? item->data(1, kGroupRole).toInt() : -1;
                const int rowIndex = item ? item->data(1, kRowRole).toInt() : -1;
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                // The edit may have rebuilt the rows; go on from the same position once it has.
                QPointer<PropertyGrid> grid = m_grid;
                QTimer::singleShot(0, m_grid, [grid, group, rowIndex, step] {
                    if (grid)
                        grid->EditNeighbour(group, rowIndex, step);
                });
                return true;
            }
        }
        if (object != editor) {
            // Focus leaving the editor from one of its parts ends the edit with the value.
            // (A dialog the editor opened takes the focus without ending the edit.)
            if (event->type() == QEvent::FocusOut && !QApplication::activeModalWidget()
                && !editor->isAncestorOf(QApplication::focusWidget())) {
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
            }
            return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // The editor a watched widget belongs to: the widget itself or its ancestor on the view.
    QWidget* EditorOf(QObject* object) const
    {
        auto* widget = qobject_cast<QWidget*>(object);
        const QWidget* viewport = m_grid->Tree()->viewport();
        while (widget && widget->parentWidget() != viewport)
            widget = widget->parentWidget();
        return widget;
    }

    const PropertyRow* Row(const QModelIndex& index) const
    {
        if (index.column() != 1)
            return nullptr;
        return m_grid->RowAt(m_grid->Tree()->itemFromIndex(index));
    }

    PropertyGrid* m_grid;
};

bool SameRows(const std::vector<PropertyGroup>& a, const std::vector<PropertyGroup>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t g = 0; g < a.size(); ++g) {
        if (a[g].title != b[g].title || a[g].rows.size() != b[g].rows.size())
            return false;
        for (size_t r = 0; r < a[g].rows.size(); ++r) {
            const PropertyRow& x = a[g].rows[r];
            const PropertyRow& y = b[g].rows[r];
            if (x.key != y.key || x.name != y.name || x.mode != y.mode)
                return false;
        }
    }
    return true;
}

} // namespace

PropertyGrid::PropertyGrid(QWidget* parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget)
    , m_description(new QLabel)
{
    m_tree->setColumnCount(2);
    m_tree->setRootIsDecorated(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->setUniformRowHeights(true);
    // The arrow keys move between rows; a click, F2, Enter or a typed key edits the value.
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_tree->setItemDelegateForColumn(1, new ValueDelegate(this));
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Both columns always fit the width: the names take what they need up to half of it.
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setTextFormat(Qt::RichText);
    m_description->setMargin(4);
    m_description->setFrameShape(QFrame::StyledPanel);
    m_description->setMinimumHeight(m_description->fontMetrics().height() * 4);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_description);
    splitter->setStretchFactor(0, 1);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current) { ShowDescription(current); });
    // A click on a row edits its value at once, as in a property sheet.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (RowAt(item))
            m_tree->editItem(item, 1);
    });
}

void PropertyGrid::SetHeader(const QString& parameter, const QString& value)
{
    m_tree->setHeaderLabels({ parameter, value });
}

void PropertyGrid::SetContent(const GridContent& content)
{
    std::vector<PropertyGroup> groups;
    if (content.paper)
        groups.push_back(*content.paper);
    if (content.object)
        groups.push_back(*content.object);
    const bool same = SameRows(groups, m_groups);
    m_groups = std::move(groups);
    if (!same) {
        // An editor that is handing its value over still refers to its item: build the rows
        // anew once it has closed.
        if (m_committing)
            QTimer::singleShot(0, this, &PropertyGrid::Rebuild);
        else
            Rebuild();
        return;
    }
    for (QTreeWidgetItem* item : ValueItems())
        ShowCell(item, *RowAt(item));
}

void PropertyGrid::Report(QString name, const QString& value)
{
    m_committing = true;
    emit edited(name, value);
    m_committing = false;
}

void PropertyGrid::ShowValue(const QString& name, const QString& value)
{
    for (QTreeWidgetItem* item : ValueItems()) {
        const int g = item->data(1, kGroupRole).toInt();
        const int r = item->data(1, kRowRole).toInt();
        if (m_groups[size_t(g)].rows[size_t(r)].name == name) {
            m_groups[size_t(g)].rows[size_t(r)].value = value;
            ShowCell(item, m_groups[size_t(g)].rows[size_t(r)]);
        }
    }
}

bool PropertyGrid::EditRow(int group, const QString& name)
{
    for (QTreeWidgetItem* item : ValueItems()) {
        if (item->data(1, kGroupRole).toInt() == group && item->text(0) == name) {
            m_tree->setCurrentItem(item, 1);
            m_tree->editItem(item, 1);
            return true;
        }
    }
    return false;
}

void PropertyGrid::EditNeighbour(int group, int row, int step)
{
    const std::vector<QTreeWidgetItem*> items = ValueItems();
    const auto at = std::find_if(items.begin(), items.end(), [&](const QTreeWidgetItem* item) {
        return item->data(1, kGroupRole).toInt() == group && item->data(1, kRowRole).toInt() == row;
    });
    if (at == items.end())
        return;
    const qsizetype count = qsizetype(items.size());
    const qsizetype next = ((at - items.begin()) + step + count) % count;
    QTreeWidgetItem* target = items[size_t(next)];
    m_tree->setCurrentItem(target, 1);
    m_tree->editItem(target, 1);
}

const PropertyRow* PropertyGrid::RowAt(const QTreeWidgetItem* item) const
{
    if (!item || !item->parent())
        return nullptr;
    const int g = item->data(1, kGroupRole).toInt();
    const int r = item->data(1, kRowRole).toInt();
    if (g < 0 || size_t(g) >= m_groups.size() || r < 0 || size_t(r) >= m_groups[size_t(g)].rows.size())
        return nullptr;
    return &m_groups[size_t(g)].rows[size_t(r)];
}

void PropertyGrid::Rebuild()
{
    // The cursor stays on the row of the same name where there is one, else on the first row.
    const QString currentName = m_tree->currentItem() ? m_tree->currentItem()->text(0) : QString();
    m_tree->clear();
    QFont bold = m_tree->font();
    bold.setBold(true);
    for (size_t g = 0; g < m_groups.size(); ++g) {
        auto* caption = new QTreeWidgetItem(m_tree, { m_groups[g].title });
        caption->setFont(0, bold);
        caption->setFlags(Qt::ItemIsEnabled);
        caption->setFirstColumnSpanned(true);
        for (size_t r = 0; r < m_groups[g].rows.size(); ++r) {
            const PropertyRow& row = m_groups[g].rows[r];
            auto* item = new QTreeWidgetItem(caption, { row.name });
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            item->setData(1, kGroupRole, int(g));
            item->setData(1, kRowRole, int(r));
            ShowCell(item, row);
        }
        caption->setExpanded(true);
    }
    FitNameColumn();
    const std::vector<QTreeWidgetItem*> items = ValueItems();
    const auto keep = std::find_if(items.begin(), items.end(),
        [&](const QTreeWidgetItem* item) { return item->text(0) == currentName; });
    if (keep != items.end())
        m_tree->setCurrentItem(*keep, 1);
    else if (!items.empty())
        m_tree->setCurrentItem(items.front(), 1);
    ShowDescription(m_tree->currentItem());
}

void PropertyGrid::FitNameColumn()
{
    m_tree->resizeColumnToContents(0);
    const int half = m_tree->viewport()->width() / 2;
    if (half > 0 && m_tree->columnWidth(0) > half)
        m_tree->setColumnWidth(0, half);
}

void PropertyGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitNameColumn();
}

void PropertyGrid::ShowDescription(const QTreeWidgetItem* item)
{
    const PropertyRow* row = RowAt(item);
    if (!row) {
        m_description->clear();
        return;
    }
    m_description->setText(
        QStringLiteral("<b>%1</b><br>%2").arg(row->name.toHtmlEscaped(), row->description.toHtmlEscaped()));
}

std::vector<QTreeWidgetItem*> PropertyGrid::ValueItems() const
{
    std::vector<QTreeWidgetItem*> items;
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* caption = m_tree->topLevelItem(g);
        for (int r = 0; r < caption->childCount(); ++r)
            items.push_back(caption->child(r));
    }
    return items;
}
