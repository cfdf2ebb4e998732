#include "plu/Workbook.h"

#include "common/AtomicFile.h"
#include "plu/Biff8Records.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cerrno>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace WorkbookDetail {

namespace {

using namespace Biff8;

constexpr int kMaxRecordData = 8224;
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kStyleXfs = 15;
constexpr quint16 kCellXf = kStyleXfs; // the default cell format follows the style formats
// A stream below 4096 bytes would go to the compound file's mini stream; Excel pads its own
// Workbook streams to that size, and so do we.
constexpr qsizetype kMinStreamSize = 4096;

class Bytes
{
public:
    Bytes& U8(quint8 value)
    {
        m_data.append(char(value));
        return *this;
    }
    Bytes& U16(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_data.append(bytes, 2);
        return *this;
    }
    Bytes& U32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_data.append(bytes, 4);
        return *this;
    }
    // A text with an 8-bit length (ShortXLUnicodeString).
    Bytes& ShortString(const QString& text)
    {
        U8(quint8(text.size()));
        return Characters(text);
    }
    // A text with a 16-bit length (XLUnicodeString, and the plain form of an SST entry).
    Bytes& LongString(const QString& text)
    {
        U16(quint16(text.size()));
        return Characters(text);
    }
    // The option byte and the characters: one byte each when every character is below 0x100
    // (the compressed form), else UTF-16LE with the high-byte flag.
    Bytes& Characters(const QString& text)
    {
        const bool compressed
            = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
        U8(compressed ? 0x00 : 0x01);
        for (QChar c : text) {
            if (compressed)
                U8(quint8(c.unicode()));
            else
                U16(c.unicode());
        }
        return *this;
    }
    const QByteArray& Data() const { return m_data; }
    qsizetype Size() const { return m_data.size(); }

private:
    QByteArray m_data;
};

void Record(QByteArray& stream, quint16 type, const QByteArray& data)
{
    Bytes header;
    header.U16(type).U16(quint16(data.size()));
    stream += header.Data();
    stream += data;
}

QByteArray Bof(quint16 kind)
{
    return Bytes().U16(0x0600).U16(kind).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06).Data();
}

QByteArray StyleXf(bool style)
{
    Bytes xf;
    xf.U16(0) // font
        .U16(style ? 0 : 49) // number format: General, cells "@" (text) as the xlsx books
        .U16(style ? 0xFFF5 : 0x0001) // locked; a style format has no parent
        .U8(0x20) // aligned at the bottom
        .U8(0)
        .U8(0)
        .U8(style ? 0x00 : 0xFC) // a cell format says which attributes it sets itself
        .U32(0)
        .U32(0)
        .U16(0x20C0); // the default pattern colours
    return xf.Data();
}

// The shared strings and their CONTINUE records; no string is split between records.
void SharedStrings(QByteArray& stream, const QStringList& strings, quint32 total)
{
    QByteArray data = Bytes().U32(total).U32(quint32(strings.size())).Data();
    quint16 type = kSst;
    for (const QString& text : strings) {
        const QByteArray entry = Bytes().LongString(text).Data();
        if (data.size() + entry.size() > kMaxRecordData) {
            Record(stream, type, data);
            type = kContinue;
            data.clear();
        }
        data += entry;
    }
    Record(stream, type, data);
}

// A cell's text with each half of a surrogate pair that has no other half, and U+0000, as
// U+FFFD: other programs read an xls book's texts as UTF-16 and refuse a book with such halves,
// and some end a text at U+0000.
QString XlsCellText(const QString& text, qsizetype& replaced)
{
    QString written = text;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i].isHighSurrogate() && i + 1 < written.size() && written[i + 1].isLowSurrogate()) {
            ++i;
        } else if (written[i].isSurrogate() || written[i].isNull()) {
            written[i] = QChar::ReplacementCharacter;
            ++replaced;
        }
    }
    return written;
}

} // namespace

QByteArray XlsWorkbookStream(const SheetRows& rows, qsizetype* replaced)
{
    qsizetype ignored = 0;
    qsizetype& count = replaced ? *replaced : ignored;
    count = 0;
    const int rowCount = int(std::min<size_t>(rows.count, kMaxRows));
    int columnCount = 0;
    QStringList strings;
    QHash<QString, quint32> indexes;
    QByteArray cells;
    quint32 total = 0;
    for (int i = 0; i < rowCount; ++i) {
        const QStringList row = rows.row(size_t(i));
        columnCount = std::max<int>(columnCount, std::min<int>(int(row.size()), kMaxColumns));
        for (int j = 0; j < std::min<int>(int(row.size()), kMaxColumns); ++j) {
            // ExportWorkbook keeps texts within kMaxXlsCellText: every shared string fits one record.
            const QString text = XlsCellText(row[j], count);
            // An empty text is a blank cell: FreeXL refuses a book whose shared strings hold an
            // empty one (it gives no handle, and FREEXL_OK all the same).
            if (text.isEmpty()) {
                Record(cells, kBlank, Bytes().U16(quint16(i)).U16(quint16(j)).U16(kCellXf).Data());
                continue;
            }
            auto found = indexes.constFind(text);
            if (found == indexes.constEnd()) {
                found = indexes.insert(text, quint32(strings.size()));
                strings.append(text);
            }
            Record(cells, kLabelSst, Bytes().U16(quint16(i)).U16(quint16(j)).U16(kCellXf).U32(*found).Data());
            ++total;
        }
    }

    QByteArray globals;
    Record(globals, kBof, Bof(0x0005));
    Record(globals, kCodePage, Bytes().U16(1200).Data());
    Record(globals, kWindow1,
        Bytes()
            .U16(0x01E0)
            .U16(0x005A)
            .U16(0x3FCF)
            .U16(0x2A4E)
            .U16(0x0038)
            .U16(0)
            .U16(0)
            .U16(1)
            .U16(0x0258)
            .Data());
    // Font 4 does not exist in these books, so four fonts come first.
    for (int i = 0; i < 4; ++i) {
        Record(globals, kFont,
            Bytes()
                .U16(200)
                .U16(0)
                .U16(0x7FFF)
                .U16(400)
                .U16(0)
                .U8(0)
                .U8(0)
                .U8(0)
                .U8(0)
                .ShortString(QStringLiteral("Arial"))
                .Data());
    }
    for (int i = 0; i < kStyleXfs; ++i)
        Record(globals, kXf, StyleXf(true));
    Record(globals, kXf, StyleXf(false));
    Record(globals, kStyle, Bytes().U16(0x8000).U8(0).U8(0xFF).Data());
    const QByteArray sheetName = Bytes().ShortString(QStringLiteral("Sheet1")).Data();
    const qsizetype boundSheetAt = globals.size();
    Record(globals, kBoundSheet, Bytes().U32(0).U8(0).U8(0).Data() + sheetName);
    SharedStrings(globals, strings, total);
    Record(globals, kEof, {});
    // The sheet starts right after the globals.
    qToLittleEndian(quint32(globals.size()), globals.data() + boundSheetAt + 4);

    QByteArray stream = globals;
    Record(stream, kBof, Bof(0x0010));
    Record(stream, kDimensions,
        Bytes().U32(0).U32(quint32(rowCount)).U16(0).U16(quint16(columnCount)).U16(0).Data());
    Record(stream, kWindow2, Bytes().U16(0x06B6).U16(0).U16(0).U16(0x40).U16(0).U16(0).U16(0).U32(0).Data());
    stream += cells;
    Record(stream, kEof, {});
    if (stream.size() < kMinStreamSize)
        stream.append(kMinStreamSize - stream.size(), '\0');
    return stream;
}

// The book opens in FreeXL and in LibreOffice Calc as well as in our reader. It is made in memory
// (it has at most 65,536 rows) and then written in one piece.
Result WriteXls(const QString& path, const SheetRows& rows, qsizetype* replaced)
{
    // A table that does not fit a sheet is not cut short.
    const Result tooLarge = Result::Failure(QStringLiteral("The table does not fit an xls sheet"));
    if (rows.count > size_t(kMaxRows))
        return tooLarge;
    for (size_t i = 0; i < rows.count; ++i) {
        if (rows.row(i).size() > kMaxColumns)
            return tooLarge;
    }
    const QByteArray stream = XlsWorkbookStream(rows, replaced);
    gsf_init();
    GsfOutput* sink = gsf_output_memory_new();
    if (!sink)
        return Result::Failure(qt_error_string(ENOMEM));
    bool ok = false;
    if (GsfOutfile* outfile = gsf_outfile_msole_new(sink)) {
        if (GsfOutput* workbook = gsf_outfile_new_child(outfile, "Workbook", FALSE)) {
            ok = gsf_output_write(
                workbook, size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData()));
            ok = gsf_output_close(workbook) && ok;
            g_object_unref(workbook);
        }
        ok = gsf_output_close(GSF_OUTPUT(outfile)) && ok;
        g_object_unref(outfile);
    }
    if (!gsf_output_is_closed(sink))
        ok = gsf_output_close(sink) && ok;
    // The compound file is made in memory: only memory can fail it.
    Result result = Result::Failure(qt_error_string(ENOMEM));
    if (ok) {
        const qint64 size = gsf_output_size(sink);
        const auto* bytes
            = reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink)));
        if (bytes)
            result = WriteFileAtomically(path, QByteArrayView(bytes, size));
    }
    g_object_unref(sink);
    return result;
}

std::optional<Sheet> ReadXls(const QString& path, BookProblem* problem)
{
    return ReadBiff8(path, problem);
}

} // namespace WorkbookDetail
