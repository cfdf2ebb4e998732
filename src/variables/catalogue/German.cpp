// German catalogue: names for codes 0x00 to 0xAB only; the codes above fall back to English.

#include "variables/Catalogue.h"

#include <array>

namespace {

constexpr std::array<VariableEntry, 172> kVariables = { {
    { u"0x00", u"0x00" }, // 0x00
    { u"0x01", u"0x01" }, // 0x01
    { u"0x02", u"0x02" }, // 0x02
    { u"Nettogewicht(5)", u"12.34" }, // 0x03
    { u"Nettogewicht(6)", u" 12.34" }, // 0x04
    { u"Nettogewicht(7)", u"  12.34" }, // 0x05
    { u"Nettogewicht(8)", u"   12.34" }, // 0x06
    { u"Nettogewicht(9)", u"    12.34" }, // 0x07
    { u"Bruttogewicht(6)", u" 12.34" }, // 0x08
    { u"Bruttogewicht(7)", u"  12.34" }, // 0x09
    { u"Bruttogewicht(8)", u"   12.34" }, // 0x0A
    { u"Bruttogewicht(9)", u"    12.34" }, // 0x0B
    { u"Tara(6)", u"  0.00" }, // 0x0C
    { u"Tara(7)", u"   0.00" }, // 0x0D
    { u"Tara(8)", u"    0.00" }, // 0x0E
    { u"Tara(9)", u"     0.00" }, // 0x0F
    { u"Einheit", u" kg" }, // 0x10
    { u"Lfd.Nr.(5)", u"00001" }, // 0x11
    { u"Sp. hinzuf. Lfd.Nr.(5)", u"00001" }, // 0x12
    { u"0x13", u"0x13" }, // 0x13
    { u"RFID_FRAID", u"012345" }, // 0x14
    { u"RFID_SUPID", u"000012" }, // 0x15
    { u"Aus Barcode", u"123456789012" }, // 0x16
    { u"Benutzer", u"Benutzer" }, // 0x17
    { u"0Jahr", u"15" }, // 0x18
    { u"0Monat", u"08" }, // 0x19
    { u"0Tag", u"08" }, // 0x1A
    { u"0Stunde", u"08" }, // 0x1B
    { u"0Minute", u"08" }, // 0x1C
    { u"0Sekunde", u"08" }, // 0x1D
    { u"0x1E", u"0x1E" }, // 0x1E
    { u"0x1F", u"0x1F" }, // 0x1F
    { u"Jahr", u"15" }, // 0x20
    { u"Monat", u" 8" }, // 0x21
    { u"Tag", u" 8" }, // 0x22
    { u"Stunde", u" 8" }, // 0x23
    { u"Minute", u" 8" }, // 0x24
    { u"Sekunde", u" 8" }, // 0x25
    { u"0x26", u"0x26" }, // 0x26
    { u"0x27", u"0x27" }, // 0x27
    { u"012Stunde", u"08" }, // 0x28
    { u"12Stunde", u" 8" }, // 0x29
    { u"AM/PM", u"AM" }, // 0x2A
    { u"上午/下午", u"上午" }, // 0x2B
    { u"Verfall Jahr", u"15" }, // 0x2C
    { u"Verfall Monat", u"09" }, // 0x2D
    { u"Verfall Tag", u"09" }, // 0x2E
    { u"Verfall Tage", u"31" }, // 0x2F
    { u"Stückgewicht(5)", u"1.234" }, // 0x30
    { u"Stückgewicht(6)", u" 1.234" }, // 0x31
    { u"Stückgewicht(7)", u"  1.234" }, // 0x32
    { u"Stückgewicht(8)", u"   1.123" }, // 0x33
    { u"Anzahl(5)", u" 1000" }, // 0x34
    { u"Anzahl(6)", u"  1000" }, // 0x35
    { u"Anzahl(7)", u"   1000" }, // 0x36
    { u"Anzahl(8)", u"    1000" }, // 0x37
    { u"0x38", u"0x38" }, // 0x38
    { u"0x39", u"0x39" }, // 0x39
    { u"0x3A", u"0x3A" }, // 0x3A
    { u"0x3B", u"0x3B" }, // 0x3B
    { u"Grundpreis(5)", u"  8.8" }, // 0x3C
    { u"Grundpreis(6)", u"   8.8" }, // 0x3D
    { u"Grundpreis(7)", u"    8.8" }, // 0x3E
    { u"Grundpreis(8)", u"     8.8" }, // 0x3F
    { u"Preis(5)", u" 78.9" }, // 0x40
    { u"Preis(6)", u"  78.9" }, // 0x41
    { u"Preis(7)", u"   78.9" }, // 0x42
    { u"Preis(8)", u"    78.9" }, // 0x43
    { u"Nettogewicht ohne DP(4)", u"1234" }, // 0x44
    { u"Nettogewicht ohne DP(5)", u"01234" }, // 0x45
    { u"Nettogewicht ohne DP(6)", u"001234" }, // 0x46
    { u"DP", u"2" }, // 0x47
    { u"Preis ohne DP(4)", u" 789" }, // 0x48
    { u"Preis ohne DP(5)", u"00789" }, // 0x49
    { u"Preis ohne DP(6)", u"000789" }, // 0x4A
    { u"DP", u"1" }, // 0x4B
    { u"0Anzahl(4)", u"1000" }, // 0x4C
    { u"0Anzahl(5)", u"01000" }, // 0x4D
    { u"0Anzahl(6)", u"001000" }, // 0x4E
    { u"0Anzahl(7)", u"0001000" }, // 0x4F
    { u"0x50", u"0x50" }, // 0x50
    { u"0x51", u"0x51" }, // 0x51
    { u"0x52", u"0x52" }, // 0x52
    { u"0x53", u"0x53" }, // 0x53
    { u"Größe", u"1.70" }, // 0x54
    { u"BMI", u"23.0" }, // 0x55
    { u"0x56", u"0x56" }, // 0x56
    { u"0x57", u"0x57" }, // 0x57
    { u"Vortara(5)", u" 0.00" }, // 0x58
    { u"Vortara(6)", u"  0.00" }, // 0x59
    { u"Vortara(7)", u"   0.00" }, // 0x5A
    { u"Vortara(8)", u"    0.00" }, // 0x5B
    { u"0PLUID", u"0012" }, // 0x5C
    { u"PLUID", u"  12" }, // 0x5D
    { u"Artikel-ID", u"012345" }, // 0x5E
    { u"Artikelname", u"Screw" }, // 0x5F
    { u"Artikelnotiz1", u"Artikelnotiz1" }, // 0x60
    { u"Artikelnotiz2", u"Artikelnotiz2" }, // 0x61
    { u"0x62", u"0x62" }, // 0x62
    { u"0x63", u"0x63" }, // 0x63
    { u"0Eingabe-ID", u"001234" }, // 0x64
    { u"Eingabe-ID", u"  1234" }, // 0x65
    { u"Var.-Name", u"Var.-Name" }, // 0x66
    { u"Variable", u"variable" }, // 0x67
    { u"0Sp. hinzuf. N", u"05" }, // 0x68
    { u"Sp. hinzuf. N", u" 5" }, // 0x69
    { u"0x6A", u"0x6A" }, // 0x6A
    { u"0x6B", u"0x6B" }, // 0x6B
    { u"0x6C", u"0x6C" }, // 0x6C
    { u"0x6D", u"0x6D" }, // 0x6D
    { u"0x6E", u"0x6E" }, // 0x6E
    { u"0x6F", u"0x6F" }, // 0x6F
    { u"Nettogewicht(Auto-Länge)", u"12.34" }, // 0x70
    { u"Bruttogewicht(Auto-Länge)", u"12.34" }, // 0x71
    { u"Tara(Auto-Länge)", u"0.00" }, // 0x72
    { u"0x73", u"0x73" }, // 0x73
    { u"Grundpreis(Auto-Länge)", u"8.8" }, // 0x74
    { u"Preis(Auto-Länge)", u"78.9" }, // 0x75
    { u"Stückgewicht(Auto-Länge)", u"1.23" }, // 0x76
    { u"Anzahl(Auto-Länge)", u"1000" }, // 0x77
    { u"0x78", u"Sp. hinzuf.START" }, // 0x78
    { u"0x79", u"Sp. hinzuf.SEND" }, // 0x79
    { u"0x7A", u"0x7A" }, // 0x7A
    { u"0x7B", u"0x7B" }, // 0x7B
    { u"Sp. hinzuf. ID", u"1" }, // 0x7C
    { u"Sp. hinzuf. Artikel-ID", u"112345" }, // 0x7D
    { u"Sp. hinzuf. Artikelname", u"Screw 1" }, // 0x7E
    { u"Sp. hinzuf. Artikelnotiz 1", u"Sp. hinzuf. Artikelnotiz 1" }, // 0x7F
    { u"Sp. hinzuf. Nettogewicht(5)", u"23.45" }, // 0x80
    { u"Sp. hinzuf. Nettogewicht(6)", u" 23.45" }, // 0x81
    { u"Sp. hinzuf. Nettogewicht(7)", u"  23.45" }, // 0x82
    { u"Sp. hinzuf. Nettogewicht(8)", u"   23.45" }, // 0x83
    { u"Gesamtgewicht(6)", u" 67.89" }, // 0x84
    { u"Gesamtgewicht(7)", u"  67.89" }, // 0x85
    { u"Gesamtgewicht(8)", u"   67.89" }, // 0x86
    { u"Gesamtgewicht(9)", u"    67.89" }, // 0x87
    { u"Sp. hinzuf. Grundpreis(5)", u"  9.9" }, // 0x88
    { u"Sp. hinzuf. Grundpreis(6)", u"   9.9" }, // 0x89
    { u"Sp. hinzuf. Grundpreis(7)", u"    9.9" }, // 0x8A
    { u"Sp. hinzuf. Grundpreis(8)", u"     9.9" }, // 0x8B
    { u"Sp. hinzuf. Preis(5)", u" 89.0" }, // 0x8C
    { u"Sp. hinzuf. Preis(6)", u"  89.0" }, // 0x8D
    { u"Sp. hinzuf. Preis(7)", u"   89.0" }, // 0x8E
    { u"Sp. hinzuf. Preis(8)", u"    89.0" }, // 0x8F
    { u"Gesamtpreis(5)", u"789.0" }, // 0x90
    { u"Gesamtpreis(6)", u" 789.0" }, // 0x91
    { u"Gesamtpreis(7)", u"  789.0" }, // 0x92
    { u"Gesamtpreis(8)", u"   789.0" }, // 0x93
    { u"Sp. hinzuf. Stückgewicht(5)", u"2.345" }, // 0x94
    { u"Sp. hinzuf. Stückgewicht(6)", u" 2.345" }, // 0x95
    { u"Sp. hinzuf. Stückgewicht(7)", u"  2.345" }, // 0x96
    { u"Sp. hinzuf. Stückgewicht(8)", u"   2.345" }, // 0x97
    { u"Sp. hinzuf. Anzahl(5)", u" 2000" }, // 0x98
    { u"Sp. hinzuf. Anzahl(6)", u"  2000" }, // 0x99
    { u"Sp. hinzuf. Anzahl(7)", u"   2000" }, // 0x9A
    { u"Sp. hinzuf. Anzahl(8)", u"    2000" }, // 0x9B
    { u"Gesamtanzahl(5)", u"30000" }, // 0x9C
    { u"Gesamtanzahl(6)", u" 30000" }, // 0x9D
    { u"Gesamtanzahl(7)", u"  30000" }, // 0x9E
    { u"Gesamtanzahl(8)", u"   30000" }, // 0x9F
    { u"Sp. hinzuf. Gesamtgew.(6)", u" 45.67" }, // 0xA0
    { u"Sp. hinzuf. Gesamtgew.(7)", u"  45.67" }, // 0xA1
    { u"Sp. hinzuf. Gesamtgew.(8)", u"   45.67" }, // 0xA2
    { u"Sp. hinzuf. Gesamtgew.(9)", u"    45.67" }, // 0xA3
    { u"Obergrenze(5)", u"12.34" }, // 0xA4
    { u"Obergrenze(6)", u" 12.34" }, // 0xA5
    { u"Obergrenze(7)", u"  12.34" }, // 0xA6
    { u"HiLo Einheit", u" kg" }, // 0xA7
    { u"Untergrenze(5)", u" 2.34" }, // 0xA8
    { u"Untergrenze(6)", u"  2.34" }, // 0xA9
    { u"Untergrenze(7)", u"   2.34" }, // 0xAA
    { u"Stufe", u"A" }, // 0xAB
} };

constexpr std::array<CatalogueGroup, 14> kGroups = { {
    { u"Gewicht", u"0x03,13;0x58,4;0x70,3;" },
    { u"Einheit...", u"0x10,3;0x54,2;" },
    { u"HiLo", u"0xa4,8;" },
    { u"DatumZeit",
        u"1032,dd/MM/yyyy;1033,dd.MM.yyyy;1040,H(24):mm:ss;1042,H(12):mm:ss;0x18,6;0x20,6;0x28,4;" },
    { u"Verfall", u"1052,dd/MM/yyyy;1053,dd.MM.yyyy;0x2c,4;" },
    { u"Zählen", u"0x30,8;0x76,2;" },
    { u"Preis", u"0x3c,8;0x74,2;" },
    { u"Ohne DP", u"0x44,12;" },
    { u"PLU", u"0x5c,6;" },
    { u"Nutzereinst.", u"0x14,4;0x64,4;" },
    { u"Sp. hinzuf.", u"0x68,2;0x7c,4;" },
    { u"Sp. hinzuf.(Gewicht)", u"0x80,8;0xa0,4" },
    { u"Sp. hinzuf.(Preis)", u"0x88,12;" },
    { u"Sp. hinzuf.(Zählen)", u"0x94,12;" },
} };

constexpr std::array<QuickEntry, 20> kTextQuickList = { {
    { u"Lfd.Nr.", u"\\x00\\x11" },
    { u"Nettogewicht+Einheit", u"\\x00\\x05\\x00\\x10" },
    { u"Tara+Einheit", u"\\x00\\x0D\\x00\\x10" },
    { u"Bruttogewicht+Einheit", u"\\x00\\x09\\x00\\x10" },
    { u"Datum(dd/MM/yy)", u"\\x00\\x1A/\\x00\\x19/20\\x00\\x18" },
    { u"Datum(dd.MM.yy)", u"\\x00\\x1A.\\x00\\x19.20\\x00\\x18" },
    { u"Zeit(24hh:mm:ss)", u"\\x00\\x23:\\x00\\x1C:\\x00\\x1D" },
    { u"Zeit(24hh:mm)", u"\\x00\\x23:\\x00\\x1C" },
    { u"Zeit(12hh:mm:ss)", u"\\x00\\x29:\\x00\\x1C:\\x00\\x1D \\x00\\x2A" },
    { u"Zeit(12hh:mm)", u"\\x00\\x29:\\x00\\x1C \\x00\\x2A" },
    { u"Stückgewicht", u"\\x00\\x31" },
    { u"Stückgewicht(g)", u"\\x00\\x31 g" },
    { u"Anzahl", u"\\x00\\x36" },
    { u"Grundpreis", u"\\x00\\x3D" },
    { u"Gesamtpreis", u"\\x00\\x41" },
    { u"Verfall(dd/MM/yy)", u"\\x00\\x2E/\\x00\\x2D/20\\x00\\x2C" },
    { u"Verfall(dd.MM.yy)", u"\\x00\\x2E.\\x00\\x2D.20\\x00\\x2C" },
    { u"Verfall(Tage)", u"\\x00\\x2F" },
    { u"Artikel-ID", u"\\x00\\x5E" },
    { u"Artikelname", u"\\x00\\x5F" },
} };

constexpr std::array<QuickEntry, 10> kBarcodeQuickList = { {
    { u"Nettogewicht", u"0\\x00\\x04" },
    { u"Nettogewicht(Auto-Länge)", u"0\\x00\\x70" },
    { u"Tara", u"0\\x00\\x0C" },
    { u"Bruttogewicht", u"0\\x00\\x08" },
    { u"Stückgewicht", u"0\\x00\\x30" },
    { u"Anzahl", u"0\\x00\\x35" },
    { u"Grundpreis", u"0\\x00\\x3C" },
    { u"Gesamtpreis", u"0\\x00\\x40" },
    { u"EAN13 Preis", u"72\\x00\\x5E\\x00\\x49" },
    { u"EAN13 Anzahl", u"72\\x00\\x5E\\x00\\x4D" },
} };

} // namespace

const LanguageCatalogue& GermanCatalogue()
{
    static const LanguageCatalogue catalogue {
        kVariables,
        kGroups,
        kTextQuickList,
        kBarcodeQuickList,
        { u"Paste", u"Alles auswählen", u"Schneiden", u"Kopieren", u"Löschen", u"All" },
    };
    return catalogue;
}
