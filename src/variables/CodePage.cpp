/*
 * Converts label text between bytes and UTF-16 through ICU, opening a converter for a single call
 * and closing it on return. Both directions pass the number through Resolve first, so 0 follows
 * the locale that is current at the moment of the call. A number without a table, or a conversion
 * that ICU reports as failed, falls back to Latin-1 instead of signalling an error.
 */
#include "variables/CodePage.h"

#include "variables/Locale.h"

#include <unicode/ucnv.h>

#include <memory>

namespace CodePage {
namespace {

// Canonical ICU names: the aliases "cp950" and "ibm-950" name a table without the euro sign.
const char* ConverterName(int codePage)
{
    switch (codePage) {
    case 936:
        return "windows-936-2000";
    case 950:
        return "windows-950-2000";
    case 932:
        return "ibm-943_P15A-2003";
    case kUtf8:
        return "UTF-8";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 437:
        return "ibm-437_P100-1995";
    default:
        return nullptr;
    }
}

struct ConverterCloser
{
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Null both for a number with no name and when ICU cannot open the named table, so callers test
// one result for both.
Converter Open(int codePage)
{
    const char* name = ConverterName(Resolve(codePage));
    if (!name)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return nullptr;
    // Without this ICU would write the table's own substitution character.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    return converter;
}

} // namespace

int Resolve(int codePage)
{
    return codePage == kAnsi ? Locale::AnsiCodePage(Locale::Current()) : codePage;
}

bool IsSupported(int codePage)
{
    return ConverterName(Resolve(codePage)) != nullptr;
}

QString ToUnicode(const QByteArray& bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    Converter converter = Open(codePage);
    if (!converter)
        return QString::fromLatin1(bytes);
    // A byte never yields more than two UTF-16 code units.
    QString out(bytes.size() * 2, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(out.data()),
        int32_t(out.size()), bytes.constData(), int32_t(bytes.size()), &status);
    // Output that fills the buffer exactly sets only a not-terminated warning, which U_FAILURE
    // does not count.
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    out.truncate(n);
    return out;
}

QByteArray FromUnicode(const QString& text, int codePage)
{
    if (text.isEmpty())
        return {};
    Converter converter = Open(codePage);
    if (!converter)
        return text.toLatin1();
    // Room for the longest encoding plus ICU's terminating zero: one UTF-16 unit takes up to 3
    // bytes in UTF-8, so the buffer is 1 * 3 + 1 = 4.
    QByteArray out(int32_t(text.size()) * ucnv_getMaxCharSize(converter.get()) + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(converter.get(), out.data(), int32_t(out.size()),
        reinterpret_cast<const UChar*>(text.constData()), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return text.toLatin1();
    out.truncate(n);
    return out;
}

} // namespace CodePage
