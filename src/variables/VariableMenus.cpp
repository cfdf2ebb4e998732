/*
 * Builds menus from the catalogue as plain data and turns a choice back into the text to insert.
 * Building numbers each item as a base plus a list index or a code; the pick and choice functions
 * recover that index or code, so both sides must agree on the bases and offsets.
 */
#include "variables/VariableMenus.h"

#include "variables/Catalogue.h"
#include "variables/TextEncoding.h"

#include <span>

namespace {

constexpr int kLastVariableCode = 0xFF;
constexpr int kLastCompositeCode = 2048;
// Picks stop at code 0xFE, while EditMenuChoice accepts codes up to 0xFF.
constexpr int kLastPickVariable = kPickVariableOffset + 0xFE; // 304

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A group's name as a menu shows it: "&&" stands for one "&".
QString MenuTitle(std::u16string_view name)
{
    return ToQString(name).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The command offset is the index in the list, which the pick functions use to find the entry
// again. A list must not exceed 50 entries, or its commands would run into those of the "All"
// menus.
QList<MenuItem> QuickItems(std::span<const QuickEntry> list, int base)
{
    QList<MenuItem> items;
    for (size_t i = 0; i < list.size(); ++i)
        items.append({ base + int(i), ToQString(list[i].menuText) });
    return items;
}

} // namespace

QList<GroupMenu> BuildGroupMenus(int base)
{
    QList<GroupMenu> menus;
    for (const CatalogueGroup& group : Groups()) {
        GroupMenu menu { MenuTitle(group.name), {} };
        ForEachGroupEntry(ToQString(group.spec), [&](int offset, const QString& label) {
            menu.items.append({ base + offset, label });
        });
        menus.append(menu);
    }
    return menus;
}

ButtonMenu TextButtonMenu()
{
    return { ToQString(EditWords().all), BuildGroupMenus(kTextAllCommand),
        QuickItems(TextQuickList(), kTextQuickCommand) };
}

ButtonMenu BarcodeButtonMenu()
{
    return { ToQString(EditWords().all), BuildGroupMenus(kBarcodeAllCommand),
        QuickItems(BarcodeQuickList(), kBarcodeQuickCommand) };
}

// The quick list is tried first. With the 20 English entries, pick 3 is "Gross weight+Unit", picks
// 20 to 49 give nothing, and pick 67 gives the escape of code 17 (0x11).
QString TextPickContent(int pick)
{
    const std::span<const QuickEntry> list = TextQuickList();
    if (pick >= 0 && size_t(pick) < list.size())
        return ToQString(list[size_t(pick)].content);
    if (pick >= kPickVariableOffset && pick <= kLastPickVariable)
        return VariableEscape(pick - kPickVariableOffset);
    return {};
}

QString BarcodePickContent(int pick)
{
    const std::span<const QuickEntry> list = BarcodeQuickList();
    if (pick >= 0 && size_t(pick) < list.size())
        return ToQString(list[size_t(pick)].content);
    // Only a bare variable needs the type digit put in front; the quick-list contents already
    // begin with theirs.
    if (pick >= kPickVariableOffset && pick <= kLastPickVariable)
        return QStringLiteral("0") + VariableEscape(pick - kPickVariableOffset);
    return {};
}

EditMenu PrintEditMenu()
{
    const EditMenuWords& words = EditWords();
    return {
        {
            { kEditCutCommand, ToQString(words.cut) },
            { kEditCopyCommand, ToQString(words.copy) },
            { kEditPasteCommand, ToQString(words.paste) },
            { kEditDeleteCommand, ToQString(words.remove) },
            { kEditSelectAllCommand, ToQString(words.selectAll) },
        },
        BuildGroupMenus(kEditInsertCommand),
    };
}

EditChoice EditMenuChoice(int command)
{
    switch (command) {
    case kEditCutCommand:
        return { EditAction::Cut, {} };
    case kEditCopyCommand:
        return { EditAction::Copy, {} };
    case kEditPasteCommand:
        return { EditAction::Paste, {} };
    case kEditDeleteCommand:
        return { EditAction::Delete, {} };
    case kEditSelectAllCommand:
        return { EditAction::SelectAll, {} };
    default:
        break;
    }
    // Seen as codes, the edit commands are 256 to 260, just above the last variable code, so they
    // cannot be mistaken for one. Command 38017 gives code 17 and inserts its escape; a command
    // below 38000 gives a negative code and ends as Nothing.
    const int code = command - kEditInsertCommand;
    if (code >= 0 && code <= kLastVariableCode)
        return { EditAction::Insert, VariableEscape(code) };
    if (code >= kFirstCompositeCode && code <= kLastCompositeCode) {
        const QString expansion = ExpandCompositeCode(code);
        // An undefined composite code has an empty expansion and falls through to Nothing, so the
        // caller is not told to insert an empty text, which in TokenText would replace the
        // selection.
        if (!expansion.isEmpty())
            return { EditAction::Insert, expansion };
    }
    return {};
}
