#include "editor/ApplicationLook.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array kLooks = {
    ApplicationLook { "ID_VIEW_APPLOOK_OFF_2007_BLUE", 32946, 0xFFD5E4F2, 0xFFE3EDF8 },
    ApplicationLook { "ID_VIEW_APPLOOK_OFF_2007_BLACK", 32947, 0xFF4F4F4F, 0xFF6A6A6A },
    ApplicationLook { "ID_VIEW_APPLOOK_OFF_2007_SILVER", 32948, 0xFFE9ECEF, 0xFFF3F4F6 },
    ApplicationLook { "ID_VIEW_APPLOOK_OFF_2007_AQUA", 32949, 0xFFD6EEEA, 0xFFE5F4F1 },
    ApplicationLook { "ID_VIEW_APPLOOK_WINDOWS_7", 32950, 0xFFF0F0F0, 0xFFFAFAFA },
};
constexpr int kSilver = 2;

using R = QPalette::ColorRole;
// The texts on the ribbon (its buttons raise only under the pointer, so their texts are drawn on
// the window as well), then the other pairs a palette holds.
constexpr std::array<TextOnBackground, 6> kPairs = { {
    { R::WindowText, { R::Window, R::Button } },
    { R::ButtonText, { R::Button, R::Window } },
    { R::PlaceholderText, { R::Window, R::Button } },
    { R::Text, { R::Base, R::AlternateBase } },
    { R::HighlightedText, { R::Highlight, R::Highlight } },
    { R::ToolTipText, { R::ToolTipBase, R::ToolTipBase } },
} };

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c)
{
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

// The smaller contrast of a text to its two backgrounds.
double LeastContrast(const QColor& text, const QColor& a, const QColor& b)
{
    return std::min(ContrastRatio(text, a), ContrastRatio(text, b));
}

QColor Blend(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](double x, double y) { return x + (y - x) * share; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
        float(mix(from.blueF(), to.blueF())));
}

// The wanted colour when it is readable on both backgrounds, else black or white, whichever is
// more readable (one of them always reaches 4.5:1).
QColor Readable(const QColor& wanted, const QColor& a, const QColor& b, double least)
{
    if (LeastContrast(wanted, a, b) >= least)
        return wanted;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return LeastContrast(black, a, b) >= LeastContrast(white, a, b) ? black : white;
}

// The text moved towards the background by the largest share, up to `most`, that keeps it
// readable on both backgrounds: a softer shade of the same text.
QColor Softer(const QColor& text, const QColor& a, const QColor& b, double most, double least)
{
    for (double share = most; share > 0.0; share -= 0.05) {
        const QColor shade = Blend(text, a, share);
        if (LeastContrast(shade, a, b) >= least)
            return shade;
    }
    return text;
}

} // namespace

std::span<const ApplicationLook> ApplicationLooks()
{
    return kLooks;
}

const ApplicationLook& LookOfId(int id)
{
    for (const ApplicationLook& look : kLooks) {
        if (look.id == id)
            return look;
    }
    return kLooks[kSilver];
}

std::span<const TextOnBackground> PaletteTextPairs()
{
    return kPairs;
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette LookPalette(const ApplicationLook& look, const QPalette& style)
{
    QPalette palette = style;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, R::Window, QColor(look.window));
        palette.setColor(group, R::Button, QColor(look.button));
    }
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        for (const TextOnBackground& pair : kPairs) {
            const QColor a = palette.color(group, pair.backgrounds[0]);
            const QColor b = palette.color(group, pair.backgrounds[1]);
            const QColor wanted = pair.text == R::PlaceholderText
                ? Softer(palette.color(group, R::WindowText), a, b, 0.45, kTextContrast)
                : palette.color(group, pair.text);
            palette.setColor(group, pair.text, Readable(wanted, a, b, kTextContrast));
        }
    }
    // Disabled texts recede: a shade of the active text, still readable.
    for (const TextOnBackground& pair : kPairs) {
        const QColor a = palette.color(QPalette::Disabled, pair.backgrounds[0]);
        const QColor b = palette.color(QPalette::Disabled, pair.backgrounds[1]);
        const QColor text = Readable(palette.color(QPalette::Active, pair.text), a, b, kDisabledTextContrast);
        palette.setColor(QPalette::Disabled, pair.text, Softer(text, a, b, 0.6, kDisabledTextContrast));
    }
    return palette;
}
