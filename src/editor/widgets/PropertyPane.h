#pragma once

#include "editor/PropertyRules.h"

#include <QWidget>

class LabelDocument;
class PropertyGrid;

// The property pane: the property grid over the label being edited. It shows the paper or the
// current object as the rules say for the window's mode, follows every change of the document,
// and hands each value the user edits to the document, showing back what the document gives
// back and telling the user when a picture does not load.
class PropertyPane : public QWidget
{
    Q_OBJECT

public:
    PropertyPane(LabelDocument& document, const PropertyContext& context, QWidget* parent = nullptr);

    PropertyGrid* Grid() const { return m_grid; }

private:
    void Show();
    void Apply(const QString& name, const QString& value);

    LabelDocument& m_document;
    PropertyContext m_context;
    PropertyGrid* m_grid;
};
