/*
 * Keeps the port list in an editable combo box and translates between what the box shows and a
 * port choice. Each entry holds its port under kPortRole, from which Items rebuilds the list for
 * PickPort and ItemOfPort.
 */
#include "comm/widgets/PortComboBox.h"

#include <QComboBox>

namespace {

constexpr int kPortRole = Qt::UserRole;

std::vector<PortItem> Items(const QComboBox* box)
{
    std::vector<PortItem> items;
    items.reserve(size_t(box->count()));
    for (int i = 0; i < box->count(); ++i)
        items.push_back({ box->itemText(i), box->itemData(i, kPortRole).toString() });
    return items;
}

} // namespace

void FillPortList(QComboBox* box, const std::vector<PortItem>& items)
{
    box->clear();
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // What is typed stays as typed: a path must not be completed into an entry's name.
    box->setCompleter(nullptr);
    for (const PortItem& item : items) {
        box->addItem(item.text, item.port);
        box->setItemData(box->count() - 1, item.text, Qt::ToolTipRole);
    }
}

PortPick ChosenPort(const QComboBox* box)
{
    const int current = box->currentIndex();
    // In an editable box the current index can stay on an entry while other text is typed, so the
    // entry counts only if its text is still the one shown.
    if (current >= 0 && box->currentText() == box->itemText(current))
        return { current, box->itemData(current, kPortRole).toString(), {} };
    return PickPort(Items(box), box->currentText());
}

void SelectPort(QComboBox* box, int index, const QString& typed)
{
    const int item = ItemOfPort(Items(box), typed);
    if (item >= 0) {
        box->setCurrentIndex(item);
        return;
    }
    // The index is set before the typed text, because selecting an entry overwrites the edit
    // field.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
    if (!typed.isEmpty())
        box->setEditText(typed);
}
