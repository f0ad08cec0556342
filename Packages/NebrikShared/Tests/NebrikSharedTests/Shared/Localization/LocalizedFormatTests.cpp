// The type-checked formatter of table texts: what each directive writes, and
// what stays as text when a translation and its arguments do not fit.
#include "NebrikShared/Shared/Localization/LocalizedFormat.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

namespace {

struct FormatCase {
    const char* name;
    const char* text;
    QList<LocalizedArgument> arguments;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class LocalizedFormatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LocalizedFormatting, Formats)
{
    EXPECT_EQ(LocalizedFormat::format(QString::fromUtf8(GetParam().text), GetParam().arguments),
              QString::fromUtf8(GetParam().expected));
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

INSTANTIATE_TEST_SUITE_P(
    Directives, LocalizedFormatting,
    ::testing::Values(
        FormatCase{.name = "Integer", .text = "%d stickers", .arguments = {3}, .expected = "3 stickers"},
        FormatCase{.name = "LengthModifiers",
                   .text = "%ld/%lld/%i/%hd/%zd",
                   .arguments = {1, 2, 3, 4, 5},
                   .expected = "1/2/3/4/5"},
        FormatCase{.name = "Negative", .text = "%d", .arguments = {-42}, .expected = "-42"},
        FormatCase{.name = "Smallest", .text = "%lld", .arguments = {int64Min}, .expected = "-9223372036854775808"},
        FormatCase{.name = "Unsigned", .text = "%u of %lu", .arguments = {7u, 8ul}, .expected = "7 of 8"},
        FormatCase{.name = "Hex", .text = "%x %X %04x", .arguments = {255, 255, 10}, .expected = "ff FF 000a"},
        FormatCase{.name = "Objects",
                   .text = "%@ and %@",
                   .arguments = {"tea", QStringLiteral("緑茶")},
                   .expected = "tea and 緑茶"},
        FormatCase{.name = "ObjectTakesNumbers",
                   .text = "%@ / %@ / %@",
                   .arguments = {42, 0.1, 100.0},
                   .expected = "42 / 0.1 / 100"},
        FormatCase{.name = "Positional", .text = "%2$@ before %1$@", .arguments = {"a", "b"}, .expected = "b before a"},
        FormatCase{
            .name = "PositionalTwice", .text = "%1$@, %1$@, %2$d", .arguments = {"go", 2}, .expected = "go, go, 2"},
        FormatCase{
            .name = "PositionalMixed", .text = "%2$ld: %1$.1f%%", .arguments = {12.25, 3}, .expected = "3: 12.2%"},
        FormatCase{.name = "Fixed", .text = "%f", .arguments = {1.5}, .expected = "1.500000"},
        FormatCase{.name = "Precision", .text = "%.2f s", .arguments = {3.14159}, .expected = "3.14 s"},
        FormatCase{.name = "NoDecimals", .text = "%.0f%%", .arguments = {99.6}, .expected = "100%"},
        FormatCase{.name = "IntegerWidensToFloat", .text = "%.1f", .arguments = {3}, .expected = "3.0"},
        FormatCase{.name = "Scientific",
                   .text = "%e %E",
                   .arguments = {12345.678, 0.5},
                   .expected = "1.234568e+04 5.000000E-01"},
        FormatCase{.name = "General",
                   .text = "%g %g %G",
                   .arguments = {0.0001, 100000.0, 1e-10},
                   .expected = "0.0001 100000 1E-10"},
        FormatCase{.name = "Width",
                   .text = "[%5d][%-5d][%05d][%+d][% d]",
                   .arguments = {42, 42, -42, 5, 5},
                   .expected = "[   42][42   ][-0042][+5][ 5]"},
        FormatCase{.name = "FloatWidth",
                   .text = "[%7.2f][%-7.1f]",
                   .arguments = {-2.5, 2.25},
                   .expected = "[  -2.50][2.2    ]"},
        FormatCase{
            .name = "TextWidth", .text = "[%6@][%-6@]", .arguments = {"ab", "ab"}, .expected = "[    ab][ab    ]"},
        FormatCase{.name = "IntegerPrecision", .text = "%.3d", .arguments = {7}, .expected = "007"},
        FormatCase{.name = "NotANumber", .text = "%f %@ %f", .arguments = {nan, inf, -inf}, .expected = "nan inf -inf"},
        FormatCase{.name = "PercentEscape", .text = "100%% of %d", .arguments = {5}, .expected = "100% of 5"},
        FormatCase{.name = "ArgumentsStayVerbatim",
                   .text = "%@",
                   .arguments = {"50% %d {appName}"},
                   .expected = "50% %d {appName}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mismatches never crash and never print garbage: the directive stays as written.
INSTANTIATE_TEST_SUITE_P(
    Mismatches, LocalizedFormatting,
    ::testing::Values(
        FormatCase{.name = "MissingArgument", .text = "%d and %d", .arguments = {1}, .expected = "1 and %d"},
        FormatCase{.name = "MissingPositional", .text = "%3$@ / %1$@", .arguments = {"a"}, .expected = "%3$@ / a"},
        FormatCase{.name = "SurplusIgnored", .text = "%d", .arguments = {1, 2, "x"}, .expected = "1"},
        FormatCase{.name = "FloatForInteger", .text = "%d items", .arguments = {2.5}, .expected = "%d items"},
        FormatCase{.name = "TextForInteger", .text = "%ld", .arguments = {"seven"}, .expected = "%ld"},
        FormatCase{.name = "TextForFloat", .text = "%.1f", .arguments = {"1.5"}, .expected = "%.1f"},
        FormatCase{.name = "NegativeUnsigned", .text = "%u / %x", .arguments = {-1, -1}, .expected = "%u / %x"},
        FormatCase{.name = "MismatchStillUsesItsSlot", .text = "%d %@", .arguments = {"a", "b"}, .expected = "%d b"},
        FormatCase{.name = "ZeroPosition", .text = "%0$@", .arguments = {"a"}, .expected = "%0$@"},
        FormatCase{
            .name = "UnknownConversion", .text = "%s %c %p", .arguments = {"a", "b", "c"}, .expected = "%s %c %p"},
        FormatCase{
            .name = "LoneSignBeforeWord", .text = "50% off, %d left", .arguments = {5}, .expected = "50% off, 5 left"},
        FormatCase{.name = "TrailingPercent", .text = "%d%", .arguments = {5}, .expected = "5%"},
        FormatCase{
            .name = "HugeWidth", .text = "%99999d|%.99999f", .arguments = {1, 1.0}, .expected = "%99999d|%.99999f"},
        FormatCase{.name = "StarWidth", .text = "%*d", .arguments = {3, 4}, .expected = "%*d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalizedFormat, LongestFixedFormFits)
{
    const QString text = LocalizedFormat::format("%.999f", {std::numeric_limits<double>::max()});
    EXPECT_EQ(text.indexOf('.'), 309);
    EXPECT_EQ(text.size(), 309 + 1 + 999);
}

TEST(LocalizedFormat, SignatureTellsWhatEachArgumentMustBe)
{
    using LocalizedFormat::ArgumentKind;
    using LocalizedFormat::signature;
    const auto english = signature("%@ has %ld stickers, %.1f%% done");
    EXPECT_EQ(english.arguments,
              (QMap<int, ArgumentKind>{{0, ArgumentKind::any}, {1, ArgumentKind::integer}, {2, ArgumentKind::number}}));
    EXPECT_FALSE(english.conflict);
    // A reordered translation takes the same arguments.
    EXPECT_EQ(signature("%3$.1f%% fertig: %1$@ hat %2$ld Sticker"), english);
    EXPECT_NE(signature("%@ has %@ stickers, %.1f%% done"), english);
    EXPECT_TRUE(signature("%1$d or %1$@").conflict);
    EXPECT_TRUE(signature("100% sure").arguments.isEmpty());
}

}  // namespace
