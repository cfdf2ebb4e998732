/*
 * Reads the first worksheet of a BIFF8 xls book into a Sheet in two passes over one in-memory byte
 * stream. The stream is copied out of the compound file first. The first pass walks the global
 * records for the sheet's offset and the shared strings, the second starts at that offset and
 * turns cell records into cells. The order matters, because string cells hold only indexes into
 * the list the first pass built. Both passes charge the same text budget, and records are views
 * into the stream, which must stay alive and unchanged until reading ends.
 */
#include "plu/Workbook.h"

#include "plu/Biff8Records.h"

#include <QFile>
#include <QtEndian>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <memory>

namespace WorkbookDetail {

namespace {

using namespace Biff8;

// The extent of a BIFF8 sheet. Put ignores cells outside it, and the sizes a DIMENSIONS record
// claims are cut to it before they are narrowed to int.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

// Lets a unique_ptr drop one GObject reference. unique_ptr does not call its deleter on null, so a
// failed constructor call of the library needs no extra care.
struct GObjectUnref
{
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

// The Workbook stream of a compound file, empty when there is none.
// libgsf tells the terminal what it finds wrong in a damaged book; the import says so in its
// own words, so the library is quiet while it reads.
class QuietLibrary
{
public:
    // The handlers belong to the whole process, so output of other threads through them is dropped
    // as well while an object of this class lives.
    QuietLibrary()
        : m_print(g_set_print_handler(Discard))
        , m_printErr(g_set_printerr_handler(Discard))
        , m_log(g_log_set_default_handler(DiscardLog, nullptr))
    {
    }
    ~QuietLibrary()
    {
        g_set_print_handler(m_print);
        g_set_printerr_handler(m_printErr);
        g_log_set_default_handler(m_log, nullptr);
    }
    // A copy would put the saved handlers back a second time, perhaps while another object still
    // relies on the silent ones.
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;

private:
    static void Discard(const gchar*) { }
    static void DiscardLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) { }

    GPrintFunc m_print;
    GPrintFunc m_printErr;
    GLogFunc m_log;
};

// Gives an owned copy of the stream's bytes, so the library's objects can go when it returns.
// Every failure gives an empty array, in which the caller then finds no first record.
QByteArray WorkbookStream(const QString& path)
{
    gsf_init();
    // Declared before the library objects so that it is destroyed after them: closing them is
    // still silent.
    const QuietLibrary quiet;
    GError* error = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    if (error)
        g_error_free(error);
    if (!input)
        return {};
    error = nullptr;
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    if (!ole)
        return {};
    GPtr<GsfInput> stream(gsf_infile_child_by_name(ole.get(), "Workbook"));
    if (!stream)
        return {};
    // The size comes from the file, so it is bounded before that much memory is allocated.
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size <= 0 || size > 256 * 1024 * 1024)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8*>(bytes.data())))
        return {};
    return bytes;
}

// One record: a 16-bit type and its data without the four header bytes. The data is a view into
// the stream and owns nothing.
struct Record
{
    quint16 type = 0;
    QByteArrayView data;
};

// The records of a stream from an offset on; a record that runs past the end ends them.
class Records
{
public:
    Records(const QByteArray& stream, qsizetype offset)
        : m_stream(stream)
        , m_offset(offset)
    {
    }
    // A header is two bytes of type and two of data size, so a record with 8 bytes of data moves
    // the offset on by 12. Both the header and the data must fit the stream before anything is
    // taken; on false, record and offset are unchanged.
    bool Next(Record& record)
    {
        if (m_offset < 0 || m_offset + 4 > m_stream.size())
            return false;
        const quint16 size = qFromLittleEndian<quint16>(m_stream.constData() + m_offset + 2);
        if (m_offset + 4 + size > m_stream.size())
            return false;
        record.type = qFromLittleEndian<quint16>(m_stream.constData() + m_offset);
        record.data = QByteArrayView(m_stream.constData() + m_offset + 4, size);
        m_offset += 4 + size;
        return true;
    }
    // The type of the next record without taking it, 0 at the end.
    quint16 PeekType() const
    {
        return m_offset + 4 <= m_stream.size() ? qFromLittleEndian<quint16>(m_stream.constData() + m_offset)
                                               : 0;
    }

private:
    const QByteArray& m_stream;
    qsizetype m_offset;
};

// Reads a little-endian value at a byte offset if it lies wholly inside the data; otherwise value
// keeps what it had. Callers chain these calls with && so that a short record is skipped or
// refused.
template <typename T> bool Get(QByteArrayView data, qsizetype at, T& value)
{
    if (at < 0 || at + qsizetype(sizeof(T)) > data.size())
        return false;
    value = qFromLittleEndian<T>(data.data() + at);
    return true;
}

// Reads the bytes of an SST record and its CONTINUE records as one, except that characters of a
// string that go on in the next record start there with a new option byte.
class SstReader
{
public:
    explicit SstReader(std::vector<QByteArrayView> parts)
        : m_parts(std::move(parts))
    {
    }

    // Takes count bytes across as many parts as needed, or skips them when out is null. A part
    // without bytes left, even an empty one, just leads to the next. After false, some bytes may
    // already have been taken.
    bool Bytes(qsizetype count, QByteArray* out = nullptr)
    {
        while (count > 0) {
            if (!Available() && !NextPart())
                return false;
            const qsizetype take = std::min(count, Available());
            if (out)
                out->append(m_parts[m_part].data() + m_at, take);
            m_at += take;
            count -= take;
        }
        return true;
    }
    template <typename T> bool Value(T& value)
    {
        QByteArray bytes;
        if (!Bytes(sizeof(T), &bytes))
            return false;
        value = qFromLittleEndian<T>(bytes.constData());
        return true;
    }
    // Appends count characters, whose width may change at each record boundary. For example, with
    // 10 one-byte characters wanted and 6 bytes left, 6 are taken; if the next record's option
    // byte has bit 0 set, the other 4 are read from 8 bytes.
    bool Characters(int count, bool highByte, QString& text)
    {
        while (count > 0) {
            if (!Available()) {
                quint8 options = 0;
                if (!NextPart() || !Value(options))
                    return false;
                highByte = options & 0x01;
            }
            const int width = highByte ? 2 : 1;
            // Only whole characters are taken. A single byte left over for a two-byte character
            // gives 0 here, and the string is refused instead of looping forever.
            const int take = int(std::min<qsizetype>(count, Available() / width));
            if (take == 0)
                return false;
            const char* from = m_parts[m_part].data() + m_at;
            for (int i = 0; i < take; ++i)
                text += highByte ? QChar(qFromLittleEndian<quint16>(from + 2 * i)) : QChar(quint8(from[i]));
            m_at += take * width;
            count -= take;
        }
        return true;
    }

private:
    qsizetype Available() const { return m_part < m_parts.size() ? m_parts[m_part].size() - m_at : 0; }
    bool NextPart()
    {
        if (m_part + 1 >= m_parts.size())
            return false;
        ++m_part;
        m_at = 0;
        return true;
    }

    std::vector<QByteArrayView> m_parts;
    size_t m_part = 0;
    qsizetype m_at = 0;
};

// One XLUnicodeRichExtendedString of the shared strings.
bool SharedString(SstReader& reader, QString& text)
{
    // Formatting run count and extended data size, when flagged, stand before the characters, but
    // what they measure follows them. Both blocks must be skipped, at 4 bytes a run, or the next
    // string would start in the wrong place. The text is appended to, so the caller passes an
    // empty one.
    quint16 count = 0;
    quint8 options = 0;
    if (!reader.Value(count) || !reader.Value(options))
        return false;
    quint16 runs = 0;
    quint32 extended = 0;
    if ((options & 0x08) && !reader.Value(runs))
        return false;
    if ((options & 0x04) && !reader.Value(extended))
        return false;
    return reader.Characters(count, options & 0x01, text) && reader.Bytes(qsizetype(runs) * 4)
        && reader.Bytes(extended);
}

// An XLUnicodeString inside one record (LABEL, STRING).
bool UnicodeString(QByteArrayView data, qsizetype at, QString& text)
{
    quint16 count = 0;
    quint8 options = 0;
    if (!Get(data, at, count) || !Get(data, at + 2, options))
        return false;
    const int width = (options & 0x01) ? 2 : 1;
    // The whole length is checked before the first character is read, so a failure leaves text
    // untouched. Five two-byte characters, for instance, need 3 + 10 bytes from at on.
    if (at + 3 + qsizetype(count) * width > data.size())
        return false;
    const char* from = data.data() + at + 3;
    for (int i = 0; i < count; ++i)
        text += width == 2 ? QChar(qFromLittleEndian<quint16>(from + 2 * i)) : QChar(quint8(from[i]));
    return true;
}

// Unpacks a 32-bit RK number: bit 1 tells a signed 30-bit integer from the upper 30 bits of a
// double, bit 0 asks for a division by 100. 0x3FF00000 gives 1.0; 0xC0E7 has both bits set and
// holds 12345, which gives 123.45.
double RkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// Notes a cell; only the cells of the table's columns are kept.
void Put(Sheet& sheet, int row, int column, CellValue value)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return;
    // The used extent grows before the column test, so a cell right of the kept columns, or a
    // blank one, still counts. The import takes the number of used columns into account when it
    // decides about limits.
    sheet.usedRows = std::max(sheet.usedRows, row + 1);
    sheet.usedColumns = std::max(sheet.usedColumns, column + 1);
    if (column >= Sheet::kKeptColumns)
        return;
    if (size_t(row) >= sheet.cells.size())
        sheet.cells.resize(size_t(row) + 1);
    std::vector<CellValue>& cells = sheet.cells[size_t(row)];
    // The filler is given explicitly because a default CellValue would be the number 0, not an
    // empty text.
    if (size_t(column) >= cells.size())
        cells.resize(size_t(column) + 1, QString());
    cells[size_t(column)] = std::move(value);
}

// Notes a text cell, counting the text against the budget when it is kept; false once the
// budget is exceeded.
bool PutText(Sheet& sheet, int row, int column, const QString& text, TextBudget& budget)
{
    // A text outside the kept columns is not stored, so it costs nothing, though Put still notes
    // its position.
    if (column < Sheet::kKeptColumns && !budget.Take(text.size()))
        return false;
    Put(sheet, row, column, text);
    return true;
}

} // namespace

// Every refusal but an exceeded text budget is reported as DAMAGED, which is therefore set at the
// start. It stays set on success too, so problem means something only when no sheet is returned.
std::optional<Sheet> ReadBiff8(const QString& path, BookProblem* problem)
{
    BookProblem ignored = BookProblem::DAMAGED;
    BookProblem& why = problem ? *problem : ignored;
    why = BookProblem::DAMAGED;
    const QByteArray stream = WorkbookStream(path);
    Records globals(stream, 0);
    Record record;
    quint16 version = 0;
    quint16 kind = 0;
    if (!globals.Next(record) || record.type != kBof || !Get(record.data, 0, version)
        || !Get(record.data, 2, kind) || version != 0x0600 || kind != 0x0005)
        return std::nullopt;

    // Filled by the first BOUNDSHEET record of type 0, a worksheet; chart and macro sheets before
    // it are passed over, and later worksheets are ignored. The offset counts from the start of
    // the stream.
    std::optional<quint32> sheetAt;
    QStringList strings;
    TextBudget budget;
    bool ended = false;
    while (!ended && globals.Next(record)) {
        switch (record.type) {
        case kBoundSheet: {
            quint32 at = 0;
            quint8 type = 1;
            if (!sheetAt && Get(record.data, 0, at) && Get(record.data, 5, type) && type == 0)
                sheetAt = at;
            break;
        }
        case kSst: {
            // The counts of all and of unique strings come first; the strings are read to the end.
            std::vector<QByteArrayView> parts { record.data.sliced(
                std::min<qsizetype>(8, record.data.size())) };
            // The CONTINUE records are collected here because the string reader must see them as
            // one run of bytes. Peeking first leaves the record after them for the outer loop.
            while (globals.PeekType() == kContinue && globals.Next(record))
                parts.push_back(record.data);
            SstReader reader(std::move(parts));
            QString text;
            // The loop ends at the first string that cannot be read completely, normally because
            // the bytes are used up. A partly read text is dropped.
            while (SharedString(reader, text)) {
                if (!budget.Take(text.size())) {
                    why = BookProblem::TOO_MUCH_TEXT;
                    return std::nullopt;
                }
                strings.append(text);
                text.clear();
            }
            break;
        }
        case kEof:
            ended = true;
            break;
        default:
            break;
        }
    }
    // Without its closing EOF record the global part is cut off, and the strings may be
    // incomplete.
    if (!ended || !sheetAt)
        return std::nullopt;

    // One flag for each shared string: whether a kept cell already holds it. A string in three
    // kept cells is charged once while the strings are read and once each for the second and third
    // cell, three times in all.
    std::vector<bool> used(size_t(strings.size()), false);
    Records cells(stream, qsizetype(*sheetAt));
    if (!cells.Next(record) || record.type != kBof || !Get(record.data, 2, kind) || kind != 0x0010)
        return std::nullopt;
    Sheet sheet;
    int dimensionRows = 0;
    int dimensionColumns = 0;
    // The sheet's own BOF was taken above, so each further one opens a substream inside it. Its
    // records are skipped until the matching EOF, and only an EOF at depth 0 ends the sheet.
    int nested = 0;
    int stringRow = -1; // a formula cell whose text follows in a STRING record
    int stringColumn = -1;
    ended = false;
    bool withinBudget = true;
    while (!ended && withinBudget && cells.Next(record)) {
        const QByteArrayView data = record.data;
        quint16 row = 0;
        quint16 column = 0;
        // Cell records start with row and column, so both are read once here. Other record types
        // have different data in these bytes and must not use them.
        const bool located = Get(data, 0, row) && Get(data, 2, column);
        if (record.type == kBof) {
            ++nested; // a chart or other substream inside the sheet
            continue;
        }
        if (record.type == kEof) {
            if (nested == 0)
                ended = true;
            else
                --nested;
            continue;
        }
        if (nested > 0)
            continue;
        switch (record.type) {
        case kDimensions: {
            quint32 lastRow = 0;
            quint16 lastColumn = 0;
            // Bytes 4 and 10 hold the row and column after the last used ones, which makes them
            // counts from 0. They are merged only at the end and can only enlarge the extent found
            // from the cells.
            if (Get(data, 4, lastRow) && Get(data, 10, lastColumn)) {
                dimensionRows = int(std::min<quint32>(lastRow, kMaxRows));
                dimensionColumns = std::min<int>(lastColumn, kMaxColumns);
            }
            break;
        }
        case kLabelSst: {
            // A string was counted once as the shared strings were read; every further cell
            // that holds it counts it again.
            quint32 index = 0;
            if (!located || !Get(data, 6, index))
                break;
            // An index without a string still marks a cell, as an empty text.
            if (index >= quint32(strings.size())) {
                Put(sheet, row, column, QString());
            } else if (column < Sheet::kKeptColumns && used[index]) {
                withinBudget = PutText(sheet, row, column, strings[qsizetype(index)], budget);
            } else {
                used[index] = used[index] || column < Sheet::kKeptColumns;
                Put(sheet, row, column, strings[qsizetype(index)]);
            }
            break;
        }
        case kLabel:
        case kRString: {
            QString text;
            if (located && UnicodeString(data, 6, text))
                withinBudget = PutText(sheet, row, column, text, budget);
            break;
        }
        case kNumber: {
            quint64 bits = 0;
            if (located && Get(data, 6, bits)) {
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                Put(sheet, row, column, value);
            }
            break;
        }
        case kRk: {
            quint32 rk = 0;
            if (located && Get(data, 6, rk))
                Put(sheet, row, column, RkValue(rk));
            break;
        }
        case kMulRk: {
            quint32 rk = 0;
            // Each entry is a 2-byte format and a 4-byte RK number, and the record's last two
            // bytes are the last column. Two cells make 18 bytes: at is 4 and then 10, and 16
            // stops the loop before the trailing column could be read as an entry.
            for (qsizetype at = 4; located && at + 6 + 2 <= data.size() && Get(data, at + 2, rk); at += 6)
                Put(sheet, row, column++, RkValue(rk));
            break;
        }
        case kBoolErr: {
            // A boolean cell; an error code takes no cell.
            quint8 value = 0;
            quint8 error = 1;
            if (located && Get(data, 6, value) && Get(data, 7, error) && error == 0)
                withinBudget = PutText(sheet, row, column, BooleanCellText(value != 0), budget);
            break;
        }
        case kBlank:
            if (located)
                Put(sheet, row, column, QString());
            break;
        case kMulBlank:
            // As above, but with 2-byte entries that hold only a format: three blank cells make 12
            // bytes, read at 4, 6 and 8.
            for (qsizetype at = 4; located && at + 2 + 2 <= data.size(); at += 2)
                Put(sheet, row, column++, QString());
            break;
        case kFormula: {
            quint64 bits = 0;
            if (!located || !Get(data, 6, bits))
                break;
            // A formula's stored result is a double unless its top 16 bits are all set. Then the
            // lowest byte tells the kind: 0 is a text in a later STRING record, so the position is
            // remembered; other kinds become an empty text.
            if ((bits >> 48) != 0xFFFF) {
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                Put(sheet, row, column, value);
            } else if ((bits & 0xFF) == 0) {
                stringRow = row;
                stringColumn = column;
            } else {
                Put(sheet, row, column, QString());
            }
            break;
        }
        case kString: {
            QString text;
            if (stringRow >= 0 && UnicodeString(data, 0, text))
                withinBudget = PutText(sheet, stringRow, stringColumn, text, budget);
            // Forgetting the position lets one formula take only one text; a STRING record with no
            // formula waiting is ignored.
            stringRow = -1;
            break;
        }
        default:
            break;
        }
    }
    if (!withinBudget) {
        why = BookProblem::TOO_MUCH_TEXT;
        return std::nullopt;
    }
    // A sheet that breaks off before its EOF is refused whole, so a truncated book does not pass
    // for a shorter table.
    if (!ended)
        return std::nullopt;
    sheet.usedRows = std::max(sheet.usedRows, dimensionRows);
    sheet.usedColumns = std::max(sheet.usedColumns, dimensionColumns);
    return sheet;
}

} // namespace WorkbookDetail
