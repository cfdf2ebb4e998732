#include "printersim/ScaleStage.h"

#include "variables/Catalogue.h"
#include "variables/CodePage.h"

namespace {

constexpr unsigned char kLead = 0x00;
constexpr unsigned char kEnd = 0xFF;
constexpr unsigned char kUtf8Mark = 0x13;
constexpr unsigned char kMaddStart = 0x78;
constexpr unsigned char kMaddEnd = 0x79;
constexpr unsigned char kLoopStart = 0x7A;
constexpr unsigned char kLoopEnd = 0x7B;

bool PrintsNothing(unsigned char code)
{
    return code == kUtf8Mark || code == kMaddStart || code == kMaddEnd || code == kLoopStart
        || code == kLoopEnd;
}

} // namespace

VariableValues PreviewValues()
{
    return [](int code) { return PreviewValue(code); };
}

FilledProgram FillVariables(QByteArrayView program, const VariableValues& values, int codePage)
{
    QByteArray bytes;
    std::vector<qsizetype> origin;
    bytes.reserve(program.size());
    origin.reserve(size_t(program.size()));
    std::vector<PrinterReport> reports;
    bool ended = false;
    qsizetype i = 0;
    while (i < program.size()) {
        const auto byte = static_cast<unsigned char>(program[i]);
        if (byte != kLead) {
            bytes.append(char(byte));
            origin.push_back(i);
            ++i;
            continue;
        }
        if (i + 1 >= program.size())
            break; // a lead byte without its code: reported below as a missing end
        const auto code = static_cast<unsigned char>(program[i + 1]);
        if (code == kEnd) {
            ended = true;
            break;
        }
        if (code == kLead) {
            bytes.append('\0');
            origin.push_back(i);
        } else if (!PrintsNothing(code)) {
            const QByteArray value = CodePage::FromUnicode(values ? values(code) : QString(), codePage);
            bytes.append(value);
            origin.insert(origin.end(), size_t(value.size()), i);
        }
        i += 2;
    }
    if (!ended) {
        reports.push_back(MakeReport(PrinterReport::Truncated, 0, program.size(), ReportWords("noEndMark")));
    }
    FilledProgram filled { PrinterInput(std::move(bytes), std::move(origin), program.toByteArray()),
        std::move(reports) };
    for (PrinterReport& report : filled.reports)
        report.line = filled.input.LineOf(report.offset);
    return filled;
}

QByteArray RelayedToPrinter(QByteArrayView line)
{
    static constexpr QByteArrayView kFrameStart("\x02\x02\x02\x11\x13", 5);
    constexpr qsizetype kHeader = 5 + 5 + 2;
    QByteArray relayed;
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype start = line.indexOf(kFrameStart, i);
        if (start < 0 || start + kHeader > line.size())
            break;
        qsizetype length = 0;
        bool digits = true;
        for (qsizetype k = start + 5; k < start + 10; ++k) {
            const char c = line[k];
            digits = digits && c >= '0' && c <= '9';
            length = length * 10 + (c - '0');
        }
        if (!digits || line[start + 10] != '\r' || line[start + 11] != '\n') {
            i = start + 1;
            continue;
        }
        const qsizetype from = start + kHeader;
        const qsizetype take = std::min(length, line.size() - from);
        relayed.append(line.sliced(from, take));
        i = from + take;
    }
    return relayed;
}
