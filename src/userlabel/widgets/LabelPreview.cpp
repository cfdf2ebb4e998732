#include "userlabel/widgets/LabelPreview.h"

#include "preview/LabelDrawing.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kMargin = 8;
// A label larger than this asks for no more room; it is drawn smaller.
constexpr int kLargestHint = 800;
} // namespace

CLabelPreview::CLabelPreview(const CQuilletDoc& doc, QWidget* parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize CLabelPreview::sizeHint() const
{
    const QSize label(std::clamp(m_doc.m_paper.m_nWidth, 1, kLargestHint),
        std::clamp(m_doc.m_paper.m_nHeight, 1, kLargestHint));
    return label + QSize(2 * kMargin, 2 * kMargin);
}

void CLabelPreview::LabelChanged()
{
    m_stale = true;
    update();
}

void CLabelPreview::paintEvent(QPaintEvent*)
{
    if (m_stale) {
        m_image = RenderLabel(m_doc, { false, std::nullopt });
        m_stale = false;
    }
    const QImage& image = m_image;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (image.isNull())
        return;
    const QSize room = rect().marginsRemoved(QMargins(kMargin, kMargin, kMargin, kMargin)).size();
    QSize size = image.size();
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, size != image.size());
    painter.drawImage(target, image);
}
