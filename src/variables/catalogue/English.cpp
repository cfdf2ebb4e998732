// English catalogue: the reference for the other languages' tables.

#include "variables/Catalogue.h"

#include <array>

namespace {

constexpr std::array<VariableEntry, kCatalogueCodes> kVariables = { {
    { u"0x00", u"0x00" }, // 0x00
    { u"0x01", u"0x01" }, // 0x01
    { u"0x02", u"0x02" }, // 0x02
    { u"N.W.(5)", u"12.34" }, // 0x03
    { u"N.W.(6)", u" 12.34" }, // 0x04
    { u"N.W.(7)", u"  12.34" }, // 0x05
    { u"N.W.(8)", u"   12.34" }, // 0x06
    { u"N.W.(9)", u"    12.34" }, // 0x07
    { u"G.W.(6)", u" 12.34" }, // 0x08
    { u"G.W.(7)", u"  12.34" }, // 0x09
    { u"G.W.(8)", u"   12.34" }, // 0x0A
    { u"G.W.(9)", u"    12.34" }, // 0x0B
    { u"T.W.(6)", u"  0.00" }, // 0x0C
    { u"T.W.(7)", u"   0.00" }, // 0x0D
    { u"T.W.(8)", u"    0.00" }, // 0x0E
    { u"T.W.(9)", u"     0.00" }, // 0x0F
    { u"Unit", u" kg" }, // 0x10
    { u"Sr.No.(5)", u"00001" }, // 0x11
    { u"M+ Sr.No.(5)", u"00001" }, // 0x12
    { u"UTF8", u"UTF8" }, // 0x13
    { u"RFID_FRAID", u"012345" }, // 0x14
    { u"RFID_SUPID", u"000012" }, // 0x15
    { u"From barcode", u"123456789012" }, // 0x16
    { u"User", u"User" }, // 0x17
    { u"0Year", u"15" }, // 0x18
    { u"0Month", u"08" }, // 0x19
    { u"0Date", u"08" }, // 0x1A
    { u"0Hour", u"08" }, // 0x1B
    { u"0Minute", u"08" }, // 0x1C
    { u"0Second", u"08" }, // 0x1D
    { u"Pricing unit", u" kg" }, // 0x1E
    { u"0x1F", u"0x1F" }, // 0x1F
    { u"Year", u"15" }, // 0x20
    { u"Month", u" 8" }, // 0x21
    { u"Date", u" 8" }, // 0x22
    { u"Hour", u" 8" }, // 0x23
    { u"Minute", u" 8" }, // 0x24
    { u"Second", u" 8" }, // 0x25
    { u"Inventory type", u"In store" }, // 0x26
    { u"0x27", u"0x27" }, // 0x27
    { u"012Hour", u"08" }, // 0x28
    { u"12Hour", u" 8" }, // 0x29
    { u"AM/PM", u"AM" }, // 0x2A
    { u"上午/下午", u"上午" }, // 0x2B
    { u"EXP Year", u"15" }, // 0x2C
    { u"EXP Month", u"09" }, // 0x2D
    { u"EXP Date", u"09" }, // 0x2E
    { u"EXP Day", u"31" }, // 0x2F
    { u"U.W.(5)", u"1.234" }, // 0x30
    { u"U.W.(6)", u" 1.234" }, // 0x31
    { u"U.W.(7)", u"  1.234" }, // 0x32
    { u"U.W.(8)", u"   1.123" }, // 0x33
    { u"QUA(5)", u" 1000" }, // 0x34
    { u"QUA(6)", u"  1000" }, // 0x35
    { u"QUA(7)", u"   1000" }, // 0x36
    { u"QUA(8)", u"    1000" }, // 0x37
    { u"Discount", u"9.5" }, // 0x38
    { u"Price OFF", u"10" }, // 0x39
    { u"Discount price(6)", u"  67.8" }, // 0x3A
    { u"Discount price(Auto len)", u"67.8" }, // 0x3B
    { u"U.P.(5)", u"  8.8" }, // 0x3C
    { u"U.P.(6)", u"   8.8" }, // 0x3D
    { u"U.P.(7)", u"    8.8" }, // 0x3E
    { u"U.P.(8)", u"     8.8" }, // 0x3F
    { u"Price(5)", u" 78.9" }, // 0x40
    { u"Price(6)", u"  78.9" }, // 0x41
    { u"Price(7)", u"   78.9" }, // 0x42
    { u"Price(8)", u"    78.9" }, // 0x43
    { u"N.W. without DP(4)", u"1234" }, // 0x44
    { u"N.W. without DP(5)", u"01234" }, // 0x45
    { u"N.W. without DP(6)", u"001234" }, // 0x46
    { u"DP", u"2" }, // 0x47
    { u"Price without DP(4)", u" 789" }, // 0x48
    { u"Price without DP(5)", u"00789" }, // 0x49
    { u"Price without DP(6)", u"000789" }, // 0x4A
    { u"DP", u"1" }, // 0x4B
    { u"0QUA(4)", u"1000" }, // 0x4C
    { u"0QUA(5)", u"01000" }, // 0x4D
    { u"0QUA(6)", u"001000" }, // 0x4E
    { u"0QUA(7)", u"0001000" }, // 0x4F
    { u"0x50", u"0x50" }, // 0x50
    { u"0x51", u"0x51" }, // 0x51
    { u"0x52", u"0x52" }, // 0x52
    { u"0x53", u"0x53" }, // 0x53
    { u"height", u"1.70" }, // 0x54
    { u"BMI", u"23.0" }, // 0x55
    { u"Data Id", u"7" }, // 0x56
    { u"random", u"298" }, // 0x57
    { u"Pre-Tare(5)", u" 0.00" }, // 0x58
    { u"Pre-Tare(6)", u"  0.00" }, // 0x59
    { u"Pre-Tare(7)", u"   0.00" }, // 0x5A
    { u"Pre-Tare(8)", u"    0.00" }, // 0x5B
    { u"0PLUID", u"0012" }, // 0x5C
    { u"PLUID", u"  12" }, // 0x5D
    { u"SKU ID", u"012345" }, // 0x5E
    { u"SKU Name", u"Screw" }, // 0x5F
    { u"SKU Remark1", u"SKU Remark1" }, // 0x60
    { u"SKU Remark2", u"SKU Remark2" }, // 0x61
    { u"0x62", u"0x62" }, // 0x62
    { u"0x63", u"0x63" }, // 0x63
    { u"0Input ID", u"001234" }, // 0x64
    { u"Input ID", u"  1234" }, // 0x65
    { u"Var name", u"Var name" }, // 0x66
    { u"variable", u"variable" }, // 0x67
    { u"0M+ N", u"05" }, // 0x68
    { u"M+ N", u" 5" }, // 0x69
    { u"Cash", u"100.00" }, // 0x6A
    { u"Change", u"12.34" }, // 0x6B
    { u"0x6C", u"0x6C" }, // 0x6C
    { u"0x6D", u"0x6D" }, // 0x6D
    { u"0x6E", u"0x6E" }, // 0x6E
    { u"0x6F", u"0x6F" }, // 0x6F
    { u"N.W.(Auto len)", u"12.34" }, // 0x70
    { u"G.W.(Auto len)", u"12.34" }, // 0x71
    { u"T.W.(Auto len))", u"0.00" }, // 0x72
    { u"0x73", u"0x73" }, // 0x73
    { u"U.P.(Auto len)", u"8.8" }, // 0x74
    { u"Price(Auto len)", u"78.9" }, // 0x75
    { u"U.W.(Auto len)", u"1.23" }, // 0x76
    { u"Qua(Auto len)", u"1000" }, // 0x77
    { u"0x78", u"M+START" }, // 0x78
    { u"0x79", u"M+SEND" }, // 0x79
    { u"0x7A", u"0x7A" }, // 0x7A
    { u"0x7B", u"0x7B" }, // 0x7B
    { u"M+ ID", u"1" }, // 0x7C
    { u"M+ SKU Id", u"112345" }, // 0x7D
    { u"M+ SKU Name", u"Screw 1" }, // 0x7E
    { u"M+ SKU Remark 1", u"M+ SKU Remark 1" }, // 0x7F
    { u"M+ N.W.(5)", u"23.45" }, // 0x80
    { u"M+ N.W.(6)", u" 23.45" }, // 0x81
    { u"M+ N.W.(7)", u"  23.45" }, // 0x82
    { u"M+ N.W.(8)", u"   23.45" }, // 0x83
    { u"Total Weight(6)", u" 67.89" }, // 0x84
    { u"Total Weight(7)", u"  67.89" }, // 0x85
    { u"Total Weight(8)", u"   67.89" }, // 0x86
    { u"Total Weight(9)", u"    67.89" }, // 0x87
    { u"M+ U.P.(5)", u"  9.9" }, // 0x88
    { u"M+ U.P.(6)", u"   9.9" }, // 0x89
    { u"M+ U.P.(7)", u"    9.9" }, // 0x8A
    { u"M+ U.P.(8)", u"     9.9" }, // 0x8B
    { u"M+ Price(5)", u" 89.0" }, // 0x8C
    { u"M+ Price(6)", u"  89.0" }, // 0x8D
    { u"M+ Price(7)", u"   89.0" }, // 0x8E
    { u"M+ Price(8)", u"    89.0" }, // 0x8F
    { u"Total Price(5)", u"789.0" }, // 0x90
    { u"Total Price(6)", u" 789.0" }, // 0x91
    { u"Total Price(7)", u"  789.0" }, // 0x92
    { u"Total Price(8)", u"   789.0" }, // 0x93
    { u"M+ U.W.(5)", u"2.345" }, // 0x94
    { u"M+ U.W.(6)", u" 2.345" }, // 0x95
    { u"M+ U.W.(7)", u"  2.345" }, // 0x96
    { u"M+ U.W.(8)", u"   2.345" }, // 0x97
    { u"M+ Qua(5)", u" 2000" }, // 0x98
    { u"M+ Qua(6)", u"  2000" }, // 0x99
    { u"M+ Qua(7)", u"   2000" }, // 0x9A
    { u"M+ Qua(8)", u"    2000" }, // 0x9B
    { u"Total Qua(5)", u"30000" }, // 0x9C
    { u"Total Qua(6)", u" 30000" }, // 0x9D
    { u"Total Qua(7)", u"  30000" }, // 0x9E
    { u"Total Qua(8)", u"   30000" }, // 0x9F
    { u"M+ Total W(6)", u" 45.67" }, // 0xA0
    { u"M+ Total W(7)", u"  45.67" }, // 0xA1
    { u"M+ Total W(8)", u"   45.67" }, // 0xA2
    { u"M+ Total W(9)", u"    45.67" }, // 0xA3
    { u"High(5)", u"12.34" }, // 0xA4
    { u"High(6)", u" 12.34" }, // 0xA5
    { u"High(7)", u"  12.34" }, // 0xA6
    { u"HiLo Unit", u" kg" }, // 0xA7
    { u"Low(5)", u" 2.34" }, // 0xA8
    { u"Low(6)", u"  2.34" }, // 0xA9
    { u"Low(7)", u"   2.34" }, // 0xAA
    { u"Level", u"OK" }, // 0xAB
    { u"Target Weight(5)", u" 2.34" }, // 0xAC
    { u"Target Weight(6)", u"  2.34" }, // 0xAD
    { u"Target Weight(7)", u"   2.34" }, // 0xAE
    { u"Target Weight(8)", u"    2.34" }, // 0xAF
    { u"M+ T.W.(6)", u"  1.11" }, // 0xB0
    { u"M+ T.W.(7)", u"   1.11" }, // 0xB1
    { u"M+ G.W.(6)", u" 24.56" }, // 0xB2
    { u"M+ G.W.(7)", u"  24.56" }, // 0xB3
    { u"Total Tare(7)", u"  11.11" }, // 0xB4
    { u"Total Tare(8)", u"   11.11" }, // 0xB5
    { u"Total Gross(7)", u"  79.00" }, // 0xB6
    { u"Total Gross(8)", u"   79.00" }, // 0xB7
    { u"AVG. N.W.(6)", u" 12.34" }, // 0xB8
    { u"AVG. N.W.(7)", u"  12.34" }, // 0xB9
    { u"Ingredient", u"xx Ingredient" }, // 0xBA
    { u"0xbb", u"0xbb" }, // 0xBB
    { u"Sr.No.(3)", u"001" }, // 0xBC
    { u"Sr.No.(4)", u"0001" }, // 0xBD
    { u"M+ Sr.No.(3)", u"001" }, // 0xBE
    { u"M+ Sr.No.(4)", u"0001" }, // 0xBF
    { u"Device Address", u"01" }, // 0xC0
    { u"Device ID", u"1" }, // 0xC1
    { u"Device unique code", u"aabbccdd" }, // 0xC2
    { u"CheckSum", u"CheckSum" }, // 0xC3
} };

constexpr std::array<CatalogueGroup, 14> kGroups = { {
    { u"Weight", u"0x03,13;0x58,4;0x70,3;" },
    { u"Unit...", u"0x10,3;0x26,1;0xbc,4;0x54,4;0xc0,4;" },
    { u"HiLo", u"0xa4,12;" },
    { u"DateTime",
        u"1032,dd/MM/yyyy;1033,dd.MM.yyyy;1040,H(24):mm:ss;1042,H(12):mm:ss;0x18,6;0x20,6;0x28,4;" },
    { u"EXP", u"1052,dd/MM/yyyy;1053,dd.MM.yyyy;0x2c,4;" },
    { u"Count", u"0x30,8;0x76,2;" },
    { u"Price", u"0x1E,1;0x38,12;0x6A,2;0x74,2;" },
    { u"Without DP", u"0x44,12;" },
    { u"PLU", u"0x5c,6;0xba,1;" },
    { u"User set", u"0x14,4;0x64,4;" },
    { u"M+", u"0x68,2;0x7c,4;" },
    { u"M+(Weight)", u"0x80,8;0xa0,4;0xb0,10;" },
    { u"M+(Price)", u"0x88,12;" },
    { u"M+(Count)", u"0x94,12;" },
} };

constexpr std::array<QuickEntry, 20> kTextQuickList = { {
    { u"Sr.No.", u"\\x00\\x11" },
    { u"Net weight+Unit", u"\\x00\\x05\\x00\\x10" },
    { u"Tare weight+Unit", u"\\x00\\x0D\\x00\\x10" },
    { u"Gross weight+Unit", u"\\x00\\x09\\x00\\x10" },
    { u"Date(dd/MM/yy)", u"\\x00\\x1A/\\x00\\x19/20\\x00\\x18" },
    { u"Date(dd.MM.yy)", u"\\x00\\x1A.\\x00\\x19.20\\x00\\x18" },
    { u"Time(24hh:mm:ss)", u"\\x00\\x23:\\x00\\x1C:\\x00\\x1D" },
    { u"Time(24hh:mm)", u"\\x00\\x23:\\x00\\x1C" },
    { u"Time(12hh:mm:ss)", u"\\x00\\x29:\\x00\\x1C:\\x00\\x1D \\x00\\x2A" },
    { u"Time(12hh:mm)", u"\\x00\\x29:\\x00\\x1C \\x00\\x2A" },
    { u"Unit weight", u"\\x00\\x31" },
    { u"Unit weight(g)", u"\\x00\\x31 g" },
    { u"Quantity", u"\\x00\\x36" },
    { u"Unit price", u"\\x00\\x3D" },
    { u"Total price", u"\\x00\\x41" },
    { u"Exp.(dd/MM/yy)", u"\\x00\\x2E/\\x00\\x2D/20\\x00\\x2C" },
    { u"Exp.(dd.MM.yy)", u"\\x00\\x2E.\\x00\\x2D.20\\x00\\x2C" },
    { u"Exp.(days)", u"\\x00\\x2F" },
    { u"Goods id", u"\\x00\\x5E" },
    { u"Goods name", u"\\x00\\x5F" },
} };

constexpr std::array<QuickEntry, 10> kBarcodeQuickList = { {
    { u"Net weight", u"0\\x00\\x04" },
    { u"N.W.(Auto len)", u"0\\x00\\x70" },
    { u"Tare weight", u"0\\x00\\x0C" },
    { u"Gross weight", u"0\\x00\\x08" },
    { u"Unit weight", u"0\\x00\\x30" },
    { u"Quantity", u"0\\x00\\x35" },
    { u"Unit price", u"0\\x00\\x3C" },
    { u"Total price", u"0\\x00\\x40" },
    { u"EAN13 price", u"72\\x00\\x5E\\x00\\x49" },
    { u"EAN13 Quantity", u"72\\x00\\x5E\\x00\\x4D" },
} };

} // namespace

const LanguageCatalogue& EnglishCatalogue()
{
    static const LanguageCatalogue catalogue {
        kVariables,
        kGroups,
        kTextQuickList,
        kBarcodeQuickList,
        { u"Paste", u"Select all", u"Cut", u"Copy", u"Delete", u"All" },
    };
    return catalogue;
}
