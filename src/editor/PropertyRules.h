#pragma once

#include "label/QuilletDoc.h"
#include "variables/Locale.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the property grid shows and how an edited value goes back into the label. The grid is a
// list of named rows in one or two groups: the paper group ("Paper") and the object group
// ("Property"). Each row has a name and a description in the interface language, the value as
// text, the choices it offers and how its value is entered. An edit comes back as the row's name
// and the new text; the name, not the row, decides what is written, so that every rule whose name
// matches in the language is carried out (in Chinese "Font size" and "Font" are one word).

enum class EntryMode {
    List, // picked from the choices only
    Digits, // typed digits; the choices are suggestions
    Text, // free text
    VariableText, // free text holding scale variables, edited with the token editor
    File, // a BMP file chosen from a dialog
};

// Which rule a row belongs to, so that a view can find a row again (X and Y while dragging).
enum class PropertyKey {
    Printer,
    Dpi300,
    BlackLine,
    PaperWidth,
    PaperHeight,
    Speed,
    Density,
    Direction,
    Copies,
    ForMadd,
    TemplateField, // an editable object of a template, named by its edit name
    X,
    Y,
    FontSize,
    XZoom,
    YZoom,
    Font,
    FontWeight,
    Italics,
    Width,
    Height,
    Thickness,
    ErrorCorrection,
    BarcodeType,
    Readable,
    Rotation,
    Text,
    Rename,
    File,
    Editable,
    EditName,
};

struct PropertyRow
{
    PropertyKey key;
    QString name;
    QString description;
    QString value;
    QStringList choices;
    EntryMode mode = EntryMode::Text;
    bool operator==(const PropertyRow&) const = default;
};

struct PropertyGroup
{
    QString title; // "Paper" or "Property", the same in every language
    std::vector<PropertyRow> rows;
    bool operator==(const PropertyGroup&) const = default;
};

// The grid's groups: the paper group when the paper is shown, then the object group when an
// object is. In normal mode the grid shows one or the other (the object when currentObject names
// one); in template mode it always shows the template's paper group, and below it the object's
// group when there is a current object.
struct GridContent
{
    std::optional<PropertyGroup> paper;
    std::optional<PropertyGroup> object;
};

struct PropertyContext
{
    UiLanguage language = UiLanguage::English;
    bool templateMode = false;
};

GridContent ShowGrid(const CQuilletDoc& doc, int currentObject, const PropertyContext& context);
PropertyGroup PaperGroup(const CQuilletDoc& doc, const PropertyContext& context);
PropertyGroup ObjectGroup(const CQuilletDoc& doc, int index, const PropertyContext& context);

// What applying an edit came to.
struct PropertyEdit
{
    bool changed = false; // the label differs from before
    // The text the row shows instead of the typed one (a picture file that did not load gives
    // the stored path back).
    std::optional<QString> giveBack;
    // The rows themselves must be rebuilt: a barcode type across the QR line trades Readable for
    // Error Correction Level, 300DPI changes the millimetres shown.
    bool rebuild = false;
    QString message; // a failure to show in a message box (a picture that did not load)
};

// Applies an edited value, by the row's name in the context's language, to what the grid shows
// for currentObject (see GridContent): the object rules when an object is shown, the paper rules
// when the paper is. Numbers are read from the start of the text (0 when it has none) and stored
// as typed; yes is the document's yes word in any case.
PropertyEdit ApplyPropertyEdit(CQuilletDoc& doc, int currentObject, const PropertyContext& context,
    const QString& name, const QString& value);

// The interface texts the grid uses, by string number, in a language.
QString GridText(int id, UiLanguage language);
