// Reading the desktop portal's colour-scheme answer and the palette fallback.
// The round trip through a real session bus is a scenario test.
#include "Platform/Appearance/ColorContrast.h"
#include "Platform/Appearance/SystemColorScheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <gtest/gtest.h>

namespace {

using Platform::SystemColorScheme::Preference;
namespace Scheme = Platform::SystemColorScheme;

QVariant wrapped(const QVariant& value, int layers)
{
    QVariant v = value;
    for (int i = 0; i < layers; ++i)
        v = QVariant::fromValue(QDBusVariant(v));
    return v;
}

TEST(SystemColorSchemeReply, UnwrapsReadOneAndReadAnswers)
{
    struct Case {
        QVariant reply;
        std::optional<Preference> expected;
    };
    const Case cases[] = {
        {wrapped(QVariant(uint(1)), 1), Preference::preferDark},   // ReadOne
        {wrapped(QVariant(uint(2)), 2), Preference::preferLight},  // Read (variant in a variant)
        {wrapped(QVariant(uint(0)), 1), Preference::noPreference},
        {QVariant(uint(1)), Preference::preferDark},
        {wrapped(QVariant(uint(7)), 1), std::nullopt},  // a value the portal does not define
        {wrapped(QVariant(QStringLiteral("dark")), 1), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scheme::preferenceFromReply(c.reply), c.expected);
}

TEST(SystemColorSchemeReply, NoBusNoAnswer)
{
    const QDBusConnection nowhere = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                  QStringLiteral("stikto-test-nowhere"));
    EXPECT_FALSE(Scheme::readPortalPreference(nowhere, 100).has_value());
    QDBusConnection::disconnectFromBus(QStringLiteral("stikto-test-nowhere"));
}

TEST(SystemColorSchemePalette, LightnessDecidesAndOwnPalettesAgree)
{
    EXPECT_TRUE(Scheme::paletteIsDark(Scheme::palette(Scheme::Scheme::dark)));
    EXPECT_FALSE(Scheme::paletteIsDark(Scheme::palette(Scheme::Scheme::light)));
    QPalette grey;
    grey.setColor(QPalette::Window, QColor(127, 127, 127));
    EXPECT_TRUE(Scheme::paletteIsDark(grey));
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    EXPECT_FALSE(Scheme::paletteIsDark(grey));
    // Text stays readable on its background in both.
    for (Scheme::Scheme s : {Scheme::Scheme::light, Scheme::Scheme::dark}) {
        const QPalette p = Scheme::palette(s);
        EXPECT_GT(std::abs(p.color(QPalette::Text).lightness() - p.color(QPalette::Base).lightness()), 150);
        EXPECT_GT(std::abs(p.color(QPalette::WindowText).lightness() - p.color(QPalette::Window).lightness()), 150);
    }
}

}  // namespace

// The guidelines' own reference points, and symmetry.
TEST(ColorContrast, RatiosMatchTheGuidelinesReferencePoints)
{
    struct Case {
        QColor a, b;
        double expected;
    };
    const Case cases[] = {
        {.a = Qt::black, .b = Qt::white, .expected = 21.0},
        {.a = Qt::white, .b = Qt::white, .expected = 1.0},
        {.a = QColor(0x76, 0x76, 0x76), .b = Qt::white, .expected = 4.54},
        {.a = QColor(0x94, 0x94, 0x94), .b = Qt::white, .expected = 3.03},
        {.a = QColor(0, 0, 255), .b = Qt::white, .expected = 8.59},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Platform::ColorContrast::ratio(c.a, c.b), c.expected, 0.02) << c.a.name().toStdString();
        EXPECT_DOUBLE_EQ(Platform::ColorContrast::ratio(c.a, c.b), Platform::ColorContrast::ratio(c.b, c.a));
    }
}
