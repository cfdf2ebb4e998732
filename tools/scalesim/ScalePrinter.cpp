/*
 * Splits the printer's byte stream into command lines and raw picture bytes, keeping its state
 * between calls so that either may be cut at any byte. Receive() logs the bytes, then feeds them
 * to the picture in progress or to the line being collected. EndOfLine() judges that line and
 * turns to picture mode when it holds a complete download command. SavePicture() writes the
 * picture, tells the observer and turns back to line mode, while Reset() abandons whichever of the
 * two is half done.
 */
#include "ScalePrinter.h"

#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Longest command line worth looking at; longer lines (binary data, bitmaps) are passed over.
constexpr qsizetype MaxLine = 256;
// Largest picture the printer accepts; the scale's frames cannot carry more than 99999 bytes.
constexpr qsizetype MaxPicture = 1 << 20;

// Matches `DOWNLOAD "NAME",SIZE` (the whole of `line`); fills name and size.
bool ParseDownload(QByteArrayView line, QByteArray& name, qsizetype& size)
{
    static constexpr QByteArrayView Command = "DOWNLOAD \"";
    if (!line.startsWith(Command))
        return false;
    const qsizetype close = line.indexOf('"', Command.size());
    // This also refuses a line that stops right after the closing quote, which is how the command
    // looks at its first comma, before the size has arrived.
    if (close < 0 || close + 1 >= line.size() || line[close + 1] != ',')
        return false;
    const QByteArrayView digits = line.sliced(close + 2);
    // Seven digits keep the value at 9999999 or less, so it cannot overflow, yet still let sizes
    // above MaxPicture through for the caller to refuse by name.
    if (digits.isEmpty() || digits.size() > 7)
        return false;
    qsizetype value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    name = line.sliced(Command.size(), close - Command.size()).toByteArray();
    size = value;
    return true;
}

} // namespace

CScalePrinter::CScalePrinter(const QString& storeDir, Logger log)
    : m_dir(storeDir)
    , m_log(std::move(log))
{
}

QString CScalePrinter::PictureFileName(QByteArrayView name)
{
    QString file = QStringLiteral("picture-");
    // Each byte gives exactly one character: "LOGO 1.PCX" becomes picture-LOGO_1.PCX.bin.
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '.' || c == '_' || c == '-';
        file += plain ? QChar(QLatin1Char(c)) : QChar(u'_');
    }
    return file + QStringLiteral(".bin");
}

void CScalePrinter::Receive(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // The raw log is written before the bytes are interpreted. If that fails, the failure is
    // reported and the pictures are still extracted.
    QFile log(QDir(m_dir).filePath(QStringLiteral("printer.bin")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)
        || log.write(bytes.data(), bytes.size()) != bytes.size())
        m_log(QStringLiteral("cannot write %1: %2").arg(log.fileName(), log.errorString()));
    log.close();

    qsizetype i = 0;
    while (i < bytes.size()) {
        if (m_inPicture) {
            // Take no more than this call holds and no more than the picture lacks. With 100 bytes
            // missing and 130 here, 100 complete the picture and the other 30 are read as command
            // text.
            const qsizetype take = std::min(bytes.size() - i, m_pictureSize - m_picture.size());
            m_picture.append(bytes.data() + i, take);
            i += take;
            if (m_picture.size() == m_pictureSize)
                SavePicture();
            continue;
        }
        const char c = bytes[i++];
        // The line stops growing at MaxLine, its LF included, but bytes are still consumed up to
        // the next LF so that collecting restarts at a line boundary.
        if (m_line.size() < MaxLine)
            m_line.append(c);
        else
            m_lineTooLong = true;
        if (c == '\n')
            EndOfLine(false);
        else if (c == ',' && !m_lineTooLong)
            EndOfLine(true);
    }
}

void CScalePrinter::EndOfLine(bool atComma)
{
    // This is a view into m_line, so it must not be used after the clear() below; the picture's
    // name survives because ParseDownload() copies it.
    QByteArrayView line = m_line;
    if (atComma) {
        line.chop(1);
    } else {
        // In an overlong line the last stored byte is not the LF, so this cuts off something else.
        // It does no harm, as such a line is never compared or parsed.
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }

    QByteArray name;
    // For DOWNLOAD "A",120, the first comma leaves no size to parse and the line goes on growing;
    // the second one yields A and 120, and picture data starts at the next byte.
    qsizetype size = 0;
    const bool download = !m_lineTooLong && ParseDownload(line, name, size);
    if (atComma && !download)
        return; // a comma inside some other command: keep collecting the line

    if (download && size <= MaxPicture) {
        m_inPicture = true;
        m_pictureName = name;
        m_pictureSize = size;
        m_picture.clear();
        // An empty picture is complete already; waiting for Receive() would delay it until another
        // byte came.
        if (size == 0)
            SavePicture();
    } else if (download) {
        m_log(QStringLiteral("printer: picture \"%1\" refused, %2 bytes is too big")
                  .arg(QString::fromLatin1(name))
                  .arg(size));
    } else if (!m_lineTooLong && line == "FORMAT") {
        m_log(QStringLiteral("printer: FORMAT"));
    }
    m_line.clear();
    m_lineTooLong = false;
}

void CScalePrinter::SavePicture()
{
    const QString path = QDir(m_dir).filePath(PictureFileName(m_pictureName));
    const Result kept = WriteFileAtomically(path, m_picture);
    if (kept.ok) {
        m_log(QStringLiteral("printer: picture \"%1\" saved, %2 bytes")
                  .arg(QString::fromLatin1(m_pictureName))
                  .arg(m_picture.size()));
        // The observer gets references to the members themselves, so they may be cleared only
        // after it returns.
        if (m_pictureObserver)
            m_pictureObserver(m_pictureName, m_picture);
    } else
        m_log(QStringLiteral("cannot write %1: %2").arg(path, kept.message));
    // Picture mode ends even when the write failed; otherwise the commands that follow would be
    // taken for picture data.
    m_inPicture = false;
    m_pictureName.clear();
    m_pictureSize = 0;
    m_picture.clear();
}

void CScalePrinter::Reset()
{
    // Only a lost picture is reported; a partial command line goes silently. Bytes already
    // received stay in printer.bin either way.
    if (m_inPicture)
        m_log(QStringLiteral("printer: picture \"%1\" dropped after %2 of %3 bytes")
                  .arg(QString::fromLatin1(m_pictureName))
                  .arg(m_picture.size())
                  .arg(m_pictureSize));
    m_inPicture = false;
    m_pictureName.clear();
    m_pictureSize = 0;
    m_picture.clear();
    m_line.clear();
    m_lineTooLong = false;
}
