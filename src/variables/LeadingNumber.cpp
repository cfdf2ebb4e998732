/*
 * Reads the number at the front of a text, by a digit loop for integers and a regular expression
 * for reals, and gives 0 when none stands there.
 */
#include "variables/LeadingNumber.h"

#include <QRegularExpression>

#include <limits>

qint64 LeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 10 - 1;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        // Below the limit one more digit cannot overflow; once it is reached, further digits are
        // skipped and the value stays.
        if (value < kLimit)
            value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

double LeadingReal(const QString& text)
{
    // An exponent counts only with digits, so "5e" is 5 and "5e2" is 500.
    static const QRegularExpression kNumber(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = kNumber.match(text);
    if (!match.hasMatch())
        return 0;
    return match.captured(0).trimmed().toDouble();
}
