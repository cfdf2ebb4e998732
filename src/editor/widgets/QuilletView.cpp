#include "editor/widgets/QuilletView.h"

#include "editor/LabelDocument.h"
#include "preview/LabelDrawing.h"
#include "printer/Unprintable.h"
#include "variables/Locale.h"
#include "variables/VariableMenus.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The zoom `steps` steps up (or down, when negative) from a zoom between the steps or on one.
int SteppedZoom(int zoom, int steps)
{
    constexpr auto& kSteps = CQuilletView::kZoomSteps;
    for (; steps > 0; --steps) {
        const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), zoom);
        zoom = next == kSteps.end() ? CQuilletView::kMaxZoom : *next;
    }
    for (; steps < 0; ++steps) {
        const auto below = std::lower_bound(kSteps.begin(), kSteps.end(), zoom);
        zoom = below == kSteps.begin() ? CQuilletView::kMinZoom : *(below - 1);
    }
    return zoom;
}

} // namespace

CQuilletView::CQuilletView(LabelDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_document(document)
    , m_editing(document)
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent); // no erase before painting: no flicker
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(&document, &LabelDocument::changed, this, &CQuilletView::LabelChanged);
    connect(&document, &LabelDocument::replaced, this, &CQuilletView::LabelChanged);
    // The selected objects carry frames.
    connect(&document, &LabelDocument::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    LabelChanged();
}

void CQuilletView::LabelChanged()
{
    const CPrintPaperType& paper = m_document.Doc().m_paper;
    const QSize label(int(std::ceil(std::max(0, paper.m_nWidth) * Scale())),
        int(std::ceil(std::max(0, paper.m_nHeight) * Scale())));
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
        const int pick = command - kTextQuickCommand;
        Arm(KIND_TEXT);
        m_editing.Arm(KIND_TEXT, { CreatePreset::Menu, TextPickContent(pick) });
        m_nArmedPick = pick;
    } else if (command >= kBarcodeQuickCommand && command < kBarcodeQuickCommand + 500) {
        const int pick = command - kBarcodeQuickCommand;
        Arm(KIND_BARCODE);
        m_editing.Arm(KIND_BARCODE, { CreatePreset::Menu, BarcodePickContent(pick) });
        m_nArmedPick = pick;
    }
}

void CQuilletView::Arm(int kind, int codeType)
{
    m_nArmedCodeType = codeType;
    m_nArmedPick = -1;
    if (kind < 0)
        m_editing.Disarm();
    else
        m_editing.Arm(kind, { codeType == kCodeTypeQr ? CreatePreset::QrButton : CreatePreset::Button, {} });
    UpdateCursor();
    emit armedChanged(m_editing.IsArmed());
}

void CQuilletView::UpdateCursor()
{
    if (m_editing.IsArmed())
        viewport()->setCursor(Qt::CrossCursor);
    else
        viewport()->unsetCursor();
}

QPoint CQuilletView::ToLabel(QPoint viewportPoint) const
{
    const QPoint scrolled
        = viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return { int(std::floor(scrolled.x() / Scale())), int(std::floor(scrolled.y() / Scale())) };
}

QPoint CQuilletView::ToViewport(QPoint labelPoint) const
{
    return QPoint(int(std::floor(labelPoint.x() * Scale())), int(std::floor(labelPoint.y() * Scale())))
        - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CQuilletView::SetZoom(int percent, std::optional<QPoint> around)
{
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == m_nZoom)
        return;
    const QPoint anchor = around.value_or(viewport()->rect().center());
    const QPointF labelPoint
        = QPointF(anchor + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value())) / Scale();
    m_nZoom = percent;
    LabelChanged();
    const QPointF scroll = labelPoint * Scale() - QPointF(anchor);
    horizontalScrollBar()->setValue(int(std::lround(scroll.x())));
    verticalScrollBar()->setValue(int(std::lround(scroll.y())));
    emit zoomChanged(m_nZoom);
}

void CQuilletView::ZoomIn()
{
    SetZoom(SteppedZoom(m_nZoom, 1));
}

void CQuilletView::ZoomOut()
{
    SetZoom(SteppedZoom(m_nZoom, -1));
}

int CQuilletView::FitZoom() const
{
    const CPrintPaperType& paper = m_document.Doc().m_paper;
    if (paper.m_nWidth < 1 || paper.m_nHeight < 1)
        return 100;
    const double fit = std::min(
        double(viewport()->width()) / paper.m_nWidth, double(viewport()->height()) / paper.m_nHeight);
    return std::clamp(int(std::floor(fit * 100)), kMinZoom, kMaxZoom);
}

QRect CQuilletView::ViewportRect(const QRect& dots) const
{
    const QPoint topLeft = ToViewport(dots.topLeft());
    const QPoint bottomRight = ToViewport(dots.bottomRight() + QPoint(1, 1));
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

void CQuilletView::HatchUnprintable(QPainter& painter) const
{
    const CQuilletDoc& doc = m_document.Doc();
    // Only the part of an object on the label is drawn, and only that part is hatched.
    const QRect label(0, 0, doc.m_paper.m_nWidth, doc.m_paper.m_nHeight);
    const QBrush hatch(QColor(kUnprintableHatch), Qt::BDiagPattern);
    for (const UnprintableObject& object : UnprintableObjects(doc, Locale::Language())) {
        const LabelRect& r = doc.m_objects[size_t(object.index)].m_rcBound;
        const QRect dots = QRect(r.left, r.top, r.Width(), r.Height()) & label;
        if (!dots.isEmpty())
            painter.fillRect(ViewportRect(dots), hatch);
    }
}

void CQuilletView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(kWindowColour));
    const QPoint origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const CQuilletDoc& doc = m_document.Doc();
    if (m_nZoom == 100) {
        // One dot one pixel: the frames and the band are drawn with the label.
        const QImage label = RenderLabel(doc, { true, m_editing.RubberBand() });
        if (!label.isNull())
            painter.drawImage(origin, label);
        HatchUnprintable(painter);
        return;
    }
    const QImage label = RenderLabel(doc, { false, std::nullopt });
    if (label.isNull())
        return;
    // Each dot a block of pixels, no smoothing: the label's own monochrome look.
    const QSize size(int(std::ceil(label.width() * Scale())), int(std::ceil(label.height() * Scale())));
    painter.drawImage(QRect(origin, size), label);
    HatchUnprintable(painter);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::red, 0));
    for (const CPrintContentType& object : doc.m_objects) {
        if (object.m_bSelected) {
            const LabelRect& r = object.m_rcBound;
            painter.drawRect(ViewportRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))));
        }
    }
    if (const std::optional<QRect> band = m_editing.RubberBand()) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.drawRect(ViewportRect(*band));
    }
}

void CQuilletView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    LabelChanged();
}

void CQuilletView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = ToLabel(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        const bool wasArmed = m_editing.IsArmed();
        m_editing.Press(point);
        if (wasArmed) {
            m_nArmedPick = -1;
            UpdateCursor();
            emit armedChanged(false);
        }
    } else if (event->button() == Qt::RightButton) {
        m_editing.RightPress(point);
    }
    viewport()->update();
}

void CQuilletView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = ToLabel(event->position().toPoint());
    emit pointerMoved(point);
    if (!(event->buttons() & Qt::LeftButton) || !m_editing.ButtonDown())
        return;
    m_editing.Move(point, event->modifiers() & Qt::ControlModifier);
    viewport()->update();
}

void CQuilletView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = ToLabel(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_editing.Release(point, event->modifiers() & Qt::ControlModifier);
        viewport()->update();
    } else if (event->button() == Qt::RightButton && m_document.HasCurrentObject()) {
        emit contextMenuRequested(event->globalPosition().toPoint());
    }
}

void CQuilletView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    const int zoom = SteppedZoom(m_nZoom, steps);
    SetZoom(zoom, event->position().toPoint());
    event->accept();
}

void CQuilletView::keyPressEvent(QKeyEvent* event)
{
    QPoint nudge;
    switch (event->key()) {
    case Qt::Key_Left:
        nudge = { -1, 0 };
        break;
    case Qt::Key_Right:
        nudge = { 1, 0 };
        break;
    case Qt::Key_Up:
        nudge = { 0, -1 };
        break;
    case Qt::Key_Down:
        nudge = { 0, 1 };
        break;
    case Qt::Key_Delete:
        if (m_document.HasCurrentObject())
            emit deleteRequested();
        return;
    case Qt::Key_Menu:
        if (m_document.HasCurrentObject()) {
            const LabelRect& r = m_document.Doc().m_objects[size_t(m_document.CurrentObject())].m_rcBound;
            const QPoint centre = ToViewport(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            emit contextMenuRequested(viewport()->mapToGlobal(centre));
        }
        return;
    case Qt::Key_Escape:
        if (m_editing.IsArmed()) {
            Arm(-1);
            return;
        }
        break;
    default:
        break;
    }
    if (nudge.isNull()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    m_editing.Nudge(nudge);
}

void CQuilletView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    emit pointerMoved(std::nullopt);
}

bool CQuilletView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString reason = UnprintableReasonAt(m_document.Doc(), ToLabel(help->pos()), Locale::Language());
    if (reason.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), reason, viewport());
    return true;
}
