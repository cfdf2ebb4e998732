#pragma once

#include "editor/LabelEditing.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <array>

class LabelDocument;
class QPainter;

// The label view: the label drawn at the top left with the window colour around it, scrolling
// over the label's size at the zoom. At whole-number zooms each dot is a square of pixels, so
// what is seen is what prints; at 100 % one dot is one pixel. Selection frames and the rubber
// band stay one pixel thick at every zoom. An object the label's printer cannot print as drawn
// (UnprintableObjects) is covered by a light diagonal hatching in a colour no print has, and the
// tooltip over it says why; the hatching is the view's own, never part of the label's drawing.
//
// The mouse and the keys edit the label through LabelEditing: a press places an armed object or
// starts a drag or a rubber band, a click selects, the arrow keys nudge the selection. It follows
// the document's changes and selection by itself.
class CQuilletView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CQuilletView(LabelDocument& document, QWidget* parent = nullptr);

    // Updates the scroll range to the label's size and repaints.
    void LabelChanged();

    // Arms the view to place an object of a kind (a barcode of a code type) with the next press
    // on the label; the insertion cursor shows meanwhile. Kind -1 disarms it.
    void Arm(int kind, int codeType = 0);
    // Arms it with a choice of the text or barcode button's drop-down: a ribbon command from
    // 34000 to 34499 places a text, from 34500 to 34999 a barcode, whose content the pick (the
    // command less 34000 or 34500) gives. Other commands arm nothing.
    void ArmPick(int command);
    int ArmedKind() const { return m_editing.ArmedKind(); }
    int ArmedCodeType() const { return m_nArmedCodeType; }
    // The pick the armed object's content comes from, -1 for the kind's plain defaults.
    int ArmedPick() const { return m_nArmedPick; }

    // Zoom in percent, from kMinZoom to kMaxZoom.
    static constexpr int kMinZoom = 25;
    static constexpr int kMaxZoom = 800;
    // The zoom steps of Ctrl++ and Ctrl+-, of the wheel and of the zoom box.
    static constexpr std::array<int, 10> kZoomSteps = { 25, 50, 75, 100, 150, 200, 300, 400, 600, 800 };
    static_assert(kZoomSteps.front() == kMinZoom && kZoomSteps.back() == kMaxZoom);
    int Zoom() const { return m_nZoom; }
    // Sets the zoom, keeping the label point under the widget point `around` (default: the
    // viewport's centre) where it is.
    void SetZoom(int percent, std::optional<QPoint> around = std::nullopt);
    void ZoomIn();
    void ZoomOut();
    // The largest zoom at which the whole label fits the viewport.
    int FitZoom() const;

    // Label dots under a viewport point, and the viewport point of a label dot's top left.
    QPoint ToLabel(QPoint viewportPoint) const;
    QPoint ToViewport(QPoint labelPoint) const;

    const LabelEditing& Editing() const { return m_editing; }

    static constexpr QRgb kWindowColour = 0xFFCCD5E4; // RGB(204, 213, 228)
    static constexpr QRgb kUnprintableHatch = 0xFFFF9A1F; // RGB(255, 154, 31)

signals:
    void zoomChanged(int percent);
    // The pointer over the label, in dots; none when it left the view.
    void pointerMoved(std::optional<QPoint> dots);
    // The Delete key with an object current.
    void deleteRequested();
    // A right-button release or the menu key with an object current: the menu goes at the point.
    void contextMenuRequested(QPoint globalPosition);
    // An object was armed for the next press, or the armed one was placed or dropped.
    void armedChanged(bool armed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void UpdateCursor();
    // The viewport pixels that show the dots of a rectangle (right and bottom inside).
    QRect ViewportRect(const QRect& dots) const;
    void HatchUnprintable(QPainter& painter) const;
    double Scale() const { return m_nZoom / 100.0; }

    LabelDocument& m_document;
    LabelEditing m_editing;
    int m_nArmedCodeType = 0;
    int m_nArmedPick = -1;
    int m_nZoom = 100;
};
