// The QR encoder against libqrencode on the same contents and levels: 12 digits, a 60-byte URL,
// 500 bytes of label text and 2,900 bytes of text (level L only: it does not fit the others).
//
// libqrencode is called as QRcode_encodeString(content, 0, level, QR_MODE_KANJI, 1): the smallest
// version, automatic mode choice over numeric, alphanumeric, 8-bit and Shift JIS Kanji, case kept.
// That is the closest to what CQrEncoder does with the same bytes (QR_MODE_8 would code
// everything as bytes, QRcode_encodeString8bit likewise).

#include "preview/QrEncoder.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <memory>

namespace {

QByteArray Text(int length)
{
    static const char words[] = "fresh atlantic salmon fillet, skin on, pin-boned; keep at 0-4 c; "
                                "net weight 0.250 kg, price per kg 39.80, packed 2024-05-17 "
                                "best before 2024-05-21, lot a1734, origin norway (fao 27); ";
    QByteArray text;
    while (text.size() < length)
        text += words;
    return text.left(length);
}

struct Case
{
    const char* name;
    QByteArray content;
};

const Case& Content(int index)
{
    static const Case cases[] = {
        { "12 digits", "401234567890" },
        { "60-byte URL", "https://shop.example.com/p/4012345678901?lot=A1734&w=0.250kg" },
        { "500 bytes", Text(500) },
        { "2900 bytes", Text(2900) },
    };
    return cases[index];
}

constexpr char kLevelName[] = "LMQH";
constexpr QRecLevel kLevels[] = { QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H };

void Label(benchmark::State& state, int version)
{
    const Case& c = Content(int(state.range(0)));
    state.SetLabel(std::string(c.name) + " " + kLevelName[state.range(1)] + " v" + std::to_string(version));
}

// One encoder object per symbol, as drawing makes it.
void BM_CQrEncoder(benchmark::State& state)
{
    const QByteArray& content = Content(int(state.range(0))).content;
    const int level = int(state.range(1));
    int version = 0;
    for (auto _ : state) {
        std::unique_ptr<CQrEncoder> qr(new CQrEncoder);
        if (!qr->Encode(level, content)) {
            state.SkipWithError("the content does not fit");
            break;
        }
        version = qr->Version();
        benchmark::DoNotOptimize(qr->IsDark(0, 0));
    }
    Label(state, version);
}

void BM_Libqrencode(benchmark::State& state)
{
    const QByteArray& content = Content(int(state.range(0))).content;
    const QRecLevel level = kLevels[state.range(1)];
    int version = 0;
    for (auto _ : state) {
        QRcode* code = QRcode_encodeString(content.constData(), 0, level, QR_MODE_KANJI, 1);
        if (!code) {
            state.SkipWithError("the content does not fit");
            break;
        }
        version = code->version;
        benchmark::DoNotOptimize(code->data[0]);
        QRcode_free(code);
    }
    Label(state, version);
}

// Content index and level: the first three contents at every level, the last at L.
void Arguments(benchmark::internal::Benchmark* benchmark)
{
    for (int content = 0; content < 3; ++content)
        for (int level = 0; level < 4; ++level)
            benchmark->Args({ content, level });
    benchmark->Args({ 3, 0 });
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CQrEncoder)->Apply(Arguments);
BENCHMARK(BM_Libqrencode)->Apply(Arguments);

} // namespace

BENCHMARK_MAIN();
