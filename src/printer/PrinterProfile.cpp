#include "printer/PrinterProfile.h"

#include "printer/PrinterModels.h"

#include <array>

namespace {

using L = PrinterLanguage;
using F = PictureForm;

// model, language, download pictures, print pictures, pictures through the scale, print through
// the scale, USB print, built in
constexpr std::array kProfiles = {
    PrinterProfile { MODEL_BUILTIN, L::Tspl, F::Bmp, F::None, true, false, true, true },
    PrinterProfile { MODEL_GPXXXX, L::Tspl, F::Bmp, F::Bmp, false, false, true, false },
    PrinterProfile { MODEL_ARGO, L::Epl, F::Pcx, F::Pcx, false, false, true, false },
    PrinterProfile { MODEL_ZEBRA, L::Epl, F::Pcx, F::Pcx, false, false, true, false },
    PrinterProfile { MODEL_RONGDA, L::Tspl, F::Pcx, F::Pcx, false, false, true, false },
    PrinterProfile { MODEL_RONGDA_EX, L::Tspl, F::Pcx, F::Pcx, true, true, false, false },
    PrinterProfile { MODEL_MINYOU, L::Minyou, F::None, F::None, false, false, true, false },
    PrinterProfile { MODEL_GODEX, L::Godex, F::Bmp, F::None, false, false, true, false },
    PrinterProfile { kZplModel, L::Zpl, F::ZplGraphic, F::ZplGraphic, true, false, true, false },
};

} // namespace

const PrinterProfile& ProfileOf(int model)
{
    for (const PrinterProfile& profile : kProfiles) {
        if (profile.model == model)
            return profile;
    }
    static const PrinterProfile none;
    return none;
}
