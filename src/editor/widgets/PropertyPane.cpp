#include "editor/widgets/PropertyPane.h"

#include "editor/LabelDocument.h"
#include "label/LabelDescription.h"
#include "printer/PrinterModels.h"
#include "variables/UiText.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

PropertyPane::PropertyPane(const LabelDocument& document, UiLanguage language, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_language(language)
    , m_tree(new QTreeWidget)
    , m_description(new QLabel)
{
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({ UiText("quillet.IDS_9", m_language), UiText("quillet.IDS_10", m_language) });
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_description->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_description);

    connect(&document, &LabelDocument::changed, this, &PropertyPane::ShowLabel);
    connect(&document, &LabelDocument::replaced, this, &PropertyPane::ShowLabel);
    // The label's form, and with it whether the template fields are shown, follows the file name.
    connect(&document, &LabelDocument::filePathChanged, this, &PropertyPane::ShowLabel);
    ShowLabel();
}

void PropertyPane::ShowLabel()
{
    const CQuilletDoc& doc = m_document.Doc();
    m_tree->clear();
    const CPrintPaperType& paper = doc.m_paper;
    auto* label = new QTreeWidgetItem(m_tree,
        { UiText("quillet.IDS_LABEL", m_language),
            QStringLiteral("%1 x %2 mm")
                .arg(paper.m_nWidth / double(paper.DotsPerMm()))
                .arg(paper.m_nHeight / double(paper.DotsPerMm())) });
    new QTreeWidgetItem(
        label, { UiText("quillet.IDS_PRINTER", m_language), ModelName(m_language, paper.m_nPrinter) });
    for (size_t i = 0; i < doc.m_objects.size(); ++i) {
        const QString description = DescribeObject(doc.m_objects[i], doc.m_bTemplate != 0);
        auto* item = new QTreeWidgetItem(
            label, { QStringLiteral("%1 %2").arg(i).arg(KindName(doc.m_objects[i].m_nKind)), description });
        item->setToolTip(1, description);
    }
    m_tree->expandAll();
    m_description->setText(DescribePaper(paper));
}
