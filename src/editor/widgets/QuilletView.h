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
    // Arms it with a choice of the text or barcode button's drop-down: a ribbon command from
    // 34000 to 34499 places a text, from 34500 to 34999 a barcode, whose content the pick (the
    // command less 34000 or 34500) gives. Other commands arm nothing.
    void ArmPick(int command);
    int ArmedKind() const { return m_nArmedKind; }
    int ArmedCodeType() const { return m_nArmedCodeType; }
    // The pick the armed object's content comes from, -1 for the kind's plain defaults.
    int ArmedPick() const { return m_nArmedPick; }

    static constexpr QRgb kWindowColour = 0xFFCCD5E4; // RGB(204, 213, 228)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LabelDocument& m_document;
    int m_nArmedKind = -1;
    int m_nArmedCodeType = 0;
    int m_nArmedPick = -1;
};
