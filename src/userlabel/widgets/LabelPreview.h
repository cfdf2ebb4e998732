#pragma once

#include "label/QuilletDoc.h"

#include <QWidget>

// The user-label program's picture of its label: drawn as the label view draws it, one dot one
// pixel, scaled down only when the window is too small for it.
class CLabelPreview : public QWidget
{
    Q_OBJECT

public:
    explicit CLabelPreview(const CQuilletDoc& doc, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CQuilletDoc& m_doc;
};
