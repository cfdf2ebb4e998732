#pragma once

#include <QByteArray>
#include <QString>

// Conversion between label texts (UTF-16) and the byte code pages the scales and printers use:
// 936 (GBK), 950 (Big5), 65001 (UTF-8), 1252 and the other ANSI code pages.
// Characters a code page cannot hold become its substitution byte ('?').
namespace CodePage {

constexpr int kAnsi = 0; // the ANSI code page of the current locale
constexpr int kUtf8 = 65001;

// The code page itself for a number; kAnsi resolves through the current locale.
int Resolve(int codePage);

// True when the code page can be converted.
bool IsSupported(int codePage);

QString ToUnicode(const QByteArray& bytes, int codePage);
QByteArray FromUnicode(const QString& text, int codePage);

} // namespace CodePage
