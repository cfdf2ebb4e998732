#pragma once

#include "label/TemplateResources.h"
#include "variables/Locale.h"

#include <QString>

#include <vector>

// A button of the template category: it opens the built-in template resource.
struct TemplateButton
{
    int id; // 35001-35051 weighing, 35101-35151 counting, 35201-35251 pricing
    int resource; // the template's resource number
    QString name; // ID_BUTTON_KLTW1 ...
    QString text;
};

// The template buttons a language's ribbon offers for a kind, in order: the built-in templates
// of that ribbon, with their texts in that language ("quillet.ID_BUTTON_KLTW1" ...).
std::vector<TemplateButton> TemplateButtons(UiLanguage language, TemplateKind kind);
