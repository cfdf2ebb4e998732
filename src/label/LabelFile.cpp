// Reading and writing the label stream of .KLB and .KLT files.
//
// Layout (little-endian): version, the 84-byte paper record, the object count, one entry per
// object (17 int32 slots, the 16-byte rectangle, text, font, and in .KLT files the template
// fields), then the data block of every object that has one, in entry order. Positions and
// sizes beyond kMaxCoordinate are brought back to it as they are read.

#include "label/QuilletDoc.h"

#include "variables/CodePage.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint8 kLongLength = 0xFF; // a 16-bit length (or more) follows
constexpr quint16 kUnicodeMarker = 0xFFFE; // after kLongLength: a UTF-16 string follows
constexpr quint16 kLongerLength = 0xFFFF; // after kLongLength: a 32-bit length follows

constexpr int kSlotBytes = 17 * 4;
constexpr int kRectBytes = 16;
constexpr int kReservedBytes = 5;
constexpr int kReservedStrings = 5;
// The fewest bytes an entry can take: its slots, rectangle and two empty strings
// (plus the template fields in .KLT files). Used to refuse impossible object counts at once.
constexpr int kMinLabelEntry = kSlotBytes + kRectBytes + 2;
constexpr int kMinTemplateEntry = kMinLabelEntry + 4 + 2 + kReservedBytes + kReservedStrings;

// The int32 slots 1 to 13 of an entry; slots 14 to 17 are handled one by one.
constexpr std::array<qint32 CPrintContentType::*, 13> kLeadingSlots = {
    &CPrintContentType::m_nSize,
    &CPrintContentType::m_nKind,
    &CPrintContentType::m_nX,
    &CPrintContentType::m_nY,
    &CPrintContentType::m_nWidth,
    &CPrintContentType::m_nHeight,
    &CPrintContentType::m_nFont,
    &CPrintContentType::m_nXZoom,
    &CPrintContentType::m_nYZoom,
    &CPrintContentType::m_nRotate,
    &CPrintContentType::m_nCodeType,
    &CPrintContentType::m_bReadable,
    &CPrintContentType::m_nReserved13,
};

// The values that place or size something, which reading keeps within kMaxCoordinate.
constexpr std::array<qint32 CPrintContentType::*, 8> kMeasuredSlots = {
    &CPrintContentType::m_nX,
    &CPrintContentType::m_nY,
    &CPrintContentType::m_nWidth,
    &CPrintContentType::m_nHeight,
    &CPrintContentType::m_nFont,
    &CPrintContentType::m_nXZoom,
    &CPrintContentType::m_nYZoom,
    &CPrintContentType::m_nRotate,
};
constexpr std::array<qint32 CPrintPaperType::*, 4> kMeasuredPaperFields = {
    &CPrintPaperType::m_nWidth,
    &CPrintPaperType::m_nHeight,
    &CPrintPaperType::m_nGap,
    &CPrintPaperType::m_nShift,
};

qint32 Bounded(qint32 value)
{
    return std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
}

constexpr std::array<qint32 LabelRect::*, 4> kRectSides = {
    &LabelRect::left,
    &LabelRect::top,
    &LabelRect::right,
    &LabelRect::bottom,
};

// Reads from a byte stream; every read checks what is left, and after the first failure
// every further read fails too.
class StreamReader
{
public:
    StreamReader(QByteArrayView data, int ansiCodePage)
        : m_data(data)
        , m_ansiCodePage(ansiCodePage)
    {
    }

    bool ok() const { return m_ok; }
    qsizetype remaining() const { return m_data.size() - m_pos; }

    template <typename T> T Read()
    {
        T value {};
        if (Take(sizeof(T)))
            value = qFromLittleEndian<T>(m_data.data() + m_pos - qsizetype(sizeof(T)));
        return value;
    }

    QByteArray Bytes(quint64 count)
    {
        if (!Take(count))
            return {};
        return m_data.sliced(m_pos - qsizetype(count), qsizetype(count)).toByteArray();
    }

    QString String()
    {
        bool unicode = false;
        quint64 length = Read<quint8>();
        if (length == kLongLength) {
            length = Read<quint16>();
            if (length == kUnicodeMarker) {
                // The marker is taken once; the length is then read again the same way.
                unicode = true;
                length = Read<quint8>();
                if (length == kLongLength)
                    length = Read<quint16>();
            }
            if (length == kLongerLength)
                length = Read<quint32>();
        }
        if (!unicode)
            return CodePage::ToUnicode(Bytes(length), m_ansiCodePage);
        if (length > quint64(remaining()) / 2) {
            m_ok = false;
            return {};
        }
        QString text(qsizetype(length), Qt::Uninitialized);
        const char* units = m_data.data() + m_pos;
        Take(length * 2);
        qFromLittleEndian<char16_t>(units, qsizetype(length), text.data());
        return text;
    }

private:
    bool Take(quint64 count)
    {
        if (!m_ok || count > quint64(remaining())) {
            m_ok = false;
            return false;
        }
        m_pos += qsizetype(count);
        return true;
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    int m_ansiCodePage;
    bool m_ok = true;
};

class StreamWriter
{
public:
    explicit StreamWriter(qsizetype expectedSize) { m_out.reserve(expectedSize); }

    QByteArray Take() { return std::move(m_out); }

    void Int32(qint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_out.append(bytes, 4);
    }

    void Bytes(QByteArrayView bytes) { m_out.append(bytes); }

    // Always the UTF-16 form: the marker FF FE FF, the length in code units, the units.
    void String(const QString& text)
    {
        const quint64 length = quint64(text.size());
        m_out.append("\xFF\xFE\xFF", 3);
        if (length < kLongLength) {
            m_out.append(char(length));
        } else if (length < kUnicodeMarker) {
            char bytes[2];
            qToLittleEndian(quint16(length), bytes);
            m_out.append(char(kLongLength)).append(bytes, 2);
        } else {
            char bytes[4];
            qToLittleEndian(quint32(length), bytes);
            m_out.append("\xFF\xFF\xFF", 3).append(bytes, 4);
        }
        const qsizetype start = m_out.size();
        m_out.resize(start + text.size() * 2);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), m_out.data() + start);
    }

private:
    QByteArray m_out;
};

qsizetype ExpectedSize(const std::vector<CPrintContentType>& objects)
{
    qsizetype size = 4 + CPrintPaperType::kByteSize + 4;
    for (const CPrintContentType& o : objects)
        size += kMinTemplateEntry + 30 + 2 * (o.m_strText.size() + o.m_strFont.size()) + o.m_pData.size();
    return size;
}

} // namespace

ReadStatus CQuilletDoc::Read(QByteArrayView stream, LabelForm form, int ansiCodePage)
{
    m_objects.clear();
    m_nCurrentObject = -1;

    StreamReader in(stream, ansiCodePage);
    const qint32 version = in.Read<qint32>();
    if (!in.ok())
        return ReadStatus::BadFormat;
    if (version > FILE_VERSION) {
        m_nVersion = version;
        return ReadStatus::NewerVersion;
    }

    CPrintPaperType paper;
    for (qint32 CPrintPaperType::*field : CPrintPaperType::kFields)
        paper.*field = in.Read<qint32>();
    for (qint32 CPrintPaperType::*field : kMeasuredPaperFields)
        paper.*field = Bounded(paper.*field);
    const qint32 count = std::max(in.Read<qint32>(), 0);
    const int minEntry = form == LabelForm::Template ? kMinTemplateEntry : kMinLabelEntry;
    if (!in.ok() || count > in.remaining() / minEntry)
        return ReadStatus::BadFormat;

    std::vector<CPrintContentType> objects(static_cast<size_t>(count));
    std::vector<qint32> dataLengths(static_cast<size_t>(count));
    for (size_t i = 0; i < objects.size() && in.ok(); ++i) {
        CPrintContentType& object = objects[i];
        for (qint32 CPrintContentType::*slot : kLeadingSlots)
            object.*slot = in.Read<qint32>();
        dataLengths[i] = in.Read<qint32>();
        in.Read<qint32>(); // the data block's address in the writing program
        in.Read<qint32>(); // selection: a loaded label has none
        object.m_nReserved17 = in.Read<qint32>();
        for (qint32 LabelRect::*side : kRectSides)
            object.m_rcBound.*side = Bounded(in.Read<qint32>());
        for (qint32 CPrintContentType::*slot : kMeasuredSlots)
            object.*slot = Bounded(object.*slot);
        object.m_strText = in.String();
        object.m_strFont = in.String();
        if (form == LabelForm::Template) {
            object.m_bEditable = in.Read<qint32>();
            object.m_strEditName = in.String();
            object.m_strEditDesc = in.String();
            for (char& b : object.m_abReserved27)
                b = char(in.Read<quint8>());
            for (QString& s : object.m_astrReserved32)
                s = in.String();
        }
    }
    for (size_t i = 0; i < objects.size() && in.ok(); ++i) {
        // A text picture's block is never stored: it is rendered again when needed.
        if (dataLengths[i] > 0 && objects[i].m_nKind != KIND_TEXTPIC)
            objects[i].m_pData = in.Bytes(quint64(dataLengths[i]));
    }
    if (!in.ok())
        return ReadStatus::BadFormat;

    m_paper = paper;
    m_objects = std::move(objects);
    m_nVersion = FILE_VERSION;
    return ReadStatus::Ok;
}

QByteArray CQuilletDoc::Write(LabelForm form)
{
    for (CPrintContentType& object : m_objects) {
        if (object.m_nKind == KIND_TEXTPIC)
            object.m_pData.clear();
    }

    StreamWriter out(ExpectedSize(m_objects));
    out.Int32(FILE_VERSION);
    for (qint32 CPrintPaperType::*field : CPrintPaperType::kFields)
        out.Int32(m_paper.*field);
    out.Int32(qint32(m_objects.size()));
    for (const CPrintContentType& object : m_objects) {
        for (qint32 CPrintContentType::*slot : kLeadingSlots)
            out.Int32(object.*slot);
        out.Int32(object.DataLen());
        out.Int32(0);
        out.Int32(object.m_bSelected);
        out.Int32(object.m_nReserved17);
        for (qint32 LabelRect::*side : kRectSides)
            out.Int32(object.m_rcBound.*side);
        out.String(object.m_strText);
        out.String(object.m_strFont);
        if (form == LabelForm::Template) {
            out.Int32(object.m_bEditable);
            out.String(object.m_strEditName);
            out.String(object.m_strEditDesc);
            out.Bytes(QByteArrayView(object.m_abReserved27.data(), kReservedBytes));
            for (const QString& s : object.m_astrReserved32)
                out.String(s);
        }
    }
    for (const CPrintContentType& object : m_objects)
        out.Bytes(object.m_pData);
    return out.Take();
}
