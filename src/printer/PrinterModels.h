#pragma once

#include "variables/Locale.h"

#include <QString>

#include <span>
#include <string_view>

// The printer models a label can be made for, with their fonts and barcode codes. The model
// number (0 to 7, or 20) is what a label stores in m_nPrinter; it decides the command language.

constexpr int kPrinterModelCount = 8; // models 0 to 7
constexpr int kZplModel = 20; // a ZPL II printer

enum PrinterModel : int {
    MODEL_BUILTIN = 0, // TSPL
    MODEL_GPXXXX = 1, // TSPL, automatic QR form
    MODEL_ARGO = 2, // EPL
    MODEL_ZEBRA = 3, // EPL
    MODEL_RONGDA = 4, // TSPL, PCX pictures, manual QR form
    MODEL_RONGDA_EX = 5, // as Rongda
    MODEL_MINYOU = 6, // byte-coded protocol
    MODEL_GODEX = 7, // EZPL
};

// One printer font: the code the command carries, the name the property grid lists, the key a
// text object stores in m_nFont, the character cell in dots and the spacing between characters.
struct FontRow
{
    std::u16string_view code;
    std::u16string_view name;
    int key;
    int height;
    int width;
    int spacing;
};

// The font a ZPL label's text prints in when its object names none of the ZPL fonts (a label
// made for another model): the resident bitmap font D, 10 dots wide with 2 between characters
// and 18 high, magnified by ^A in whole steps.
constexpr FontRow kZplTextFont { u"D", u"D(10x18)", 404, 18, 10, 2 };

// One barcode type of a model: the name the property grid lists, the printer's code for it and
// the type key a barcode object stores in m_nCodeType.
struct BarcodeRow
{
    std::u16string_view name;
    std::u16string_view code;
    int key;
};

// The models in the order the printer list shows them: 0 to 7, then the ZPL printer.
std::span<const int> ListedModels();

// The model's name in a language (the "printer" texts, by model number); empty for a number
// without a model.
QString ModelName(UiLanguage language, int model);

// The model's rows in list order; empty for a number without tables.
std::span<const FontRow> FontTable(int model);
std::span<const BarcodeRow> BarcodeTable(int model);

// The first font row with the key, or nullptr.
const FontRow* FindFont(int key, int model);
// The font a text of that key prints in on the model: its table's row, or for a key ZPL's table
// lacks font D (kZplTextFont); nullptr when another model's table lacks the key.
const FontRow* PrintedTextFont(int key, int model);

// The printer code of the first row with the key: fonts "1" when none matches, barcodes the
// first row's code; both empty for a model without tables.
QString LookupFontCode(int key, int model);
QString LookupBarcodeCode(int key, int model);
// The display name of the first barcode row with the key; the first row's code when none matches.
QString LookupBarcodeName(int key, int model);

// 12 dots per millimetre for a 300 DPI label (flag bit 0), else 8.
int DotsPerMillimetre(int flags);

// "L", "M", "Q", "H" for the QR level index 0 to 3 (others clamp to the nearest).
QChar QrLevelLetter(int level);

// The ZPL rotation letter: "N", "R", "I", "B" for quarter turns 0 to 3; "B" for any other value.
QChar ZplRotationLetter(int rotate);
