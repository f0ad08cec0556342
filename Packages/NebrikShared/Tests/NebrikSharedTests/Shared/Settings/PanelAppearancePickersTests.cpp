// The theme and accent pickers as a person uses them: clicking writes the value
// at once, exactly one choice shows selected, and the drawn pixels keep their
// fixed colours and heights at any width.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/UI/PanelAccentColorPicker.h"
#include "NebrikShared/Shared/Settings/UI/PanelAccentSwatch.h"
#include "NebrikShared/Shared/Settings/UI/PanelAppearanceLegendCard.h"
#include "NebrikShared/Shared/Settings/UI/PanelAppearanceLegendPicker.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// How far apart two colours are, largest channel difference.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

template <typename Picker, typename Value, typename Item>
QList<Value> selectedOf(const Picker& picker, Item* (Picker::*item)(Value) const)
{
    QList<Value> selected;
    for (const Value value : allCases<Value>())
        if ((picker.*item)(value)->isSelected())
            selected << value;
    return selected;
}

}  // namespace

TEST(PanelAppearanceLegendPicker, ClickingACardWritesItsModeAndOnlyThatCardIsSelected)
{
    SettingsState<AppearanceMode> state(AppearanceMode::system);
    int writes = 0;
    const SettingsBinding<AppearanceMode> counting([&] { return state.value(); },
                                                   [&](const AppearanceMode& mode) {
                                                       ++writes;
                                                       state.setValue(mode);
                                                   },
                                                   [&](QObject* context, std::function<void()> onChange) {
                                                       return state.binding().observe(context, std::move(onChange));
                                                   });
    PanelAppearanceLegendPicker picker(counting, Platform::Scheduler::shared(), LocalizationManager::shared());
    picker.resize(420, picker.sizeHint().height());
    picker.show();
    using Picker = PanelAppearanceLegendPicker;
    EXPECT_EQ(selectedOf(picker, &Picker::card), QList<AppearanceMode>{AppearanceMode::system});

    QTest::mouseClick(picker.card(AppearanceMode::dark), Qt::LeftButton);
    EXPECT_EQ(state.value(), AppearanceMode::dark);
    EXPECT_EQ(selectedOf(picker, &Picker::card), QList<AppearanceMode>{AppearanceMode::dark});
    // The chosen card again: written again, nothing is deselected.
    QTest::mouseClick(picker.card(AppearanceMode::dark), Qt::LeftButton);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(selectedOf(picker, &Picker::card), QList<AppearanceMode>{AppearanceMode::dark});
    // A change from elsewhere shows at once.
    state.setValue(AppearanceMode::light);
    EXPECT_EQ(selectedOf(picker, &Picker::card), QList<AppearanceMode>{AppearanceMode::light});
    EXPECT_EQ(picker.card(AppearanceMode::light)->toolTip(), label(AppearanceMode::light));
}

TEST(PanelAppearanceLegendPicker, CardsShareTheWidthAndThePreviewKeepsItsColoursAndHeight)
{
    SettingsState<AppearanceMode> state(AppearanceMode::light);
    for (const int width : {300, 720}) {
        SCOPED_TRACE(width);
        PanelAppearanceLegendPicker picker(state.binding(), Platform::Scheduler::shared(),
                                           LocalizationManager::shared());
        // A dark theme around the picker must not change the miniatures.
        setPanelTheme(&picker, PanelTheme{true, AccentColor::blue});
        // Laid out but never under the pointer: a hover highlight would tint the pixels.
        picker.setAttribute(Qt::WA_DontShowOnScreen);
        picker.resize(width, picker.sizeHint().height());
        picker.show();
        QCoreApplication::processEvents();
        PanelAppearanceLegendCard* system = picker.card(AppearanceMode::system);
        PanelAppearanceLegendCard* dark = picker.card(AppearanceMode::dark);
        EXPECT_NEAR(system->width(), dark->width(), 1);
        EXPECT_EQ(system->previewRect().height(), PanelAppearanceLegendCard::previewHeight);

        const QImage image = render(*system);
        const QRectF preview = system->previewRect();
        // The system card: white on the left, the dark panel colour on the right.
        const QRgb left = image.pixel(QPoint(int(preview.left() + preview.width() / 4), int(preview.bottom() - 4)));
        const QRgb right = image.pixel(QPoint(int(preview.right() - preview.width() / 4), int(preview.bottom() - 4)));
        EXPECT_LE(distance(left, qRgb(255, 255, 255)), 1);
        EXPECT_LE(distance(right, qRgb(26, 28, 33)), 1);
    }
}

TEST(PanelAccentColorPicker, ClickingASwatchWritesItsAccentAndTheCheckTakesTheInkColour)
{
    SettingsState<AccentColor> state(AccentColor::graphite);
    PanelAccentColorPicker picker(state.binding(), Platform::Scheduler::shared(), LocalizationManager::shared());
    picker.setAttribute(Qt::WA_DontShowOnScreen);
    picker.resize(480, picker.sizeHint().height());
    picker.show();
    using Picker = PanelAccentColorPicker;
    EXPECT_EQ(selectedOf(picker, &Picker::swatch), QList<AccentColor>{AccentColor::graphite});

    QTest::mouseClick(picker.swatch(AccentColor::amber), Qt::LeftButton);
    EXPECT_EQ(state.value(), AccentColor::amber);
    EXPECT_EQ(selectedOf(picker, &Picker::swatch), QList<AccentColor>{AccentColor::amber});

    // The check mark at the dot's centre: dark on amber, white on the others.
    struct Case {
        AccentColor accent;
        QColor ink;
    };
    for (const Case& c : {Case{AccentColor::amber, QColor(0x3D, 0x2E, 0x00)}, Case{AccentColor::blue, Qt::white},
                          Case{AccentColor::indigo, Qt::white}}) {
        state.setValue(c.accent);
        PanelAccentSwatch* swatch = picker.swatch(c.accent);
        EXPECT_EQ(swatch->barRect().height(), PanelAccentSwatch::barHeight);
        const QImage image = render(*swatch);
        const QRectF dot = swatch->dotRect();
        // The check's stroke crosses the point a little left of and below the centre.
        int nearest = 255;
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
                nearest =
                    std::min(nearest, distance(image.pixel(dot.center().toPoint() + QPoint(dx, dy)), c.ink.rgb()));
        EXPECT_LE(nearest, 40) << toRaw(c.accent).toStdString();
        // The dot itself is the accent's colour.
        EXPECT_LE(distance(image.pixel(QPoint(int(dot.left() + 3), int(dot.center().y()))), hex(c.accent)), 1);
    }
}
