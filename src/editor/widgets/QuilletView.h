#pragma once

#include "label/QuilletDoc.h"

#include <QAbstractScrollArea>
#include <QImage>

// The label view: the label drawn one dot one pixel at the top left, the window colour around
// it, scrolling over the label's size. Every repaint draws the whole label afresh, which also
// recomputes the objects' rectangles.
class CQuilletView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CQuilletView(CQuilletDoc& doc, QWidget* parent = nullptr);

    // Call after the label changed: updates the scroll range and repaints.
    void LabelChanged();

    // Arms the view to place an object of a kind (a barcode of a code type) with the next click
    // on the label; the insertion cursor shows meanwhile. Kind -1 disarms it.
    void Arm(int kind, int codeType = 0);
    int ArmedKind() const { return m_nArmedKind; }
    int ArmedCodeType() const { return m_nArmedCodeType; }

    static constexpr QRgb kWindowColour = 0xFFCCD5E4; // RGB(204, 213, 228)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CQuilletDoc& m_doc;
    int m_nArmedKind = -1;
    int m_nArmedCodeType = 0;
};
