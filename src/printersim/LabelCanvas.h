#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <memory>

// Turning a drawing clockwise by quarter turns about its anchor, as the printers turn texts and
// symbols: u runs along the unturned drawing, v across it.
inline int NormalTurns(int quarterTurns)
{
    return ((quarterTurns % 4) + 4) % 4;
}

inline QPoint TurnPoint(QPoint anchor, int u, int v, int quarterTurns)
{
    switch (NormalTurns(quarterTurns)) {
    case 1:
        return anchor + QPoint(-v, u);
    case 2:
        return anchor + QPoint(-u, -v);
    case 3:
        return anchor + QPoint(v, -u);
    default:
        return anchor + QPoint(u, v);
    }
}

// The rectangle that a rectangle of the unturned drawing covers once turned.
inline QRect TurnRect(QPoint anchor, const QRect& local, int quarterTurns)
{
    const QPoint a = TurnPoint(anchor, local.left(), local.top(), quarterTurns);
    const QPoint b
        = TurnPoint(anchor, local.left() + local.width(), local.top() + local.height(), quarterTurns);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

// What a drawing does to the dots it covers: makes them black or white, or inverts them.
enum class Ink { Black, White, Inverted };

// The printer's image buffer for one label: white dots until something is drawn, one dot one
// pixel. Everything drawn is cut at the label's edges; the caller learns whether a drawing
// reached beyond them so that it can say so.
class CLabelCanvas
{
public:
    CLabelCanvas() = default;
    explicit CLabelCanvas(QSize size);
    ~CLabelCanvas();
    // The painter draws into the buffer it was opened on: a canvas stays where it is.
    CLabelCanvas(const CLabelCanvas&) = delete;
    CLabelCanvas& operator=(const CLabelCanvas&) = delete;

    // A new, white buffer of another size (none for an empty size).
    void Reset(QSize size);

    QSize Size() const { return m_image.size(); }
    QRect Bounds() const { return m_image.rect(); }

    // All white again (the languages' "clear the buffer").
    void Clear();

    // Black, white or inverted dots in a rectangle; false when the rectangle is not wholly on
    // the label (what lies on it is still drawn).
    bool Fill(const QRect& area);
    bool Erase(const QRect& area);
    bool Invert(const QRect& area);
    bool Apply(Ink ink, const QRect& area);
    // A box's frame, all inside the box: lines `side` dots wide down its left and right edges,
    // `top` dots high along its top and bottom. Each dot of the frame is inked once, so that an
    // inverted frame inverts its corners too.
    bool Frame(const QRect& box, int side, int top, Ink ink = Ink::Black);

    // A one-bit picture's black dots at a top left corner, black or inverted; white dots leave
    // the label as it is (the print head only adds heat).
    bool Stamp(const QImage& picture, QPoint topLeft, Ink ink = Ink::Black);

    // Whether a rectangle lies wholly on the label.
    bool Holds(const QRect& area) const;

    // A painter on the buffer for text, with antialiasing off; black pen.
    QPainter* Painter();
    void EndPainting();

    // The label as printed: a one-bit image, index 0 white, 1 black.
    QImage Printed();

private:
    bool FillWith(const QRect& area, QRgb colour);

    QImage m_image; // RGB32, white or black
    std::unique_ptr<QPainter> m_painter;
};
