#include "editor/TemplateButtons.h"

#include "variables/UiText.h"

std::vector<TemplateButton> TemplateButtons(UiLanguage language, TemplateGroup group)
{
    const int base = group == TemplateGroup::Weighing ? 35000
        : group == TemplateGroup::Counting            ? 35100
                                                      : 35200;
    const bool chinese
        = language == UiLanguage::SimplifiedChinese || language == UiLanguage::TraditionalChinese;

    // Each ribbon has its own buttons: the first of a run and how many follow.
    std::vector<int> ids;
    const int count = group == TemplateGroup::Weighing ? 5
        : group == TemplateGroup::Counting             ? 4
        : chinese                                      ? 9
                                                       : 0;
    int first = base + 1; // traditional Chinese
    if (language == UiLanguage::SimplifiedChinese)
        first = base + (group == TemplateGroup::Pricing ? 11 : 6);
    else if (!chinese)
        first = base + 11;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    if (!chinese && group == TemplateGroup::Pricing)
        ids = { 35221, 35222, 35225, 35226, 35227 };

    const QLatin1String letter(group == TemplateGroup::Weighing ? "W"
            : group == TemplateGroup::Counting                  ? "C"
                                                                : "P");
    std::vector<TemplateButton> buttons;
    for (const int id : ids) {
        const QString name = QStringLiteral("ID_BUTTON_KLT") + letter + QString::number(id - base);
        // The template's resource is 500 + (identifier - 35001) in every group: weighing 35011
        // opens 510, counting 35111 opens 610, pricing 35221 opens 720.
        buttons.push_back(
            { id, 500 + id - 35001, name, UiText(("quillet." + name).toStdString(), language) });
    }
    return buttons;
}

QString TemplateFileName(int buttonId)
{
    const char* kind = buttonId < 35101 ? "Weighing" : buttonId < 35201 ? "Counting" : "Pricing";
    return QStringLiteral("%1%2.klt").arg(QLatin1String(kind)).arg(buttonId - 35001);
}
