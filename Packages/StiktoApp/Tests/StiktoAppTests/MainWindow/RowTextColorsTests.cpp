// A list row's text stays readable: on the selection colour every line,
// a hidden sticker's too, has text contrast, in the light and the dark theme.
#include "Platform/Appearance/ColorContrast.h"
#include "Platform/Appearance/SystemColorScheme.h"
#include "StiktoApp/MainWindow/RowTextColors.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Platform::SystemColorScheme::Scheme;

TEST(RowTextColors, SelectedRowsReadOnTheSelectionAndHiddenRowsAreGreyedOtherwise)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QPalette palette = Platform::SystemColorScheme::palette(scheme);
        const QColor selection = palette.color(QPalette::Active, QPalette::Highlight);
        const QColor base = palette.color(QPalette::Base);
        for (const bool visible : {true, false}) {
            const RowTextColors selected = RowTextColors::of(palette, true, visible);
            EXPECT_GE(Platform::ColorContrast::ratio(selected.title, selection), 4.5) << int(scheme) << visible;
            EXPECT_GE(Platform::ColorContrast::ratio(selected.secondary, selection), 4.5) << int(scheme) << visible;
            const RowTextColors plain = RowTextColors::of(palette, false, visible);
            EXPECT_GE(Platform::ColorContrast::ratio(plain.title, base), visible ? 7.0 : 3.0) << int(scheme);
        }
        // Unselected, a hidden sticker's title is greyed as its second line is.
        EXPECT_NE(RowTextColors::of(palette, false, false).title, RowTextColors::of(palette, false, true).title);
        EXPECT_EQ(RowTextColors::of(palette, false, false).title, RowTextColors::of(palette, false, false).secondary);
    }
}

}  // namespace
}  // namespace StiktoApp
