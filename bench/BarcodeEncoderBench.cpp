// Our linear encoders against a peer library on the same contents.

#include "ZintPeer.h"
#include "preview/BarcodeEncoder.h"

#include <benchmark/benchmark.h>

namespace {

struct Case
{
    int type;
    PeerSymbology peer;
    const char* content;
};

const Case kCases[] = {
    { BARCODE_128, PeerSymbology::Code128, "Net weight 1.234 kg PLU 0042" },
    { BARCODE_128, PeerSymbology::Code128, "201234512345678901234567" },
    { BARCODE_39, PeerSymbology::Code39, "PLU-0042 1.234KG" },
    { BARCODE_EAN13, PeerSymbology::Ean13, "201234512345" },
    { BARCODE_25C, PeerSymbology::Interleaved2of5, "12345678901234567890" },
};

void BM_OurEncoder(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    const QByteArray content(c.content);
    for (auto _ : state) {
        BarcodeEncoding encoding = EncodeBarcode(c.type, content);
        if (!encoding.ok) {
            state.SkipWithError("not encoded");
            break;
        }
        benchmark::DoNotOptimize(encoding.pattern.data());
    }
    state.SetLabel(c.content);
}
BENCHMARK(BM_OurEncoder)->DenseRange(0, std::size(kCases) - 1);

void BM_PeerEncoder(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    const std::string content(c.content);
    for (auto _ : state) {
        if (!PeerEncode(c.peer, content)) {
            state.SkipWithError("not encoded");
            break;
        }
    }
    state.SetLabel(c.content);
}
BENCHMARK(BM_PeerEncoder)->DenseRange(0, std::size(kCases) - 1);

} // namespace

BENCHMARK_MAIN();
