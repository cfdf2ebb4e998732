// The PLU download of 1,008 pricing records against the virtual scale at 115200 baud, beside
// its floor: the bytes' time on the line (each 79-byte record and each 7-byte answer at 10 bits
// a byte). A pseudo-terminal does not pace bytes, so the unpaced case shows the program's own
// time per record with the line time added on paper, and the paced case (scalesim --pace) holds
// each answer back for the time the record and the answer would take on a real line, so that
// its measured time compares with the floor directly.

#include "comm/SerialScaleLine.h"
#include "plu/PluDownload.h"
#include "support/VirtualScale.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBaud = 115200;
constexpr int kRecords = 1008;
constexpr int kRecordBytes = 79; // pricing
constexpr int kAnswerBytes = 7; // STX "SPOK" CR LF

// The line time of the whole download, in milliseconds.
double LineFloorMs(int records)
{
    return double(records) * (kRecordBytes + kAnswerBytes) * 10.0 * 1000.0 / kBaud;
}

CPluTable PricingTable()
{
    static const char16_t* const kNames[]
        = { u"红富士苹果", u"香蕉", u"新疆哈密瓜", u"五常大米", u"鲜牛肉", u"草莓" };
    CPluTable table(CPluTable::PRICING);
    for (int i = 0; i < kRecords; ++i) {
        table.SetCell(i, CPluTable::COL_PLU, QString::number(i + 1));
        table.SetCell(i, CPluTable::COL_VALUE, QString::number(1.25 + i * 3.5, 'f', 2));
        table.SetCell(i, CPluTable::COL_ID, QStringLiteral("G%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        table.SetCell(i, CPluTable::COL_NAME, QString::fromUtf16(kNames[i % 6]) + QString::number(i + 1));
        table.SetCell(i, CPluTable::COL_SPEC, QStringLiteral("每千克"));
        table.SetCell(i, CPluTable::COL_REMARK, QStringLiteral("冷藏"));
        table.SetCell(i, CPluTable::COL_SHELF_LIFE, QString::number(1 + i % 365));
        table.SetCell(i, CPluTable::COL_BY_QUANTITY, i % 2 ? CPluTable::kTicked : CPluTable::kUnticked);
    }
    return table;
}

void RunDownloads(benchmark::State& state, bool paced)
{
    VirtualScale scale(
        QStringLiteral(SCALESIM), paced ? QStringList { "--pace", QString::number(kBaud) } : QStringList {});
    if (scale.Port().isEmpty()) {
        state.SkipWithError("the virtual scale did not start");
        return;
    }
    const CPluTable table = PricingTable();
    const double floorMs = LineFloorMs(kRecords);
    double measuredMs = 0;
    int statuses = 0;
    for (auto _ : state) {
        SerialScaleLine line(scale.Port(), kBaud, CComPort::DalvexChunk);
        statuses = 0;
        const PluReport report { [&statuses](const QString&) { ++statuses; }, {}, {}, {} };
        QElapsedTimer timer;
        timer.start();
        if (!RunPluDownload(table, line, 936, report)) {
            state.SkipWithError("the download failed");
            return;
        }
        measuredMs = double(timer.nsecsElapsed()) / 1e6;
        // Unpaced, the line's time is not in the measurement: it is added, as on a real line.
        const double iterationMs = paced ? measuredMs : measuredMs + floorMs;
        state.SetIterationTime(iterationMs / 1000.0);
    }
    state.counters["records"] = kRecords;
    state.counters["line_floor_ms"] = floorMs;
    state.counters["measured_ms"] = measuredMs;
    state.counters["status_texts"] = statuses;
    state.counters["ratio_to_floor"] = (paced ? measuredMs : measuredMs + floorMs) / floorMs;
    state.counters["own_us_per_record"] = 1000.0 * (paced ? measuredMs - floorMs : measuredMs) / kRecords;
}

// scalesim answers at once; the bytes' line time is added to the measured time.
void BM_PluDownload1008Records(benchmark::State& state)
{
    RunDownloads(state, false);
}
BENCHMARK(BM_PluDownload1008Records)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// scalesim --pace 115200: the answers come when a real line would bring them.
void BM_PluDownload1008RecordsPaced(benchmark::State& state)
{
    RunDownloads(state, true);
}
BENCHMARK(BM_PluDownload1008RecordsPaced)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
