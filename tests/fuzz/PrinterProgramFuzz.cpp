// Feeds arbitrary bytes to the virtual printer of every language, as the scale's stored program
// (the variables filled in first) or as bytes straight from the line. No bytes may crash it,
// overflow, read out of bounds or make it give up without a report.

#include "printersim/ScaleStage.h"
#include "printersim/VirtualPrinter.h"

#include <QGuiApplication>

#include <cstdint>

namespace {

constexpr int kModels[] = { 0, 1, 2, 3, 4, 5, 6, 7, 20 };

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

// The first byte chooses the model and whether the bytes pass through the scale; the rest are
// the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int model = kModels[data[0] % std::size(kModels)];
    const bool throughScale = (data[0] / std::size(kModels)) % 2 == 1;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    CVirtualPrinter printer({ model, 8, QSize(400, 240), 65001 });
    if (throughScale)
        printer.Receive(FillVariables(
            bytes, [](int code) { return QString::number(code); }, 65001)
                            .input);
    else
        printer.Receive(bytes);
    return 0;
}
