// Spanish catalogue.

#include "variables/Catalogue.h"

#include <array>

namespace {

// Codes 0xAC and up are not in this table; their names and samples come from English.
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
    { u"Tara(6)", u"  0.00" }, // 0x0C
    { u"Tara(7)", u"   0.00" }, // 0x0D
    { u"Tara(8)", u"    0.00" }, // 0x0E
    { u"Tara(9)", u"     0.00" }, // 0x0F
    { u"Unidad", u" kg" }, // 0x10
    { u"N.Serie(5)", u"00001" }, // 0x11
    { u"Acum. N.Serie(5)", u"00001" }, // 0x12
    { u"0x13", u"0x13" }, // 0x13
    { u"RFID_FRAID", u"012345" }, // 0x14
    { u"RFID_SUPID", u"000012" }, // 0x15
    { u"Desde código de barras", u"123456789012" }, // 0x16
    { u"Usuario", u"Usuario" }, // 0x17
    { u"0Año", u"15" }, // 0x18
    { u"0Mes", u"08" }, // 0x19
    { u"0Día", u"08" }, // 0x1A
    { u"0Hora", u"08" }, // 0x1B
    { u"0Minuto", u"08" }, // 0x1C
    { u"0Segundo", u"08" }, // 0x1D
    { u"0x1E", u"0x1E" }, // 0x1E
    { u"0x1F", u"0x1F" }, // 0x1F
    { u"Año", u"15" }, // 0x20
    { u"Mes", u" 8" }, // 0x21
    { u"Día", u" 8" }, // 0x22
    { u"Hora", u" 8" }, // 0x23
    { u"Minuto", u" 8" }, // 0x24
    { u"Segundo", u" 8" }, // 0x25
    { u"0x26", u"0x26" }, // 0x26
    { u"0x27", u"0x27" }, // 0x27
    { u"012Hora", u"08" }, // 0x28
    { u"12Hora", u" 8" }, // 0x29
    { u"AM/PM", u"AM" }, // 0x2A
    { u"上午/下午", u"上午" }, // 0x2B
    { u"Cad. Año", u"15" }, // 0x2C
    { u"Cad. Mes", u"09" }, // 0x2D
    { u"Cad. Día", u"09" }, // 0x2E
    { u"Días cad.", u"31" }, // 0x2F
    { u"Peso Un.(5)", u"1.234" }, // 0x30
    { u"Peso Un.(6)", u" 1.234" }, // 0x31
    { u"Peso Un.(7)", u"  1.234" }, // 0x32
    { u"Peso Un.(8)", u"   1.123" }, // 0x33
    { u"Cant.(5)", u" 1000" }, // 0x34
    { u"Cant.(6)", u"  1000" }, // 0x35
    { u"Cant.(7)", u"   1000" }, // 0x36
    { u"Cant.(8)", u"    1000" }, // 0x37
    { u"0x38", u"0x38" }, // 0x38
    { u"0x39", u"0x39" }, // 0x39
    { u"0x3A", u"0x3A" }, // 0x3A
    { u"0x3B", u"0x3B" }, // 0x3B
    { u"P.U.(5)", u"  8.8" }, // 0x3C
    { u"P.U.(6)", u"   8.8" }, // 0x3D
    { u"P.U.(7)", u"    8.8" }, // 0x3E
    { u"P.U.(8)", u"     8.8" }, // 0x3F
    { u"Importe(5)", u" 78.9" }, // 0x40
    { u"Importe(6)", u"  78.9" }, // 0x41
    { u"Importe(7)", u"   78.9" }, // 0x42
    { u"Importe(8)", u"    78.9" }, // 0x43
    { u"P.N. sin DP(4)", u"1234" }, // 0x44
    { u"P.N. sin DP(5)", u"01234" }, // 0x45
    { u"P.N. sin DP(6)", u"001234" }, // 0x46
    { u"DP", u"2" }, // 0x47
    { u"Importe sin DP(4)", u" 789" }, // 0x48
    { u"Importe sin DP(5)", u"00789" }, // 0x49
    { u"Importe sin DP(6)", u"000789" }, // 0x4A
    { u"DP", u"1" }, // 0x4B
    { u"0Cant.(4)", u"1000" }, // 0x4C
    { u"0Cant.(5)", u"01000" }, // 0x4D
    { u"0Cant.(6)", u"001000" }, // 0x4E
    { u"0Cant.(7)", u"0001000" }, // 0x4F
    { u"0x50", u"0x50" }, // 0x50
    { u"0x51", u"0x51" }, // 0x51
    { u"0x52", u"0x52" }, // 0x52
    { u"0x53", u"0x53" }, // 0x53
    { u"Altura", u"1.70" }, // 0x54
    { u"BMI", u"23.0" }, // 0x55
    { u"0x56", u"0x56" }, // 0x56
    { u"0x57", u"0x57" }, // 0x57
    { u"Pretara(5)", u" 0.00" }, // 0x58
    { u"Pretara(6)", u"  0.00" }, // 0x59
    { u"Pretara(7)", u"   0.00" }, // 0x5A
    { u"Pretara(8)", u"    0.00" }, // 0x5B
    { u"0PLUID", u"0012" }, // 0x5C
    { u"PLUID", u"  12" }, // 0x5D
    { u"Cód. artículo", u"012345" }, // 0x5E
    { u"Nombre artículo", u"Screw" }, // 0x5F
    { u"Nota artículo1", u"Nota artículo1" }, // 0x60
    { u"Nota artículo2", u"Nota artículo2" }, // 0x61
    { u"0x62", u"0x62" }, // 0x62
    { u"0x63", u"0x63" }, // 0x63
    { u"0ID entrada", u"001234" }, // 0x64
    { u"ID entrada", u"  1234" }, // 0x65
    { u"Nombre var.", u"Nombre var." }, // 0x66
    { u"Variable", u"variable" }, // 0x67
    { u"0Acum. N", u"05" }, // 0x68
    { u"Acum. N", u" 5" }, // 0x69
    { u"0x6A", u"0x6A" }, // 0x6A
    { u"0x6B", u"0x6B" }, // 0x6B
    { u"0x6C", u"0x6C" }, // 0x6C
    { u"0x6D", u"0x6D" }, // 0x6D
    { u"0x6E", u"0x6E" }, // 0x6E
    { u"0x6F", u"0x6F" }, // 0x6F
    { u"P.N.(Long. auto)", u"12.34" }, // 0x70
    { u"P.B.(Long. auto)", u"12.34" }, // 0x71
    { u"Tara(Long. auto)", u"0.00" }, // 0x72
    { u"0x73", u"0x73" }, // 0x73
    { u"P.U.(Long. auto)", u"8.8" }, // 0x74
    { u"Importe(Long. auto)", u"78.9" }, // 0x75
    { u"Peso Un.(Long. auto)", u"1.23" }, // 0x76
    { u"Cant.(Long. auto)", u"1000" }, // 0x77
    { u"0x78", u"Acum.START" }, // 0x78
    { u"0x79", u"Acum.SEND" }, // 0x79
    { u"0x7A", u"0x7A" }, // 0x7A
    { u"0x7B", u"0x7B" }, // 0x7B
    { u"Acum. ID", u"1" }, // 0x7C
    { u"Acum. Cód. artículo", u"112345" }, // 0x7D
    { u"Acum. Nombre artículo", u"Screw 1" }, // 0x7E
    { u"Acum. Nota artículo 1", u"Acum. Nota artículo 1" }, // 0x7F
    { u"Acum. P.N.(5)", u"23.45" }, // 0x80
    { u"Acum. P.N.(6)", u" 23.45" }, // 0x81
    { u"Acum. P.N.(7)", u"  23.45" }, // 0x82
    { u"Acum. P.N.(8)", u"   23.45" }, // 0x83
    { u"Peso total(6)", u" 67.89" }, // 0x84
    { u"Peso total(7)", u"  67.89" }, // 0x85
    { u"Peso total(8)", u"   67.89" }, // 0x86
    { u"Peso total(9)", u"    67.89" }, // 0x87
    { u"Acum. P.U.(5)", u"  9.9" }, // 0x88
    { u"Acum. P.U.(6)", u"   9.9" }, // 0x89
    { u"Acum. P.U.(7)", u"    9.9" }, // 0x8A
    { u"Acum. P.U.(8)", u"     9.9" }, // 0x8B
    { u"Acum. Importe(5)", u" 89.0" }, // 0x8C
    { u"Acum. Importe(6)", u"  89.0" }, // 0x8D
    { u"Acum. Importe(7)", u"   89.0" }, // 0x8E
    { u"Acum. Importe(8)", u"    89.0" }, // 0x8F
    { u"Importe total(5)", u"789.0" }, // 0x90
    { u"Importe total(6)", u" 789.0" }, // 0x91
    { u"Importe total(7)", u"  789.0" }, // 0x92
    { u"Importe total(8)", u"   789.0" }, // 0x93
    { u"Acum. Peso Un.(5)", u"2.345" }, // 0x94
    { u"Acum. Peso Un.(6)", u" 2.345" }, // 0x95
    { u"Acum. Peso Un.(7)", u"  2.345" }, // 0x96
    { u"Acum. Peso Un.(8)", u"   2.345" }, // 0x97
    { u"Acum. Cant.(5)", u" 2000" }, // 0x98
    { u"Acum. Cant.(6)", u"  2000" }, // 0x99
    { u"Acum. Cant.(7)", u"   2000" }, // 0x9A
    { u"Acum. Cant.(8)", u"    2000" }, // 0x9B
    { u"Cant. total(5)", u"30000" }, // 0x9C
    { u"Cant. total(6)", u" 30000" }, // 0x9D
    { u"Cant. total(7)", u"  30000" }, // 0x9E
    { u"Cant. total(8)", u"   30000" }, // 0x9F
    { u"Acum. Peso tot.(6)", u" 45.67" }, // 0xA0
    { u"Acum. Peso tot.(7)", u"  45.67" }, // 0xA1
    { u"Acum. Peso tot.(8)", u"   45.67" }, // 0xA2
    { u"Acum. Peso tot.(9)", u"    45.67" }, // 0xA3
    { u"Lím. sup.(5)", u"12.34" }, // 0xA4
    { u"Lím. sup.(6)", u" 12.34" }, // 0xA5
    { u"Lím. sup.(7)", u"  12.34" }, // 0xA6
    { u"Unidad HiLo", u" kg" }, // 0xA7
    { u"Lím. inf.(5)", u" 2.34" }, // 0xA8
    { u"Lím. inf.(6)", u"  2.34" }, // 0xA9
    { u"Lím. inf.(7)", u"   2.34" }, // 0xAA
    { u"Nivel", u"A" }, // 0xAB
} };

constexpr std::array<CatalogueGroup, 14> kGroups = { {
    { u"Peso", u"0x03,13;0x58,4;0x70,3;" },
    { u"Unidad...", u"0x10,3;0x54,2;" },
    { u"HiLo", u"0xa4,8;" },
    { u"FechaHora",
        u"1032,dd/MM/yyyy;1033,dd.MM.yyyy;1040,H(24):mm:ss;1042,H(12):mm:ss;0x18,6;0x20,6;0x28,4;" },
    { u"Caducidad", u"1052,dd/MM/yyyy;1053,dd.MM.yyyy;0x2c,4;" },
    { u"Conteo", u"0x30,8;0x76,2;" },
    { u"Precio", u"0x3c,8;0x74,2;" },
    { u"Sin DP", u"0x44,12;" },
    { u"PLU", u"0x5c,6;" },
    { u"Config. usuario", u"0x14,4;0x64,4;" },
    { u"Acum.", u"0x68,2;0x7c,4;" },
    { u"Acum.(Peso)", u"0x80,8;0xa0,4" },
    { u"Acum.(Precio)", u"0x88,12;" },
    { u"Acum.(Conteo)", u"0x94,12;" },
} };

constexpr std::array<QuickEntry, 20> kTextQuickList = { {
    { u"N.Serie", u"\\x00\\x11" },
    { u"Peso neto+Unidad", u"\\x00\\x05\\x00\\x10" },
    { u"Peso tara+Unidad", u"\\x00\\x0D\\x00\\x10" },
    { u"Peso bruto+Unidad", u"\\x00\\x09\\x00\\x10" },
    { u"Fecha(dd/MM/yy)", u"\\x00\\x1A/\\x00\\x19/20\\x00\\x18" },
    { u"Fecha(dd.MM.yy)", u"\\x00\\x1A.\\x00\\x19.20\\x00\\x18" },
    { u"Hora(24hh:mm:ss)", u"\\x00\\x23:\\x00\\x1C:\\x00\\x1D" },
    { u"Hora(24hh:mm)", u"\\x00\\x23:\\x00\\x1C" },
    { u"Hora(12hh:mm:ss)", u"\\x00\\x29:\\x00\\x1C:\\x00\\x1D \\x00\\x2A" },
    { u"Hora(12hh:mm)", u"\\x00\\x29:\\x00\\x1C \\x00\\x2A" },
    { u"Peso unitario", u"\\x00\\x31" },
    { u"Peso unitario(g)", u"\\x00\\x31 g" },
    { u"Cantidad", u"\\x00\\x36" },
    { u"Precio unitario", u"\\x00\\x3D" },
    { u"Importe", u"\\x00\\x41" },
    { u"Cad.(dd/MM/yy)", u"\\x00\\x2E/\\x00\\x2D/20\\x00\\x2C" },
    { u"Cad.(dd.MM.yy)", u"\\x00\\x2E.\\x00\\x2D.20\\x00\\x2C" },
    { u"Cad.(días)", u"\\x00\\x2F" },
    { u"Cód. artículo", u"\\x00\\x5E" },
    { u"Nombre artículo", u"\\x00\\x5F" },
} };

constexpr std::array<QuickEntry, 10> kBarcodeQuickList = { {
    { u"Peso neto", u"0\\x00\\x04" },
    { u"P.N.(Long. auto)", u"0\\x00\\x70" },
    { u"Peso tara", u"0\\x00\\x0C" },
    { u"Peso bruto", u"0\\x00\\x08" },
    { u"Peso unitario", u"0\\x00\\x30" },
    { u"Cantidad", u"0\\x00\\x35" },
    { u"Precio unitario", u"0\\x00\\x3C" },
    { u"Importe", u"0\\x00\\x40" },
    { u"EAN13 importe", u"72\\x00\\x5E\\x00\\x49" },
    { u"EAN13 cantidad", u"72\\x00\\x5E\\x00\\x4D" },
} };

} // namespace

const LanguageCatalogue& SpanishCatalogue()
{
    static const LanguageCatalogue catalogue {
        kVariables,
        kGroups,
        kTextQuickList,
        kBarcodeQuickList,
        { u"Pegar", u"Seleccionar todo", u"Cortar", u"Copiar", u"Borrar", u"All" },
    };
    return catalogue;
}
