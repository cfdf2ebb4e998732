#include "label/TemplateResources.h"

#include "common/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

using enum TemplateKind;
using enum TemplateRibbon;

constexpr std::array<BuiltInTemplate, 50> kTemplates = { {
    { 500, Weighing, TraditionalChinese, 1 },
    { 501, Weighing, TraditionalChinese, 2 },
    { 502, Weighing, TraditionalChinese, 3 },
    { 503, Weighing, TraditionalChinese, 4 },
    { 504, Weighing, TraditionalChinese, 5 },
    { 505, Weighing, SimplifiedChinese, 1 },
    { 506, Weighing, SimplifiedChinese, 2 },
    { 507, Weighing, SimplifiedChinese, 3 },
    { 508, Weighing, SimplifiedChinese, 4 },
    { 509, Weighing, SimplifiedChinese, 5 },
    { 510, Weighing, Western, 1 },
    { 511, Weighing, Western, 2 },
    { 512, Weighing, Western, 3 },
    { 513, Weighing, Western, 4 },
    { 514, Weighing, Western, 5 },
    { 600, Counting, TraditionalChinese, 1 },
    { 601, Counting, TraditionalChinese, 2 },
    { 602, Counting, TraditionalChinese, 3 },
    { 603, Counting, TraditionalChinese, 4 },
    { 605, Counting, SimplifiedChinese, 1 },
    { 606, Counting, SimplifiedChinese, 2 },
    { 607, Counting, SimplifiedChinese, 3 },
    { 608, Counting, SimplifiedChinese, 4 },
    { 610, Counting, Western, 1 },
    { 611, Counting, Western, 2 },
    { 612, Counting, Western, 3 },
    { 613, Counting, Western, 4 },
    { 700, Pricing, TraditionalChinese, 1 },
    { 701, Pricing, TraditionalChinese, 2 },
    { 702, Pricing, TraditionalChinese, 3 },
    { 703, Pricing, TraditionalChinese, 4 },
    { 704, Pricing, TraditionalChinese, 5 },
    { 705, Pricing, TraditionalChinese, 6 },
    { 706, Pricing, TraditionalChinese, 7 },
    { 707, Pricing, TraditionalChinese, 8 },
    { 708, Pricing, TraditionalChinese, 9 },
    { 710, Pricing, SimplifiedChinese, 1 },
    { 711, Pricing, SimplifiedChinese, 2 },
    { 712, Pricing, SimplifiedChinese, 3 },
    { 713, Pricing, SimplifiedChinese, 4 },
    { 714, Pricing, SimplifiedChinese, 5 },
    { 715, Pricing, SimplifiedChinese, 6 },
    { 716, Pricing, SimplifiedChinese, 7 },
    { 717, Pricing, SimplifiedChinese, 8 },
    { 718, Pricing, SimplifiedChinese, 9 },
    // The Western ribbon's pricing buttons 3 to 5 open 724 to 726; 722 and 723 are not built in.
    { 720, Pricing, Western, 1 },
    { 721, Pricing, Western, 2 },
    { 724, Pricing, Western, 3 },
    { 725, Pricing, Western, 4 },
    { 726, Pricing, Western, 5 },
} };

} // namespace

// The templates are compiled into this static library; naming the resource's initialiser here
// links it into every program that reads them.
static void InitTemplateResources()
{
    Q_INIT_RESOURCE(builtin_templates);
}

namespace {

QLatin1String KindWord(TemplateKind kind)
{
    return kind == Weighing ? QLatin1String("Weighing")
        : kind == Counting  ? QLatin1String("Counting")
                            : QLatin1String("Pricing");
}

} // namespace

QString BuiltInTemplate::EnglishText() const
{
    return KindWord(kind) + u' ' + QString::number(button);
}

QString BuiltInTemplate::ButtonName() const
{
    const QLatin1String letter(kind == Weighing ? "W" : kind == Counting ? "C" : "P");
    return QStringLiteral("ID_BUTTON_KLT") + letter + QString::number(resource % 100 + 1);
}

QString BuiltInTemplate::FileName() const
{
    return KindWord(kind) + QString::number(resource - 500) + QStringLiteral(".klt");
}

std::span<const BuiltInTemplate> BuiltInTemplates()
{
    return kTemplates;
}

std::vector<int> BuiltInTemplateResources()
{
    std::vector<int> resources;
    for (const BuiltInTemplate& t : kTemplates)
        resources.push_back(t.resource);
    return resources;
}

const BuiltInTemplate* FindBuiltInTemplate(int resource)
{
    const auto found = std::find_if(kTemplates.begin(), kTemplates.end(),
        [resource](const BuiltInTemplate& t) { return t.resource == resource; });
    return found == kTemplates.end() ? nullptr : &*found;
}

std::optional<int> TemplateResourceNamed(const QString& name)
{
    const QString wanted = name.trimmed();
    bool number = false;
    const int resource = wanted.toInt(&number);
    if (number)
        return FindBuiltInTemplate(resource) ? std::optional<int>(resource) : std::nullopt;
    for (const BuiltInTemplate& t : kTemplates) {
        if (t.ribbon == Western && t.EnglishText().compare(wanted, Qt::CaseInsensitive) == 0)
            return t.resource;
    }
    return std::nullopt;
}

std::optional<QByteArray> TemplateBytes(int resource)
{
    if (!FindBuiltInTemplate(resource))
        return std::nullopt;
    InitTemplateResources();
    QFile file(QStringLiteral(":/templates/%1.klt").arg(resource));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

Result WriteBuiltInTemplate(int resource, const QString& path)
{
    const std::optional<QByteArray> bytes = TemplateBytes(resource);
    if (!bytes)
        return Result::Failure(QStringLiteral("template %1: not in this program's resources").arg(resource));
    const Result written = WriteFileAtomically(path, *bytes);
    if (!written.ok)
        return Result::Failure(QStringLiteral("%1: %2").arg(path, written.message));
    return written;
}

Result PlaceBuiltInTemplate(int resource, const QString& path)
{
    if (!TemplateBytes(resource))
        return WriteBuiltInTemplate(resource, path); // says the number is no template
    // A file equal to the built-in one needs no writing; any other is the user's.
    if (QFileInfo::exists(path))
        return Result::Success();
    return WriteBuiltInTemplate(resource, path);
}
