#include "plu/Workbook.h"

#include <QFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <memory>

namespace WorkbookDetail {

namespace {

// An xlsx book is a zip archive of XML parts, read with the same minizip that writes them.
struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// The bytes of one part of the archive, empty when it has none of that name.
QByteArray Member(const Zip& zip, const QString& name)
{
    constexpr int kCaseInsensitive = 2;
    if (unzLocateFile(zip.get(), name.toUtf8().constData(), kCaseInsensitive) != UNZ_OK)
        return {};
    unz_file_info info {};
    if (unzGetCurrentFileInfo(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || info.uncompressed_size > 256u * 1024 * 1024 || unzOpenCurrentFile(zip.get()) != UNZ_OK)
        return {};
    QByteArray bytes(qsizetype(info.uncompressed_size), Qt::Uninitialized);
    const int read = unzReadCurrentFile(zip.get(), bytes.data(), unsigned(bytes.size()));
    const bool complete = unzCloseCurrentFile(zip.get()) == UNZ_OK && read == bytes.size();
    return complete ? bytes : QByteArray();
}

// The part of the first sheet, from the book's part and its relationships.
QString FirstSheetPart(const Zip& zip)
{
    QString id;
    QXmlStreamReader book(Member(zip, QStringLiteral("xl/workbook.xml")));
    while (id.isEmpty() && !book.atEnd()) {
        if (book.readNext() != QXmlStreamReader::StartElement || book.name() != u"sheet")
            continue;
        for (const QXmlStreamAttribute& attribute : book.attributes()) {
            if (attribute.name() == u"id")
                id = attribute.value().toString();
        }
        if (id.isEmpty())
            return {};
    }
    if (id.isEmpty())
        return {};
    QXmlStreamReader rels(Member(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship"
            && rels.attributes().value(QLatin1String("Id")) == id) {
            const QString target = rels.attributes().value(QLatin1String("Target")).toString();
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    return {};
}

// The text of an <si> or <is> element: its runs, without the phonetic ones. The reader stands on
// the element's start and ends on its end.
QString RichText(QXmlStreamReader& xml)
{
    QString text;
    int phonetic = 0;
    int level = 1;
    while (level > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++level;
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --level;
            }
            break;
        case QXmlStreamReader::EndElement:
            --level;
            if (xml.name() == u"rPh")
                --phonetic;
            break;
        default:
            break;
        }
    }
    return text;
}

QStringList SharedStrings(const Zip& zip)
{
    QStringList strings;
    QXmlStreamReader xml(Member(zip, QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.append(RichText(xml));
    }
    return strings;
}

// "BC12" → column 54, row 11; false when it is no cell reference.
bool ParseReference(QStringView reference, int& row, int& column)
{
    qsizetype i = 0;
    int letters = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        letters = letters * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
    bool ok = false;
    const int number = reference.mid(i).toInt(&ok);
    if (i == 0 || letters > 16384 || !ok || number < 1 || number > 1048576)
        return false;
    column = letters - 1;
    row = number - 1;
    return true;
}

} // namespace

std::optional<Sheet> ReadXlsx(const QString& path)
{
    const Zip zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip)
        return std::nullopt;
    const QString part = FirstSheetPart(zip);
    if (part.isEmpty())
        return std::nullopt;
    const QByteArray data = Member(zip, part);
    if (data.isEmpty())
        return std::nullopt;
    const QStringList strings = SharedStrings(zip);

    Sheet sheet;
    QXmlStreamReader xml(data);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int number = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok && number >= 1 ? number - 1 : row + 1;
            column = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        int cellRow = row;
        int cellColumn = column + 1;
        if (attributes.hasAttribute(QLatin1String("r")) && !ParseReference(attributes.value(QLatin1String("r")), cellRow, cellColumn))
            continue;
        if (cellRow < 0)
            continue;
        row = cellRow;
        column = cellColumn;
        const QStringView type = attributes.value(QLatin1String("t"));

        QString value;
        QString inlineText;
        bool hasValue = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (xml.name() == u"is") {
                inlineText = RichText(xml);
            }
        }

        CellValue cell = QString();
        if (type == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            cell = ok ? strings.value(index) : QString();
        } else if (type == u"inlineStr") {
            cell = inlineText;
        } else if (type == u"str" || type == u"d") {
            cell = value;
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
        sheet.usedRows = std::max(sheet.usedRows, row + 1);
        sheet.usedColumns = std::max(sheet.usedColumns, column + 1);
    }
    if (xml.hasError())
        return std::nullopt;
    return sheet;
}

bool WriteXlsx(const QString& path, const std::vector<QStringList>& rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    // Every cell is a text cell; with a format, empty ones are kept as cells too.
    lxw_format* text = workbook_add_format(book);
    bool ok = sheet && text;
    if (ok) {
        format_set_num_format(text, "@");
        for (size_t i = 0; i < rows.size() && ok; ++i) {
            for (qsizetype j = 0; j < rows[i].size() && ok; ++j)
                ok = worksheet_write_string(sheet, lxw_row_t(i), lxw_col_t(j), rows[i][j].toUtf8().constData(), text) == LXW_NO_ERROR;
        }
    }
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    return ok && closed;
}

} // namespace WorkbookDetail
