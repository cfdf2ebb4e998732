#include "ZintPeer.h"

#include <zint.h>

bool PeerEncode(PeerSymbology symbology, const std::string& content)
{
    zint_symbol* symbol = ZBarcode_Create();
    switch (symbology) {
    case PeerSymbology::Code128:
        symbol->symbology = BARCODE_CODE128;
        break;
    case PeerSymbology::Code39:
        symbol->symbology = BARCODE_CODE39;
        break;
    case PeerSymbology::Ean13:
        symbol->symbology = BARCODE_EANX;
        break;
    case PeerSymbology::Interleaved2of5:
        symbol->symbology = BARCODE_C25INTER;
        break;
    }
    const int result = ZBarcode_Encode(
        symbol, reinterpret_cast<const unsigned char*>(content.data()), int(content.size()));
    ZBarcode_Delete(symbol);
    return result < ZINT_ERROR;
}
