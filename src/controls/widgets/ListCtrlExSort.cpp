#include "controls/widgets/ListCtrlExPrivate.h"

#include <QRegularExpression>

#include <limits>

namespace listctrlex {

namespace {

template <typename T> int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

std::optional<QDateTime> ParseDateTime(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const char* const kDateTimeFormats[] = {
        "yyyy-M-d H:m:s",
        "yyyy-M-d H:m",
        "yyyy/M/d H:m:s",
        "yyyy/M/d H:m",
        "yyyy.M.d H:m:s",
        "yyyy-M-dTH:m:s",
        "M/d/yyyy H:m:s",
        "M/d/yyyy H:m",
    };
    for (const char* format : kDateTimeFormats) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    static const char* const kDateFormats[] = { "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "M/d/yyyy", "yyyyMMdd" };
    for (const char* format : kDateFormats) {
        const QDate value = QDate::fromString(text, QLatin1String(format));
        if (value.isValid())
            return QDateTime(value, QTime(0, 0));
    }
    // A time alone is a time of the day that date values count from.
    static const char* const kTimeFormats[] = { "H:m:s", "H:m" };
    for (const char* format : kTimeFormats) {
        const QTime value = QTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return QDateTime(QDate(1899, 12, 30), value);
    }
    return std::nullopt;
}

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
        if (value < kLimit)
            value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

double LeadingFloat(const QString& text)
{
    static const QRegularExpression kNumber(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = kNumber.match(text);
    if (!match.hasMatch())
        return 0;
    return match.captured(0).trimmed().toDouble();
}

int CompareTexts(const QString& a, const QString& b, int sortType)
{
    switch (sortType) {
    case CMFCListCtrlEx::SORT_INT:
        return Sign(LeadingInteger(a), LeadingInteger(b));
    case CMFCListCtrlEx::SORT_FLOAT:
        return Sign(LeadingFloat(a), LeadingFloat(b));
    case CMFCListCtrlEx::SORT_DATE: {
        const std::optional<QDateTime> first = ParseDateTime(a);
        const std::optional<QDateTime> second = ParseDateTime(b);
        if (!first || !second)
            return Sign(first.has_value(), second.has_value()); // texts that are no date first
        const qint64 apart = first->msecsTo(*second);
        if (apart > -500 && apart < 500)
            return 0;
        return apart > 0 ? -1 : 1;
    }
    case CMFCListCtrlEx::SORT_TEXT_REVERSED:
        return -Sign(QString::compare(a, b, Qt::CaseSensitive), 0);
    case CMFCListCtrlEx::SORT_TEXT:
    default:
        return Sign(QString::compare(a, b, Qt::CaseSensitive), 0);
    }
}

} // namespace listctrlex
