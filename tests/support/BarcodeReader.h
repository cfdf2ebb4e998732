#pragma once

// Reads barcodes back from images with an independent decoder (zxing-cpp), for tests only.

#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <optional>
#include <string>

struct DecodedBarcode
{
    ZXing::BarcodeFormat format;
    std::string bytes; // the symbol's raw content bytes
    std::string text; // the content as the decoder shows it (UTF-8)
    std::string ecLevel;
};

// The first symbol of the given formats in the image, read at any of the four rotations.
inline std::optional<DecodedBarcode> ReadBarcode(const QImage& image, ZXing::BarcodeFormats formats)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    const ZXing::DecodeHints hints
        = ZXing::DecodeHints().setFormats(formats).setTryHarder(true).setTryRotate(true).setBinarizer(
            ZXing::Binarizer::FixedThreshold);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    const ZXing::ByteArray& raw = result.bytes();
    return DecodedBarcode { result.format(), std::string(raw.begin(), raw.end()), result.text(),
        result.ecLevel() };
}
