#pragma once

#include "label/QuilletDoc.h"
#include "variables/Locale.h"

#include <QPoint>
#include <QRect>

#include <optional>

class LabelDocument;

// What the label view does with the mouse and the arrow keys, in label dots and without a
// window: placing an armed object, selecting by click or rubber band, dragging the selection and
// nudging it, always through the document so that every change is told and can be undone.
//
// A press either drags the selection (it started on a selected object) or draws a rubber band;
// which one is fixed at the press. A press and release at one point is a click.
class LabelEditing
{
public:
    explicit LabelEditing(LabelDocument& document);

    // Arms the next press inside the label to place an object of the kind; each arming places
    // one object. A press outside the label drops it.
    void Arm(qint32 kind, const CreatePreset& preset = {});
    void Disarm();
    bool IsArmed() const { return m_nInsertKind >= 0; }
    qint32 ArmedKind() const { return m_nInsertKind; }
    const CreatePreset& ArmedPreset() const { return m_preset; }

    // The left button, with Ctrl held or not. Press returns the index of an object it placed.
    std::optional<int> Press(QPoint point);
    void Move(QPoint point, bool ctrl);
    void Release(QPoint point, bool ctrl);
    // The right button selects the first object under the point when nothing is current.
    void RightPress(QPoint point);

    // The arrow keys: the selection moves by the offset, kept on the label.
    bool Nudge(QPoint offset);

    bool ButtonDown() const { return m_bButtonDown; }
    bool Dragging() const { return m_bButtonDown && m_bMoving; }
    // The rubber band being drawn, between the press and the last point.
    std::optional<QRect> RubberBand() const;

private:
    void SelectOverlapping(QPoint point, bool ctrl);

    LabelDocument& m_document;
    qint32 m_nInsertKind = -1;
    CreatePreset m_preset;
    bool m_bButtonDown = false;
    bool m_bMoving = false;
    bool m_bRubberBand = false;
    QPoint m_ptDown;
    QPoint m_ptLast;
};

// The offset a move of the selected objects takes: their anchors stay at or right of x 0 and
// below y 0, and no further right or down than 5 dots before the label's edge (a selection
// already beyond that is moved back to it). Rectangles are not looked at, so a turned object may
// reach beyond the label.
QPoint ClampedMove(const CQuilletDoc& doc, QPoint offset);

// Why the topmost object under the point that the label's printer cannot print as the view
// draws it will not print so (its UnprintableObjects reason): the view's tooltip over its
// hatching. Empty when no such object's rectangle holds the point.
QString UnprintableReasonAt(const CQuilletDoc& doc, QPoint point, UiLanguage language);
