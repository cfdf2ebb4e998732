#include "editor/LabelEditing.h"

#include "editor/LabelDocument.h"
#include "printer/Unprintable.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kEdgeMargin = 5;

bool Overlaps(const LabelRect& r, const QRect& band)
{
    return r.left <= band.right() && r.right > band.left() && r.top <= band.bottom() && r.bottom > band.top();
}

qint32 Clamp(qint32 delta, qint32 smallest, qint32 largest, qint32 side)
{
    if (delta < 0 && smallest < -qint64(delta))
        return -smallest;
    if (delta > 0 && qint64(side) - largest - kEdgeMargin < delta)
        return side - largest - kEdgeMargin;
    return delta;
}

} // namespace

QPoint ClampedMove(const CQuilletDoc& doc, QPoint offset)
{
    qint32 minX = INT_MAX;
    qint32 minY = INT_MAX;
    qint32 maxX = INT_MIN;
    qint32 maxY = INT_MIN;
    bool any = false;
    for (const CPrintContentType& object : doc.m_objects) {
        if (!object.m_bSelected)
            continue;
        any = true;
        minX = std::min(minX, object.m_nX);
        minY = std::min(minY, object.m_nY);
        maxX = std::max(maxX, object.m_nX);
        maxY = std::max(maxY, object.m_nY);
    }
    if (!any)
        return {};
    return { Clamp(offset.x(), minX, maxX, doc.m_paper.m_nWidth),
        Clamp(offset.y(), minY, maxY, doc.m_paper.m_nHeight) };
}

LabelEditing::LabelEditing(LabelDocument& document)
    : m_document(document)
{
}

void LabelEditing::Arm(qint32 kind, const CreatePreset& preset)
{
    m_nInsertKind = kind;
    m_preset = preset;
}

void LabelEditing::Disarm()
{
    m_nInsertKind = -1;
    m_preset = {};
}

std::optional<int> LabelEditing::Press(QPoint point)
{
    const CPrintPaperType& paper = m_document.Doc().m_paper;
    if (IsArmed()) {
        const qint32 kind = m_nInsertKind;
        const CreatePreset preset = m_preset;
        Disarm();
        if (point.x() < 0 || point.x() > paper.m_nWidth || point.y() < 0 || point.y() > paper.m_nHeight)
            return std::nullopt;
        return m_document.InsertObject(kind, preset, point);
    }
    m_ptDown = point;
    m_ptLast = point;
    m_bButtonDown = true;
    const auto& objects = m_document.Doc().m_objects;
    m_bMoving = std::any_of(objects.begin(), objects.end(), [point](const CPrintContentType& object) {
        return object.m_bSelected && object.m_rcBound.Contains(point);
    });
    // A whole drag is one step of the history.
    if (m_bMoving)
        m_document.BeginStep();
    return std::nullopt;
}

void LabelEditing::Move(QPoint point, bool ctrl)
{
    if (!m_bButtonDown)
        return;
    if (m_bMoving)
        m_document.MoveSelected(ClampedMove(m_document.Doc(), point - m_ptLast));
    else
        SelectOverlapping(point, ctrl);
    m_ptLast = point;
}

void LabelEditing::SelectOverlapping(QPoint point, bool ctrl)
{
    m_bRubberBand = true;
    const QRect band = QRect(m_ptDown, point).normalized();
    const auto& objects = m_document.Doc().m_objects;
    std::vector<int> selected;
    int last = -1;
    for (size_t i = 0; i < objects.size(); ++i) {
        const bool inBand = Overlaps(objects[i].m_rcBound, band);
        if (inBand)
            last = int(i);
        if (inBand || (ctrl && objects[i].m_bSelected))
            selected.push_back(int(i));
    }
    m_document.SetSelection(selected, last);
}

void LabelEditing::Release(QPoint point, bool ctrl)
{
    if (!m_bButtonDown)
        return;
    m_bRubberBand = false;
    m_bButtonDown = false;
    if (m_bMoving)
        m_document.EndStep();
    m_bMoving = false;
    if (point != m_ptDown)
        return;
    // A click: the topmost object under the point, added to the selection with Ctrl.
    const int hit = m_document.Doc().HitTest(point);
    std::vector<int> selected;
    if (ctrl) {
        const auto& objects = m_document.Doc().m_objects;
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].m_bSelected)
                selected.push_back(int(i));
        }
    }
    if (hit >= 0)
        selected.push_back(hit);
    m_document.SetSelection(selected, hit);
}

void LabelEditing::RightPress(QPoint point)
{
    if (IsArmed() || m_document.HasCurrentObject())
        return;
    const auto& objects = m_document.Doc().m_objects;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i].m_rcBound.Contains(point))
            continue;
        std::vector<int> selected { int(i) };
        for (size_t j = 0; j < objects.size(); ++j) {
            if (objects[j].m_bSelected && j != i)
                selected.push_back(int(j));
        }
        m_document.SetSelection(selected, int(i));
        return;
    }
}

bool LabelEditing::Nudge(QPoint offset)
{
    return m_document.NudgeSelected(ClampedMove(m_document.Doc(), offset));
}

std::optional<QRect> LabelEditing::RubberBand() const
{
    if (!m_bRubberBand)
        return std::nullopt;
    return QRect(m_ptDown, m_ptLast).normalized();
}

QString UnprintableReasonAt(const CQuilletDoc& doc, QPoint point, UiLanguage language)
{
    const std::vector<UnprintableObject> objects = UnprintableObjects(doc, language);
    const auto under = std::find_if(objects.rbegin(), objects.rend(),
        [&](const UnprintableObject& o) { return doc.m_objects[size_t(o.index)].m_rcBound.Contains(point); });
    return under == objects.rend() ? QString() : under->reason;
}
