#include "editor/TemplateButtons.h"

#include "variables/UiText.h"

std::vector<TemplateButton> TemplateButtons(UiLanguage language, TemplateKind kind)
{
    const TemplateRibbon ribbon = language == UiLanguage::TraditionalChinese
        ? TemplateRibbon::TraditionalChinese
        : language == UiLanguage::SimplifiedChinese ? TemplateRibbon::SimplifiedChinese
                                                    : TemplateRibbon::Western;
    std::vector<TemplateButton> buttons;
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        if (t.kind != kind || t.ribbon != ribbon)
            continue;
        // The button's identifier follows the resource number in every kind: 510 is opened by
        // 35011, 610 by 35111, 720 by 35221.
        const QString name = t.ButtonName();
        buttons.push_back({ 35001 + t.resource - 500, t.resource, name,
            UiText(("quillet." + name).toStdString(), language) });
    }
    return buttons;
}
