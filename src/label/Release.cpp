#include "label/Release.h"

#include "label/QuilletDoc.h"

#include "variables/CodePage.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <array>

namespace {

// The trailer: template length, code page text length, title length (bytes, uint32 each,
// little-endian), the CRC-32 of the payload before it, and the magic number.
constexpr qsizetype kMagicSize = 8;
constexpr qsizetype kMagicOffset = kPayloadTrailerSize - kMagicSize;
constexpr qsizetype kChecksumOffset = 12;

// Larger texts than these are no texts a release writes.
constexpr quint32 kMaxCodePageText = 16;
constexpr quint32 kMaxTitle = 4096;

QByteArrayView Magic()
{
    return QByteArrayView(kPayloadMagic, kMagicSize);
}

// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320).
constexpr std::array<quint32, 256> kCrcTable = [] {
    std::array<quint32, 256> table {};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

quint32 Crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = kCrcTable[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void AppendUint32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 Uint32At(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.data() + offset);
}

// The lengths a trailer gives.
struct Lengths
{
    quint32 templateBytes;
    quint32 codePageText;
    quint32 title;
    qint64 Payload() const { return qint64(templateBytes) + codePageText + title; }
};

PayloadRead Damaged(const QString& reason)
{
    return { PayloadRead::Damaged, {}, reason };
}

} // namespace

QByteArray EncodePayload(const ReleasePayload& payload)
{
    const QByteArray codePage = payload.codePageText.toUtf8();
    const QByteArray title = payload.title.toUtf8();
    QByteArray out = payload.templateBytes + codePage + title;
    const quint32 checksum = Crc32(out);
    AppendUint32(out, quint32(payload.templateBytes.size()));
    AppendUint32(out, quint32(codePage.size()));
    AppendUint32(out, quint32(title.size()));
    AppendUint32(out, checksum);
    out.append(Magic());
    return out;
}

PayloadRead ReadPayload(QIODevice& program)
{
    const qint64 size = program.size();
    if (size < kPayloadTrailerSize)
        return { PayloadRead::Missing, {}, {} };
    if (!program.seek(size - kPayloadTrailerSize))
        return { PayloadRead::Unreadable, {}, program.errorString() };
    const QByteArray trailer = program.read(kPayloadTrailerSize);
    if (trailer.size() != kPayloadTrailerSize)
        return { PayloadRead::Unreadable, {}, program.errorString() };
    if (QByteArrayView(trailer).sliced(kMagicOffset) != Magic())
        return { PayloadRead::Missing, {}, {} };

    const Lengths lengths { Uint32At(trailer, 0), Uint32At(trailer, 4), Uint32At(trailer, 8) };
    if (lengths.codePageText > kMaxCodePageText || lengths.title > kMaxTitle
        || lengths.Payload() > size - kPayloadTrailerSize)
        return Damaged(QStringLiteral("its lengths do not fit the file"));
    if (!program.seek(size - kPayloadTrailerSize - lengths.Payload()))
        return { PayloadRead::Unreadable, {}, program.errorString() };
    const QByteArray bytes = program.read(lengths.Payload());
    if (bytes.size() != lengths.Payload())
        return { PayloadRead::Unreadable, {}, program.errorString() };
    if (Crc32(bytes) != Uint32At(trailer, kChecksumOffset))
        return Damaged(QStringLiteral("its checksum does not match"));

    PayloadRead read { PayloadRead::Found, {}, {} };
    const QByteArrayView view(bytes);
    read.payload.templateBytes = view.first(lengths.templateBytes).toByteArray();
    read.payload.codePageText = QString::fromUtf8(view.sliced(lengths.templateBytes, lengths.codePageText));
    read.payload.title = QString::fromUtf8(view.sliced(lengths.templateBytes + lengths.codePageText));
    return read;
}

PayloadRead ReadPayload(const QString& programPath)
{
    QFile file(programPath);
    if (!file.open(QIODevice::ReadOnly))
        return { PayloadRead::Unreadable, {}, file.errorString() };
    return ReadPayload(file);
}

Result ReadCarriedTemplate(QByteArrayView templateBytes, CQuilletDoc& doc)
{
    switch (doc.Read(templateBytes, LabelForm::Template)) {
    case ReadStatus::Ok:
        return Result::Success();
    case ReadStatus::NewerVersion:
        return Result::Failure(LabelMessages::kUnknownFormat);
    case ReadStatus::BadFormat:
        break;
    }
    return Result::Failure(LabelMessages::kUnexpectedFormat);
}

std::optional<ReleasePayload> LoadCarriedPayload(const QString& programPath, QString* error)
{
    const PayloadRead read = ReadPayload(programPath);
    switch (read.status) {
    case PayloadRead::Found:
        return read.payload;
    case PayloadRead::Missing:
        *error = UiText("ostrel.noTemplate").arg(programPath);
        break;
    case PayloadRead::Damaged:
        *error = UiText("ostrel.damagedTemplate").arg(programPath, read.reason);
        break;
    case PayloadRead::Unreadable:
        *error = QStringLiteral("%1: %2").arg(programPath, read.reason);
        break;
    }
    return std::nullopt;
}

QString ReleaseCodePageText(int lcid)
{
    // The locales whose texts take a Chinese code page; "0" leaves the rest to the program.
    const int codePage = LocaleTextCodePage(lcid);
    return codePage == CodePage::kUtf8 ? QStringLiteral("0") : QString::number(codePage);
}

QString ReleaseTargetPath(const QString& chosen)
{
#ifdef Q_OS_WIN
    if (!chosen.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return chosen + QStringLiteral(".exe");
#endif
    return chosen;
}

QString ReleaseTitle(const QString& target)
{
    const QString name = QFileInfo(target).fileName();
    const QString exe = QStringLiteral(".exe");
    return name.endsWith(exe, Qt::CaseInsensitive) ? name.chopped(exe.size()) : name;
}

Result WriteReleasedProgram(QByteArrayView program, const ReleasePayload& payload, const QString& target)
{
    const auto failed = [&target](const QString& reason) {
        return Result::Failure(QStringLiteral("%1: %2").arg(target, reason));
    };
    if (program.isEmpty())
        return failed(QStringLiteral("there is no program to release"));
    const QByteArray carried = EncodePayload(payload);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    // A program may be run by whoever may read it.
    QFileDevice::Permissions permissions = file.permissions();
    if (permissions & QFileDevice::ReadOwner)
        permissions |= QFileDevice::ExeOwner;
    if (permissions & QFileDevice::ReadGroup)
        permissions |= QFileDevice::ExeGroup;
    if (permissions & QFileDevice::ReadOther)
        permissions |= QFileDevice::ExeOther;
    // The writes are buffered: a failure may only show when the buffer is flushed, which
    // commit() would not report.
    if (!file.setPermissions(permissions) || file.write(program.data(), program.size()) != program.size()
        || file.write(carried) != carried.size() || !file.flush() || !file.commit())
        return failed(file.errorString());
    return Result::Success();
}
