#include "editor/widgets/QuilletView.h"

#include "variables/VariableMenus.h"

#include "editor/LabelDocument.h"
#include "preview/LabelDrawing.h"

#include <QPainter>
#include <QScrollBar>

CQuilletView::CQuilletView(LabelDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_document(document)
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent); // no erase before painting: no flicker
    connect(&document, &LabelDocument::changed, this, &CQuilletView::LabelChanged);
    connect(&document, &LabelDocument::replaced, this, &CQuilletView::LabelChanged);
    // The selected objects carry frames.
    connect(&document, &LabelDocument::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    LabelChanged();
}

void CQuilletView::LabelChanged()
{
    const CPrintPaperType& paper = m_document.Doc().m_paper;
    const QSize label(std::max(0, paper.m_nWidth), std::max(0, paper.m_nHeight));
    horizontalScrollBar()->setRange(0, std::max(0, label.width() - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, label.height() - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setSingleStep(8);
    viewport()->update();
}

void CQuilletView::ArmPick(int command)
{
    if (command >= kTextQuickCommand && command < kBarcodeQuickCommand) {
        Arm(KIND_TEXT);
        m_nArmedPick = command - kTextQuickCommand;
    } else if (command >= kBarcodeQuickCommand && command < kBarcodeQuickCommand + 500) {
        Arm(KIND_BARCODE);
        m_nArmedPick = command - kBarcodeQuickCommand;
    }
}

void CQuilletView::Arm(int kind, int codeType)
{
    m_nArmedKind = kind;
    m_nArmedCodeType = codeType;
    m_nArmedPick = -1;
    if (kind >= 0)
        viewport()->setCursor(Qt::CrossCursor);
    else
        viewport()->unsetCursor();
}

void CQuilletView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(kWindowColour));
    const QImage label = RenderLabel(m_document.Doc());
    if (!label.isNull())
        painter.drawImage(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()), label);
}

void CQuilletView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    LabelChanged();
}
