#pragma once

#include <QString>

// The number a text starts with, as the lists sort their number columns: spaces first are
// skipped, and whatever follows the number is not looked at ("2.25kg" is 2.25).

// The leading decimal integer (0 when there is none); digits past the range of qint64 are
// dropped.
qint64 LeadingInteger(const QString& text);

// The leading floating-point number (0 when there is none).
double LeadingReal(const QString& text);
