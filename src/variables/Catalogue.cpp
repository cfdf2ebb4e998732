#include "variables/Catalogue.h"

#include "variables/Locale.h"
#include "variables/UserValueStore.h"

#include <QList>

#include <algorithm>
#include <array>

namespace {

const LanguageCatalogue*& ActivePointer()
{
    static const LanguageCatalogue* active = &EnglishCatalogue();
    return active;
}

// The leading decimal number of a text, as C's atoi reads it: 0 when there is none.
int LeadingInt(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i].isDigit() && value < 0x7FFFFFFF; ++i)
        value = value * 10 + text[i].digitValue();
    return int(negative ? -value : std::min<qint64>(value, 0x7FFFFFFF));
}

// A variable's entry in the active language; the European tables end at 0xAB, and their
// missing codes take the English entry.
const VariableEntry& Entry(int code)
{
    const LanguageCatalogue& active = ActiveCatalogue();
    if (size_t(code) < active.variables.size())
        return active.variables[size_t(code)];
    return EnglishCatalogue().variables[size_t(code)];
}

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

const LanguageCatalogue& CatalogueOf(UiLanguage language)
{
    switch (language) {
    case UiLanguage::SimplifiedChinese:
        return SimplifiedChineseCatalogue();
    case UiLanguage::TraditionalChinese:
        return TraditionalChineseCatalogue();
    case UiLanguage::German:
        return GermanCatalogue();
    case UiLanguage::French:
        return FrenchCatalogue();
    case UiLanguage::Italian:
        return ItalianCatalogue();
    case UiLanguage::Spanish:
        return SpanishCatalogue();
    case UiLanguage::English:
        break;
    }
    return EnglishCatalogue();
}

const LanguageCatalogue& CatalogueForLocale(int lcid)
{
    return CatalogueOf(LanguageOfLocale(lcid));
}

void SelectCatalogueLanguage(int lcid)
{
    ActivePointer() = &CatalogueForLocale(lcid);
}

const LanguageCatalogue& ActiveCatalogue()
{
    return *ActivePointer();
}

QString CodeNumberName(int code)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

QString VariableName(int code)
{
    if (code < 0 || code >= kCatalogueCodes)
        return CodeNumberName(code);
    return ToQString(Entry(code).name);
}

QString VariableSample(int code)
{
    if (code < 0 || code >= kCatalogueCodes)
        return CodeNumberName(code);
    return ToQString(Entry(code).sample);
}

QString PreviewValue(int code)
{
    if (code < 0 || code >= kCatalogueCodes)
        return CodeNumberName(code);
    const QString stored = StoreLookup(VariableName(code), QString());
    return stored.isEmpty() ? VariableSample(code) : stored;
}

std::span<const CatalogueGroup> Groups()
{
    return ActiveCatalogue().groups;
}
std::span<const QuickEntry> TextQuickList()
{
    return ActiveCatalogue().textQuickList;
}
std::span<const QuickEntry> BarcodeQuickList()
{
    return ActiveCatalogue().barcodeQuickList;
}
const EditMenuWords& EditWords()
{
    return ActiveCatalogue().editWords;
}

void ForEachGroupEntry(QStringView spec, const std::function<void(int offset, const QString& label)>& visit)
{
    constexpr int kMaxEntries = 10;
    const QList<QStringView> entries = spec.split(u';');
    for (int i = 0; i < kMaxEntries && i < entries.size(); ++i) {
        const QStringView entry = entries[i];
        if (entry.isEmpty())
            break;
        const qsizetype comma = entry.indexOf(u',');
        const QStringView key = comma < 0 ? QStringView() : entry.first(comma);
        const QStringView argument = comma < 0 ? entry : entry.sliced(comma + 1);
        if (key.startsWith(u"0x")) {
            const int start = key.mid(2, 2).toInt(nullptr, 16);
            const int count = LeadingInt(argument);
            for (int code = start; code < start + count; ++code)
                visit(code, VariableName(code));
        } else if (!key.isEmpty()) {
            visit(LeadingInt(key), argument.toString());
        }
    }
}
