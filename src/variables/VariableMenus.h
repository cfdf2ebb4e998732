#pragma once

#include <QList>
#include <QString>

// The menus that insert scale variables, as data: the text editor's context menu and the
// ribbon's drop-downs for new texts and new barcodes, all built from the active language's
// catalogue. A window turns them into its menus; a choice comes back as a command number.
//
// Labels and titles are the texts a user reads: a window that treats "&" as a mnemonic mark
// writes it twice.

// Command numbers.
constexpr int kTextQuickCommand = 34000; // + text quick-list entry
constexpr int kTextAllCommand = 34050; // + variable code, the text button's "All"
constexpr int kBarcodeQuickCommand = 34500; // + barcode quick-list entry
constexpr int kBarcodeAllCommand = 34550; // + variable code, the barcode button's "All"
constexpr int kEditInsertCommand = 38000; // + variable code (0 to 255) or composite code
constexpr int kEditCutCommand = 38256;
constexpr int kEditCopyCommand = 38257;
constexpr int kEditPasteCommand = 38258;
constexpr int kEditDeleteCommand = 38259;
constexpr int kEditSelectAllCommand = 38260;

// A pick index (a ribbon command minus 34000 or 34500) from this one on names a variable code.
constexpr int kPickVariableOffset = 50;

struct MenuItem
{
    int command = 0;
    QString label;
    bool operator==(const MenuItem&) const = default;
};

struct GroupMenu
{
    QString title;
    QList<MenuItem> items;
};

// One pop-up per insertion group of the active language, in group order, holding the group's
// variables and composite codes with the command number base + code.
QList<GroupMenu> BuildGroupMenus(int base);

// A ribbon button's drop-down: the pop-up "All" with the group menus, then the quick list.
struct ButtonMenu
{
    QString allTitle;
    QList<GroupMenu> all;
    QList<MenuItem> quick;
};

ButtonMenu TextButtonMenu();
ButtonMenu BarcodeButtonMenu();

// The content of a new text: a quick-list entry's below the list's length, from 50 to 304 the
// escape of variable pick − 50, otherwise empty.
QString TextPickContent(int pick);
// The content of a new barcode, its type digit first: a quick-list entry's from 0 to 9, from 50
// to 304 a Code 128 ("0") holding the escape of variable pick − 50, otherwise empty.
QString BarcodePickContent(int pick);

// The text editor's context menu: Cut, Copy, Paste, Delete and Select all in the active
// language's words, then (after a separator) the group menus with base 38000.
struct EditMenu
{
    QList<MenuItem> editItems;
    QList<GroupMenu> groups;
};

EditMenu PrintEditMenu();

// What a context menu command does: an edit of its own, or the insertion of a text.
enum class EditAction { Nothing, Insert, Cut, Copy, Paste, Delete, SelectAll };

struct EditChoice
{
    EditAction action = EditAction::Nothing;
    QString text; // what Insert inserts
};

// 38000 + c for c from 0 to 255 inserts the escape of variable c; 39024 to 40048 insert the
// expansion of composite code command − 38000 (nothing for an undefined one); 38256 to 38260
// are Cut, Copy, Paste, Delete and Select all.
EditChoice EditMenuChoice(int command);
