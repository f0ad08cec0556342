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
        FormatCase{"Integer", "%d stickers", {3}, "3 stickers"},
        FormatCase{"LengthModifiers", "%ld/%lld/%i/%hd/%zd", {1, 2, 3, 4, 5}, "1/2/3/4/5"},
        FormatCase{"Negative", "%d", {-42}, "-42"}, FormatCase{"Smallest", "%lld", {int64Min}, "-9223372036854775808"},
        FormatCase{"Unsigned", "%u of %lu", {7u, 8ul}, "7 of 8"},
        FormatCase{"Hex", "%x %X %04x", {255, 255, 10}, "ff FF 000a"},
        FormatCase{"Objects", "%@ and %@", {"tea", QStringLiteral("緑茶")}, "tea and 緑茶"},
        FormatCase{"ObjectTakesNumbers", "%@ / %@ / %@", {42, 0.1, 100.0}, "42 / 0.1 / 100"},
        FormatCase{"Positional", "%2$@ before %1$@", {"a", "b"}, "b before a"},
        FormatCase{"PositionalTwice", "%1$@, %1$@, %2$d", {"go", 2}, "go, go, 2"},
        FormatCase{"PositionalMixed", "%2$ld: %1$.1f%%", {12.25, 3}, "3: 12.2%"},
        FormatCase{"Fixed", "%f", {1.5}, "1.500000"}, FormatCase{"Precision", "%.2f s", {3.14159}, "3.14 s"},
        FormatCase{"NoDecimals", "%.0f%%", {99.6}, "100%"}, FormatCase{"IntegerWidensToFloat", "%.1f", {3}, "3.0"},
        FormatCase{"Scientific", "%e %E", {12345.678, 0.5}, "1.234568e+04 5.000000E-01"},
        FormatCase{"General", "%g %g %G", {0.0001, 100000.0, 1e-10}, "0.0001 100000 1E-10"},
        FormatCase{"Width", "[%5d][%-5d][%05d][%+d][% d]", {42, 42, -42, 5, 5}, "[   42][42   ][-0042][+5][ 5]"},
        FormatCase{"FloatWidth", "[%7.2f][%-7.1f]", {-2.5, 2.25}, "[  -2.50][2.2    ]"},
        FormatCase{"TextWidth", "[%6@][%-6@]", {"ab", "ab"}, "[    ab][ab    ]"},
        FormatCase{"IntegerPrecision", "%.3d", {7}, "007"},
        FormatCase{"NotANumber", "%f %@ %f", {nan, inf, -inf}, "nan inf -inf"},
        FormatCase{"PercentEscape", "100%% of %d", {5}, "100% of 5"},
        FormatCase{"ArgumentsStayVerbatim", "%@", {"50% %d {appName}"}, "50% %d {appName}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mismatches never crash and never print garbage: the directive stays as written.
INSTANTIATE_TEST_SUITE_P(Mismatches, LocalizedFormatting,
                         ::testing::Values(FormatCase{"MissingArgument", "%d and %d", {1}, "1 and %d"},
                                           FormatCase{"MissingPositional", "%3$@ / %1$@", {"a"}, "%3$@ / a"},
                                           FormatCase{"SurplusIgnored", "%d", {1, 2, "x"}, "1"},
                                           FormatCase{"FloatForInteger", "%d items", {2.5}, "%d items"},
                                           FormatCase{"TextForInteger", "%ld", {"seven"}, "%ld"},
                                           FormatCase{"TextForFloat", "%.1f", {"1.5"}, "%.1f"},
                                           FormatCase{"NegativeUnsigned", "%u / %x", {-1, -1}, "%u / %x"},
                                           FormatCase{"MismatchStillUsesItsSlot", "%d %@", {"a", "b"}, "%d b"},
                                           FormatCase{"ZeroPosition", "%0$@", {"a"}, "%0$@"},
                                           FormatCase{"UnknownConversion", "%s %c %p", {"a", "b", "c"}, "%s %c %p"},
                                           FormatCase{"LoneSignBeforeWord", "50% off, %d left", {5}, "50% off, 5 left"},
                                           FormatCase{"TrailingPercent", "%d%", {5}, "5%"},
                                           FormatCase{"HugeWidth", "%99999d|%.99999f", {1, 1.0}, "%99999d|%.99999f"},
                                           FormatCase{"StarWidth", "%*d", {3, 4}, "%*d"}),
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
