#pragma once

#include "editor/PropertyRules.h"
#include "label/QuilletDoc.h"
#include "printer/Pictures.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QUndoStack>

#include <optional>
#include <type_traits>
#include <vector>

// The label being edited in the window, and the one way to change it: every edit is one call
// that marks the label modified and tells the views with one changed() signal, so that whatever
// listens (the label view, the property pane, the window title) follows without being told by
// the caller.
//
// Signals:
// - changed(): an edit changed the objects or the paper record.
// - selectionChanged(): the selected objects or the current object changed; an edit that also
//   changes them (insert, paste, delete) sends it after changed().
// - modifiedChanged(bool): the modified mark flipped; sent once per flip, last.
// - replaced(): New or Open put another label in place; objects, paper, selection and copy
//   list may all differ, and no changed() or selectionChanged() accompanies it.
// - filePathChanged(path): the file the label is kept in changed (open, save under a new name,
//   new). The label's form follows the file's extension, so the descriptions may change too.
// - copyListChanged(): Copy recorded other objects for Paste.
//
// The label is laid out (rectangles, fonts, the madd mark) after every edit and after New and
// Open, before the signals go: the view, a compile and a download always read it as it prints.
//
// An edit that finds nothing to act on (no object at the index, nothing selected, a value equal
// to the one held) is no edit: it sends nothing and leaves the modified mark alone.
//
// Every edit is one step of the undo history, which restores the objects, the paper, the
// selection and the current object as they were before it. The edits between BeginStep() and
// EndStep() (a whole drag) make one step, and a run of nudges of the same selection merges into
// one. Undoing back to the state last saved clears the modified mark; New and Open clear the
// history.
class LabelDocument : public QObject
{
    Q_OBJECT

public:
    explicit LabelDocument(QObject* parent = nullptr);

    const CQuilletDoc& Doc() const { return m_doc; }
    // A download names the label's pictures in the objects, which is no edit of the label; it
    // takes the document from here. Edits go through the methods below.
    CQuilletDoc& Doc() { return m_doc; }

    const QString& FilePath() const { return m_path; }
    bool IsModified() const { return m_doc.m_bModified; }
    int CurrentObject() const { return m_doc.m_nCurrentObject; }
    // The current object when it names one; the property grid shows the label itself otherwise.
    bool HasCurrentObject() const;
    bool CanPaste() const { return !m_doc.m_copyList.empty(); }

    // Files. New and Open leave the label unmodified; Open clears the file path when it fails.
    // A successful Save clears the modified mark and keeps the path.
    void NewLabel();
    Result Open(const QString& path, int ansiCodePage = 0);
    Result Save(const QString& path);
    // Sets or clears the modified mark by hand, e.g. when changes are to be dropped; the label
    // as it is then counts as saved for the history.
    void SetModified(bool modified);

    // Edits; each returns whether the label changed.
    // A new object of a kind at a point, selected alone and current; returns its index.
    int InsertObject(qint32 kind, const CreatePreset& preset, QPoint point);
    bool MoveSelected(QPoint offset);
    // An arrow-key move of the selection; consecutive nudges of one selection are one step.
    bool NudgeSelected(QPoint offset);
    bool MoveObject(int index, QPoint offset);
    bool MoveObjectTo(int index, QPoint anchor);
    // One field of an object or of the paper record, e.g.
    // SetProperty(2, &CPrintContentType::m_nFont, 4).
    template <typename T>
    bool SetProperty(int index, T CPrintContentType::*field, const std::type_identity_t<T>& value)
    {
        return Edit([&] { return IsObject(index) && Assign(m_doc.m_objects[size_t(index)].*field, value); });
    }
    bool SetPaperProperty(qint32 CPrintPaperType::*field, qint32 value);
    bool DeleteSelected();
    // Appends a moved copy of each object in the copy list; the last copy becomes current.
    bool Paste();
    bool AlignSelected(CQuilletDoc::Align edge);
    // Loads a BMP file into the picture object at the index; the message tells why it did not.
    Result LoadPicture(int index, const QString& path);
    // A value edited in the property grid, by the row's name, applied to what the grid shows for
    // the current object (see ApplyPropertyEdit).
    PropertyEdit ApplyGridEdit(const PropertyContext& context, const QString& name, const QString& value);

    // Selection: no edit of the label.
    // The object the property grid shows, -1 for the label; the selection stays as it is.
    void SetCurrentObject(int index);
    // Selects exactly the objects at these indices and makes one current (-1: the label).
    void SetSelection(const std::vector<int>& indices, int current);
    // Selects every object; the last one becomes current.
    void SelectAll();
    // Records the selected objects for Paste.
    void Copy();

    // Undo history.
    void Undo();
    void Redo();
    bool CanUndo() const { return m_undo.canUndo(); }
    bool CanRedo() const { return m_undo.canRedo(); }
    // The edits until EndStep() are one step of the history. Steps may nest; the outermost counts.
    void BeginStep();
    void EndStep();
    // For the window's Undo and Redo commands to follow canUndoChanged() and canRedoChanged().
    const QUndoStack& UndoHistory() const { return m_undo; }

    // What one step of the history restores.
    struct LabelState
    {
        std::vector<CPrintContentType> objects;
        CPrintPaperType paper;
        int current = -1;
    };
    // Puts a state of the history back and tells the views; it is no step of its own.
    void Restore(const LabelState& state);

signals:
    void changed();
    void selectionChanged();
    void modifiedChanged(bool modified);
    void replaced();
    void filePathChanged(const QString& path);
    void copyListChanged();

private:
    struct SelectionState
    {
        int current = -1;
        std::vector<bool> selected;
        bool operator==(const SelectionState&) const = default;
    };

    bool IsObject(int index) const { return index >= 0 && size_t(index) < m_doc.m_objects.size(); }
    SelectionState Selection() const;

    // Moves the selected objects' anchors; false when nothing is selected or the offset is none.
    bool ShiftSelected(QPoint offset);
    LabelState State() const { return { m_doc.m_objects, m_doc.m_paper, m_doc.m_nCurrentObject }; }
    // Files a changed label in the history, with the state before the change.
    void Record(LabelState before, int mergeId);
    // Undo ids of the steps that merge with their predecessor.
    static constexpr int kNudgeStep = 1;
    enum class History { Record, Skip };

    template <typename T> static bool Assign(T& slot, const T& value)
    {
        if (slot == value)
            return false;
        slot = value;
        return true;
    }

    // Runs one change; when it reports that the label changed, marks the label modified. Then
    // sends changed(), selectionChanged() and modifiedChanged() for what actually differs.
    template <typename Change> bool Edit(Change change, History history = History::Record, int mergeId = -1)
    {
        const SelectionState selection = Selection();
        const bool wasModified = m_doc.m_bModified;
        // The state before goes into the history; a step already open has its own.
        std::optional<LabelState> before;
        if (history == History::Record && !(m_stepDepth > 0 && m_stepBefore))
            before = State();
        const bool edited = change();
        if (edited) {
            m_doc.m_bModified = true;
            if (history == History::Record)
                Record(before ? std::move(*before) : LabelState {}, mergeId);
        }
        Announce(edited, selection, wasModified);
        return edited;
    }
    void Announce(bool edited, const SelectionState& selectionBefore, bool wasModified);
    // After New and Open: the path as given, the modified mark as the document holds it.
    void Replaced(const QString& path, bool wasModified);
    void SetPath(const QString& path);

    CQuilletDoc m_doc;
    QString m_path;
    QUndoStack m_undo;
    int m_stepDepth = 0;
    std::optional<LabelState> m_stepBefore; // the state before the open step's first change
};
