/*
 * Holds name=value pairs in memory, in the order of their file, and converts them from and to that
 * file's text. The Store functions at the end all work on one program-wide store and one
 * remembered path. StoreLoad sets that path and StoreSave writes to it, while StoreSet and
 * StoreClear change memory only, so a change lasts only after a save.
 */
#include "variables/UserValueStore.h"

#include "common/AtomicFile.h"
#include "variables/CodePage.h"

#include <QFile>
#include <QStringDecoder>

const QString kStoreBaseName = QStringLiteral("EditValue");

namespace {

QString& StorePath()
{
    static QString path = kStoreBaseName + QStringLiteral(".ini");
    return path;
}

} // namespace

void CUserValueStore::Load(const QString& path)
{
    m_entries.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.sliced(2));
    else
        text = CodePage::ToUnicode(bytes, CodePage::kAnsi);

    // Splitting at LF and then dropping one CR accepts both kinds of line end.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The first "=" divides the line, so "a=b=c" gives the name "a" and the value "b=c". Lines
        // without "=" (-1) or with an empty name (0) are skipped, and a later save does not write
        // them back.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        m_entries.push_back({ line.first(equals).toString(), line.sliced(equals + 1).toString() });
    }
}

bool CUserValueStore::Save(const QString& path) const
{
    QString text;
    for (const CParameterPair& pair : m_entries)
        text += pair.m_strName + u'=' + pair.m_strValue + QStringLiteral("\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    // size() counts UTF-16 units of two bytes each: "A=1" with CR LF is 5 units, so 10 bytes after
    // the mark.
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the store is written as UTF-16LE");

    return WriteFileAtomically(path, bytes).ok;
}

// The pointer leads into the vector, so it holds only until entries are added, loaded or cleared.
CParameterPair* CUserValueStore::Find(const QString& name)
{
    for (CParameterPair& pair : m_entries) {
        if (pair.m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return &pair;
    }
    return nullptr;
}

QString CUserValueStore::Lookup(const QString& name, const QString& fallback) const
{
    for (const CParameterPair& pair : m_entries) {
        if (pair.m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return pair.m_strValue;
    }
    return fallback;
}

// An existing entry keeps its place and the spelling of its name; a new one goes to the end.
void CUserValueStore::Set(const QString& name, const QString& value)
{
    if (CParameterPair* pair = Find(name))
        pair->m_strValue = value;
    else
        m_entries.push_back({ name, value });
}

CUserValueStore& ProgramStore()
{
    static CUserValueStore store;
    return store;
}

void StoreLoad(const QString& baseName)
{
    // The path is set even when the file does not exist yet, so that a later StoreSave creates it.
    StorePath() = baseName + QStringLiteral(".ini");
    ProgramStore().Load(StorePath());
}

QString StoreLookup(const QString& name, const QString& fallback)
{
    return ProgramStore().Lookup(name, fallback);
}

void StoreSet(const QString& name, const QString& value)
{
    ProgramStore().Set(name, value);
}

void StoreClear()
{
    ProgramStore().Clear();
}

bool StoreSave()
{
    return ProgramStore().Save(StorePath());
}

QString StoreFile()
{
    return StorePath();
}
