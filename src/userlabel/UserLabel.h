#pragma once

#include "common/Result.h"
#include "label/QuilletDoc.h"
#include "label/Release.h"
#include "label/TemplateFields.h"

#include <QString>

#include <optional>
#include <vector>

// The label a released user-label program carries, as its window and its command line show,
// edit and send it: the template read from the payload at the end of the program, laid out as
// it prints, with its title and the code page its program goes to the scale in.
class UserLabel
{
public:
    // Reads the label from a payload. Nothing, with error set to a message for the user, when
    // the template does not read ("Unknow format!!!" for a newer version).
    static std::optional<UserLabel> FromPayload(const ReleasePayload& payload, QString* error);

    // Reads the label that the program at programPath carries (the running program's own file).
    // Nothing, with error set to a message naming the file, when it carries none or a damaged one.
    static std::optional<UserLabel> Load(const QString& programPath, QString* error);

    const CQuilletDoc& Doc() const { return m_doc; }
    // The download names the compiled pictures in the objects.
    CQuilletDoc& Doc() { return m_doc; }
    const QString& Title() const { return m_title; }
    // The code page of the program's bytes: 936, 950, or 0 for the locale's ANSI code page.
    int CodePage() const { return m_codePage; }

    // The editable objects, in object order, with what their editors show.
    std::vector<TemplateField> Fields() const { return TemplateFields(m_doc); }

    // A change of the text in the editor of the object at index: a picture takes the text as a
    // BMP file's path and loads it (a path with no file behind it does nothing); any other
    // object takes it by the template field rule. The label is laid out again. A failure
    // carries the loader's message; the object stays as it was then.
    Result SetField(int index, const QString& text);

    // Sets every editable object of that edit name as typing the value into its editor does.
    // A failure when the template has no field of that name, or a picture does not load.
    Result SetField(const QString& name, const QString& value);

private:
    UserLabel() = default;

    CQuilletDoc m_doc;
    QString m_title;
    int m_codePage = 0;
};
