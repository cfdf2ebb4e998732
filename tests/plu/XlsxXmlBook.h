#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <map>
#include <optional>
#include <utility>

// The texts of an xlsx book's first sheet as a reader other than ours takes them: the sheet part
// unzipped whole and read by QXmlStreamReader, which refuses what is not well-formed XML, with
// every character checked against what XML 1.0 allows. Only inline texts, as our writer writes
// them: "_xHHHH_" read as the character U+HHHH. Cells by (row, column) from 0; nothing when the
// book or its XML is damaged.
inline std::optional<std::map<std::pair<int, int>, QString>> ReadXlsxTexts(
    const QString& path, const QString& part = QStringLiteral("xl/worksheets/sheet1.xml"))
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return std::nullopt;
    QByteArray xml;
    if (unzLocateFile(zip, part.toUtf8().constData(), 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int count = 0;
        while ((count = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            xml.append(buffer, count);
        if (unzCloseCurrentFile(zip) != UNZ_OK || count < 0)
            xml.clear();
    }
    unzClose(zip);
    if (xml.isEmpty())
        return std::nullopt;

    const auto allowed = [](char32_t c) {
        return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    };
    const QString decodedXml = QString::fromUtf8(xml);
    if (decodedXml.toUtf8() != xml) // no UTF-8 that had to be replaced
        return std::nullopt;
    for (char32_t c : decodedXml.toUcs4()) {
        if (!allowed(c))
            return std::nullopt;
    }

    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    std::map<std::pair<int, int>, QString> cells;
    QXmlStreamReader reader(xml);
    QString reference;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"c") {
            reference = reader.attributes().value(QLatin1String("r")).toString();
        } else if (reader.name() == u"t") {
            QString text = reader.readElementText();
            QString decoded;
            qsizetype at = 0;
            for (auto it = escape.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                decoded += text.mid(at, match.capturedStart() - at);
                decoded += QChar(char16_t(match.captured(1).toUInt(nullptr, 16)));
                at = match.capturedEnd();
            }
            decoded += text.mid(at);
            static const QRegularExpression cell(QStringLiteral("^([A-Z]+)([0-9]+)$"));
            const QRegularExpressionMatch match = cell.match(reference);
            if (!match.hasMatch())
                return std::nullopt;
            int column = 0;
            for (QChar letter : match.captured(1))
                column = column * 26 + (letter.unicode() - u'A' + 1);
            cells[{ match.captured(2).toInt() - 1, column - 1 }] = decoded;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return cells;
}
