#include "plu/Workbook.h"

#include "variables/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace WorkbookDetail {

namespace {

// The largest part read (a part larger than that is too much text): a sheet of kMaxImportedRows
// rows takes about 45 MB as the export writes it, with inline texts. Parsing a part takes about a
// second per 25 MB.
constexpr quint64 kMaxPartSize = quint64(kMaxImportedText);
// The most bytes a part may hold between two '<': a cell's text (at most 32,767 characters of up
// to four bytes, or more as character references) fits many times over.
constexpr int kMaxTokenBytes = 1024 * 1024;
// The longest text read from one element: 32 times what a cell holds.
constexpr qsizetype kMaxTextLength = 1024 * 1024;
// Far deeper than any part a spreadsheet program writes (a cell's text is six levels down).
constexpr int kMaxDepth = 64;
// The last cell of a sheet, XFD1048576.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;

// An xlsx book is a zip archive of XML parts, read with the same minizip that writes them.
struct ZipCloser
{
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// One part of the archive as a sequential device: its bytes are inflated as the XML reader asks
// for them, so that no part is ever held whole. The XML reader keeps a text, a comment or a tag
// whole until its end, and expands the entities a DTD declares; the device therefore ends early
// (and Complete() says so) at bytes that no spreadsheet program writes and that would let one of
// them grow without bound: a NUL byte (every UTF-16 and UTF-32 part has them), "<!" (a DTD, a
// comment or a CDATA section), "<?" after the XML declaration, or more than kMaxTokenBytes bytes
// without a '<'.
class PartDevice : public QIODevice
{
public:
    PartDevice(const Zip& zip, const QString& name)
        : m_zip(zip.get())
    {
        // Open even for a part that is not there: reading it then simply ends.
        open(QIODevice::ReadOnly);
        constexpr int kCaseInsensitive = 2;
        unz_file_info64 info {};
        if (unzLocateFile(m_zip, name.toUtf8().constData(), kCaseInsensitive) != UNZ_OK
            || unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            m_ended = true;
            return;
        }
        m_exists = true;
        m_size = info.uncompressed_size;
        m_failed = m_size > kMaxPartSize || unzOpenCurrentFile(m_zip) != UNZ_OK;
        m_inflating = !m_failed;
    }
    ~PartDevice() override
    {
        if (m_inflating)
            unzCloseCurrentFile(m_zip);
    }
    PartDevice(const PartDevice&) = delete;
    PartDevice& operator=(const PartDevice&) = delete;

    bool Exists() const { return m_exists; }
    bool TooLarge() const { return m_size > kMaxPartSize; }
    bool isSequential() const override { return true; }

    // Reads what the XML reader left and tells whether the part was whole: every byte there,
    // within the rules above, and the checksum right.
    bool Complete()
    {
        char rest[16384];
        while (!m_failed && !m_ended)
            readData(rest, sizeof rest);
        if (m_inflating) {
            m_inflating = false;
            m_failed = unzCloseCurrentFile(m_zip) != UNZ_OK || m_failed;
        }
        return m_exists && !m_failed && m_read == m_size;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_failed || m_ended)
            return -1;
        if (maxSize <= 0)
            return 0; // the device asks for nothing now and then
        const int count = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        if (count <= 0) {
            m_failed = count < 0;
            m_ended = true;
            return -1;
        }
        m_read += quint64(count);
        if (!Allowed(data, count)) {
            m_failed = true;
            return -1;
        }
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Scans with memchr rather than byte by byte: a part of many megabytes is checked at the
    // speed of the library's search.
    bool Allowed(const char* data, int count)
    {
        if (count <= 0)
            return true;
        if (std::memchr(data, '\0', size_t(count)))
            return false;
        const char* p = data;
        const char* const end = data + count;
        while (p < end) {
            if (m_afterLess) {
                // Only the XML declaration, the first markup, may start with "<?".
                if (*p == '!' || (*p == '?' && !m_atFirstLess))
                    return false;
                m_afterLess = false;
            }
            const char* less = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
            m_run += int((less ? less : end) - p);
            if (m_run > kMaxTokenBytes)
                return false;
            if (!less)
                break;
            m_atFirstLess = !m_lessSeen;
            m_lessSeen = true;
            m_run = 0;
            m_afterLess = true;
            p = less + 1;
        }
        return true;
    }

    void* m_zip;
    bool m_exists = false;
    bool m_inflating = false;
    bool m_failed = false;
    bool m_ended = false;
    quint64 m_size = 0;
    quint64 m_read = 0;
    int m_run = 0;
    bool m_afterLess = false;
    bool m_atFirstLess = false;
    bool m_lessSeen = false;
};

// The XML of one part, token by token; a part nested deeper than kMaxDepth is an error.
class PartXml
{
public:
    PartXml(const Zip& zip, const QString& name)
        : m_device(zip, name)
        , m_xml(&m_device)
    {
    }

    bool Exists() const { return m_device.Exists(); }
    bool TooLarge() const { return m_device.TooLarge(); }
    bool AtEnd() const { return m_xml.atEnd(); }
    QStringView Name() const { return m_xml.name(); }
    QXmlStreamAttributes Attributes() const { return m_xml.attributes(); }
    QStringView Text() const { return m_xml.text(); }

    QXmlStreamReader::TokenType Next()
    {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++m_depth > kMaxDepth) {
            m_xml.raiseError(QStringLiteral("nested too deeply"));
            return QXmlStreamReader::Invalid;
        }
        if (token == QXmlStreamReader::EndElement)
            --m_depth;
        return token;
    }

    // Whether the part, as far as it was read, was well-formed, and whole (see PartDevice).
    bool Finish() { return !m_xml.hasError() && m_device.Complete(); }

private:
    PartDevice m_device;
    QXmlStreamReader m_xml;
    int m_depth = 0;
};

// Where a text read from a part goes: into a string, or, for a text that is not kept, only into
// its length.
struct TextSink
{
    QString* text = nullptr;
    qsizetype length = 0;

    // False once the text would be longer than kMaxTextLength.
    bool Add(QStringView piece)
    {
        if (length + piece.size() > kMaxTextLength)
            return false;
        length += piece.size();
        if (text)
            *text += piece;
        return true;
    }
};

// Appends the text of the element the reader stands on, the text of its child elements included
// (as QXmlStreamReader::readElementText(IncludeChildElements) gives it, but without recursion).
// The reader ends on the element's end. False when the part is damaged or the text longer than
// kMaxTextLength.
bool AppendElementText(PartXml& xml, TextSink& sink)
{
    for (int level = 1; level > 0;) {
        switch (xml.Next()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (!sink.Add(xml.Text()))
                return false;
            break;
        case QXmlStreamReader::StartElement:
            ++level;
            break;
        case QXmlStreamReader::EndElement:
            --level;
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
    return true;
}

// The part of the first sheet, from the book's part and its relationships.
QString FirstSheetPart(const Zip& zip)
{
    QString id;
    {
        PartXml book(zip, QStringLiteral("xl/workbook.xml"));
        while (id.isEmpty() && !book.AtEnd()) {
            if (book.Next() != QXmlStreamReader::StartElement || book.Name() != u"sheet")
                continue;
            for (const QXmlStreamAttribute& attribute : book.Attributes()) {
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
            }
            if (id.isEmpty())
                return {};
        }
        if (id.isEmpty() || !book.Finish())
            return {};
    }
    PartXml rels(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    QString target;
    while (target.isEmpty() && !rels.AtEnd()) {
        if (rels.Next() == QXmlStreamReader::StartElement && rels.Name() == u"Relationship"
            && rels.Attributes().value(QLatin1String("Id")) == id)
            target = rels.Attributes().value(QLatin1String("Target")).toString();
    }
    if (target.isEmpty() || !rels.Finish())
        return {};
    return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
}

// A text as a spreadsheet program reads it from a <t> element: "_xHHHH_" stands for the
// character U+HHHH (so a book holds the characters XML does not allow), "_x005F_" for the '_' of
// a text that reads so itself.
QString DecodedText(const QString& text)
{
    if (!text.contains(u"_x"))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            for (qsizetype k = i + 2; k < i + 6 && code >= 0; ++k) {
                const int digit = HexDigit(text[k]);
                code = digit < 0 ? -1 : code * 16 + digit;
            }
            if (code >= 0) {
                decoded += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

// Appends the text of an <si> or <is> element: its runs, without the phonetic ones. The reader
// stands on the element's start and ends on its end. False as AppendElementText.
bool AppendRichText(PartXml& xml, TextSink& sink)
{
    int phonetic = 0;
    for (int level = 1; level > 0;) {
        switch (xml.Next()) {
        case QXmlStreamReader::StartElement:
            ++level;
            if (xml.Name() == u"rPh") {
                ++phonetic;
            } else if (xml.Name() == u"t" && phonetic == 0) {
                // A text that is not kept only counts: its length as written is enough.
                QString run;
                TextSink runSink { sink.text ? &run : nullptr };
                if (!AppendElementText(xml, sink.text ? runSink : sink)
                    || (sink.text && !sink.Add(DecodedText(run))))
                    return false;
                --level;
            }
            break;
        case QXmlStreamReader::EndElement:
            --level;
            if (xml.Name() == u"rPh")
                --phonetic;
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
    return true;
}

// The book's shared strings at the indices `needed` (ascending), in that order; an index past the
// last string gives an empty text. uses[i] is the number of cells that hold needed[i]. Every
// string counts against the budget, a needed one once for each of its cells, but only the needed
// ones are kept. Nothing when the part is damaged, too large or holds more text than the budget
// allows, and problem then says which.
std::optional<std::vector<QString>> SharedStrings(const Zip& zip, const std::vector<int>& needed,
    const std::vector<qint64>& uses, TextBudget& budget, BookProblem& problem)
{
    std::vector<QString> strings(needed.size());
    PartXml xml(zip, QStringLiteral("xl/sharedStrings.xml"));
    if (!xml.Exists())
        return strings;
    problem = BookProblem::TOO_MUCH_TEXT;
    if (xml.TooLarge())
        return std::nullopt;
    size_t next = 0;
    for (int index = 0; !xml.AtEnd();) {
        if (xml.Next() != QXmlStreamReader::StartElement || xml.Name() != u"si")
            continue;
        const bool keep = next < needed.size() && needed[next] == index;
        TextSink sink { keep ? &strings[next] : nullptr };
        if (!AppendRichText(xml, sink)) {
            problem = BookProblem::DAMAGED;
            return std::nullopt;
        }
        if (!budget.Take(sink.length, keep ? uses[next] : 1))
            return std::nullopt;
        next += keep ? 1 : 0;
        ++index;
    }
    problem = BookProblem::DAMAGED;
    if (!xml.Finish())
        return std::nullopt;
    return strings;
}

// A positive decimal number of at most max; false for anything else.
bool ParseNumber(QStringView text, int max, int& number)
{
    number = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c.unicode() - u'0');
        if (number > max)
            return false;
    }
    return number > 0;
}

// "BC12" → column 54, row 11; false when it is no reference to a cell of a sheet (A1 to
// XFD1048576).
bool ParseReference(QStringView reference, int& row, int& column)
{
    qsizetype i = 0;
    int letters = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = reference[i].unicode();
        if (c >= u'a' && c <= u'z')
            letters = letters * 26 + (c - u'a' + 1);
        else if (c >= u'A' && c <= u'Z')
            letters = letters * 26 + (c - u'A' + 1);
        else
            break;
        if (letters > kSheetColumns)
            return false;
    }
    int number = 0;
    if (i == 0 || !ParseNumber(reference.mid(i), kSheetRows, number))
        return false;
    column = letters - 1;
    row = number - 1;
    return true;
}

} // namespace

std::optional<Sheet> ReadXlsx(const QString& path, BookProblem* problem)
{
    BookProblem ignored = BookProblem::DAMAGED;
    BookProblem& why = problem ? *problem : ignored;
    why = BookProblem::DAMAGED;
    const Zip zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip)
        return std::nullopt;
    const QString part = FirstSheetPart(zip);
    if (part.isEmpty())
        return std::nullopt;
    TextBudget budget;
    Sheet sheet;
    // Cells that hold a shared string: the sheet is read first, so that only the strings the
    // table's columns use are kept.
    struct SharedCell
    {
        int row;
        int column;
        int index;
    };
    std::vector<SharedCell> sharedCells;
    PartXml xml(zip, part);
    if (!xml.Exists())
        return std::nullopt;
    if (xml.TooLarge()) {
        why = BookProblem::TOO_MUCH_TEXT;
        return std::nullopt;
    }
    int row = -1;
    int column = -1;
    while (!xml.AtEnd()) {
        if (xml.Next() != QXmlStreamReader::StartElement)
            continue;
        if (xml.Name() == u"row") {
            // Without a number a row follows the one before.
            const QStringView number = xml.Attributes().value(QLatin1String("r"));
            int r = row + 2;
            if (!number.isEmpty() && !ParseNumber(number, kSheetRows, r))
                return std::nullopt;
            if (r > kSheetRows)
                return std::nullopt;
            row = r - 1;
            column = -1;
            continue;
        }
        if (xml.Name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = xml.Attributes();
        int cellRow = row;
        int cellColumn = column + 1;
        if (attributes.hasAttribute(QLatin1String("r"))
            && !ParseReference(attributes.value(QLatin1String("r")), cellRow, cellColumn))
            return std::nullopt;
        if (cellRow < 0)
            continue;
        if (cellColumn >= kSheetColumns)
            return std::nullopt;
        if (cellRow > kMaxImportedRows) {
            why = BookProblem::TOO_MANY_ROWS;
            return std::nullopt;
        }
        row = cellRow;
        column = cellColumn;
        const QStringView type = attributes.value(QLatin1String("t"));

        QString value;
        QString inlineText;
        bool hasValue = false;
        while (!xml.AtEnd()) {
            const QXmlStreamReader::TokenType token = xml.Next();
            if (token == QXmlStreamReader::EndElement && xml.Name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.Name() == u"v") {
                value.clear();
                TextSink sink { &value };
                if (!AppendElementText(xml, sink))
                    return std::nullopt;
                hasValue = true;
            } else if (xml.Name() == u"is") {
                inlineText.clear();
                TextSink sink { &inlineText };
                if (!AppendRichText(xml, sink))
                    return std::nullopt;
            }
        }

        sheet.usedRows = std::max(sheet.usedRows, row + 1);
        sheet.usedColumns = std::max(sheet.usedColumns, column + 1);
        if (column >= Sheet::kKeptColumns)
            continue;
        CellValue cell = QString();
        if (type == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (ok && index >= 0)
                sharedCells.push_back({ row, column, index });
        } else if (type == u"inlineStr" || type == u"str" || type == u"d") {
            cell = type == u"inlineStr" ? inlineText : value;
            if (!budget.Take(std::get<QString>(cell).size())) {
                why = BookProblem::TOO_MUCH_TEXT;
                return std::nullopt;
            }
        } else if (type == u"b" && hasValue) {
            cell = BooleanCellText(value.trimmed() != u"0");
            if (!budget.Take(std::get<QString>(cell).size())) {
                why = BookProblem::TOO_MUCH_TEXT;
                return std::nullopt;
            }
        } else if ((type.isEmpty() || type == u"n") && hasValue) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (ok)
                cell = number;
        }

        if (size_t(row) >= sheet.cells.size())
            sheet.cells.resize(size_t(row) + 1);
        std::vector<CellValue>& cells = sheet.cells[size_t(row)];
        if (size_t(column) >= cells.size())
            cells.resize(size_t(column) + 1, QString());
        cells[size_t(column)] = std::move(cell);
    }
    if (!xml.Finish())
        return std::nullopt;

    std::vector<int> needed;
    needed.reserve(sharedCells.size());
    for (const SharedCell& cell : sharedCells)
        needed.push_back(cell.index);
    std::sort(needed.begin(), needed.end());
    // The cells of each needed string: one long string in many cells takes the table's memory
    // many times over.
    std::vector<qint64> uses;
    for (size_t i = 0; i < needed.size();) {
        const size_t first = i;
        while (i < needed.size() && needed[i] == needed[first])
            ++i;
        uses.push_back(qint64(i - first));
    }
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    const std::optional<std::vector<QString>> strings = SharedStrings(zip, needed, uses, budget, why);
    if (!strings)
        return std::nullopt;
    for (const SharedCell& cell : sharedCells) {
        const auto at = std::lower_bound(needed.begin(), needed.end(), cell.index);
        sheet.cells[size_t(cell.row)][size_t(cell.column)] = (*strings)[size_t(at - needed.begin())];
    }
    return sheet;
}

namespace {

// libxlsxwriter writes a book to a named file. The name given is that of an unnamed file in the
// temporary folder (/proc/self/fd/N of a QTemporaryFile, which Qt opens with O_TMPFILE), so that
// the scratch is gone however the program ends; without /proc, a file in a folder of its own.
class Scratch
{
public:
    bool Open()
    {
        if (QFileInfo(QStringLiteral("/proc/self/fd")).isDir()) {
            if (!m_file.open())
                return false;
            m_name = QStringLiteral("/proc/self/fd/%1").arg(m_file.handle());
            return true;
        }
        m_folder.emplace();
        m_name = m_folder->filePath(QStringLiteral("book.xlsx"));
        return m_folder->isValid();
    }
    QString Name() const { return m_name; }
    // Why the scratch cannot take more bytes, as the system says it: libxlsxwriter does not keep
    // the reason its writes failed. Empty when it can.
    QString WhyNotWritable()
    {
        QFile probe(m_name);
        const QByteArray bytes(1 << 16, '\0');
        errno = 0;
        if (probe.open(QIODevice::Append) && probe.write(bytes) == bytes.size() && probe.flush())
            return {};
        return errno != 0 ? qt_error_string(errno) : probe.errorString();
    }
    // The scratch file as written, from its start.
    QIODevice* Written()
    {
        if (m_folder) {
            m_written.setFileName(m_name);
            return m_written.open(QIODevice::ReadOnly) ? &m_written : nullptr;
        }
        return m_file.seek(0) ? &m_file : nullptr;
    }

private:
    QTemporaryFile m_file;
    std::optional<QTemporaryDir> m_folder;
    QFile m_written;
    QString m_name;
};

bool AllowedInXml(char32_t c)
{
    return c == 0x09 || c == 0x0A || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool LooksEscaped(const QString& text, qsizetype at)
{
    if (at + 6 >= text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_')
        return false;
    for (qsizetype k = at + 2; k < at + 6; ++k) {
        if (HexDigit(text[k]) < 0)
            return false;
    }
    return true;
}

} // namespace

QByteArray XlsxCellText(const QString& text, qsizetype& replaced)
{
    // The control characters XML does not allow, and a carriage return (which an XML reader
    // reads as a line feed), are written as "_xHHHH_" as spreadsheet programs write them, and a
    // '_' that starts such a sequence of the text itself as "_x005F_" (see DecodedText). What
    // cannot be written so, U+0000, U+FFFE, U+FFFF and halves of surrogate pairs, becomes U+FFFD.
    QString written;
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        QString piece;
        if (c == 0x0D || (c >= 0x01 && c < 0x20 && !AllowedInXml(c)))
            piece = QStringLiteral("_x") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0')
                + u'_';
        else if (c == u'_' && LooksEscaped(text, i))
            piece = QStringLiteral("_x005F_");
        else if (!AllowedInXml(c)) {
            piece = QChar(QChar::ReplacementCharacter);
            ++replaced;
        }
        if (!piece.isNull() && !changed) {
            written = text.left(i);
            changed = true;
        }
        if (changed)
            written += piece.isNull() ? text.mid(i, units) : piece;
        i += units - 1;
    }
    return (changed ? written : text).toUtf8();
}

namespace {

// The highest row number ("r") of the <row> elements in a sheet part of a book, 0 when it has none
// or the part does not inflate whole.
int LastSheetRow(const QString& book)
{
    const Zip zip(unzOpen64(QFile::encodeName(book).constData()));
    if (!zip || unzLocateFile(zip.get(), "xl/worksheets/sheet1.xml", 0) != UNZ_OK
        || unzOpenCurrentFile(zip.get()) != UNZ_OK)
        return 0;
    const QByteArray mark = "<row r=\"";
    QByteArray window; // the end of the part read so far, long enough to hold a row's start
    int last = 0;
    int count = 0;
    char chunk[1 << 16];
    while ((count = unzReadCurrentFile(zip.get(), chunk, sizeof chunk)) > 0) {
        window.append(chunk, count);
        for (qsizetype at = window.indexOf(mark); at >= 0; at = window.indexOf(mark, at + 1)) {
            const qsizetype end = window.indexOf('"', at + mark.size());
            if (end < 0)
                break;
            last = std::max(last, window.mid(at + mark.size(), end - at - mark.size()).toInt());
        }
        window = window.right(32);
    }
    const bool whole = count == 0 && unzCloseCurrentFile(zip.get()) == UNZ_OK;
    return whole ? last : 0;
}

// The system's reason for a failure that errno holds, or the library's own.
QString WriteFailure(int error, lxw_error bookError = LXW_NO_ERROR)
{
    if (error != 0)
        return qt_error_string(error);
    return QString::fromUtf8(
        lxw_strerror(bookError == LXW_NO_ERROR ? LXW_ERROR_CREATING_XLSX_FILE : bookError));
}

// libxlsxwriter does not check its writes to the scratch files it keeps the sheet in: a write
// that fails there (a full disk, a limit of the file size) leaves rows out of a book it calls
// written. The book is checked for its last row, and errno, cleared before, keeps the reason.
Result WriteBook(const QString& path, const SheetRows& rows, qsizetype& replaced)
{
    errno = 0;
    // Each row goes to the scratch when the next one starts: the cells are never all in memory.
    // (The texts are then written into their cells, not into a table of shared strings.)
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return Result::Failure(WriteFailure(errno));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    // Every cell is a text cell; with a format, empty ones are kept as cells too.
    lxw_format* text = workbook_add_format(book);
    bool ok = sheet && text;
    int lastRow = 0;
    if (ok) {
        format_set_num_format(text, "@");
        for (size_t i = 0; i < rows.count && ok; ++i) {
            const QStringList row = rows.row(i);
            lastRow = row.isEmpty() ? lastRow : int(i) + 1;
            for (qsizetype j = 0; j < row.size() && ok; ++j)
                ok = worksheet_write_string(
                         sheet, lxw_row_t(i), lxw_col_t(j), XlsxCellText(row[j], replaced).constData(), text)
                    == LXW_NO_ERROR;
        }
    }
    const lxw_error closed = workbook_close(book);
    const int error = errno;
    if (!ok || closed != LXW_NO_ERROR || LastSheetRow(path) != lastRow)
        return Result::Failure(WriteFailure(error, closed));
    return Result::Success();
}

} // namespace

Result WriteXlsx(const QString& path, const SheetRows& rows, qsizetype* replaced)
{
    qsizetype ignored = 0;
    qsizetype& count = replaced ? *replaced : ignored;
    count = 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::Failure(file.errorString());
    Scratch scratch;
    if (!scratch.Open())
        return Result::Failure(WriteFailure(errno));
    const Result book = WriteBook(scratch.Name(), rows, count);
    if (!book.ok) {
        const QString reason = scratch.WhyNotWritable();
        return Result::Failure(reason.isEmpty() ? book.message : reason);
    }
    QIODevice* written = scratch.Written();
    if (!written)
        return Result::Failure(WriteFailure(errno));
    while (!written->atEnd()) {
        const QByteArray chunk = written->read(1 << 20);
        if (chunk.isEmpty())
            return Result::Failure(written->errorString());
        errno = 0;
        if (file.write(chunk) != chunk.size())
            return Result::Failure(errno != 0 ? qt_error_string(errno) : file.errorString());
    }
    // The writes are buffered: a failure may only show when the buffer is flushed.
    errno = 0;
    if (!file.flush() || !file.commit())
        return Result::Failure(errno != 0 ? qt_error_string(errno) : file.errorString());
    return Result::Success();
}

} // namespace WorkbookDetail
