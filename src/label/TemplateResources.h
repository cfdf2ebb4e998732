#pragma once

// The 50 built-in templates that template mode offers: complete .KLT files compiled into the
// program, by resource number. Each ribbon language has its own set (traditional Chinese
// 500-504, 600-603, 700-708; simplified Chinese 505-509, 605-608, 710-718; the Western
// languages 510-514, 610-613 and 720, 721, 724, 725, 726). The files are made at build time
// from their descriptions under resources/templates.

#include "common/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>
#include <vector>

enum class TemplateKind { Weighing, Counting, Pricing };

// The ribbon that offers a template: the traditional Chinese one, the simplified Chinese one,
// or the one the five Western languages share.
enum class TemplateRibbon { TraditionalChinese, SimplifiedChinese, Western };

struct BuiltInTemplate
{
    int resource; // 500 ...
    TemplateKind kind;
    TemplateRibbon ribbon;
    int button; // the button's place in its panel of that ribbon, from 1

    // The button's English text: "Weighing 1", "Counting 4", "Pricing 8". Only the Western
    // ribbon shows it; the Chinese ribbons show their own words under the same numbers.
    QString EnglishText() const;

    // The identifier name of the ribbon button that opens it, from the resource number's last
    // two digits plus one: "ID_BUTTON_KLTW11" for 510, "ID_BUTTON_KLTP18" for 717. The button's
    // text in a language is the window text "quillet." and that name.
    QString ButtonName() const;

    // The file the button writes the template to before opening it: the kind's English word and
    // the resource number less 500 ("Weighing10.klt" for 510, "Counting110.klt" for 610,
    // "Pricing224.klt" for 724).
    QString FileName() const;
};

// Every built-in template, in resource order.
std::span<const BuiltInTemplate> BuiltInTemplates();

// Their resource numbers, in order.
std::vector<int> BuiltInTemplateResources();

// The template of a resource number; nullptr for a number that is none.
const BuiltInTemplate* FindBuiltInTemplate(int resource);

// The template a user names: the text of a button of the English ribbon ("Weighing 1", case
// and surrounding blanks aside) or a resource number ("510"). nullopt for anything else.
std::optional<int> TemplateResourceNamed(const QString& name);

// The bytes of a template's .KLT file; nullopt for a number that is no template.
std::optional<QByteArray> TemplateBytes(int resource);

// Writes a template's .KLT file to path, whole or not at all; path's folder must be there. A
// failure names what failed: "template 722: not in this program's resources", or path and the
// system's reason.
Result WriteBuiltInTemplate(int resource, const QString& path);

// Makes a template's .KLT file ready at path for its ribbon button to open: the file is written
// when it is missing, and a file that is there is left as it is, whether it still holds the
// built-in bytes or the user has saved changes to it. Failures as WriteBuiltInTemplate's.
Result PlaceBuiltInTemplate(int resource, const QString& path);
