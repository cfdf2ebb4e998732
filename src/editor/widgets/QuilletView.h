#pragma once

#include <QAbstractScrollArea>
#include <QImage>

class LabelDocument;

// The label view: the label drawn one dot one pixel at the top left, the window colour around
// it, scrolling over the label's size. Every repaint draws the whole label afresh, which also
// recomputes the objects' rectangles. It follows the document's changes and selection by itself.
class CQuilletView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CQuilletView(LabelDocument& document, QWidget* parent = nullptr);

    // Updates the scroll range to the label's size and repaints.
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
    LabelDocument& m_document;
    int m_nArmedKind = -1;
    int m_nArmedCodeType = 0;
};
