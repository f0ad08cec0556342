// The small enumerations of the settings record: raw values, labels and the
// little logic that goes with them.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "NebrikShared/Shared/Settings/OpenWindowPosition.h"
#include "NebrikShared/Shared/Settings/PanelDisplayMode.h"
#include "NebrikShared/Shared/UI/AccentColor.h"
#include "TestSupport/RawValues.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

using TestSupport::expectRawValues;

TEST(SettingValues, RawValuesInCaseOrder)
{
    expectRawValues<AppearanceMode>({"system", "light", "dark"});
    expectRawValues<AccentColor>({"graphite", "amber", "indigo", "blue"});
    expectRawValues<PanelDisplayMode>({"window", "bottomBar", "topBar"});
    expectRawValues<OpenWindowPosition>({"activeScreenCenter", "mainScreenCenter", "nearMouse", "lastPosition"});
    EXPECT_EQ(fromRaw<AppearanceMode>("Dark"), std::nullopt);
}

TEST(SettingValues, AppearanceMode)
{
    EXPECT_TRUE(resolvedIsDark(AppearanceMode::system, true));
    EXPECT_FALSE(resolvedIsDark(AppearanceMode::system, false));
    EXPECT_TRUE(resolvedIsDark(AppearanceMode::dark, false));
    EXPECT_FALSE(resolvedIsDark(AppearanceMode::light, true));
    EXPECT_FALSE(windowAppearance(AppearanceMode::system).has_value());
    EXPECT_FALSE(preferredColorScheme(AppearanceMode::system).has_value());
    EXPECT_EQ(preferredColorScheme(AppearanceMode::dark), Platform::SystemColorScheme::Scheme::dark);
    // The window palettes really are light and dark.
    EXPECT_TRUE(Platform::SystemColorScheme::paletteIsDark(*windowAppearance(AppearanceMode::dark)));
    EXPECT_FALSE(Platform::SystemColorScheme::paletteIsDark(*windowAppearance(AppearanceMode::light)));
}

// One tooltip look in both themes: the sticker hints' tooltips are the
// floating toolbars' dark bubble with white text, not Qt's pale yellow.
TEST(SettingValues, TheApplicationsTooltipsAreDarkInBothThemes)
{
    for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
        const QPalette palette = applicationPalette(mode, false);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(palette.color(group, QPalette::ToolTipBase), tooltipBackground) << toRaw(mode).toStdString();
            EXPECT_EQ(palette.color(group, QPalette::ToolTipText), QColor(Qt::white)) << toRaw(mode).toStdString();
        }
    }
    EXPECT_LT(tooltipBackground.lightnessF(), 0.2);
}

TEST(SettingValues, AccentColors)
{
    struct Row {
        AccentColor color;
        std::uint32_t hex, ink;
        double soft, line;
    };
    const Row rows[] = {
        {.color = AccentColor::graphite, .hex = 0x7C8190, .ink = 0xFFFFFF, .soft = 0.2, .line = 0.55},
        {.color = AccentColor::amber, .hex = 0xF3B63A, .ink = 0x3D2E00, .soft = 0.2, .line = 0.55},
        {.color = AccentColor::indigo, .hex = 0x7A5AE0, .ink = 0xFFFFFF, .soft = 0.18, .line = 0.55},
        {.color = AccentColor::blue, .hex = 0x2A99FE, .ink = 0xFFFFFF, .soft = 0.18, .line = 0.55},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(hex(r.color), r.hex);
        EXPECT_EQ(inkHex(r.color), r.ink);
        EXPECT_EQ(softOpacity(r.color), r.soft);
        EXPECT_EQ(lineOpacity(r.color), r.line);
    }
}

TEST(SettingValues, PanelDisplayModeBars)
{
    EXPECT_FALSE(isBar(PanelDisplayMode::window));
    EXPECT_EQ(barEdge(PanelDisplayMode::window), BarEdge::bottom);
    EXPECT_TRUE(isBar(PanelDisplayMode::bottomBar));
    EXPECT_EQ(barEdge(PanelDisplayMode::bottomBar), BarEdge::bottom);
    EXPECT_TRUE(isBar(PanelDisplayMode::topBar));
    EXPECT_EQ(barEdge(PanelDisplayMode::topBar), BarEdge::top);
    EXPECT_EQ(allCases<OpenWindowPosition>().first(), OpenWindowPosition::activeScreenCenter);
}

TEST(SettingValues, LabelKeysAreInEveryTable)
{
    QStringList keys = TestSupport::forEveryCase<AppearanceMode, AccentColor, PanelDisplayMode, OpenWindowPosition>(
        [](auto v) { return labelKey(v); });
    EXPECT_EQ(labelKey(AppearanceMode::dark), QStringLiteral("appearance.dark"));
    EXPECT_EQ(labelKey(OpenWindowPosition::nearMouse), QStringLiteral("window.position.nearMouse"));
    EXPECT_EQ(labelKey(PanelDisplayMode::bottomBar), QStringLiteral("panel.displayMode.bottomBar"));
    // The label is the key's text, not the key.
    EXPECT_EQ(label(AccentColor::amber), L("accent.amber"));
    EXPECT_NE(label(AccentColor::amber), QStringLiteral("accent.amber"));
    keys << QStringLiteral("appfilter.choosePanelTitle") << QStringLiteral("appfilter.noRunningApps")
         << QStringLiteral("common.add") << QStringLiteral("common.cancel");

    for (const char* code : {"en", "de", "fr", "es", "ja", "ko", "zh", "zh-Hant"}) {
        QFile file(TestSupport::sourceDir() +
                   QStringLiteral("/Packages/NebrikShared/Resources/Localization/%1.json").arg(QLatin1String(code)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << code;
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        for (const QString& key : keys) {
            EXPECT_TRUE(table.value(key).isString()) << code << ": " << key.toStdString();
            EXPECT_FALSE(table.value(key).toString().isEmpty()) << code << ": " << key.toStdString();
        }
    }
}

}  // namespace
