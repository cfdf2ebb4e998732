#include "label/TemplateFields.h"

QString TemplateFieldValue(const QString& text)
{
    const qsizetype backslash = text.indexOf(QLatin1Char('\\'));
    return backslash > 0 ? text.left(backslash) : text;
}

QString TemplateFieldText(const QString& text, const QString& value)
{
    const qsizetype backslash = text.indexOf(QLatin1Char('\\'));
    return backslash >= 0 ? value + text.mid(backslash) : value;
}

std::vector<TemplateField> TemplateFields(const CQuilletDoc& doc)
{
    std::vector<TemplateField> fields;
    for (size_t i = 0; i < doc.m_objects.size(); ++i) {
        const CPrintContentType& object = doc.m_objects[i];
        if (!object.m_bEditable)
            continue;
        const bool picture = object.m_nKind == KIND_PICTURE;
        fields.push_back({ int(i), object.m_strEditName, object.m_strEditDesc,
            picture ? object.m_strFont : TemplateFieldValue(object.m_strText), picture });
    }
    return fields;
}
