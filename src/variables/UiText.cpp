/*
 * Looks texts up by identifier in one hash table per language, filled from JSON files in the
 * program's resources. A lookup tries the table of the asked language, then the English one, and
 * at last returns the identifier itself and notes it as missing. The tables are built together on
 * first use and only read afterwards, so lookups take no lock for them. The records of asked and
 * of missing identifiers do change during lookups, and each is guarded by its own mutex.
 */
#include "variables/UiText.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>

// The tables are compiled into this static library (resources/texts.qrc). A resource in a static
// library reaches a program only when something there names its initialiser: this does, so every
// program and test that shows a text carries the tables.
static void InitTextResource()
{
    // The macro declares the initialiser it calls, which is a global function, so this must stay
    // outside the unnamed namespace below.
    Q_INIT_RESOURCE(texts);
}

namespace {

// The files in the order of UiLanguage.
constexpr std::array<const char*, kUiLanguageCount> kFiles
    = { "en", "zh_CN", "zh_TW", "de", "fr", "it", "es" };

using Table = QHash<QByteArray, QString>;

// Sections nest: { "quillet": { "ID_FILE_NEW": "New(&N)" } } holds "quillet.ID_FILE_NEW".
void Flatten(const QJsonObject& object, const QByteArray& prefix, Table& into)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QByteArray key = prefix + it.key().toUtf8();
        if (it.value().isObject())
            Flatten(it.value().toObject(), key + '.', into);
        else if (it.value().isString())
            into.insert(key, it.value().toString());
        else
            qWarning("UiText: %s is neither a text nor a section", key.constData());
    }
}

// A file that cannot be opened or parsed gives an empty table and a warning, so its language then
// shows the English texts.
Table Load(const char* name)
{
    const QString path = QStringLiteral(":/text/%1.json").arg(QLatin1String(name));
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("UiText: %s is missing", qPrintable(path));
        return table;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qWarning(
            "UiText: %s: %s at byte %d", qPrintable(path), qPrintable(error.errorString()), error.offset);
        return table;
    }
    Flatten(document.object(), {}, table);
    return table;
}

// Read once, on first use, and kept for the life of the program.
const std::array<Table, kUiLanguageCount>& Tables()
{
    static const std::array<Table, kUiLanguageCount> tables = [] {
        // Must run before the first Load, which could otherwise find no file under ":/text/".
        InitTextResource();
        std::array<Table, kUiLanguageCount> loaded;
        for (size_t i = 0; i < kUiLanguageCount; ++i)
            loaded[i] = Load(kFiles[i]);
        return loaded;
    }();
    return tables;
}

const Table& TableOf(UiLanguage language)
{
    // The enumerator is used as an index without a check, so kFiles has to follow the values of
    // UiLanguage exactly, from 0.
    return Tables()[size_t(language)];
}

QByteArray Key(std::string_view id)
{
    // The key borrows the characters of `id` instead of copying them. It may be used for a search
    // while `id` lives, but must not be stored in a table.
    return QByteArray::fromRawData(id.data(), qsizetype(id.size()));
}

QString ToQString(std::string_view id)
{
    return QString::fromUtf8(id.data(), qsizetype(id.size()));
}

struct MissingRecord
{
    QMutex mutex;
    QStringList ids;
};

MissingRecord& Missing()
{
    static MissingRecord record;
    return record;
}

// Every identifier asked for with a language, each once per language.
struct AskedRecord
{
    QMutex mutex;
    QHash<int, QSet<QString>> ids;
};

AskedRecord& Asked()
{
    static AskedRecord record;
    return record;
}

std::atomic<bool> g_recordAsked = false;

void NoteAsked(std::string_view id, UiLanguage language)
{
    // Relaxed order is enough: the flag only switches the noting on or off, and the record itself
    // is protected by its mutex.
    if (!g_recordAsked.load(std::memory_order_relaxed))
        return;
    AskedRecord& record = Asked();
    const QMutexLocker lock(&record.mutex);
    record.ids[int(language)].insert(ToQString(id));
}

void NoteMissing(std::string_view id)
{
    MissingRecord& record = Missing();
    const QString text = ToQString(id);
    const QMutexLocker lock(&record.mutex);
    // The list is searched so that each identifier is kept and warned about once; a set would lose
    // the order of first asking.
    if (record.ids.contains(text))
        return;
    record.ids.append(text);
    qWarning("UiText: no English text for %s", qPrintable(text));
}

} // namespace

QString UiText(std::string_view id)
{
    return UiText(id, Locale::Language());
}

QString UiText(std::string_view id, UiLanguage language)
{
    // Noted before the search, so identifiers that end up with the English text or with none are
    // recorded too.
    NoteAsked(id, language);
    const QByteArray key = Key(id);
    for (const Table* table : { &TableOf(language), &TableOf(UiLanguage::English) }) {
        const auto found = table->constFind(key);
        // An entry with an empty text counts as found and ends the search, so it does not fall
        // back to English.
        if (found != table->cend())
            return *found;
    }
    NoteMissing(id);
    return ToQString(id);
}

bool HasUiText(std::string_view id)
{
    return TableOf(UiLanguage::English).contains(Key(id));
}

QStringList UiTextIds(UiLanguage language)
{
    QStringList ids;
    const Table& table = TableOf(language);
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        ids.append(QString::fromUtf8(it.key()));
    // QHash iterates in no fixed order; sorting makes the result repeatable.
    ids.sort();
    return ids;
}

void RecordAskedUiTexts(bool record)
{
    // Turning the recording off keeps what was noted so far; nothing here empties the record.
    g_recordAsked.store(record, std::memory_order_relaxed);
}

QStringList AskedUiTextIds(UiLanguage language)
{
    AskedRecord& record = Asked();
    const QMutexLocker lock(&record.mutex);
    // value() gives an empty set for a language that was never asked for, without adding an entry
    // for it.
    const QSet<QString> asked = record.ids.value(int(language));
    QStringList ids(asked.cbegin(), asked.cend());
    ids.sort();
    return ids;
}

QStringList MissingUiTextIds()
{
    MissingRecord& record = Missing();
    const QMutexLocker lock(&record.mutex);
    return record.ids;
}
