#pragma once

#include "plu/PluTable.h"

#include <QByteArray>

#include <optional>

// The fixed-length "SP" record that carries one PLU row to the scale: 77 bytes for counting,
// 93 with limits, 79 for pricing.
constexpr int kMaxPluNumber = 1008;

// The record of a complete row; nothing when the row is incomplete or its values are out of
// range (a PLU number above 1008 or below 0, a unit weight or price of zero or less). Texts go
// in textCodePage, the goods id in the ANSI code page.
std::optional<QByteArray> BuildPluRecord(const CPluTable& table, int row, int textCodePage);

// The unit weight or price field: right-aligned in 8 characters, with as many decimals as the
// value leaves room for.
QByteArray PluValueField(double value, CPluTable::Mode mode);
