/*
 * Looks a PLU text up by number; unknown numbers give an empty string.
 */
#include "plu/PluStrings.h"

#include "variables/UiText.h"

#include <string>

QString PluText(int id, UiLanguage language)
{
    const std::string key = "dalvex." + std::to_string(id);
    return HasUiText(key) ? UiText(key, language) : QString();
}
