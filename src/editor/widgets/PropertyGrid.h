#pragma once

#include "editor/PropertyRules.h"

#include <QWidget>

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The property grid: named rows under group captions, the value of each row edited in place
// (texts with scale variables in the token editor, and shown with their variables by name as
// there), and the description of the row under the cursor below. It shows what it is given and
// reports each value the user changed by the row's name; it writes nothing itself.
//
// Keys: Tab and Shift+Tab move to the next or previous value, Enter commits the value being
// edited, Escape drops it; a list opens with Alt+Down or F4 as well as the mouse. A choice from a
// list (in the open list, or with the arrow keys on the closed box) is reported at once.
class PropertyGrid : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyGrid(QWidget* parent = nullptr);

    void SetHeader(const QString& parameter, const QString& value);

    // Shows the groups. When the rows are the same as shown (same groups, names and order) only
    // the values and choices are refreshed in place, so that an editor that is open stays open;
    // otherwise the grid is built anew.
    void SetContent(const GridContent& content);
    // Shows a value in the row with the name, as the grid would after an edit.
    void ShowValue(const QString& name, const QString& value);

    // Starts editing the value of the row with the name in the group (0: the first group shown).
    bool EditRow(int group, const QString& name);

    QTreeWidget* Tree() const { return m_tree; }
    QLabel* Description() const { return m_description; }
    const std::vector<PropertyGroup>& Groups() const { return m_groups; }
    // The row of a value cell, or nullptr for a group caption.
    const PropertyRow* RowAt(const QTreeWidgetItem* item) const;

    // Tells that the user changed a row's value (the in-place editors call it). The name is a
    // copy: what the edit changes may replace the rows.
    void Report(QString name, const QString& value);

    // Moves editing to the value `step` rows away from a row of a group (Tab, Shift+Tab), round
    // from the last to the first.
    void EditNeighbour(int group, int row, int step);

signals:
    // The user changed the row's value.
    void edited(const QString& name, const QString& value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void FitNameColumn();
    void ShowDescription(const QTreeWidgetItem* item);
    std::vector<QTreeWidgetItem*> ValueItems() const;

    bool m_committing = false; // a value editor is reporting its value

    QTreeWidget* m_tree;
    QLabel* m_description;
    std::vector<PropertyGroup> m_groups;
};
