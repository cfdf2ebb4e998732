// French catalogue: names for codes 0x00 to 0xAB only; the codes above fall back to English.

#include "variables/Catalogue.h"

#include <array>

namespace {

constexpr std::array<VariableEntry, 172> kVariables = { {
    { u"0x00", u"0x00" }, // 0x00
    { u"0x01", u"0x01" }, // 0x01
    { u"0x02", u"0x02" }, // 0x02
    { u"P.N.(5)", u"12.34" }, // 0x03
    { u"P.N.(6)", u" 12.34" }, // 0x04
    { u"P.N.(7)", u"  12.34" }, // 0x05
    { u"P.N.(8)", u"   12.34" }, // 0x06
    { u"P.N.(9)", u"    12.34" }, // 0x07
    { u"P.B.(6)", u" 12.34" }, // 0x08
    { u"P.B.(7)", u"  12.34" }, // 0x09
    { u"P.B.(8)", u"   12.34" }, // 0x0A
    { u"P.B.(9)", u"    12.34" }, // 0x0B
    { u"Tare(6)", u"  0.00" }, // 0x0C
    { u"Tare(7)", u"   0.00" }, // 0x0D
    { u"Tare(8)", u"    0.00" }, // 0x0E
    { u"Tare(9)", u"     0.00" }, // 0x0F
    { u"Unité", u" kg" }, // 0x10
    { u"N° ordre(5)", u"00001" }, // 0x11
    { u"Cumul N° ordre(5)", u"00001" }, // 0x12
    { u"0x13", u"0x13" }, // 0x13
    { u"RFID_FRAID", u"012345" }, // 0x14
    { u"RFID_SUPID", u"000012" }, // 0x15
    { u"Du code-barres", u"123456789012" }, // 0x16
    { u"Utilisateur", u"Utilisateur" }, // 0x17
    { u"0Année", u"15" }, // 0x18
    { u"0Mois", u"08" }, // 0x19
    { u"0Jour", u"08" }, // 0x1A
    { u"0Heure", u"08" }, // 0x1B
    { u"0Minute", u"08" }, // 0x1C
    { u"0Seconde", u"08" }, // 0x1D
    { u"0x1E", u"0x1E" }, // 0x1E
    { u"0x1F", u"0x1F" }, // 0x1F
    { u"Année", u"15" }, // 0x20
    { u"Mois", u" 8" }, // 0x21
    { u"Jour", u" 8" }, // 0x22
    { u"Heure", u" 8" }, // 0x23
    { u"Minute", u" 8" }, // 0x24
    { u"Seconde", u" 8" }, // 0x25
    { u"0x26", u"0x26" }, // 0x26
    { u"0x27", u"0x27" }, // 0x27
    { u"012Heure", u"08" }, // 0x28
    { u"12Heure", u" 8" }, // 0x29
    { u"AM/PM", u"AM" }, // 0x2A
    { u"上午/下午", u"上午" }, // 0x2B
    { u"DLC Année", u"15" }, // 0x2C
    { u"DLC Mois", u"09" }, // 0x2D
    { u"DLC Jour", u"09" }, // 0x2E
    { u"DLC Jours", u"31" }, // 0x2F
    { u"Poids unit.(5)", u"1.234" }, // 0x30
    { u"Poids unit.(6)", u" 1.234" }, // 0x31
    { u"Poids unit.(7)", u"  1.234" }, // 0x32
    { u"Poids unit.(8)", u"   1.123" }, // 0x33
    { u"Qté(5)", u" 1000" }, // 0x34
    { u"Qté(6)", u"  1000" }, // 0x35
    { u"Qté(7)", u"   1000" }, // 0x36
    { u"Qté(8)", u"    1000" }, // 0x37
    { u"0x38", u"0x38" }, // 0x38
    { u"0x39", u"0x39" }, // 0x39
    { u"0x3A", u"0x3A" }, // 0x3A
    { u"0x3B", u"0x3B" }, // 0x3B
    { u"P.U.(5)", u"  8.8" }, // 0x3C
    { u"P.U.(6)", u"   8.8" }, // 0x3D
    { u"P.U.(7)", u"    8.8" }, // 0x3E
    { u"P.U.(8)", u"     8.8" }, // 0x3F
    { u"Prix(5)", u" 78.9" }, // 0x40
    { u"Prix(6)", u"  78.9" }, // 0x41
    { u"Prix(7)", u"   78.9" }, // 0x42
    { u"Prix(8)", u"    78.9" }, // 0x43
    { u"P.N. sans DP(4)", u"1234" }, // 0x44
    { u"P.N. sans DP(5)", u"01234" }, // 0x45
    { u"P.N. sans DP(6)", u"001234" }, // 0x46
    { u"DP", u"2" }, // 0x47
    { u"Prix sans DP(4)", u" 789" }, // 0x48
    { u"Prix sans DP(5)", u"00789" }, // 0x49
    { u"Prix sans DP(6)", u"000789" }, // 0x4A
    { u"DP", u"1" }, // 0x4B
    { u"0Qté(4)", u"1000" }, // 0x4C
    { u"0Qté(5)", u"01000" }, // 0x4D
    { u"0Qté(6)", u"001000" }, // 0x4E
    { u"0Qté(7)", u"0001000" }, // 0x4F
    { u"0x50", u"0x50" }, // 0x50
    { u"0x51", u"0x51" }, // 0x51
    { u"0x52", u"0x52" }, // 0x52
    { u"0x53", u"0x53" }, // 0x53
    { u"Taille", u"1.70" }, // 0x54
    { u"BMI", u"23.0" }, // 0x55
    { u"0x56", u"0x56" }, // 0x56
    { u"0x57", u"0x57" }, // 0x57
    { u"Pré-tare(5)", u" 0.00" }, // 0x58
    { u"Pré-tare(6)", u"  0.00" }, // 0x59
    { u"Pré-tare(7)", u"   0.00" }, // 0x5A
    { u"Pré-tare(8)", u"    0.00" }, // 0x5B
    { u"0PLUID", u"0012" }, // 0x5C
    { u"PLUID", u"  12" }, // 0x5D
    { u"ID article", u"012345" }, // 0x5E
    { u"Nom article", u"Screw" }, // 0x5F
    { u"Remarque1 article", u"Remarque1 article" }, // 0x60
    { u"Remarque2 article", u"Remarque2 article" }, // 0x61
    { u"0x62", u"0x62" }, // 0x62
    { u"0x63", u"0x63" }, // 0x63
    { u"0ID saisie", u"001234" }, // 0x64
    { u"ID saisie", u"  1234" }, // 0x65
    { u"Nom var.", u"Nom var." }, // 0x66
    { u"Variable", u"variable" }, // 0x67
    { u"0Cumul N", u"05" }, // 0x68
    { u"Cumul N", u" 5" }, // 0x69
    { u"0x6A", u"0x6A" }, // 0x6A
    { u"0x6B", u"0x6B" }, // 0x6B
    { u"0x6C", u"0x6C" }, // 0x6C
    { u"0x6D", u"0x6D" }, // 0x6D
    { u"0x6E", u"0x6E" }, // 0x6E
    { u"0x6F", u"0x6F" }, // 0x6F
    { u"P.N.(long. auto)", u"12.34" }, // 0x70
    { u"P.B.(long. auto)", u"12.34" }, // 0x71
    { u"Tare(long. auto)", u"0.00" }, // 0x72
    { u"0x73", u"0x73" }, // 0x73
    { u"P.U.(long. auto)", u"8.8" }, // 0x74
    { u"Prix(long. auto)", u"78.9" }, // 0x75
    { u"Poids unit.(long. auto)", u"1.23" }, // 0x76
    { u"Qté(long. auto)", u"1000" }, // 0x77
    { u"0x78", u"CumulSTART" }, // 0x78
    { u"0x79", u"CumulSEND" }, // 0x79
    { u"0x7A", u"0x7A" }, // 0x7A
    { u"0x7B", u"0x7B" }, // 0x7B
    { u"Cumul ID", u"1" }, // 0x7C
    { u"Cumul ID article", u"112345" }, // 0x7D
    { u"Cumul nom article", u"Screw 1" }, // 0x7E
    { u"Cumul remarque 1 article", u"Cumul remarque 1 article" }, // 0x7F
    { u"Cumul P.N.(5)", u"23.45" }, // 0x80
    { u"Cumul P.N.(6)", u" 23.45" }, // 0x81
    { u"Cumul P.N.(7)", u"  23.45" }, // 0x82
    { u"Cumul P.N.(8)", u"   23.45" }, // 0x83
    { u"Poids total(6)", u" 67.89" }, // 0x84
    { u"Poids total(7)", u"  67.89" }, // 0x85
    { u"Poids total(8)", u"   67.89" }, // 0x86
    { u"Poids total(9)", u"    67.89" }, // 0x87
    { u"Cumul P.U.(5)", u"  9.9" }, // 0x88
    { u"Cumul P.U.(6)", u"   9.9" }, // 0x89
    { u"Cumul P.U.(7)", u"    9.9" }, // 0x8A
    { u"Cumul P.U.(8)", u"     9.9" }, // 0x8B
    { u"Cumul prix(5)", u" 89.0" }, // 0x8C
    { u"Cumul prix(6)", u"  89.0" }, // 0x8D
    { u"Cumul prix(7)", u"   89.0" }, // 0x8E
    { u"Cumul prix(8)", u"    89.0" }, // 0x8F
    { u"Prix total(5)", u"789.0" }, // 0x90
    { u"Prix total(6)", u" 789.0" }, // 0x91
    { u"Prix total(7)", u"  789.0" }, // 0x92
    { u"Prix total(8)", u"   789.0" }, // 0x93
    { u"Cumul poids unit.(5)", u"2.345" }, // 0x94
    { u"Cumul poids unit.(6)", u" 2.345" }, // 0x95
    { u"Cumul poids unit.(7)", u"  2.345" }, // 0x96
    { u"Cumul poids unit.(8)", u"   2.345" }, // 0x97
    { u"Cumul qté(5)", u" 2000" }, // 0x98
    { u"Cumul qté(6)", u"  2000" }, // 0x99
    { u"Cumul qté(7)", u"   2000" }, // 0x9A
    { u"Cumul qté(8)", u"    2000" }, // 0x9B
    { u"Qté totale(5)", u"30000" }, // 0x9C
    { u"Qté totale(6)", u" 30000" }, // 0x9D
    { u"Qté totale(7)", u"  30000" }, // 0x9E
    { u"Qté totale(8)", u"   30000" }, // 0x9F
    { u"Cumul poids tot.(6)", u" 45.67" }, // 0xA0
    { u"Cumul poids tot.(7)", u"  45.67" }, // 0xA1
    { u"Cumul poids tot.(8)", u"   45.67" }, // 0xA2
    { u"Cumul poids tot.(9)", u"    45.67" }, // 0xA3
    { u"Limite haute(5)", u"12.34" }, // 0xA4
    { u"Limite haute(6)", u" 12.34" }, // 0xA5
    { u"Limite haute(7)", u"  12.34" }, // 0xA6
    { u"Unité HiLo", u" kg" }, // 0xA7
    { u"Limite basse(5)", u" 2.34" }, // 0xA8
    { u"Limite basse(6)", u"  2.34" }, // 0xA9
    { u"Limite basse(7)", u"   2.34" }, // 0xAA
    { u"Niveau", u"A" }, // 0xAB
} };

constexpr std::array<CatalogueGroup, 14> kGroups = { {
    { u"Poids", u"0x03,13;0x58,4;0x70,3;" },
    { u"Unité...", u"0x10,3;0x54,2;" },
    { u"HiLo", u"0xa4,8;" },
    { u"DateHeure",
        u"1032,dd/MM/yyyy;1033,dd.MM.yyyy;1040,H(24):mm:ss;1042,H(12):mm:ss;0x18,6;0x20,6;0x28,4;" },
    { u"DLC", u"1052,dd/MM/yyyy;1053,dd.MM.yyyy;0x2c,4;" },
    { u"Comptage", u"0x30,8;0x76,2;" },
    { u"Prix", u"0x3c,8;0x74,2;" },
    { u"Sans DP", u"0x44,12;" },
    { u"PLU", u"0x5c,6;" },
    { u"Param. util.", u"0x14,4;0x64,4;" },
    { u"Cumul", u"0x68,2;0x7c,4;" },
    { u"Cumul(Poids)", u"0x80,8;0xa0,4" },
    { u"Cumul(Prix)", u"0x88,12;" },
    { u"Cumul(Comptage)", u"0x94,12;" },
} };

constexpr std::array<QuickEntry, 20> kTextQuickList = { {
    { u"N° ordre", u"\\x00\\x11" },
    { u"Poids net+Unité", u"\\x00\\x05\\x00\\x10" },
    { u"Tare+Unité", u"\\x00\\x0D\\x00\\x10" },
    { u"Poids brut+Unité", u"\\x00\\x09\\x00\\x10" },
    { u"Date(dd/MM/yy)", u"\\x00\\x1A/\\x00\\x19/20\\x00\\x18" },
    { u"Date(dd.MM.yy)", u"\\x00\\x1A.\\x00\\x19.20\\x00\\x18" },
    { u"Heure(24hh:mm:ss)", u"\\x00\\x23:\\x00\\x1C:\\x00\\x1D" },
    { u"Heure(24hh:mm)", u"\\x00\\x23:\\x00\\x1C" },
    { u"Heure(12hh:mm:ss)", u"\\x00\\x29:\\x00\\x1C:\\x00\\x1D \\x00\\x2A" },
    { u"Heure(12hh:mm)", u"\\x00\\x29:\\x00\\x1C \\x00\\x2A" },
    { u"Poids unitaire", u"\\x00\\x31" },
    { u"Poids unitaire(g)", u"\\x00\\x31 g" },
    { u"Quantité", u"\\x00\\x36" },
    { u"Prix unitaire", u"\\x00\\x3D" },
    { u"Prix total", u"\\x00\\x41" },
    { u"DLC(dd/MM/yy)", u"\\x00\\x2E/\\x00\\x2D/20\\x00\\x2C" },
    { u"DLC(dd.MM.yy)", u"\\x00\\x2E.\\x00\\x2D.20\\x00\\x2C" },
    { u"DLC(jours)", u"\\x00\\x2F" },
    { u"ID article", u"\\x00\\x5E" },
    { u"Nom article", u"\\x00\\x5F" },
} };

constexpr std::array<QuickEntry, 10> kBarcodeQuickList = { {
    { u"Poids net", u"0\\x00\\x04" },
    { u"P.N.(long. auto)", u"0\\x00\\x70" },
    { u"Tare", u"0\\x00\\x0C" },
    { u"Poids brut", u"0\\x00\\x08" },
    { u"Poids unitaire", u"0\\x00\\x30" },
    { u"Quantité", u"0\\x00\\x35" },
    { u"Prix unitaire", u"0\\x00\\x3C" },
    { u"Prix total", u"0\\x00\\x40" },
    { u"EAN13 prix", u"72\\x00\\x5E\\x00\\x49" },
    { u"EAN13 quantité", u"72\\x00\\x5E\\x00\\x4D" },
} };

} // namespace

const LanguageCatalogue& FrenchCatalogue()
{
    static const LanguageCatalogue catalogue {
        kVariables,
        kGroups,
        kTextQuickList,
        kBarcodeQuickList,
        { u"Coller", u"Tout sélectionner", u"Couper", u"Copie", u"Effacer", u"All" },
    };
    return catalogue;
}
