// The panel kit: the colours of icon buttons and tab pills in each state and
// theme, where a tooltip bubble goes, and the icon button and tooltip as a
// person meets them (hover, press, click, disabled), on a manual clock.
#include "NebrikCore/Translation/TranslationCardLayout.h"
#include "NebrikShared/Shared/UI/PanelButtonStyles.h"
#include "NebrikShared/Shared/UI/PanelIconButton.h"
#include "NebrikShared/Shared/UI/PanelTooltip.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

const PanelTheme light{false, AccentColor::graphite};
const PanelTheme dark{true, AccentColor::graphite};

void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

TEST(PanelIconButtonAppearance, DisabledWinsThenSelectedThenHovered)
{
    struct Case {
        PanelTheme theme;
        bool enabled, selected, hovered;
        QColor symbol;
        std::optional<QColor> fill;
    };
    const Case cases[] = {
        {.theme = light,
         .enabled = true,
         .selected = false,
         .hovered = false,
         .symbol = light.fgSecondary(),
         .fill = std::nullopt},
        {.theme = light,
         .enabled = true,
         .selected = false,
         .hovered = true,
         .symbol = light.fgPrimary(),
         .fill = colorFromHex(0xF3F5F6)},
        {.theme = light,
         .enabled = true,
         .selected = true,
         .hovered = false,
         .symbol = light.accent(),
         .fill = std::nullopt},
        {.theme = light,
         .enabled = true,
         .selected = true,
         .hovered = true,
         .symbol = light.accent(),
         .fill = colorFromHex(0xF3F5F6)},
        {.theme = light,
         .enabled = false,
         .selected = false,
         .hovered = true,
         .symbol = withAlpha(light.fgTertiary(), 0.5),
         .fill = std::nullopt},
        {.theme = light,
         .enabled = false,
         .selected = true,
         .hovered = false,
         .symbol = withAlpha(light.fgTertiary(), 0.5),
         .fill = std::nullopt},
        {.theme = dark,
         .enabled = true,
         .selected = false,
         .hovered = true,
         .symbol = dark.fgPrimary(),
         .fill = withAlpha(Qt::white, 0.08)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelIconButtonAppearance::foreground(c.theme, c.enabled, c.selected, c.hovered), c.symbol)
            << c.enabled << c.selected << c.hovered;
        EXPECT_EQ(PanelIconButtonAppearance::hoverFill(c.theme, c.enabled, c.hovered), c.fill)
            << c.enabled << c.selected << c.hovered;
    }
    // An empty tooltip is still the label; none falls back to the symbol name.
    EXPECT_EQ(PanelIconButtonAppearance::accessibilityLabel(QString(), "gear"), QString());
    EXPECT_EQ(PanelIconButtonAppearance::accessibilityLabel(std::nullopt, "gear"), "gear");
}

TEST(PanelTabPillAppearance, SelectionTintAndHover)
{
    using Colors = PanelTabPillAppearance::Colors;
    const QColor tint(200, 40, 40);
    EXPECT_EQ(PanelTabPillAppearance::colors(light, true, false, tint), (Colors{tint, withAlpha(tint, 0.18)}));
    // Without a tint: the accent symbol in dark, the primary colour in light,
    // on the soft accent in both.
    EXPECT_EQ(PanelTabPillAppearance::colors(dark, true, false, std::nullopt),
              (Colors{dark.accent(), dark.accentSoft()}));
    EXPECT_EQ(PanelTabPillAppearance::colors(light, true, true, std::nullopt),
              (Colors{light.fgPrimary(), light.accentSoft()}));
    EXPECT_EQ(PanelTabPillAppearance::colors(light, false, true, tint), (Colors{light.fgPrimary(), light.iconHover()}));
    EXPECT_EQ(PanelTabPillAppearance::colors(dark, false, false, tint), (Colors{dark.fgSecondary(), std::nullopt}));
}

TEST(PanelTooltipAppearance, TheBubbleLinesUpByItsAnchorAndStands34PtAway)
{
    const QRectF host(100, 200, 30, 30);
    const QSizeF bubble(80, 22);
    struct Case {
        PanelTooltipPlacement placement;
        PanelTooltipAnchor anchor;
        QRectF frame;
    };
    const Case cases[] = {
        {PanelTooltipPlacement::above, PanelTooltipAnchor::center, {75, 166, 80, 22}},
        {PanelTooltipPlacement::above, PanelTooltipAnchor::trailing, {50, 166, 80, 22}},
        // Below and leading: leading edges line up, the bottom 34 pt below the host's.
        {PanelTooltipPlacement::below, PanelTooltipAnchor::leading, {100, 242, 80, 22}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelTooltipAppearance::bubbleFrame(host, bubble, c.placement, c.anchor), c.frame);
    EXPECT_FALSE(PanelTooltipAppearance::isShown(true, QString()));
    EXPECT_FALSE(PanelTooltipAppearance::isShown(true, std::nullopt));
    EXPECT_FALSE(PanelTooltipAppearance::isShown(false, QStringLiteral("Pin")));
    EXPECT_TRUE(PanelTooltipAppearance::isShown(true, QStringLiteral("Pin")));
    EXPECT_FALSE(PanelTooltipAppearance::showsChip(QString()));
    EXPECT_TRUE(PanelTooltipAppearance::showsChip(QStringLiteral("⌘P")));
    EXPECT_DOUBLE_EQ(PanelPressableButtonStyle::opacity(1), 0.72);
    EXPECT_DOUBLE_EQ(PanelPressableButtonStyle::scale(1), 0.96);
}

TEST(PanelIconButton, ADisabledButtonHoversAndShowsItsTooltipButDoesNotAct)
{
    Platform::ManualScheduler clock;
    QWidget panel;
    panel.resize(200, 120);
    int clicks = 0;
    PanelIconButton::Options options;
    options.enabled = false;
    options.isSelected = true;
    options.tooltip = QStringLiteral("Pin the clipboard");
    options.tooltipShortcut = QStringLiteral("⌃⌥P");
    auto* button = new PanelIconButton(
        QStringLiteral("play"), options, [&] { ++clicks; }, clock, &panel);
    button->move(80, 60);
    panel.show();

    enter(*button);
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(button->symbolColor(), withAlpha(light.fgTertiary(), 0.5));
    EXPECT_EQ(button->fillColor(), std::nullopt);
    EXPECT_TRUE(button->tooltip()->isShown());
    // The bubble sits 34 pt above the button, centred on it, in the panel.
    const QRect bubble = button->tooltip()->bubbleFrameInWindow();
    EXPECT_EQ(bubble.top(), 60 - 34);
    EXPECT_NEAR(bubble.center().x(), button->geometry().center().x(), 1);
    clock.advance(0.2);
    EXPECT_TRUE(button->tooltip()->isVisible());

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_TRUE(button->isPressed());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(clicks, 0);

    options.enabled = true;
    button->setOptions(options);
    EXPECT_EQ(button->symbolColor(), light.accent());
    // Released outside: nothing; inside: the action, once.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(15, 15));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 15));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(clicks, 1);

    leave(*button);
    EXPECT_FALSE(button->tooltip()->isShown());
    clock.advance(0.2);
    EXPECT_FALSE(button->tooltip()->isVisible());
}

TEST(PanelTooltip, AnEmptyTextShowsNoBubbleAndAnEmptyShortcutNoChip)
{
    Platform::ManualScheduler clock;
    QWidget panel;
    panel.resize(200, 120);
    PanelIconButton::Options options;
    options.tooltip = QString();
    auto* button = new PanelIconButton(
        QStringLiteral("gear"), options, [] {}, clock, &panel);
    EXPECT_EQ(button->accessibleName(), QString());
    enter(*button);
    clock.advance(0.2);
    EXPECT_FALSE(button->tooltip()->isShown());

    PanelTooltip* tooltip = button->tooltip();
    tooltip->setText(QStringLiteral("Settings"));
    const int plain = tooltip->bubbleSize().width();
    tooltip->setShortcut(QString());
    EXPECT_EQ(tooltip->bubbleSize().width(), plain);
    tooltip->setShortcut(QStringLiteral("⌘,"));
    EXPECT_GT(tooltip->bubbleSize().width(), plain);
}

// The annotate button's symbol is a pencil and its stroke, no ring: a ring
// crossed by a slanted line reads as "forbidden". Points round the edge of the
// box stay at least half bare.
TEST(SymbolImage, TheAnnotateSymbolDrawsNoRing)
{
    QImage image(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, QStringLiteral("pencil.tip.crop.circle"), QRectF(0, 0, 32, 32), Qt::white);
    painter.end();
    int inked = 0;
    const int samples = 24;
    for (int n = 0; n < samples; ++n) {
        const double angle = 2 * M_PI * n / samples;
        const QPoint at(16 + int(std::lround(13.4 * std::cos(angle))), 16 + int(std::lround(13.4 * std::sin(angle))));
        if (qAlpha(image.pixel(at)) > 100)
            ++inked;
    }
    EXPECT_LE(inked, samples / 2) << inked << " of " << samples << " points round the edge are inked";
}

TEST(SymbolImage, TheChromeAndMenuSymbolsDrawAtOneAndTwoTimesAndUnknownNamesDrawNothing)
{
    QStringList names{"rotate.right",
                      "text.viewfinder",
                      "checkmark",
                      "square.and.pencil",
                      "pencil.tip.crop.circle",
                      "cursorarrow.click.2",
                      "circle.lefthalf.filled",
                      "textformat.size",
                      "play.fill",
                      "pause.fill",
                      "doc.on.doc",
                      "xmark",
                      "speaker.wave.2.fill",
                      "speaker.slash.fill"};
    // The translation card's layout switch names its symbols in the model.
    for (const NebrikCore::TranslationCardLayout layout : NebrikCore::allCases<NebrikCore::TranslationCardLayout>())
        names.append(NebrikCore::CardLayout::switchSymbol(layout));
    const auto inked = [](const QString& name, double ratio) {
        QImage image(QSize(16, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SymbolImage::paint(painter, name, QRectF(0, 0, 16, 16), Qt::white);
        painter.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 128;
        return count;
    };
    for (const QString& name : names) {
        EXPECT_TRUE(SymbolImage::isKnown(name)) << name.toStdString();
        const int once = inked(name, 1);
        const int twice = inked(name, 2);
        EXPECT_GT(once, 6) << name.toStdString();
        // The same shape at twice the pixels covers about four times as many.
        EXPECT_GT(twice, 3 * once) << name.toStdString();
    }
    EXPECT_EQ(inked(QStringLiteral("no.such.symbol"), 1), 0);
    EXPECT_EQ(SymbolImage::filledVariant(QStringLiteral("play")), "play.fill");
    EXPECT_EQ(SymbolImage::filledVariant(QStringLiteral("xmark")), "xmark");
}
