#pragma once

#include <string>

// The peer encoder the linear barcode benchmark compares with, kept in its own file because
// its header defines macros that clash with our type names.
enum class PeerSymbology { Code128, Code39, Ean13, Interleaved2of5 };

// Encodes content with the peer; false when it refuses it.
bool PeerEncode(PeerSymbology symbology, const std::string& content);
