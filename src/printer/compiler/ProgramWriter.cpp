#include "printer/compiler/ProgramWriter.h"

#include "preview/LabelDrawing.h"
#include "printer/Pictures.h"
#include "printer/PrinterModels.h"

#include <algorithm>

namespace Compiler {

QString Format(QStringView pattern, std::initializer_list<QString> arguments)
{
    const QString* args = arguments.begin();
    const qsizetype count = qsizetype(arguments.size());
    QString out;
    out.reserve(pattern.size() + 16);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const qsizetype n = pattern[i + 1].unicode() - u'1';
            if (n < count) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString ProgramEnd(bool madd)
{
    return madd ? QStringLiteral("\\x00\\x79\\x00\\xFF") : QStringLiteral("\\x00\\xFF");
}

int ProgramWriter::DotsPerMm() const
{
    return DotsPerMillimetre(m_doc.m_paper.m_nFlags);
}

PlacedPicture ProgramWriter::PlacePicture(const CPrintContentType& object)
{
    int x = object.m_nX;
    int y = object.m_nY;
    const bool textPicture = object.m_nKind == KIND_TEXTPIC;
    if (textPicture) {
        const int width = object.m_rcBound.Width();
        const int height = object.m_rcBound.Height();
        switch (object.m_nRotate) {
        case 1:
            x -= width;
            break;
        case 2:
            x -= width;
            y -= height;
            break;
        case 3:
            y -= height;
            break;
        default:
            break;
        }
    }
    x = std::max(x, 0);
    y = std::max(y, 0);
    const QString name = NextPictureName(textPicture);
    // The picture is drawn on a copy: the label stays as it is.
    CPrintContentType drawn = object;
    const QSize limit = PictureLimit(m_doc.m_paper);
    const QString refusal = textPicture ? RenderTextPicture(drawn, limit) : RenderFixedQr(drawn, limit);
    if (!refusal.isEmpty())
        Refuse(object, refusal);
    m_rendered.push_back({ int(&object - m_doc.m_objects.data()), name, drawn.m_pData, true });
    return { x, y, name };
}

std::optional<PlacedPicture> ProgramWriter::PlaceTextAsPicture(const CPrintContentType& object)
{
    const LabelRect& r = object.m_rcBound;
    const QRect area = QRect(r.left, r.top, r.Width(), r.Height())
        & QRect(0, 0, m_doc.m_paper.m_nWidth, m_doc.m_paper.m_nHeight);
    if (area.isEmpty())
        return std::nullopt;
    // The text alone on a label as large as the area, moved so that the area's corner is the
    // label's.
    CQuilletDoc alone;
    alone.m_paper = m_doc.m_paper;
    CPrintContentType moved = object;
    moved.m_nX -= area.left();
    moved.m_nY -= area.top();
    moved.m_bSelected = 0;
    alone.m_objects = { moved };
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawLabel(image, alone, { false, std::nullopt });
    const QString name = NextPictureName(true);
    m_rendered.push_back({ int(&object - m_doc.m_objects.data()), name, MakeOneBitBmp(image), false });
    return PlacedPicture { area.left(), area.top(), name };
}

QString ProgramWriter::NextPictureName(bool textPicture)
{
    return (textPicture ? QStringLiteral("I%1TP%2") : QStringLiteral("I%1BP%2"))
        .arg(m_labelNumber)
        .arg(m_nextPicture++);
}

QuotedText ProgramWriter::Text(const CPrintContentType& object, TextArgument argument)
{
    QuotedText quoted = QuoteText(object.m_strText, argument);
    if (!quoted.problem.isEmpty())
        Refuse(object, quoted.problem);
    return quoted;
}

void ProgramWriter::Refuse(const CPrintContentType& object, const QString& why)
{
    if (!m_refusal.isEmpty())
        return;
    const qsizetype index = &object - m_doc.m_objects.data();
    m_refusal = ObjectName(index, object.m_nKind) + QStringLiteral(": ") + why;
}

} // namespace Compiler
