#pragma once

#include <QString>

#include <vector>

// The user's own preview values for scale variables, kept as name=value lines in the file
// "EditValue.ini" in the working directory. Names compare without regard to case; the first
// matching entry wins.

struct CParameterPair
{
    QString m_strName;
    QString m_strValue;

    bool operator==(const CParameterPair&) const = default;
};

class CUserValueStore
{
public:
    // Replaces the entries by those of the file; a missing or unreadable file gives none.
    // A file that starts with the UTF-16 byte-order mark is UTF-16, any other is in the
    // ANSI code page of the current locale.
    void Load(const QString& path);
    // Writes every entry as UTF-16LE with the byte-order mark, "name=value" and CR LF per
    // entry, through a temporary file. False when the file could not be written.
    bool Save(const QString& path) const;

    QString Lookup(const QString& name, const QString& fallback) const;
    void Set(const QString& name, const QString& value);
    void Clear() { m_entries.clear(); }
    const std::vector<CParameterPair>& Entries() const { return m_entries; }

private:
    CParameterPair* Find(const QString& name);

    std::vector<CParameterPair> m_entries;
};

// The program-wide store and its file, "EditValue" + ".ini" in the working directory.
extern const QString kStoreBaseName;
CUserValueStore& ProgramStore();
void StoreLoad(const QString& baseName = kStoreBaseName);
QString StoreLookup(const QString& name, const QString& fallback);
void StoreSet(const QString& name, const QString& value);
void StoreClear();
bool StoreSave();
// The file StoreSave writes: the base name StoreLoad was given, with ".ini".
QString StoreFile();
