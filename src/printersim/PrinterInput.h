#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The bytes a printer reads, with where each came from: the printer may read other bytes than
// the ones handed in (the scale puts variable values in place of their codes), but what it
// reports must point into the bytes handed in.
class PrinterInput
{
public:
    PrinterInput() = default;
    // Bytes read as they are.
    explicit PrinterInput(QByteArray bytes);
    // Bytes read, each with its offset in source; origin holds one entry per byte.
    PrinterInput(QByteArray bytes, std::vector<qsizetype> origin, QByteArray source);

    const QByteArray& Bytes() const { return m_bytes; }

    // The offset in the source of the byte at `at` of Bytes() (at may be Bytes().size(): the
    // end of the source).
    qsizetype SourceOffset(qsizetype at) const;
    // The line, counted from 1, of a source offset.
    int LineOf(qsizetype sourceOffset) const;

private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_origin; // empty: the bytes are their own source
    qsizetype m_sourceSize = 0;
    std::vector<qsizetype> m_lineEnds; // offsets of the source's line feeds
};
