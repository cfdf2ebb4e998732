#include "editor/widgets/PropertyPane.h"

#include "editor/LabelDocument.h"
#include "editor/widgets/PropertyGrid.h"

#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

PropertyPane::PropertyPane(LabelDocument& document, const PropertyContext& context, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_context(context)
    , m_grid(new PropertyGrid)
{
    m_grid->SetHeader(GridText(9, context.language), GridText(10, context.language));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    connect(&document, &LabelDocument::changed, this, &PropertyPane::Show);
    connect(&document, &LabelDocument::selectionChanged, this, &PropertyPane::Show);
    connect(&document, &LabelDocument::replaced, this, &PropertyPane::Show);
    // The label's form, and with it the template rows, follows the file name.
    connect(&document, &LabelDocument::filePathChanged, this, &PropertyPane::Show);
    connect(m_grid, &PropertyGrid::edited, this, &PropertyPane::Apply);
    Show();
}

void PropertyPane::Show()
{
    m_grid->SetContent(ShowGrid(m_document.Doc(), m_document.CurrentObject(), m_context));
}

void PropertyPane::Apply(const QString& name, const QString& value)
{
    const PropertyEdit edit = m_document.ApplyGridEdit(m_context, name, value);
    if (edit.giveBack)
        m_grid->ShowValue(name, *edit.giveBack);
    if (!edit.message.isEmpty()) {
        // The grid is in the middle of closing its editor: tell the user once that is done.
        const QString message = edit.message;
        QTimer::singleShot(
            0, this, [this, message] { QMessageBox::warning(this, QStringLiteral("Quillet"), message); });
    }
}
