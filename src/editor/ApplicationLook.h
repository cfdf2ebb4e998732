#pragma once

#include <QColor>
#include <QPalette>

#include <span>

// The looks of Quillet's Style menu: the colours of the ribbon's window and buttons under the
// command that chooses them, and the palette that paints the ribbon in them.
struct ApplicationLook
{
    const char* name; // the command, and its text's identifier
    int id; // the value kept as "ApplicationLook"
    QRgb window;
    QRgb button;
};

std::span<const ApplicationLook> ApplicationLooks();

// The look of an id; the silver look for an id that names none.
const ApplicationLook& LookOfId(int id);

// The least contrast between a text and the background it is drawn on: that of normal text
// (WCAG 2, level AA), and that of the texts of disabled controls, which are meant to recede.
constexpr double kTextContrast = 4.5;
constexpr double kDisabledTextContrast = 3.0;

// The ribbon's palette for a look, made from the style's own palette: the look's window and
// button colours, and texts that stay readable on both of them. The window and button texts
// keep the style's colour where it is readable and become black or white where it is not; the
// panels' captions (the placeholder text) are a softer shade of the window text that is still
// readable; every other pair of text and background the palette holds is made readable the same
// way. Each active and inactive text reaches kTextContrast on its backgrounds, each disabled
// one kDisabledTextContrast.
QPalette LookPalette(const ApplicationLook& look, const QPalette& style);

// A text colour role and the background roles it is drawn on.
struct TextOnBackground
{
    QPalette::ColorRole text;
    QPalette::ColorRole backgrounds[2];
};
std::span<const TextOnBackground> PaletteTextPairs();

// The contrast ratio of two colours as WCAG 2 defines it: (L1 + 0.05) / (L2 + 0.05) of their
// relative luminances, the lighter one's first; 1 for equal colours, 21 for black and white.
double ContrastRatio(const QColor& a, const QColor& b);
