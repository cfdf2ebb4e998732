#pragma once

#include "variables/Locale.h"

#include <QWidget>

class LabelDocument;
class QLabel;
class QTreeWidget;

// The property pane: the label's size and printer and one row per object, with the paper record
// described underneath. It follows the document by itself whenever the label changes.
class PropertyPane : public QWidget
{
    Q_OBJECT

public:
    PropertyPane(const LabelDocument& document, UiLanguage language, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_tree; }

private:
    void ShowLabel();

    const LabelDocument& m_document;
    UiLanguage m_language;
    QTreeWidget* m_tree;
    QLabel* m_description;
};
