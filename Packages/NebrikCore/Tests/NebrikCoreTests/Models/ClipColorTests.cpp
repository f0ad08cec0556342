#include "NebrikCore/Models/ClipColor.h"

#include "TestSupport/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

std::optional<ClipColor> rgba(int r, int g, int b, double a = 1)
{
    return ClipColor(r, g, b, a);
}

TEST(ClipColorTests, ParseTable)
{
    struct Case {
        const char* text;
        std::optional<ClipColor> expected;
    };
    const QList<Case> cases{
        // Hexadecimal.
        {"#0f8", rgba(0, 255, 136)},
        {"  #FF8000\n", rgba(255, 128, 0)},
        {"#FF000080", rgba(255, 0, 0, 128 / 255.0)},
        {"#abcd", std::nullopt},
        {"#abcde", std::nullopt},
        {"#ggg", std::nullopt},
        {"#", std::nullopt},
        {"#\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3", std::nullopt},  // full-width digits are no notation
        // rgb() and rgba().
        {"rgb(255, 0, 0)", rgba(255, 0, 0)},
        {"rgba(255,0,0,0.5)", rgba(255, 0, 0, 0.5)},
        {"rgb(100%, 50%, 0%)", rgba(255, 128, 0)},
        {"rgb(300, -5, 0)", rgba(255, 0, 0)},
        {"rgb(1.5, 2, 3)", std::nullopt},
        {"rgba(1, 2, 3, 50%)", rgba(1, 2, 3, 1)},
        {"rgba(1, 2, 3, -4)", rgba(1, 2, 3, 0)},
        {"rgba(1, 2, 3, nan)", rgba(1, 2, 3, 0)},
        {"rgba(1, 2, 3, 1e999)", rgba(1, 2, 3, 1)},
        {"rgb(1,,2,3)", rgba(1, 2, 3)},
        {"rgb(1, 2)", std::nullopt},
        {"rgb(1, 2, 3, 4, 5)", std::nullopt},
        {"RGB(1,2,3)", rgba(1, 2, 3)},
        {"rgbx(1,2,3)", rgba(1, 2, 3)},
        {"rgb(+1, 0x2, 3)", std::nullopt},
        {"rgb(+1, 2, 3)", rgba(1, 2, 3)},
        {"rgb(99999999999999999999, 0, 0)", std::nullopt},  // does not fit 64 bits
        {"rgb)1,2,3(", std::nullopt},
        {"rgb()", std::nullopt},
        // Percentages that are not finite or overflow the conversion: no colour.
        {"rgb(inf%, 0, 0)", std::nullopt},
        {"rgb(nan%, 0, 0)", std::nullopt},
        {"rgb(1e300%, 0, 0)", std::nullopt},
        {"rgb(-1e300%, 0, 0)", std::nullopt},
        {"rgb(1e16%, 0, 0)", rgba(255, 0, 0)},
        // hsl().
        {"hsl(120, 100%, 50%)", rgba(0, 255, 0)},
        {"hsl(120, 100, 50)", rgba(0, 255, 0)},
        {"hsl(0, 0%, 50%)", rgba(128, 128, 128)},
        {"HSL(240, 100%, 50%)", rgba(0, 0, 255)},
        {"hsla(120, 100%, 50%, 1)", std::nullopt},
        {"hsl(120, 100%, 50%, 1)", std::nullopt},
        {"hsl(120deg, 100%, 50%)", std::nullopt},
        {"hsl(0x78, 100%, 50%)", rgba(0, 255, 0)},
        {"hsl(120, 200%, 50%)", rgba(0, 255, 0)},  // unclamped input, clamped channels
        {"hsl(inf, 100%, 50%)", std::nullopt},
        {"hsl(0, nan, 50%)", std::nullopt},
        {"hsl(0, 100%, 1e308)", std::nullopt},
        {"hsl(0, 1e308%, 1e308%)", std::nullopt},
        {"hsl(0, 1e300%, 50%)", rgba(255, 0, 0)},
        // Other text.
        {"red", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = ClipColor::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed && c.expected) {
            EXPECT_EQ(parsed->red, c.expected->red) << c.text;
            EXPECT_EQ(parsed->green, c.expected->green) << c.text;
            EXPECT_EQ(parsed->blue, c.expected->blue) << c.text;
            EXPECT_DOUBLE_EQ(parsed->alpha, c.expected->alpha) << c.text;
        }
    }
}

// hsl() against Python's colorsys over a grid, rounding halves away from zero.
TEST(ClipColorTests, HslMatchesColorsys)
{
    const QString script =
        QStringLiteral("import colorsys, math\n"
                       "for h in [0, 15, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 359.5]:\n"
                       "  for s in [0, 10, 25, 50, 75, 100]:\n"
                       "    for l in [0, 5, 25, 40, 50, 60, 75, 95, 100]:\n"
                       "      r, g, b = colorsys.hls_to_rgb(h / 360.0, l / 100.0, s / 100.0)\n"
                       "      rnd = lambda v: int(math.floor(v * 255 + 0.5))\n"
                       "      print(h, s, l, rnd(r), rnd(g), rnd(b))\n");
    const auto result =
        TestSupport::run(QStringLiteral("python3"), {QStringLiteral("-c"), script}, TestSupport::helperTimeoutMs);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = QString::fromUtf8(result.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 14 * 6 * 9);
    for (const QString& line : lines) {
        const QStringList f = line.split(' ');
        const QString text = QStringLiteral("hsl(%1, %2%, %3%)").arg(f[0], f[1], f[2]);
        const auto color = ClipColor::parse(text);
        ASSERT_TRUE(color) << text.toStdString();
        EXPECT_EQ(color->red, f[3].toInt()) << text.toStdString();
        EXPECT_EQ(color->green, f[4].toInt()) << text.toStdString();
        EXPECT_EQ(color->blue, f[5].toInt()) << text.toStdString();
    }
}

TEST(ClipColorTests, FormatsAndHexOutput)
{
    const ClipColor orange(255, 128, 0, 1);
    const QList<ClipColor::Format> expected{{"HEX", "#FF8000"},
                                            {"RGB", "rgb(255, 128, 0)"},
                                            {"HSL", "hsl(30, 100%, 50%)"},
                                            {"CSS VAR", "--accent: #FF8000;"}};
    EXPECT_EQ(orange.formats(), expected);
    EXPECT_EQ(ClipColor(10, 11, 12, 0.5).hex(), "#0A0B0C");
    EXPECT_EQ(ClipColor(-3, 999, 12, 7).alpha, 1.0);
    EXPECT_EQ(ClipColor(-3, 999, 12, 7).red, 0);
    EXPECT_EQ(ClipColor(-3, 999, 12, 7).green, 255);
    // Round trip of the HSL form through the parser for a few colours.
    for (const ClipColor& color : {ClipColor(0, 0, 0, 1), ClipColor(255, 255, 255, 1), ClipColor(200, 30, 90, 1)}) {
        const auto back = ClipColor::parse(color.formats()[2].value);
        ASSERT_TRUE(back);
        EXPECT_LE(std::abs(back->red - color.red) + std::abs(back->green - color.green) +
                      std::abs(back->blue - color.blue),
                  6);
    }
}

TEST(ClipColorTests, PreferredDisplayText)
{
    using ClipColor_ = ClipColor;
    EXPECT_EQ(ClipColor_::preferredDisplayText({"#abc", "hsl(0, 0%, 0%)"}), QStringLiteral("hsl(0, 0%, 0%)"));
    EXPECT_EQ(ClipColor_::preferredDisplayText({"rgb(1,2,3)", "rgba(4,5,6,1)"}), QStringLiteral("rgb(1,2,3)"));
    EXPECT_EQ(ClipColor_::preferredDisplayText({"just prose", "more prose"}), std::nullopt);
    EXPECT_EQ(ClipColor_::preferredDisplayText({}), std::nullopt);
    EXPECT_EQ(ClipColor_::preferredDisplayText({"  #ABC  "}), QStringLiteral("#ABC"));
    EXPECT_EQ(ClipColor_::preferredDisplayText({"#abc\n#def"}), std::nullopt);
    // A parsable text outside the scored prefixes still counts, with score 0.
    EXPECT_EQ(ClipColor_::preferredDisplayText({"rgbx(1,2,3)", "prose"}), QStringLiteral("rgbx(1,2,3)"));
    EXPECT_EQ(ClipColor_::preferredDisplayText({"rgbx(1,2,3)", "#123"}), QStringLiteral("#123"));
}

}  // namespace
