#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Linear barcode encoders. A barcode type code (what a barcode object stores in m_nCodeType)
// selects the symbology; the result is either an element string (Code 128, Code 39,
// Interleaved 2 of 5: each digit the width of one element in modules, bars and spaces
// alternating from a bar) or a module string (EAN/UPC: "1" a bar module, "0" a space module).

enum BarcodeType : int {
    BARCODE_128 = 0, // Code 128, code set chosen automatically
    BARCODE_128M = 1, // Code 128, set chosen by a "!103"/"!104"/"!105" prefix, else automatic
    BARCODE_128A = 2,
    BARCODE_128B = 3,
    BARCODE_128C = 4,
    BARCODE_39 = 5,
    BARCODE_39C = 6, // drawn like Code 39, no check character
    BARCODE_EAN13 = 7,
    BARCODE_EAN8 = 8,
    BARCODE_UPCA = 9,
    BARCODE_UPCE = 10, // number system 0
    BARCODE_UPCE1 = 11, // number system 1: UPC-E with inverted parity
    BARCODE_25 = 13, // Interleaved 2 of 5
    BARCODE_25C = 14, // Interleaved 2 of 5 with check digit
    BARCODE_QR = 50,
};

constexpr int kMaxPatternLength = 2047;

struct BarcodeEncoding
{
    bool ok = false;
    QByteArray pattern; // element or module string, at most kMaxPatternLength characters
    // EAN/UPC: the check digit (an ASCII digit); "128M": the prefix characters not encoded
    // (4, or 0 without a prefix); otherwise 0.
    char extra = 0;
};

// True for the types whose result is a module string (EAN-13, EAN-8, UPC-A, UPC-E).
bool IsModuleStringType(int type);

// Encodes content (bytes in the ANSI code page) as the type asks; ok is false when the type
// cannot encode it or knows no symbology.
BarcodeEncoding EncodeBarcode(int type, QByteArrayView content);

// The content drawn in place of one that cannot be encoded ("00000000", "000000", ...).
QByteArray BarcodePlaceholder(int type);

// True for the linear types that have an encoder (0 to 11, 13, 14).
bool IsLinearBarcodeType(int type);
