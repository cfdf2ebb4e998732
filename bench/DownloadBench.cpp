// A 1300-byte label download in block mode against the virtual scale answering at once, beside
// its floor: the waits the dialogue prescribes plus the bytes' time on the line at 9600 baud.

#include "comm/LabelDownload.h"
#include "comm/SerialScaleLine.h"
#include "support/VirtualScale.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

constexpr int kBaud = 9600;

// A label whose download program is about 1300 bytes.
CQuilletDoc LargeLabel()
{
    CQuilletDoc doc;
    for (int i = 0; i < 30; ++i) {
        CPrintContentType text;
        text.m_nX = 10;
        text.m_nY = i * 8;
        text.m_nFont = 3;
        text.m_nXZoom = 1;
        text.m_nYZoom = 1;
        text.m_strText = QStringLiteral("Item %1 \\x00\\x05 kg").arg(i);
        doc.AddObject(text);
    }
    return doc;
}

// Counts the bytes written, to know their time on the line.
class CountingLine : public SerialScaleLine
{
public:
    using SerialScaleLine::SerialScaleLine;
    qint64 bytes = 0;
    void Write(QByteArrayView b) override
    {
        bytes += b.size();
        SerialScaleLine::Write(b);
    }
    void WritePaced(QByteArrayView b) override
    {
        bytes += b.size();
        SerialScaleLine::WritePaced(b);
    }
};

void BM_BlockDownload1300Bytes(benchmark::State& state)
{
    VirtualScale scale(QStringLiteral(SCALESIM), { "--dm", "0" });
    const QString port = scale.Port();
    if (port.isEmpty()) {
        state.SkipWithError("the virtual scale did not start");
        return;
    }
    CQuilletDoc doc = LargeLabel();
    double floorMs = 0;
    double measuredMs = 0;
    qint64 programBytes = 0;
    for (auto _ : state) {
        CountingLine line(port, kBaud);
        qint64 prescribed = 0;
        const WaitFunction wait = [&prescribed](int ms) {
            prescribed += ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
        QElapsedTimer timer;
        timer.start();
        if (!RunLabelDownload(
                doc, line, { 0, 65001, false, false }, wait, {}, TransferTextsFor(UiLanguage::English))) {
            state.SkipWithError("the download failed");
            break;
        }
        measuredMs = double(timer.nsecsElapsed()) / 1e6;
        // A pseudo-terminal does not pace bytes: their time at the baud rate (10 bits each) is
        // counted into the floor, and measured time never includes it.
        floorMs = double(prescribed) + double(line.bytes) * 10.0 * 1000.0 / kBaud;
        state.SetIterationTime(measuredMs / 1000.0 + double(line.bytes) * 10.0 / kBaud);
        programBytes = line.bytes;
    }
    state.counters["floor_ms"] = floorMs;
    state.counters["measured_ms_without_line_time"] = measuredMs;
    state.counters["bytes_written"] = double(programBytes);
    state.counters["overhead_pct"]
        = 100.0 * (measuredMs + double(programBytes) * 10.0 * 1000.0 / kBaud - floorMs) / floorMs;
}
BENCHMARK(BM_BlockDownload1300Bytes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
