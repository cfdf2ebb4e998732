#include "editor/LabelDocument.h"

#include "preview/LabelDrawing.h"

#include <algorithm>

namespace {

constexpr int kHistoryLimit = 1000;

// One step of the history: the label before and after an edit.
class LabelStep : public QUndoCommand
{
public:
    LabelStep(
        LabelDocument& document, LabelDocument::LabelState before, LabelDocument::LabelState after, int id)
        : m_document(document)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_id(id)
    {
    }

    int id() const override { return m_id; }

    void undo() override { m_document.Restore(m_before); }

    void redo() override
    {
        // Pushing the step follows the edit, which is already made.
        if (m_done)
            m_document.Restore(m_after);
        m_done = true;
    }

    // Nudges of the same selection, one after the other, are one step.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const LabelStep*>(other);
        if (Selected(next->m_before) != Selected(m_after))
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    static std::vector<bool> Selected(const LabelDocument::LabelState& state)
    {
        std::vector<bool> selected;
        for (const CPrintContentType& object : state.objects)
            selected.push_back(object.m_bSelected != 0);
        return selected;
    }

    LabelDocument& m_document;
    LabelDocument::LabelState m_before;
    LabelDocument::LabelState m_after;
    int m_id;
    bool m_done = false;
};

} // namespace

LabelDocument::LabelDocument(QObject* parent)
    : QObject(parent)
{
    m_undo.setUndoLimit(kHistoryLimit);
}

void LabelDocument::Record(LabelState before, int mergeId)
{
    if (m_stepDepth > 0) {
        if (!m_stepBefore)
            m_stepBefore = std::move(before);
        return;
    }
    m_undo.push(new LabelStep(*this, std::move(before), State(), mergeId));
}

void LabelDocument::BeginStep()
{
    ++m_stepDepth;
}

void LabelDocument::EndStep()
{
    if (m_stepDepth == 0 || --m_stepDepth > 0)
        return;
    if (m_stepBefore)
        m_undo.push(new LabelStep(*this, std::move(*m_stepBefore), State(), -1));
    m_stepBefore.reset();
}

void LabelDocument::Restore(const LabelState& state)
{
    const SelectionState selection = Selection();
    m_doc.m_objects = state.objects;
    m_doc.m_paper = state.paper;
    m_doc.m_nCurrentObject = state.current;
    // The pictures may differ from those last sent.
    g_bPicturesChanged = true;
    LayoutLabel(m_doc);
    emit changed();
    if (Selection() != selection)
        emit selectionChanged();
}

void LabelDocument::Undo()
{
    if (!m_undo.canUndo())
        return;
    m_undo.undo();
    SetModified(!m_undo.isClean());
}

void LabelDocument::Redo()
{
    if (!m_undo.canRedo())
        return;
    m_undo.redo();
    SetModified(!m_undo.isClean());
}

bool LabelDocument::HasCurrentObject() const
{
    return IsObject(m_doc.m_nCurrentObject);
}

LabelDocument::SelectionState LabelDocument::Selection() const
{
    SelectionState state;
    state.current = m_doc.m_nCurrentObject;
    state.selected.reserve(m_doc.m_objects.size());
    for (const CPrintContentType& object : m_doc.m_objects)
        state.selected.push_back(object.m_bSelected != 0);
    return state;
}

void LabelDocument::Announce(bool edited, const SelectionState& selectionBefore, bool wasModified)
{
    if (edited) {
        LayoutLabel(m_doc);
        emit changed();
    }
    if (Selection() != selectionBefore)
        emit selectionChanged();
    if (m_doc.m_bModified != wasModified)
        emit modifiedChanged(m_doc.m_bModified);
}

void LabelDocument::SetPath(const QString& path)
{
    if (m_path == path)
        return;
    m_path = path;
    emit filePathChanged(m_path);
}

void LabelDocument::Replaced(const QString& path, bool wasModified)
{
    LayoutLabel(m_doc);
    emit replaced();
    SetPath(path);
    if (m_doc.m_bModified != wasModified)
        emit modifiedChanged(m_doc.m_bModified);
}

void LabelDocument::NewLabel()
{
    const bool wasModified = m_doc.m_bModified;
    m_undo.clear();
    m_doc.NewLabel();
    m_doc.m_bModified = false;
    Replaced(QString(), wasModified);
}

Result LabelDocument::Open(const QString& path, int ansiCodePage)
{
    const bool wasModified = m_doc.m_bModified;
    m_undo.clear();
    Result result = m_doc.Open(path, ansiCodePage);
    Replaced(result.ok ? path : QString(), wasModified);
    return result;
}

Result LabelDocument::Save(const QString& path)
{
    const bool wasModified = m_doc.m_bModified;
    Result result = m_doc.Save(path);
    if (!result.ok)
        return result;
    m_undo.setClean();
    SetPath(path);
    if (m_doc.m_bModified != wasModified)
        emit modifiedChanged(m_doc.m_bModified);
    return result;
}

void LabelDocument::SetModified(bool modified)
{
    // An unmodified label is the one undoing comes back to.
    if (!modified)
        m_undo.setClean();
    if (m_doc.m_bModified == modified)
        return;
    m_doc.m_bModified = modified;
    emit modifiedChanged(modified);
}

int LabelDocument::InsertObject(qint32 kind, const CreatePreset& preset, QPoint point)
{
    int index = -1;
    Edit([&] {
        index = m_doc.CreateObject(kind, preset, point);
        return true;
    });
    return index;
}

bool LabelDocument::ShiftSelected(QPoint offset)
{
    if (offset.isNull() || !m_doc.AnySelected())
        return false;
    for (CPrintContentType& object : m_doc.m_objects) {
        if (object.m_bSelected) {
            object.m_nX += offset.x();
            object.m_nY += offset.y();
        }
    }
    return true;
}

bool LabelDocument::MoveSelected(QPoint offset)
{
    return Edit([&] { return ShiftSelected(offset); });
}

bool LabelDocument::NudgeSelected(QPoint offset)
{
    return Edit([&] { return ShiftSelected(offset); }, History::Record, kNudgeStep);
}

bool LabelDocument::MoveObject(int index, QPoint offset)
{
    if (!IsObject(index))
        return false;
    const CPrintContentType& object = m_doc.m_objects[size_t(index)];
    return MoveObjectTo(index, QPoint(object.m_nX, object.m_nY) + offset);
}

bool LabelDocument::MoveObjectTo(int index, QPoint anchor)
{
    return Edit([&] {
        if (!IsObject(index))
            return false;
        CPrintContentType& object = m_doc.m_objects[size_t(index)];
        const bool x = Assign(object.m_nX, qint32(anchor.x()));
        const bool y = Assign(object.m_nY, qint32(anchor.y()));
        return x || y;
    });
}

bool LabelDocument::SetPaperProperty(qint32 CPrintPaperType::*field, qint32 value)
{
    return Edit([&] { return Assign(m_doc.m_paper.*field, value); });
}

bool LabelDocument::DeleteSelected()
{
    return Edit([&] {
        const size_t before = m_doc.m_objects.size();
        m_doc.DeleteSelected();
        return m_doc.m_objects.size() != before;
    });
}

bool LabelDocument::Paste()
{
    return Edit([&] {
        const size_t before = m_doc.m_objects.size();
        m_doc.Paste();
        return m_doc.m_objects.size() != before;
    });
}

bool LabelDocument::AlignSelected(CQuilletDoc::Align edge)
{
    return Edit([&] {
        std::vector<QPoint> anchors;
        anchors.reserve(m_doc.m_objects.size());
        for (const CPrintContentType& object : m_doc.m_objects)
            anchors.emplace_back(object.m_nX, object.m_nY);
        m_doc.AlignSelected(edge);
        return !std::equal(anchors.begin(), anchors.end(), m_doc.m_objects.begin(),
            [](QPoint anchor, const CPrintContentType& object) {
                return anchor == QPoint(object.m_nX, object.m_nY);
            });
    });
}

Result LabelDocument::LoadPicture(int index, const QString& path)
{
    Result result = Result::Failure();
    Edit([&] {
        // Only picture objects hold a picture of their own; text pictures and QR codes render theirs.
        if (!IsObject(index) || m_doc.m_objects[size_t(index)].m_nKind != KIND_PICTURE)
            return false;
        result = LoadBmpFile(m_doc.m_objects[size_t(index)], path);
        return result.ok;
    });
    return result;
}

PropertyEdit LabelDocument::ApplyGridEdit(
    const PropertyContext& context, const QString& name, const QString& value)
{
    PropertyEdit edit;
    Edit([&] {
        edit = ApplyPropertyEdit(m_doc, m_doc.m_nCurrentObject, context, name, value);
        return edit.changed;
    });
    return edit;
}

void LabelDocument::SetCurrentObject(int index)
{
    if (index != -1 && !IsObject(index))
        return;
    Edit(
        [&] {
            m_doc.m_nCurrentObject = index;
            return false;
        },
        History::Skip);
}

void LabelDocument::SetSelection(const std::vector<int>& indices, int current)
{
    Edit(
        [&] {
            m_doc.ClearSelection();
            for (const int index : indices) {
                if (IsObject(index))
                    m_doc.m_objects[size_t(index)].m_bSelected = 1;
            }
            m_doc.m_nCurrentObject = IsObject(current) ? current : -1;
            return false;
        },
        History::Skip);
}

void LabelDocument::SelectAll()
{
    Edit(
        [&] {
            m_doc.m_nCurrentObject = m_doc.SelectAll();
            return false;
        },
        History::Skip);
}

void LabelDocument::Copy()
{
    const std::vector<qint32> before = m_doc.m_copyList;
    m_doc.Copy();
    if (m_doc.m_copyList != before)
        emit copyListChanged();
}
