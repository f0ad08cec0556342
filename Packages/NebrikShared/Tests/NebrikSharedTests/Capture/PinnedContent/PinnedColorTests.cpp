// The colour of a colour sticker: its text forms, the parser that reads colour
// lists from text, and the swatch grid.
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorParser.h"
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorStickerMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColorPayload.h"
#include "TestSupport/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

namespace {

struct FormCase {
    const char* name;
    double red, green, blue, alpha;
    const char* hex;
    const char* rgb;
    const char* hsl;
    bool prefersDarkLabel;
};

const FormCase formCases[] = {
    {.name = "red",
     .red = 1,
     .green = 0,
     .blue = 0,
     .alpha = 1,
     .hex = "#FF0000",
     .rgb = "rgb(255, 0, 0)",
     .hsl = "hsl(0, 100%, 50%)",
     .prefersDarkLabel = false},
    {.name = "halfRed",
     .red = 1,
     .green = 0,
     .blue = 0,
     .alpha = 0.5,
     .hex = "#FF000080",
     .rgb = "rgba(255, 0, 0, 0.5)",
     .hsl = "hsla(0, 100%, 50%, 0.5)",
     .prefersDarkLabel = false},
    {.name = "rust",
     .red = 0.8,
     .green = 0.4,
     .blue = 0.2,
     .alpha = 1,
     .hex = "#CC6633",
     .rgb = "rgb(204, 102, 51)",
     .hsl = "hsl(20, 60%, 50%)",
     .prefersDarkLabel = false},
    {.name = "halfRust",
     .red = 0.8,
     .green = 0.4,
     .blue = 0.2,
     .alpha = 0.5,
     .hex = "#CC663380",
     .rgb = "rgba(204, 102, 51, 0.5)",
     .hsl = "hsla(20, 60%, 50%, 0.5)",
     .prefersDarkLabel = true},
    // The opacity byte is 254 (translucent) though two decimals round it to 1.
    {.name = "almostOpaqueRust",
     .red = 0.8,
     .green = 0.4,
     .blue = 0.2,
     .alpha = 0.996,
     .hex = "#CC6633FE",
     .rgb = "rgba(204, 102, 51, 1)",
     .hsl = "hsla(20, 60%, 50%, 1)",
     .prefersDarkLabel = false},
    {.name = "white",
     .red = 1,
     .green = 1,
     .blue = 1,
     .alpha = 1,
     .hex = "#FFFFFF",
     .rgb = "rgb(255, 255, 255)",
     .hsl = "hsl(0, 0%, 100%)",
     .prefersDarkLabel = true},
    // 127.5 rounds away from zero.
    {.name = "midGrey",
     .red = 0.5,
     .green = 0.5,
     .blue = 0.5,
     .alpha = 1,
     .hex = "#808080",
     .rgb = "rgb(128, 128, 128)",
     .hsl = "hsl(0, 0%, 50%)",
     .prefersDarkLabel = false},
    {.name = "yellow",
     .red = 1,
     .green = 1,
     .blue = 0,
     .alpha = 1,
     .hex = "#FFFF00",
     .rgb = "rgb(255, 255, 0)",
     .hsl = "hsl(60, 100%, 50%)",
     .prefersDarkLabel = true},
    {.name = "halfBlack",
     .red = 0,
     .green = 0,
     .blue = 0,
     .alpha = 0.5,
     .hex = "#00000080",
     .rgb = "rgba(0, 0, 0, 0.5)",
     .hsl = "hsla(0, 0%, 0%, 0.5)",
     .prefersDarkLabel = false},
    {.name = "blue",
     .red = 0,
     .green = 0,
     .blue = 1,
     .alpha = 1,
     .hex = "#0000FF",
     .rgb = "rgb(0, 0, 255)",
     .hsl = "hsl(240, 100%, 50%)",
     .prefersDarkLabel = false},
    {.name = "magenta",
     .red = 1,
     .green = 0,
     .blue = 1,
     .alpha = 0.25,
     .hex = "#FF00FF40",
     .rgb = "rgba(255, 0, 255, 0.25)",
     .hsl = "hsla(300, 100%, 50%, 0.25)",
     .prefersDarkLabel = true},
};

class PinnedColorForms : public ::testing::TestWithParam<FormCase> {};
using TestSupport::PrintTo;

}  // namespace

TEST_P(PinnedColorForms, WritesEveryForm)
{
    const FormCase& c = GetParam();
    const PinnedColor color(c.red, c.green, c.blue, c.alpha);
    EXPECT_EQ(color.hex(), QString::fromUtf8(c.hex));
    EXPECT_EQ(color.rgb(), QString::fromUtf8(c.rgb));
    EXPECT_EQ(color.hsl(), QString::fromUtf8(c.hsl));
    EXPECT_EQ(color.string(PinnedColor::Format::hsl), color.hsl());
    EXPECT_EQ(color.prefersDarkLabel(), c.prefersDarkLabel);
}

INSTANTIATE_TEST_SUITE_P(Table, PinnedColorForms, ::testing::ValuesIn(formCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PinnedColor, ClampsComponentsAndTrimsTheName)
{
    const PinnedColor color(1.5, -0.2, std::numeric_limits<double>::infinity(), std::nan(""), QStringLiteral("  "));
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(color.green, 0);
    EXPECT_EQ(color.blue, 0);
    EXPECT_EQ(color.alpha, 0);
    EXPECT_FALSE(color.name.has_value());

    // Spaces of every kind and tabs go, inner blanks and newlines stay.
    EXPECT_EQ(color.named(QStringLiteral("\t\u00A0brand red\u3000")).name, QStringLiteral("brand red"));
    EXPECT_EQ(color.named(QStringLiteral("\nx\n")).name, QStringLiteral("\nx\n"));

    const auto fromQt = PinnedColor::fromColor(QColor::fromHsv(120, 255, 255), QStringLiteral("green"));
    ASSERT_TRUE(fromQt.has_value());
    EXPECT_EQ(fromQt->hex(), QStringLiteral("#00FF00"));
    EXPECT_EQ(fromQt->name, QStringLiteral("green"));
    EXPECT_FALSE(PinnedColor::fromColor(QColor()).has_value());
    EXPECT_EQ(PinnedColor(0.8, 0.4, 0.2, 0.5).nsColor().name(QColor::HexArgb), QStringLiteral("#80cc6633"));
}

TEST(PinnedColor, FormatsAreNamedInCaseOrder)
{
    const QList<PinnedColor::Format> all = PinnedColorFormats::allCases();
    ASSERT_EQ(all.size(), 3);
    QStringList raws;
    for (PinnedColor::Format format : all) {
        raws.append(PinnedColorFormats::toRaw(format));
        EXPECT_EQ(PinnedColorFormats::fromRaw(raws.last()), format);
    }
    EXPECT_EQ(raws, (QStringList{"hex", "rgb", "hsl"}));
    EXPECT_FALSE(PinnedColorFormats::fromRaw(u"HEX").has_value());
}

TEST(PinnedColorPayload, TitleAndLines)
{
    PinnedColorPayload payload;
    EXPECT_EQ(payload.title(), QString());
    for (int i = 0; i < 5; ++i)
        payload.colors.append(PinnedColor(i / 4.0, 0, 0, 1));
    EXPECT_EQ(payload.title(), QStringLiteral("#000000 #400000 #800000 #BF0000 \u2026"));

    const PinnedColorPayload three{
        {PinnedColor(1, 0, 0, 1), PinnedColor(0, 1, 0, 1, QStringLiteral("leaf")), PinnedColor(0, 0, 1, 0.5)}};
    EXPECT_EQ(three.title(), QStringLiteral("#FF0000 #00FF00 #0000FF80"));
    EXPECT_EQ(three.text(PinnedColor::Format::hex), QStringLiteral("#FF0000\nleaf: #00FF00\n#0000FF80"));
    EXPECT_EQ(three.text(PinnedColor::Format::rgb),
              QStringLiteral("rgb(255, 0, 0)\nleaf: rgb(0, 255, 0)\nrgba(0, 0, 255, 0.5)"));
}

namespace {

struct ParseCase {
    const char* name;
    QString text;
    // Each colour as "#RRGGBBAA name"; empty when the text is no colour list.
    QStringList expected;
};

QString describe(const PinnedColor& color)
{
    const QString hex = color.hex();
    return (hex.size() == 7 ? hex + "FF" : hex) + (color.name ? u' ' + *color.name : QString());
}

QString lines(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(i % 2 ? QStringLiteral("#abc, #def") : QStringLiteral("#0a0"));
    return out.join(u'\n');
}

QStringList repeated(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0)
            out.append("#00AA00FF");
        else
            out.append(i % 3 == 1 ? "#AABBCCFF" : "#DDEEFFFF");
    }
    return out;
}

const ParseCase parseCases[] = {
    {"shortWhite", "#fff", {"#FFFFFFFF"}},
    {"shortWithAlpha", "#FFF8", {"#FFFFFF88"}},
    {"digitsOnlyShortForm", "#123", {}},
    {"oneBadColourFailsTheLine", "#fff #000", {}},
    {"twoUnnamed", "#0f0 #00f", {"#00FF00FF", "#0000FFFF"}},
    {"colonAfterHashIsNoLabel", "#fff: primary", {}},
    {"cssCustomProperty", "--brand-red: #e11d48;", {"#E11D48FF brand-red"}},
    // Read back from its stored text, a name keeps the dashes it has.
    {"moreDashesKept", "----brand-red: #e11d48;", {"#E11D48FF ----brand-red"}},
    {"quotedSpaceSyntax", "primary = 'rgb(0 0 0 / 50%)'", {"#00000080 primary"}},
    {"labelDroppedForSeveral", "color: rgb(1,2,3), #abc", {"#010203FF", "#AABBCCFF"}},
    {"slashInLabel", "a/b: #fff", {}},
    {"emptyLabel", ": #fff", {}},
    {"label40", QString(40, u'a') + ": #fff", {"#FFFFFFFF " + QString(40, u'a')}},
    {"label41", QString(41, u'a') + ": #fff", {}},
    {"labelOfAnyScript", "\u7EA2\u8272 2.0: #f00", {"#FF0000FF \u7EA2\u8272 2.0"}},
    {"upperCaseFunction", "RGBA(10%, 20%, 30%, .5)", {"#1A334D80"}},
    {"hueInDegrees", "hsl(120deg, 100%, 50%)", {"#00FF00FF"}},
    {"saturationWithoutPercent", "hsl(210, 50, 40%)", {}},
    {"twoLines", "rgb(255, 0, 0)\nhsl(120deg, 100%, 50%)", {"#FF0000FF", "#00FF00FF"}},
    {"everyLineBreak", "#f00\r\n#0f0\u2028#00f\u0085#ff0", {"#FF0000FF", "#00FF00FF", "#0000FFFF", "#FFFF00FF"}},
    {"letterAfterDigits", "#fffg", {}},
    {"junkAfterFunction", "rgb(1,2,3)x", {}},
    {"unclosedFunction", "rgb(1,2,3", {}},
    {"twoArguments", "rgb(1, 2)", {}},
    {"componentsClamped", "rgb(300, -5, 128)", {"#FF0080FF"}},
    {"twentyFour", lines(16), repeated(24)},
    {"twentyFive", lines(16) + "\n#fff", {}},
    {"blankLinesOnly", " \n\t\n", {}},
    // Non-finite numbers are no component values, not black swatches.
    {"notANumber", "rgb(nan, 0, 0)", {}},
    {"infinity", "rgb(inf, inf, inf)", {}},
    {"infiniteAlpha", "rgba(0, 0, 0, infinity)", {}},
    {"overflowingNumber", "rgb(1e999, 0, 0)", {}},
    {"notANumberHue", "hsl(nan, 50%, 50%)", {}},
    {"notANumberPercent", "hsl(0, nan%, 50%)", {}},
    {"anySpaceSeparatesArguments", "rgb(1,2,\u00A03)", {"#010203FF"}},
};

class PinnedColorParsing : public ::testing::TestWithParam<ParseCase> {};

}  // namespace

TEST_P(PinnedColorParsing, ReadsAWholeTextOrNothing)
{
    const ParseCase& c = GetParam();
    QStringList found;
    for (const PinnedColor& color : PinnedColorParser::parse(c.text))
        found.append(describe(color));
    EXPECT_EQ(found, c.expected);
    EXPECT_EQ(PinnedColorParser::payload(c.text).has_value(), !c.expected.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, PinnedColorParsing, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PinnedColorParser, ATextLongerThanAnyColourListIsNone)
{
    // Blank lines between colours are skipped, up to the length of a text.
    const QString padding(PinnedColorParser::maxTextLength - 8, u'\n');
    const QString fits = QStringLiteral("#fff") + padding + QStringLiteral("#0a0");
    ASSERT_EQ(fits.size(), PinnedColorParser::maxTextLength);
    EXPECT_EQ(PinnedColorParser::parse(fits).size(), 2);
    EXPECT_TRUE(PinnedColorParser::parse(QString(fits + u'\n')).isEmpty());
}

TEST(PinnedColorParser, PercentagesAndFractionsGiveExactComponents)
{
    const QList<PinnedColor> colors = PinnedColorParser::parse(u"RGBA(10%, 20%, 30%, .5)");
    ASSERT_EQ(colors.size(), 1);
    EXPECT_DOUBLE_EQ(colors[0].red, 0.1);
    EXPECT_DOUBLE_EQ(colors[0].green, 0.2);
    EXPECT_DOUBLE_EQ(colors[0].blue, 0.3);
    EXPECT_DOUBLE_EQ(colors[0].alpha, 0.5);
    EXPECT_DOUBLE_EQ(PinnedColorParser::parse(u"rgb(128, 0, 0)")[0].red, 128.0 / 255);
}

TEST(PinnedColorStickerMetrics, GridSizeAndSwatchUnderAPoint)
{
    using namespace PinnedColorStickerMetrics;
    EXPECT_EQ(grid(0), (Grid{1, 1}));
    EXPECT_EQ(grid(6), (Grid{6, 1}));
    EXPECT_EQ(grid(7), (Grid{6, 2}));
    EXPECT_EQ(grid(24), (Grid{6, 4}));
    EXPECT_EQ(initialSize(1), QSizeF(220, 180));
    EXPECT_EQ(initialSize(2), QSizeF(208, 148));
    EXPECT_EQ(initialSize(7), QSizeF(624, 296));

    const QSizeF area(624, 296);
    struct Row {
        QPointF point;
        std::optional<int> index;
    };
    const Row rows[] = {
        {{10, 290}, 0},   {{620, 290}, 5}, {{10, 10}, 6},
        {{200, 10}, {}},  // an empty cell of the last row
        {{625, 290}, {}}, {{10, -1}, {}},  {{std::nan(""), 10}, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(index(row.point, area, 7), row.index) << row.point.x() << ", " << row.point.y();
    EXPECT_EQ(index({10, 10}, {0, 296}, 7), std::nullopt);
    EXPECT_EQ(index({10, 10}, area, 0), std::nullopt);
}
