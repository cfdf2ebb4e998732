#pragma once

#include <QtGlobal>

// The BIFF8 record types the xls books use, in the writer and the reader.
namespace WorkbookDetail::Biff8 {

constexpr quint16 kFormula = 0x0006;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kMulBlank = 0x00BE;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kBlank = 0x0201;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kString = 0x0207;
constexpr quint16 kWindow2 = 0x023E;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBof = 0x0809;

} // namespace WorkbookDetail::Biff8
