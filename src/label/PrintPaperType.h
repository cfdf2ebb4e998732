#pragma once

#include <QtGlobal>

#include <array>

// The largest label side drawn, in dots (a 1.3 m label at 300 DPI).
constexpr int kMaxLabelSide = 16384;

// The farthest a position or size may reach, in dots: ten label sides. Reading a label brings
// every position, size, zoom, module width and turn back within it, so that no sum or product
// of them in drawing or compiling leaves the range of an int.
constexpr qint32 kMaxCoordinate = 10 * kMaxLabelSide;

// The label's paper and print settings: 21 int32 values, stored in label files in this order.
struct CPrintPaperType
{
    qint32 m_nSize = 84; // size of the record in bytes; written, ignored when read
    qint32 m_nWidth = 400; // label width in dots
    qint32 m_nHeight = 240; // label height in dots
    qint32 m_nGap = 16; // gap between labels, always at 8 dots per mm
    qint32 m_nReserved5 = 0;
    qint32 m_nSpeed = 4; // 1 to 8
    qint32 m_nDensity = 8; // 1 to 15
    qint32 m_nDirection = 1; // 0 or 1
    qint32 m_nReserved9 = 0;
    qint32 m_nShift = 0;
    qint32 m_nCodePage = 437;
    qint32 m_nReserved12 = 0;
    qint32 m_nPrinter = 0; // printer model index 0 to 7
    qint32 m_nReserved14 = 1;
    qint32 m_nReserved15 = 0;
    qint32 m_nCopies = 1; // "Prints"
    qint32 m_bForMadd = 0; // printed only with an accumulation; downloaded 10 slots higher
    qint32 m_nFlags = 0; // FLAG_300DPI, FLAG_BLACKLINE
    qint32 m_bMaddMark = 0; // read by the compiler; cleared whenever the label is drawn
    qint32 m_nReserved20 = 0;
    qint32 m_nReserved21 = 0;

    static constexpr qint32 FLAG_300DPI = 1; // 12 dots per mm instead of 8
    static constexpr qint32 FLAG_BLACKLINE = 2; // labels separated by black marks

    static constexpr int kFieldCount = 21;
    static constexpr int kByteSize = kFieldCount * 4;

    // The fields in stored order, for reading and writing the record field by field.
    static constexpr std::array<qint32 CPrintPaperType::*, kFieldCount> kFields = {
        &CPrintPaperType::m_nSize,
        &CPrintPaperType::m_nWidth,
        &CPrintPaperType::m_nHeight,
        &CPrintPaperType::m_nGap,
        &CPrintPaperType::m_nReserved5,
        &CPrintPaperType::m_nSpeed,
        &CPrintPaperType::m_nDensity,
        &CPrintPaperType::m_nDirection,
        &CPrintPaperType::m_nReserved9,
        &CPrintPaperType::m_nShift,
        &CPrintPaperType::m_nCodePage,
        &CPrintPaperType::m_nReserved12,
        &CPrintPaperType::m_nPrinter,
        &CPrintPaperType::m_nReserved14,
        &CPrintPaperType::m_nReserved15,
        &CPrintPaperType::m_nCopies,
        &CPrintPaperType::m_bForMadd,
        &CPrintPaperType::m_nFlags,
        &CPrintPaperType::m_bMaddMark,
        &CPrintPaperType::m_nReserved20,
        &CPrintPaperType::m_nReserved21,
    };

    bool Is300Dpi() const { return (m_nFlags & FLAG_300DPI) != 0; }
    int DotsPerMm() const { return Is300Dpi() ? 12 : 8; }

    bool operator==(const CPrintPaperType&) const = default;
};

static_assert(sizeof(CPrintPaperType) == CPrintPaperType::kByteSize);
