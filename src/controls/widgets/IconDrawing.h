#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <functional>

class QPainter;

// The pieces both programs draw their button pictures from, on a 32 x 32 grid.
namespace IconDrawing {

inline const QColor kInk { 0x2F, 0x4F, 0x7F };
inline const QColor kPaper { 0xFF, 0xFF, 0xFF };
inline const QColor kGreen { 0x3C, 0x9A, 0x3C };
inline const QColor kRed { 0xC8, 0x3C, 0x3C };
inline const QColor kGold { 0xE8, 0xB0, 0x30 };

// A white page with a frame; a ruled one carries the lines and a column of a table.
void Page(QPainter& p, const QRectF& r, bool ruled = false);
// A thick arrow from one point to another.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour);
// A scale with an arrow coming down onto it: downloading to the scale.
void DownloadToScale(QPainter& p);
// A globe: the choice of language.
void Globe(QPainter& p);

// A picture drawn on the 32 x 32 grid, at the given sizes.
QIcon Render(const std::function<void(QPainter&)>& drawing, std::initializer_list<int> sizes = { 32, 16 });

} // namespace IconDrawing
