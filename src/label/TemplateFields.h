#pragma once

#include "label/QuilletDoc.h"

#include <QString>

#include <vector>

// The fields of a template: its editable objects, each shown under its edit name with the part
// of the object that a shop owner may change. Quillet's property grid and the user-label
// program show and apply them by the same rules.

// What a field shows of an object's text: the part before its first backslash (the variables
// and escapes after it stay out of reach), or the whole text when that part is empty.
QString TemplateFieldValue(const QString& text);

// The text an object takes when its field is set to value: the value followed by the old text
// from its first backslash on, or the value alone when the old text has no backslash.
QString TemplateFieldText(const QString& text, const QString& value);

struct TemplateField
{
    int object = -1; // the object's index in the label
    QString name; // m_strEditName
    QString description; // m_strEditDesc
    QString value; // a picture's file path, else TemplateFieldValue of the text
    bool picture = false; // edited by choosing a BMP file

    bool operator==(const TemplateField&) const = default;
};

// One field per object whose m_bEditable is set, in object order.
std::vector<TemplateField> TemplateFields(const CQuilletDoc& doc);
