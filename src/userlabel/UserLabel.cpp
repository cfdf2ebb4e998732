#include "userlabel/UserLabel.h"

#include "preview/LabelDrawing.h"
#include "printer/Pictures.h"
#include "variables/CodePage.h"
#include "variables/UiText.h"

std::optional<UserLabel> UserLabel::FromPayload(const ReleasePayload& payload, QString* error)
{
    UserLabel label;
    const Result read = ReadCarriedTemplate(payload.templateBytes, label.m_doc);
    if (!read.ok) {
        *error = read.message;
        return std::nullopt;
    }
    label.m_doc.m_bTemplate = 1;
    label.m_title = payload.title;
    bool number = false;
    const int codePage = payload.codePageText.toInt(&number);
    label.m_codePage = number && CodePage::IsSupported(codePage) ? codePage : CodePage::kAnsi;
    LayoutLabel(label.m_doc);
    return label;
}

std::optional<UserLabel> UserLabel::Load(const QString& programPath, QString* error)
{
    const std::optional<ReleasePayload> payload = LoadCarriedPayload(programPath, error);
    if (!payload)
        return std::nullopt;
    QString why;
    std::optional<UserLabel> label = FromPayload(*payload, &why);
    if (!label)
        *error = UiText("ostrel.templateUnreadable").arg(programPath, why);
    return label;
}

namespace {
const QString kNoPicture = QStringLiteral("no BMP picture that loads");
} // namespace

Result UserLabel::SetField(int index, const QString& text)
{
    if (index < 0 || size_t(index) >= m_doc.m_objects.size())
        return Result::Failure();
    CPrintContentType& object = m_doc.m_objects[size_t(index)];
    const Result applied = ApplyTemplateFieldValue(object, text);
    if (!applied.ok)
        return applied;
    LayoutLabel(m_doc);
    return Result::Success();
}

Result UserLabel::SetField(const QString& name, const QString& value)
{
    bool found = false;
    for (const TemplateField& field : Fields()) {
        if (field.name != name)
            continue;
        found = true;
        Result set = SetField(field.object, value);
        if (!set.ok)
            return Result::Failure(
                QStringLiteral("%1: %2").arg(value, set.message.isEmpty() ? kNoPicture : set.message));
    }
    if (!found)
        return Result::Failure(QStringLiteral("the template has no field named \"%1\"").arg(name));
    return Result::Success();
}
