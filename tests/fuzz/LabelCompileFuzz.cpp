// Feeds arbitrary bytes to the label file reader and takes whatever it accepts through the rest
// of a label's road: prepared as the view prepares it, drawn, and compiled for every printer
// model into the bytes of a download and of a direct print. None of it may crash, overflow or
// read out of bounds, whatever the file claims.

#include "label/QuilletDoc.h"
#include "preview/LabelDrawing.h"
#include "printer/LabelCompiler.h"
#include "variables/TextEncoding.h"

#include <QGuiApplication>

#include <cstdint>

namespace {

constexpr int kModels[] = { 0, 1, 2, 3, 4, 5, 6, 7, 20 };
// Large labels draw the same code as small ones, only slower: the fuzzer draws at most this much.
constexpr int kLargestDrawn = 1024;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView stream(reinterpret_cast<const char*>(data), qsizetype(size));
    CQuilletDoc stored;
    if (stored.Read(stream, LabelForm::Label, 1252) != ReadStatus::Ok)
        return 0;
    stored.m_paper.m_nWidth = std::min(stored.m_paper.m_nWidth, kLargestDrawn);
    stored.m_paper.m_nHeight = std::min(stored.m_paper.m_nHeight, kLargestDrawn);
    for (const int model : kModels) {
        CQuilletDoc doc = stored;
        doc.m_paper.m_nPrinter = model;
        LayoutLabel(doc);
        (void)RenderLabel(doc);
        const CompiledLabel compiled = CompileLabel(doc, 3, 936);
        (void)ProgramToDownloadBytes(compiled.program, 936);
        (void)ProgramToPrintBytes(compiled.program, 65001);
    }
    return 0;
}
