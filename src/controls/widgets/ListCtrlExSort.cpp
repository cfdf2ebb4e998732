/*
 * Reads cell texts as dates and compares two texts under a sort type. Each comparison interprets
 * both texts anew, as numbers, dates or plain strings, and reduces the outcome to -1, 0 or 1.
 */
#include "controls/widgets/ListCtrlExPrivate.h"
#include "variables/LeadingNumber.h"

namespace listctrlex {

namespace {

// Needs only less-than, so it orders bools too, false before true, which the date sort uses.
template <typename T> int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Tries dates with a time, then dates alone, then times alone; the first format that fits the
// whole trimmed text wins. A date alone means midnight, and 3/4/2024 is 4 March.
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

int CompareTexts(const QString& a, const QString& b, int sortType)
{
    switch (sortType) {
    case CMFCListCtrlEx::SORT_INT:
        return Sign(LeadingInteger(a), LeadingInteger(b));
    case CMFCListCtrlEx::SORT_FLOAT:
        return Sign(LeadingReal(a), LeadingReal(b));
    case CMFCListCtrlEx::SORT_DATE: {
        const std::optional<QDateTime> first = ParseDateTime(a);
        const std::optional<QDateTime> second = ParseDateTime(b);
        if (!first || !second)
            return Sign(first.has_value(), second.has_value()); // texts that are no date first
        // Positive when a is the earlier one: 10:00:00 against 10:00:01 gives 1000, so a sorts
        // first. Gaps under half a second count as equal.
        const qint64 apart = first->msecsTo(*second);
        if (apart > -500 && apart < 500)
            return 0;
        return apart > 0 ? -1 : 1;
    }
    case CMFCListCtrlEx::SORT_TEXT_REVERSED:
        // compare() promises a sign but no particular size, so the result is reduced before it is
        // negated.
        return -Sign(QString::compare(a, b, Qt::CaseSensitive), 0);
    case CMFCListCtrlEx::SORT_TEXT:
    default:
        return Sign(QString::compare(a, b, Qt::CaseSensitive), 0);
    }
}

} // namespace listctrlex
