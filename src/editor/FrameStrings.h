#pragma once

#include "variables/Catalogue.h"

#include <QString>

#include <string_view>
#include <vector>

// The texts of Quillet's window in a language, by the identifiers its menus, ribbon and string
// table share: command names ("ID_FILE_NEW"), panel and category captions ("PANEL_CLIPBOARD"),
// and string table entries ("IDS_1"). Languages without texts of their own show English.
QString FrameText(std::string_view id, UiLanguage language);

// A button of the template category: it opens the built-in template resource.
struct TemplateButton
{
    int id; // 35001-35051 weighing, 35101-35151 counting, 35201-35251 pricing
    int resource; // the template's resource number
    QString name; // ID_BUTTON_KLTW1 ...
    QString text;
};

enum class TemplateGroup { Weighing, Counting, Pricing };

// The template buttons a language's ribbon offers in a group, in order.
std::vector<TemplateButton> TemplateButtons(UiLanguage language, TemplateGroup group);
