#pragma once

#include "label/QuilletDoc.h"

#include <QImage>
#include <QWidget>

// The user-label program's picture of its label: drawn as the label view draws it, one dot one
// pixel, scaled down only when the window is too small for it. The drawing is kept between
// paints; LabelChanged tells the preview that the label has changed and must be drawn again.
class CLabelPreview : public QWidget
{
    Q_OBJECT

public:
    explicit CLabelPreview(const CQuilletDoc& doc, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The label has changed: it is drawn again at the next paint, which this asks for.
    void LabelChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CQuilletDoc& m_doc;
    QImage m_image; // the label as last drawn
    bool m_stale = true; // the label has changed since
};
