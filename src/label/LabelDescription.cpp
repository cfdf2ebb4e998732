#include "label/LabelDescription.h"

#include <QJsonArray>

namespace {

struct NamedField
{
    const char* name;
    qint32 CPrintPaperType::*field;
};

constexpr std::array<NamedField, 13> kPaperFields = { {
    { "width", &CPrintPaperType::m_nWidth },
    { "height", &CPrintPaperType::m_nHeight },
    { "gap", &CPrintPaperType::m_nGap },
    { "speed", &CPrintPaperType::m_nSpeed },
    { "density", &CPrintPaperType::m_nDensity },
    { "direction", &CPrintPaperType::m_nDirection },
    { "shift", &CPrintPaperType::m_nShift },
    { "codepage", &CPrintPaperType::m_nCodePage },
    { "printer", &CPrintPaperType::m_nPrinter },
    { "copies", &CPrintPaperType::m_nCopies },
    { "formadd", &CPrintPaperType::m_bForMadd },
    { "flags", &CPrintPaperType::m_nFlags },
    { "maddmark", &CPrintPaperType::m_bMaddMark },
} };

struct NamedSlot
{
    const char* name;
    qint32 CPrintContentType::*slot;
};

constexpr std::array<NamedSlot, 12> kObjectSlots = { {
    { "x", &CPrintContentType::m_nX },
    { "y", &CPrintContentType::m_nY },
    { "width", &CPrintContentType::m_nWidth },
    { "height", &CPrintContentType::m_nHeight },
    { "font", &CPrintContentType::m_nFont },
    { "xzoom", &CPrintContentType::m_nXZoom },
    { "yzoom", &CPrintContentType::m_nYZoom },
    { "rotate", &CPrintContentType::m_nRotate },
    { "codetype", &CPrintContentType::m_nCodeType },
    { "readable", &CPrintContentType::m_bReadable },
    { "size", &CPrintContentType::m_nSize },
    { "selected", &CPrintContentType::m_bSelected },
} };

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

QJsonArray RectToJson(const LabelRect& r)
{
    return { r.left, r.top, r.right, r.bottom };
}

} // namespace

QString DescribePaper(const CPrintPaperType& paper)
{
    QStringList parts;
    for (const NamedField& f : kPaperFields)
        parts << QStringLiteral("%1=%2").arg(QLatin1String(f.name)).arg(paper.*(f.field));
    return parts.join(u' ');
}

QString DescribeObject(const CPrintContentType& object, bool withTemplateFields)
{
    QStringList parts { KindName(object.m_nKind) };
    for (const NamedSlot& s : kObjectSlots)
        parts << QStringLiteral("%1=%2").arg(QLatin1String(s.name)).arg(object.*(s.slot));
    const LabelRect& r = object.m_rcBound;
    parts << QStringLiteral("bound=%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
    parts << QStringLiteral("data=%1").arg(object.DataLen());
    parts << QStringLiteral("text=") + Quoted(object.m_strText);
    parts << QStringLiteral("fontname=") + Quoted(object.m_strFont);
    if (withTemplateFields) {
        parts << QStringLiteral("editable=%1").arg(object.m_bEditable);
        parts << QStringLiteral("editname=") + Quoted(object.m_strEditName);
        parts << QStringLiteral("editdesc=") + Quoted(object.m_strEditDesc);
    }
    return parts.join(u' ');
}

QStringList DescribeLabel(const CQuilletDoc& doc)
{
    QStringList lines;
    lines << QStringLiteral("form: %1").arg(doc.m_bTemplate ? u"template" : u"label");
    lines << QStringLiteral("paper: ") + DescribePaper(doc.m_paper);
    lines << QStringLiteral("objects: %1").arg(doc.m_objects.size());
    for (size_t i = 0; i < doc.m_objects.size(); ++i)
        lines << QStringLiteral("%1: ").arg(i) + DescribeObject(doc.m_objects[i], doc.m_bTemplate != 0);
    return lines;
}

QJsonObject LabelToJson(const CQuilletDoc& doc)
{
    QJsonObject paper;
    for (const NamedField& f : kPaperFields)
        paper.insert(QLatin1String(f.name), doc.m_paper.*(f.field));

    QJsonArray objects;
    for (const CPrintContentType& object : doc.m_objects) {
        QJsonObject o { { "kind", KindName(object.m_nKind) }, { "kindCode", object.m_nKind } };
        for (const NamedSlot& s : kObjectSlots)
            o.insert(QLatin1String(s.name), object.*(s.slot));
        o.insert("bound", RectToJson(object.m_rcBound));
        o.insert("dataLength", object.DataLen());
        o.insert("text", object.m_strText);
        o.insert("fontName", object.m_strFont);
        if (doc.m_bTemplate) {
            o.insert("editable", object.m_bEditable);
            o.insert("editName", object.m_strEditName);
            o.insert("editDesc", object.m_strEditDesc);
        }
        objects.append(o);
    }
    return {
        { "form", doc.m_bTemplate ? "template" : "label" },
        { "version", doc.m_nVersion },
        { "paper", paper },
        { "objects", objects },
    };
}
