// User-perceived characters, trimming, canonical comparison and case mapping.
#include "Platform/Text/UnicodeText.h"

#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <ostream>

namespace UT = Platform::UnicodeText;

namespace {

// Test names show the case's name, not its bytes.
using TestSupport::PrintTo;

struct ClusterCase {
    const char* name;
    QString text;
    QStringList clusters;
};

class GraphemeClusters : public ::testing::TestWithParam<ClusterCase> {};

TEST_P(GraphemeClusters, SplitsWhereAPersonSeesCharacters)
{
    const ClusterCase& c = GetParam();
    EXPECT_EQ(UT::graphemeClusters(c.text), c.clusters);
    EXPECT_EQ(UT::graphemeCount(c.text), c.clusters.size());
    // The boundaries and the clusters describe the same split.
    const QList<qsizetype> bounds = UT::graphemeBoundaries(c.text);
    ASSERT_EQ(bounds.size(), c.clusters.size() + 1);
    EXPECT_EQ(bounds.first(), 0);
    EXPECT_EQ(bounds.last(), c.text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphemeClusters,
    ::testing::Values(ClusterCase{"empty", QString(), {}}, ClusterCase{"ascii", u"abc"_qs, {u"a"_qs, u"b"_qs, u"c"_qs}},
                      ClusterCase{"combiningAcute", u"e\u0301x"_qs, {u"e\u0301"_qs, u"x"_qs}},
                      ClusterCase{"twoCombiningMarks", u"e\u0301\u0323"_qs, {u"e\u0301\u0323"_qs}},
                      ClusterCase{"familyZwjSequence",
                                  u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466!"_qs,
                                  {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_qs, u"!"_qs}},
                      ClusterCase{"skinTone", u"\U0001F44D\U0001F3FD"_qs, {u"\U0001F44D\U0001F3FD"_qs}},
                      ClusterCase{"twoFlags",
                                  u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"_qs,
                                  {u"\U0001F1E9\U0001F1EA"_qs, u"\U0001F1EB\U0001F1F7"_qs}},
                      ClusterCase{"flagAndLoneRegionalIndicator",
                                  u"\U0001F1E9\U0001F1EA\U0001F1EB"_qs,
                                  {u"\U0001F1E9\U0001F1EA"_qs, u"\U0001F1EB"_qs}},
                      ClusterCase{"crlfIsOneCharacter", u"a\r\nb"_qs, {u"a"_qs, u"\r\n"_qs, u"b"_qs}},
                      ClusterCase{"lfcrIsTwo", u"\n\r"_qs, {u"\n"_qs, u"\r"_qs}},
                      ClusterCase{"hangulJamo", u"\u1112\u1161\u11AB"_qs, {u"\u1112\u1161\u11AB"_qs}},
                      ClusterCase{"devanagariVowelSign", u"\u0928\u093F"_qs, {u"\u0928\u093F"_qs}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeTextPrefix, KeepsWholeClusters)
{
    const QString text = u"e\u0301\U0001F1E9\U0001F1EAz"_qs;
    EXPECT_EQ(UT::prefixGraphemes(text, 0), QString());
    EXPECT_EQ(UT::prefixGraphemes(text, 1), u"e\u0301"_qs);
    EXPECT_EQ(UT::prefixGraphemes(text, 2), u"e\u0301\U0001F1E9\U0001F1EA"_qs);
    EXPECT_EQ(UT::prefixGraphemes(text, 3), text);
    EXPECT_EQ(UT::prefixGraphemes(text, 99), text);
    EXPECT_EQ(UT::prefixGraphemes(text, -1), QString());
}

struct TrimCase {
    const char* name;
    QString text;
    QString trimmed;
};

class Trimming : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trimming, RemovesWhiteSpaceAndNewlinesAtBothEnds)
{
    EXPECT_EQ(UT::trimmed(GetParam().text), GetParam().trimmed);
    EXPECT_EQ(UT::isBlank(GetParam().text), GetParam().trimmed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Trimming,
    ::testing::Values(
        TrimCase{.name = "empty", .text = QString(), .trimmed = QString()},
        TrimCase{.name = "onlySpaces", .text = u"   "_qs, .trimmed = QString()},
        TrimCase{.name = "asciiSpaceTabNewline", .text = u"\t\n hi \r\n"_qs, .trimmed = u"hi"_qs},
        TrimCase{.name = "nextLineAndLineSeparator", .text = u"\u0085hi\u2028"_qs, .trimmed = u"hi"_qs},
        TrimCase{.name = "paragraphSeparator", .text = u"\u2029hi\u2029"_qs, .trimmed = u"hi"_qs},
        TrimCase{.name = "ideographicSpaceAndNbsp", .text = u"\u3000hi\u00A0"_qs, .trimmed = u"hi"_qs},
        TrimCase{.name = "narrowAndMathSpaces", .text = u"\u202F\u205F\u2003hi\u1680"_qs, .trimmed = u"hi"_qs},
        TrimCase{.name = "verticalTabAndFormFeed", .text = u"\v\fhi"_qs, .trimmed = u"hi"_qs},
        TrimCase{.name = "interiorKept", .text = u" a \u3000 b "_qs, .trimmed = u"a \u3000 b"_qs},
        TrimCase{.name = "zeroWidthSpaceIsNotWhiteSpace", .text = u"\u200Bhi"_qs, .trimmed = u"\u200Bhi"_qs},
        TrimCase{.name = "byteOrderMarkIsNotWhiteSpace", .text = u"\uFEFFhi"_qs, .trimmed = u"\uFEFFhi"_qs},
        TrimCase{.name = "onlyZeroWidthSpace", .text = u"\u200B"_qs, .trimmed = u"\u200B"_qs},
        TrimCase{.name = "astralCharacterAtEnd", .text = u" \U0001F600\n"_qs, .trimmed = u"\U0001F600"_qs},
        TrimCase{.name = "allKindsOfBlank", .text = u"\u3000\n\u0085\u2028 \t"_qs, .trimmed = QString()}),
    [](const auto& info) { return std::string(info.param.name); });

struct CanonicalCase {
    const char* name;
    QString a;
    QString b;
    bool equal;
};

class CanonicalEquality : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalEquality, ComparesAfterNfc)
{
    const CanonicalCase& c = GetParam();
    EXPECT_EQ(UT::canonicallyEqual(c.a, c.b), c.equal);
    EXPECT_EQ(UT::canonicallyEqual(c.b, c.a), c.equal);
    EXPECT_EQ(UT::nfc(c.a) == UT::nfc(c.b), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalEquality,
    ::testing::Values(
        CanonicalCase{.name = "precomposedVsCombining", .a = u"caf\u00E9"_qs, .b = u"cafe\u0301"_qs, .equal = true},
        CanonicalCase{.name = "angstromSignVsRingA", .a = u"\u212B"_qs, .b = u"A\u030A"_qs, .equal = true},
        CanonicalCase{.name = "markOrderCanonical", .a = u"q\u0307\u0323"_qs, .b = u"q\u0323\u0307"_qs, .equal = true},
        CanonicalCase{.name = "hangulJamoVsSyllable", .a = u"\u1112\u1161\u11AB"_qs, .b = u"\uD55C"_qs, .equal = true},
        CanonicalCase{.name = "ligatureIsOnlyCompatible", .a = u"\uFB01"_qs, .b = u"fi"_qs, .equal = false},
        CanonicalCase{.name = "differentLetters", .a = u"e"_qs, .b = u"\u00E9"_qs, .equal = false},
        CanonicalCase{.name = "caseMatters", .a = u"A"_qs, .b = u"a"_qs, .equal = false},
        // One side in NFC as it is, the other not: still normalised.
        CanonicalCase{.name = "latinRingAVsAngstromSign", .a = u"\u00C5"_qs, .b = u"\u212B"_qs, .equal = true},
        CanonicalCase{.name = "toneMarkSingleton", .a = u"a\u0340"_qs, .b = u"\u00E0"_qs, .equal = true},
        // Both in NFC as they are: equal only when the same.
        CanonicalCase{.name = "latinOnlyDiffers", .a = u"Stra\u00DFe"_qs, .b = u"Strasse"_qs, .equal = false},
        CanonicalCase{.name = "composedCjkDiffers", .a = u"\u6F22\u5B57"_qs, .b = u"\u6F22\u5B58"_qs, .equal = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeTextNormalization, ComposesAndDecomposes)
{
    EXPECT_EQ(UT::nfc(u"e\u0301"_qs), u"\u00E9"_qs);
    EXPECT_EQ(UT::nfd(u"\u00E9"_qs), u"e\u0301"_qs);
    EXPECT_EQ(UT::nfc(QString()), QString());
}

struct CaseMappingCase {
    const char* name;
    QString text;
    QString lower;
    QString upper;
};

class CaseMapping : public ::testing::TestWithParam<CaseMappingCase> {};

TEST_P(CaseMapping, UsesFullLocaleIndependentMapping)
{
    EXPECT_EQ(UT::lowercased(GetParam().text), GetParam().lower);
    EXPECT_EQ(UT::uppercased(GetParam().text), GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseMapping,
    ::testing::Values(
        CaseMappingCase{.name = "empty", .text = QString(), .lower = QString(), .upper = QString()},
        CaseMappingCase{.name = "fileExtension", .text = u"JPG"_qs, .lower = u"jpg"_qs, .upper = u"JPG"_qs},
        CaseMappingCase{.name = "capitalSharpS", .text = u"\u1E9E"_qs, .lower = u"\u00DF"_qs, .upper = u"\u1E9E"_qs},
        CaseMappingCase{.name = "sharpSUppercasesToTwoLetters",
                        .text = u"stra\u00DFe"_qs,
                        .lower = u"stra\u00DFe"_qs,
                        .upper = u"STRASSE"_qs},
        CaseMappingCase{.name = "dottedCapitalI", .text = u"\u0130"_qs, .lower = u"i\u0307"_qs, .upper = u"\u0130"_qs},
        CaseMappingCase{.name = "dotlessSmallI", .text = u"\u0131"_qs, .lower = u"\u0131"_qs, .upper = u"I"_qs},
        CaseMappingCase{.name = "greekFinalSigma",
                        .text = u"\u039F\u0394\u039F\u03A3"_qs,
                        .lower = u"\u03BF\u03B4\u03BF\u03C2"_qs,
                        .upper = u"\u039F\u0394\u039F\u03A3"_qs},
        CaseMappingCase{.name = "greekSigmaInsideWord",
                        .text = u"\u03A3\u0391"_qs,
                        .lower = u"\u03C3\u03B1"_qs,
                        .upper = u"\u03A3\u0391"_qs},
        CaseMappingCase{
            .name = "ligatureUppercases", .text = u"\uFB01le"_qs, .lower = u"\uFB01le"_qs, .upper = u"FILE"_qs},
        CaseMappingCase{
            .name = "astralDeseret", .text = u"\U00010400"_qs, .lower = u"\U00010428"_qs, .upper = u"\U00010400"_qs}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeTextCaseMapping, LongTextGrowsPastTheFirstBuffer)
{
    // Every "ß" becomes two letters, so the result outgrows the first guess.
    const QString text = QString(100, QChar(0x00DF));
    EXPECT_EQ(UT::uppercased(text), QString(200, QLatin1Char('S')));
}

struct Utf8Case {
    const char* name;
    QString text;
    qsizetype bytes;
};

class Utf8Length : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Length, CountsEncodedBytes)
{
    EXPECT_EQ(UT::utf8Length(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(WellFormed, Utf8Length,
                         ::testing::Values(Utf8Case{"empty", QString(), 0}, Utf8Case{"ascii", u"abc"_qs, 3},
                                           Utf8Case{"twoByte", u"\u00E9"_qs, 2}, Utf8Case{"threeByte", u"\u20AC"_qs, 3},
                                           Utf8Case{"astral", u"\U0001F600"_qs, 4},
                                           Utf8Case{"mixed", u"a\u00E9\u20AC\U0001F600"_qs, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lone surrogate counts as the replacement character U+FFFD would, 3 bytes.
// (Qt's own encoder writes "?" for it, so the count is an upper bound there.)
INSTANTIATE_TEST_SUITE_P(LoneSurrogates, Utf8Length,
                         ::testing::Values(Utf8Case{"loneHighSurrogate", QString(QChar(0xD800)), 3},
                                           Utf8Case{"loneLowSurrogate", QString(QChar(0xDC00)), 3},
                                           Utf8Case{"loneSurrogateBetweenLetters", u"a"_qs + QChar(0xD83D) + u"b"_qs,
                                                    5},
                                           Utf8Case{"reversedPair", QString(QChar(0xDC00)) + QChar(0xD800), 6},
                                           Utf8Case{"highSurrogateAtEnd", u"\U0001F600"_qs + QChar(0xD83D), 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeTextUtf8Length, AgreesWithTheEncoderOnWellFormedText)
{
    const QString text = u"Gr\u00FC\u00DFe \u4F60\u597D \U0001F468\u200D\U0001F469\u200D\U0001F467 e\u0301"_qs;
    EXPECT_EQ(UT::utf8Length(text), text.toUtf8().size());
}

}  // namespace

namespace {

TEST(UnicodeText, SearchFoldingDropsCaseAndDiacritics)
{
    EXPECT_EQ(UT::foldedForSearch(u"Café"), "cafe");
    EXPECT_EQ(UT::foldedForSearch(u"CAFE\u0301"), "cafe");
    EXPECT_EQ(UT::foldedForSearch(u"Straße"), "strasse");
    EXPECT_EQ(UT::foldedForSearch(u"ÅNGSTRÖM"), "angstrom");
    EXPECT_EQ(UT::caseFolded(u"ΣΑΣ"), "σασ");
    EXPECT_EQ(UT::foldedForSearch(u""), "");
}

TEST(UnicodeText, CharacterPropertiesComeFromTheUnicodeData)
{
    EXPECT_TRUE(UT::isAlphabetic(U'é'));
    EXPECT_TRUE(UT::isAlphabetic(U'中'));
    EXPECT_FALSE(UT::isAlphabetic(U'3'));
    EXPECT_TRUE(UT::isLowercase(U'ß'));
    EXPECT_FALSE(UT::isLowercase(U'ǅ'));
    EXPECT_TRUE(UT::isCased(U'ǅ'));
    EXPECT_FALSE(UT::isCased(U'中'));
    EXPECT_TRUE(UT::hasNumericType(U'7'));
    EXPECT_TRUE(UT::hasNumericType(U'五'));
    EXPECT_TRUE(UT::hasNumericType(U'½'));
    EXPECT_FALSE(UT::hasNumericType(U'x'));
    EXPECT_TRUE(UT::isSpaceSeparator(U'\u3000'));
    EXPECT_FALSE(UT::isSpaceSeparator(U'\t'));
    EXPECT_TRUE(UT::isLetterOrMark(U'\u0301'));
    EXPECT_FALSE(UT::isLetterOrMark(U'!'));
    EXPECT_EQ(UT::firstCodePoint(u"\U0001F600x"), U'\U0001F600');
    EXPECT_EQ(UT::firstCodePoint(u""), 0u);
    EXPECT_EQ(UT::codePoints(u"a\U00020000"), QList<char32_t>({U'a', U'\U00020000'}));
}

}  // namespace
