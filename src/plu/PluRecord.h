#pragma once

#include "plu/PluTable.h"

#include <QByteArray>

#include <optional>

// The fixed-length "SP" record that carries one PLU row to the scale: 77 bytes for counting,
// 93 with limits, 79 for pricing.
constexpr int kMaxPluNumber = 1008;

// Whether a row can become a record: it must be complete, its PLU number a decimal number from 0
// to 1008 (four digits), and its unit weight or price a finite number above 0 whose field text
// fits 8 characters (below 100000000).
enum class PluRowCheck { OK, INCOMPLETE, BAD_PLU_NUMBER, BAD_VALUE };
PluRowCheck CheckPluRow(const CPluTable& table, int row);

// The record of a row that CheckPluRow accepts; nothing for any other. Texts go in
// textCodePage, the goods id in the ANSI code page.
std::optional<QByteArray> BuildPluRecord(const CPluTable& table, int row, int textCodePage);

// The unit weight or price field: right-aligned in 8 characters, with as many decimals as the
// value leaves room for.
QByteArray PluValueField(double value, CPluTable::Mode mode);
