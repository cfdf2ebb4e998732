// The looks' palettes keep every text readable on what it is drawn on.

#include "editor/ApplicationLook.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(ContrastRatio, FollowsTheLuminanceFormula)
{
    const struct
    {
        QRgb a;
        QRgb b;
        double ratio;
    } cases[] = {
        { 0xFF000000, 0xFFFFFFFF, 21.0 },
        { 0xFFFFFFFF, 0xFF000000, 21.0 },
        { 0xFF4F4F4F, 0xFF4F4F4F, 1.0 },
        { 0xFF777777, 0xFFFFFFFF, 4.48 }, // the grey just short of 4.5:1 on white
        { 0xFF767676, 0xFFFFFFFF, 4.54 }, // the one just past it
        { 0xFFFFFFFF, 0xFF4F4F4F, 8.20 },
        { 0xFF0000FF, 0xFFFFFFFF, 8.59 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(QColor(c.a), QColor(c.b)), c.ratio, 0.01) << std::hex << c.a << " " << c.b;
}

TEST(ApplicationLook, EveryTextIsReadableInEveryLook)
{
    // The style's palette the looks start from: the application's, and a dark one with light
    // texts, as a desktop theme may give.
    QPalette dark(QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    for (const QPalette& style : { QGuiApplication::palette(), dark }) {
        for (const ApplicationLook& look : ApplicationLooks()) {
            const QPalette palette = LookPalette(look, style);
            EXPECT_EQ(palette.color(QPalette::Window), QColor(look.window)) << look.name;
            EXPECT_EQ(palette.color(QPalette::Button), QColor(look.button)) << look.name;
            for (const TextOnBackground& pair : PaletteTextPairs()) {
                for (const QPalette::ColorRole background : pair.backgrounds) {
                    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
                        EXPECT_GE(
                            ContrastRatio(palette.color(group, pair.text), palette.color(group, background)),
                            kTextContrast)
                            << look.name << " text role " << pair.text << " on " << background << " group "
                            << group;
                    }
                    EXPECT_GE(ContrastRatio(palette.color(QPalette::Disabled, pair.text),
                                  palette.color(QPalette::Disabled, background)),
                        kDisabledTextContrast)
                        << look.name << " disabled text role " << pair.text << " on " << background;
                }
            }
            // The panels' captions are a softer shade than the buttons' texts, where the look
            // leaves room for one.
            EXPECT_LE(
                ContrastRatio(palette.color(QPalette::PlaceholderText), palette.color(QPalette::Window)),
                ContrastRatio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)))
                << look.name;
        }
    }
}

TEST(ApplicationLook, TheBlackLookHasLightTexts)
{
    const QPalette palette = LookPalette(LookOfId(32947), QGuiApplication::palette());
    for (const QPalette::ColorRole text :
        { QPalette::WindowText, QPalette::ButtonText, QPalette::PlaceholderText })
        EXPECT_GT(palette.color(text).lightness(), palette.color(QPalette::Button).lightness()) << text;
    // An id that names no look is the silver one.
    EXPECT_EQ(LookOfId(1).id, 32948);
    EXPECT_EQ(ApplicationLooks().size(), 5u);
}

} // namespace
