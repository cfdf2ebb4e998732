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

    static constexpr QRgb kWindowColour = 0xFFCCD5E4; // RGB(204, 213, 228)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CQuilletDoc& m_doc;
};
