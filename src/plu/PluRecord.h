#pragma once

#include "plu/PluTable.h"

#include <QByteArray>

#include <optional>
#include <vector>

// The fixed-length "SP" record that carries one PLU row to the scale: 77 bytes for counting,
// 93 with limits, 79 for pricing.
constexpr int kMaxPluNumber = 1008;

// Whether a row can become a record: it must be complete, its PLU number a decimal number from 0
// to 1008 (four digits), its unit weight or price a finite number above 0 whose field text fits
// 8 characters (below 100000000), and in a counting table with limits each limit empty or a
// finite number whose field keeps all its digits before the point (above -10000000 and below
// 100000000: the field holds the first 8 characters of its "%8f" text).
enum class PluRowCheck { OK, INCOMPLETE, BAD_PLU_NUMBER, BAD_VALUE, BAD_HIGH_LIMIT, BAD_LOW_LIMIT };
// The first thing wrong with a row, in the order above.
PluRowCheck CheckPluRow(const CPluTable& table, int row);
// Everything wrong with a row, in that order: nothing when it can become a record, INCOMPLETE
// alone when it is not complete, else each value that keeps it from becoming one.
std::vector<PluRowCheck> PluRowProblems(const CPluTable& table, int row);

// The record of a row that CheckPluRow accepts; nothing for any other. Texts go in
// textCodePage, the goods id in the ANSI code page.
std::optional<QByteArray> BuildPluRecord(const CPluTable& table, int row, int textCodePage);

// The unit weight or price field: right-aligned in 8 characters, with as many decimals as the
// value leaves room for.
QByteArray PluValueField(double value, CPluTable::Mode mode);

// The unit weight or price as the list shows it: the text as typed, or, when it is a number the
// record takes with fewer decimals than the text has (a number cell of a book imports as
// "39.779999"), the value as the record's field holds it, without trailing zeros ("39.78"). The
// table and the record keep the text.
QString ShownValueText(const QString& text, CPluTable::Mode mode);
