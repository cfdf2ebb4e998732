/*
 * Checks a command's arguments in stages that each build on the one before: the split at commas,
 * then the count, then the reading of numbers. The first fault is reported with the command's name
 * and position and ends the check with false, so a caller can chain the steps with || and return
 * without a report of its own.
 */
#include "printersim/CommandReader.h"

void CCommandReader::Bad(const Command& c, const ReportText& why)
{
    s.Report(PrinterReport::BadArguments, c.at, ReportWords("join", Name(c), why));
}

bool CCommandReader::Fields(const Command& c, qsizetype low, qsizetype high, std::vector<Field>& fields)
{
    SplitResult split = SplitFields(c.args, c.argsAt, m_escapes);
    if (!split.problem.isEmpty()) {
        Bad(c, split.problem);
        return false;
    }
    if (!CountFits(c, qsizetype(split.fields.size()), low, high))
        return false;
    fields = std::move(split.fields);
    return true;
}

bool CCommandReader::CountFits(const Command& c, qsizetype count, qsizetype low, qsizetype high)
{
    if (count >= low && count <= high)
        return true;
    Bad(c,
        low == high ? ReportWords((m_noun + "Count").c_str(), count, low)
                    : ReportWords((m_noun + "CountRange").c_str(), count, low, high));
    return false;
}

bool CCommandReader::Ints(
    const Command& c, const std::vector<Field>& fields, size_t from, size_t count, int* values)
{
    for (size_t i = 0; i < count; ++i) {
        const Field& f = fields[from + i];
        // A number in quotes is refused too, as it is text. The report counts arguments from one,
        // and values before the faulty one are already written.
        const std::optional<int> value = f.quoted ? std::nullopt : ReadInt(f.text);
        if (!value) {
            Bad(c, ReportWords((m_noun + "NotNumber").c_str(), from + i + 1, Shown(f.text)));
            return false;
        }
        values[i] = *value;
    }
    return true;
}

void CCommandReader::NumbersOnly(const Command& c, qsizetype low, qsizetype high)
{
    std::vector<Field> f;
    if (!Fields(c, low, high, f))
        return;
    std::vector<int> values(f.size());
    Ints(c, f, 0, f.size(), values.data());
}
