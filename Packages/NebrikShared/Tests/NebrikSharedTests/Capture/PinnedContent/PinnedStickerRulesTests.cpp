// The small fixed rules of stickers: the persisted defaults, the opacity and text
// size ranges with their scroll steps, transparency, and the toggles' look.
#include "NebrikShared/Capture/PinnedContent/Document/PinnedDocumentStickerMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerPreferences.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "TestSupport/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

TEST(PinnedStickerPreferences, ReadsOnlyExactValuesOfTheRightType)
{
    Platform::UserDefaults defaults;
    using namespace PinnedStickerPreferences;
    EXPECT_EQ(defaultOpacityPercent(defaults), 100);
    EXPECT_TRUE(showsShadow(defaults));

    struct Row {
        QVariant stored;
        int percent;
    };
    const Row rows[] = {
        {qint64(5), 20}, {qint64(250), 100}, {qint64(55), 55}, {50.5, 100}, {60.0, 60}, {QStringLiteral("50"), 100},
        {true, 100},     {qint64(-7), 20},   {1e300, 100},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(defaults.set(opacityPercentKey, row.stored));
        EXPECT_EQ(defaultOpacityPercent(defaults), row.percent) << row.stored.toString().toStdString();
    }
    EXPECT_DOUBLE_EQ(defaultOpacity(defaults), 1.0);
    setDefaultOpacityPercent(0, defaults);
    EXPECT_EQ(defaults.object(opacityPercentKey), QVariant(qint64(20)));
    EXPECT_DOUBLE_EQ(defaultOpacity(defaults), 0.2);

    defaults.set(shadowKey, false);
    EXPECT_FALSE(showsShadow(defaults));
    defaults.set(shadowKey, QStringLiteral("NO"));
    EXPECT_TRUE(showsShadow(defaults));
    defaults.set(shadowKey, qint64(0));
    EXPECT_TRUE(showsShadow(defaults));
    setShowsShadow(false, defaults);
    EXPECT_EQ(defaults.object(shadowKey), QVariant(false));
}

TEST(PinnedStickerRanges, ClampsAndScrollSteps)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(PinnedStickerOpacityRange::isFullyTransparent(0.0001));
    EXPECT_FALSE(PinnedStickerOpacityRange::isFullyTransparent(0.00011));
    EXPECT_EQ(PinnedStickerOpacityRange::clamp(-0.5), 0);
    EXPECT_EQ(PinnedStickerOpacityRange::clamp(1.5), 1);
    EXPECT_EQ(PinnedStickerOpacityRange::clamp(nan), 0);
    EXPECT_EQ(PinnedTextFontSizeRange::clamp(4), 10);
    EXPECT_EQ(PinnedTextFontSizeRange::clamp(120), 100);

    struct Row {
        double current, delta;
        bool precise;
        double opacity;
    };
    const Row opacityRows[] = {
        {.current = 0.5, .delta = 10, .precise = false, .opacity = 0.55},
        {.current = 0.5, .delta = 10, .precise = true, .opacity = 0.65},
        {.current = 0.5, .delta = -100, .precise = true, .opacity = 0},
        {.current = 0.9, .delta = 10, .precise = true, .opacity = 1},
        {.current = 0.5, .delta = nan, .precise = true, .opacity = 0.5},
        {.current = 0.5, .delta = infinity, .precise = false, .opacity = 0.5},
        {.current = 0.5, .delta = -infinity, .precise = true, .opacity = 0.5},
    };
    for (const Row& row : opacityRows)
        EXPECT_NEAR(PinnedStickerOpacityScroll::adjustedOpacity(row.current, row.delta, row.precise), row.opacity,
                    1e-12)
            << row.current << " " << row.delta << " " << row.precise;
    EXPECT_DOUBLE_EQ(PinnedTextFontSizeScroll::adjustedFontSize(99, 10, true), 100);
    EXPECT_DOUBLE_EQ(PinnedTextFontSizeScroll::adjustedFontSize(99, 10, false), 99.8);
    EXPECT_DOUBLE_EQ(PinnedTextFontSizeScroll::adjustedFontSize(12, -100, false), 10);
    EXPECT_DOUBLE_EQ(PinnedTextFontSizeScroll::adjustedFontSize(12, nan, false), 12);
}

TEST(PinnedStickerTransparency, RevealAndClickThrough)
{
    struct Row {
        double opacity;
        bool commandRevealing;
        bool border, ignoresMouse;
        double hostOpacity;
    };
    const Row rows[] = {
        {.opacity = 0, .commandRevealing = true, .border = true, .ignoresMouse = false, .hostOpacity = 1.0},
        {.opacity = 0.0001, .commandRevealing = true, .border = true, .ignoresMouse = false, .hostOpacity = 1.0},
        {.opacity = 0, .commandRevealing = false, .border = false, .ignoresMouse = true, .hostOpacity = 0.0},
        {.opacity = 0.00011, .commandRevealing = true, .border = false, .ignoresMouse = false, .hostOpacity = 0.00011},
        {.opacity = 0.5, .commandRevealing = false, .border = false, .ignoresMouse = false, .hostOpacity = 0.5},
    };
    for (const Row& row : rows) {
        using namespace PinnedStickerTransparentRevealPolicy;
        EXPECT_EQ(shouldShowRevealBorder(row.opacity, row.commandRevealing), row.border) << row.opacity;
        EXPECT_EQ(hidesContent(row.opacity, row.commandRevealing), row.border);
        EXPECT_EQ(hostViewOpacity(row.opacity, row.commandRevealing), row.hostOpacity);
        EXPECT_EQ(PinnedStickerMousePassthroughPolicy::shouldIgnoreMouseEvents(row.opacity, row.commandRevealing),
                  row.ignoresMouse);
    }
}

TEST(PinnedStickerAppearance, TogglesAndShadow)
{
    EXPECT_EQ(PinnedTextEditingAppearance::borderWidth(false), 1);
    EXPECT_EQ(PinnedTextEditingAppearance::borderWidth(true), 1);
    EXPECT_EQ(PinnedImageTextSelectionAppearance::borderWidth(false), 0);
    EXPECT_EQ(PinnedImageTextSelectionAppearance::borderWidth(true), 1);
    EXPECT_EQ(PinnedTextEditingAppearance::buttonSymbol(false), QStringLiteral("square.and.pencil"));
    EXPECT_EQ(PinnedImageTextSelectionAppearance::buttonSymbol(false), QStringLiteral("text.viewfinder"));
    EXPECT_EQ(PinnedImageTextSelectionAppearance::buttonSymbol(true), QStringLiteral("checkmark"));
    EXPECT_EQ(PinnedImageAppearance::shadowOpacity(true), 0.22f);
    EXPECT_EQ(PinnedImageAppearance::shadowOpacity(false), 0.0f);
}

TEST(PinnedDocumentStickerMetrics, SizeByKindOfDocument)
{
    struct Row {
        const char* extension;
        QSizeF size;
    };
    const Row rows[] = {
        {"pptx", {800, 500}}, {"KEY", {800, 500}},  {"ods", {760, 520}},  {"Numbers", {760, 520}},
        {"ttf", {520, 520}},  {"usdz", {520, 520}}, {"docx", {620, 800}}, {"", {620, 800}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PinnedDocumentStickerMetrics::initialSize(QString::fromUtf8(row.extension)), row.size)
            << row.extension;
}
