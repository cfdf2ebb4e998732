#pragma once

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

enum class TemplateGroup { Weighing, Counting, Pricing };

// The template buttons a language's ribbon offers in a group, in order, with their texts in that
// language ("quillet.ID_BUTTON_KLTW1" ...).
std::vector<TemplateButton> TemplateButtons(UiLanguage language, TemplateGroup group);

// The file a template button writes its template to before opening it, in the template folder:
// "Weighing%d.klt", "Counting%d.klt" or "Pricing%d.klt" with the button's identifier less 35001
// (35011 writes "Weighing10.klt", 35111 "Counting110.klt").
QString TemplateFileName(int buttonId);
