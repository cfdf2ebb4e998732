/*
 * Turns the words of a report, held as a key and arguments, into text of a chosen language.
 * ReportText::Text looks the pattern up through SectionText and hands it to Filled with its
 * arguments, which are ReportTexts themselves and so are put into words first. MakeReport stores
 * the English text beside the words, and FormatReport picks one of the two and sets it into the
 * pattern of the whole line.
 */
#include "printersim/PrinterReport.h"

#include "variables/UiText.h"

#include <string>

namespace {

QString SectionText(const QString& key, UiLanguage language)
{
    return UiText(std::string("printerReport.") + key.toStdString(), language);
}

QString SectionText(const char* key, UiLanguage language)
{
    return UiText(std::string("printerReport.") + key, language);
}

// %1 to %9 replaced in one pass, so that an argument holding a % sign stays as it is.
QString Filled(const QString& pattern, const QStringList& args)
{
    QString filled;
    filled.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const qsizetype n = pattern[i + 1].unicode() - u'1';
            // An argument that was not given leaves its placeholder standing. One digit is read,
            // so %10 is the first argument followed by a 0.
            if (n < args.size()) {
                filled += args[n];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

} // namespace

QString ReportText::Text(UiLanguage language) const
{
    if (m_key.isEmpty())
        return m_literal;
    QStringList args;
    // Arguments take the same language, however deeply they are nested; the recursion ends at
    // literals and at keys without arguments.
    for (const ReportText& arg : m_args)
        args << arg.Text(language);
    return Filled(SectionText(m_key, language), args);
}

PrinterReport MakeReport(PrinterReport::Kind kind, int line, qsizetype offset, ReportText words)
{
    // Must come before the return, which moves words away.
    QString text = words.Text();
    return { kind, line, offset, std::move(text), std::move(words) };
}

QString ReportKindName(PrinterReport::Kind kind, UiLanguage language)
{
    switch (kind) {
    case PrinterReport::UnknownCommand:
        return SectionText("kindUnknownCommand", language);
    case PrinterReport::BadArguments:
        return SectionText("kindBadArguments", language);
    case PrinterReport::Truncated:
        return SectionText("kindTruncated", language);
    case PrinterReport::MissingPicture:
        return SectionText("kindMissingPicture", language);
    case PrinterReport::BadPicture:
        return SectionText("kindBadPicture", language);
    case PrinterReport::OutsideLabel:
        return SectionText("kindOutsideLabel", language);
    case PrinterReport::MissingGlyph:
        return SectionText("kindMissingGlyph", language);
    case PrinterReport::NotDrawn:
        return SectionText("kindNotDrawn", language);
    case PrinterReport::NoPrint:
        return SectionText("kindNoPrint", language);
    }
    // Reached by a value that is none of the enumerators; the switch has no default, so compilers
    // can warn when a new kind lacks its case.
    return SectionText("kindOther", language);
}

QString FormatReport(const PrinterReport& report)
{
    return FormatReport(report, UiLanguage::English);
}

QString FormatReport(const PrinterReport& report, UiLanguage language)
{
    // English is the text as made; a report made without words (by hand) has that alone.
    const QString text = language == UiLanguage::English || report.words.isEmpty()
        ? report.text
        : report.words.Text(language);
    // The text goes in as an argument, so a %1 among the program's own characters is not filled a
    // second time.
    return Filled(SectionText("report", language),
        { QString::number(report.line), QString::number(report.offset), ReportKindName(report.kind, language),
            text });
}
