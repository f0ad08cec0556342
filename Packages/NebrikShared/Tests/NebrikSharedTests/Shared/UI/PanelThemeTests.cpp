// The panel colours: fixed values from the appearance and the accent, inherited
// down a tree of objects.
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "TestSupport/TestSupport.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikCore;

namespace {

QString argb(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

}  // namespace

TEST(PanelTheme, ATreeWithoutAThemeIsLightGraphiteAndChildrenInherit)
{
    QObject root;
    QObject child(&root);
    QObject grandchild(&child);
    const PanelTheme unset = panelTheme(&grandchild);
    EXPECT_EQ(unset, (PanelTheme{false, AccentColor::graphite}));
    EXPECT_EQ(argb(unset.fgPrimary()), "#ff0a0e19");
    EXPECT_EQ(argb(unset.background()), "#ffffffff");
    EXPECT_EQ(argb(unset.accent()), "#ff7c8190");

    setPanelTheme(&child, PanelTheme{true, AccentColor::amber});
    EXPECT_EQ(panelTheme(&grandchild), (PanelTheme{true, AccentColor::amber}));
    EXPECT_EQ(panelTheme(&root), PanelTheme{});
    EXPECT_EQ(panelTheme(nullptr), PanelTheme{});
}

TEST(PanelTheme, ColoursByAppearanceAndAccent)
{
    const PanelTheme light{false, AccentColor::graphite};
    const PanelTheme dark{true, AccentColor::graphite};
    // One opaque fill in light, white at three strengths in dark.
    for (const QColor& fill : {light.iconHover(), light.searchBackground(), light.rowHover()})
        EXPECT_EQ(argb(fill), "#fff3f5f6");
    EXPECT_NEAR(dark.iconHover().alphaF(), 0.08, 0.002);
    EXPECT_NEAR(dark.searchBackground().alphaF(), 0.06, 0.002);
    EXPECT_NEAR(dark.rowHover().alphaF(), 0.05, 0.002);
    EXPECT_EQ(dark.rowHover().rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(argb(dark.background()), "#ff161a26");
    EXPECT_EQ(argb(dark.windowBackgroundNSColor()), "#ff161a26");
    EXPECT_NEAR(dark.toastBackground().alphaF(), 0.9, 0.002);
    EXPECT_NEAR(light.toastBackground().alphaF(), 0.7, 0.002);

    EXPECT_EQ(argb(light.vividAccent()), "#ff1e6dff");
    struct Row {
        AccentColor accent;
        const char* vivid;
        const char* ink;
        double soft;
    };
    const Row rows[] = {
        {.accent = AccentColor::graphite, .vivid = "#ff1e6dff", .ink = "#ffffffff", .soft = 0.2},
        {.accent = AccentColor::amber, .vivid = "#fff3b63a", .ink = "#ff3d2e00", .soft = 0.2},
        {.accent = AccentColor::indigo, .vivid = "#ff7a5ae0", .ink = "#ffffffff", .soft = 0.18},
        {.accent = AccentColor::blue, .vivid = "#ff2a99fe", .ink = "#ffffffff", .soft = 0.18},
    };
    for (const Row& row : rows) {
        const PanelTheme theme{true, row.accent};
        EXPECT_EQ(argb(theme.vividAccent()), row.vivid);
        EXPECT_EQ(argb(theme.accentInk()), row.ink);
        EXPECT_NEAR(theme.accentSoft().alphaF(), row.soft, 0.002);
        EXPECT_NEAR(theme.accentLine().alphaF(), 0.55, 0.002);
        EXPECT_EQ(theme.accentSoft().rgb(), theme.accent().rgb());
    }
}

TEST(PanelTheme, HexColoursAndTileGradients)
{
    EXPECT_EQ(argb(colorFromHex(0xAB1E6DFF)), "#ff1e6dff");
    EXPECT_EQ(argb(*colorFromHexString(u"  #1E6DFF\n")), "#ff1e6dff");
    EXPECT_EQ(argb(*colorFromHexString(u"#1e6dff")), "#ff1e6dff");
    for (const char* refused : {"1E6DFF", "#1E6DF", "#1E6DFF00", "#1E6DFG", "#+E6DFF", "", "#"})
        EXPECT_FALSE(colorFromHexString(QString::fromUtf8(refused)).has_value()) << refused;

    const QLinearGradient image = PanelTheme::tileGradient(ClipKind::image);
    ASSERT_EQ(image.stops().size(), 2);
    EXPECT_EQ(argb(image.stops()[0].second), "#ffff7eb3");
    EXPECT_EQ(argb(image.stops()[1].second), "#ffc1497f");
    EXPECT_EQ(image.coordinateMode(), QGradient::ObjectBoundingMode);
    EXPECT_EQ(image.start(), QPointF(0, 0));
    EXPECT_EQ(image.finalStop(), QPointF(1, 1));
    EXPECT_EQ(argb(PanelTheme::tileGradient(ClipKind::html).stops()[0].second), "#ff5b8def");
    EXPECT_EQ(argb(PanelTheme::tileGradient(ClipKind::other).stops()[1].second), "#ff60626a");
}
