/*
 * Ties the bytes the printer reads to the bytes that were handed in, so that a position can be
 * reported as an offset and a line of the source. SourceOffset translates first, and its result,
 * not a position in Bytes(), is what LineOf takes.
 */
#include "printersim/PrinterInput.h"

#include <algorithm>

namespace {

std::vector<qsizetype> LineEnds(QByteArrayView source)
{
    std::vector<qsizetype> ends;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == '\n')
            ends.push_back(i);
    }
    return ends;
}

} // namespace

PrinterInput::PrinterInput(QByteArray bytes)
    : m_bytes(std::move(bytes))
    , m_sourceSize(m_bytes.size())
    , m_lineEnds(LineEnds(m_bytes))
{
}

PrinterInput::PrinterInput(QByteArray bytes, std::vector<qsizetype> origin, QByteArray source)
    : m_bytes(std::move(bytes))
    , m_origin(std::move(origin))
    , m_sourceSize(source.size())
    , m_lineEnds(LineEnds(source))
{
    // Gives one entry per byte even if origin came shorter; the added ones point at the source's
    // end.
    m_origin.resize(size_t(m_bytes.size()), m_sourceSize);
}

qsizetype PrinterInput::SourceOffset(qsizetype at) const
{
    if (m_origin.empty())
        return std::clamp<qsizetype>(at, 0, m_sourceSize);
    if (at < 0)
        return 0;
    if (at >= qsizetype(m_origin.size()))
        return m_sourceSize;
    return m_origin[size_t(at)];
}

int PrinterInput::LineOf(qsizetype sourceOffset) const
{
    // Line feeds before the offset, plus one.
    const auto before = std::lower_bound(m_lineEnds.begin(), m_lineEnds.end(), sourceOffset);
    return int(before - m_lineEnds.begin()) + 1;
}
