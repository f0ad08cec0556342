#include "NebrikCore/Hashing/TextNormalizer.h"
#include "NebrikCore/Models/PlainTextDecoding.h"
#include "NebrikCore/Models/StoragePolicy.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikCore/Titles/PlainTextPreview.h"
#include "NebrikCore/Titles/TitleHeuristic.h"
#include "Platform/Text/UnicodeText.h"

#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

TEST(PlainTextDecodingTests, Utf8PrefixDropsOnlyACutCharacter)
{
    using PlainTextDecoding::decodePrefix;
    EXPECT_EQ(decodePrefix("a\xC3", UTI::plainText), QStringLiteral("a"));
    EXPECT_EQ(decodePrefix("ab\xF0\x9F\x98", UTI::text), QStringLiteral("ab"));
    EXPECT_FALSE(decodePrefix("abc\xFF"
                              "defgh",
                              UTI::plainText));
    // A byte no character starts with is damage even at the very end.
    EXPECT_FALSE(decodePrefix("abc\xFF", UTI::plainText));
    EXPECT_FALSE(decodePrefix("\x1E\xA7", UTI::plainText));
    EXPECT_FALSE(decodePrefix("ab\xC3\xA9\xA9", UTI::plainText));
    EXPECT_EQ(decodePrefix("", UTI::plainText), QString());
    // The whole decoder is strict: a cut character is an error there.
    EXPECT_FALSE(PlainTextDecoding::decode("a\xC3", UTI::plainText));
}

TEST(PlainTextDecodingTests, Utf8PrefixOfOnlyACutCharacterIsEmptyText)
{
    const struct {
        const char* name;
        QByteArray prefix;
        std::optional<QString> expected;
    } cases[] = {
        {"lead byte of two", "\xC3", QString()},
        {"two bytes of three", "\xE2\x82", QString()},
        {"three bytes of four", "\xF0\x9F\x98", QString()},
        {"lead byte whose second byte is narrowed", "\xE0", QString()},
        {"lead byte of the last plane", "\xF4\x8F", QString()},
        {"continuation byte alone", "\x80", std::nullopt},
        {"never a lead byte", "\xFF", std::nullopt},
        {"overlong start", "\xE0\x80", std::nullopt},
        {"encoded surrogate start", "\xED\xA0", std::nullopt},
        {"past the last plane", "\xF4\x90", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainTextDecoding::decodePrefix(c.prefix, UTI::plainText), c.expected) << c.name;
}

TEST(PlainTextDecodingTests, Utf16WithAndWithoutByteOrderMark)
{
    using PlainTextDecoding::decodeUTF16;
    EXPECT_EQ(decodeUTF16(bytes({0xFF, 0xFE, 0x41, 0x00})), QStringLiteral("A"));
    EXPECT_EQ(decodeUTF16(bytes({0xFE, 0xFF, 0x00, 0x41})), QStringLiteral("A"));
    EXPECT_EQ(decodeUTF16(bytes({0x41, 0x00, 0x42})), QStringLiteral("A"));
    EXPECT_EQ(decodeUTF16(bytes({0x41})), QString());
    // An unpaired surrogate is no text.
    EXPECT_FALSE(decodeUTF16(bytes({0x00, 0xDC, 0x41, 0x00})));
    EXPECT_FALSE(decodeUTF16(bytes({0x3D, 0xD8, 0x41, 0x00})));
}

TEST(PlainTextDecodingTests, Utf16PrefixCutInsideASurrogatePairKeepsTheRest)
{
    // "A😀" little-endian is 41 00 3D D8 00 DE; a prefix of four or five bytes cuts
    // the emoji after its lead half.
    const QByteArray whole = bytes({0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE});
    EXPECT_EQ(PlainTextDecoding::decodePrefix(whole, UTI::utf16PlainText), QString::fromUtf8("A\U0001F600"));
    EXPECT_EQ(PlainTextDecoding::decodePrefix(whole.first(4), UTI::utf16PlainText), QStringLiteral("A"));
    EXPECT_EQ(PlainTextDecoding::decodePrefix(whole.first(5), UTI::utf16PlainText), QStringLiteral("A"));
    // Whole data cut like that is damaged, not a prefix.
    EXPECT_FALSE(PlainTextDecoding::decode(whole.first(4), UTI::utf16PlainText));
}

TEST(PlainTextDecodingTests, TextAndUtf8DataFollowTheTypeOrder)
{
    const QByteArray utf16Hi = bytes({0xFF, 0xFE, 'h', 0, 'i', 0});
    const Representations emptyThenUtf16{{UTI::plainText, ""}, {UTI::utf16PlainText, utf16Hi}};
    EXPECT_EQ(PlainTextDecoding::text(emptyThenUtf16), QStringLiteral("hi"));
    EXPECT_EQ(PlainTextDecoding::utf8Data(emptyThenUtf16), QByteArray(""));

    // The second UTF-8 representation is never tried; the generic text type is.
    const Representations invalidFirst{{UTI::plainText, "\xFF"}, {UTI::plainText, "second"}, {UTI::text, "generic"}};
    EXPECT_EQ(PlainTextDecoding::text(invalidFirst), QStringLiteral("generic"));
    EXPECT_EQ(PlainTextDecoding::utf8Data(invalidFirst), QByteArray("\xFF"));

    EXPECT_EQ(PlainTextDecoding::utf8Data({{UTI::utf16PlainText, utf16Hi}}), QByteArray("hi"));
    EXPECT_FALSE(PlainTextDecoding::text({{UTI::html, "<b>x</b>"}}));
    EXPECT_FALSE(PlainTextDecoding::utf8Data({{UTI::html, "<b>x</b>"}}));
}

TEST(TextNormalizerTests, LineEndsTrimAndComposition)
{
    EXPECT_EQ(TextNormalizer::normalize(u"\r\n \tone\r\ntwo\rthre\u0065\u0301 \n\n"),
              QString::fromUtf8("one\ntwo\nthre\u00e9"));
}

TEST(TitleHeuristicTests, Titles)
{
    EXPECT_EQ(TitleHeuristic::title(u"  a \tb  \n\n c "),
              QStringLiteral("a b") + TitleHeuristic::lineBreakSymbol + "c");
    EXPECT_EQ(TitleHeuristic::lineBreakSymbol.toUtf8().size(), 8);
    EXPECT_EQ(TitleHeuristic::title(u" \n\t\u2028 "), QString());
    EXPECT_EQ(TitleHeuristic::title(u"a\u2029b\u0085c\vd\fe"),
              QStringList({"a", "b", "c", "d", "e"}).join(TitleHeuristic::lineBreakSymbol));
    // Non-breaking and other space separators are trimmed, not folded.
    EXPECT_EQ(TitleHeuristic::title(u"\u00A0x\u2003 y\u3000"), QString::fromUtf16(u"x\u2003 y"));

    const QString longLine(1000, QLatin1Char('x'));
    EXPECT_EQ(TitleHeuristic::title(longLine), longLine);
    const QString line100(100, QLatin1Char('y'));
    const QString joined = TitleHeuristic::title(QString(line100 + "\n" + line100 + "\n" + line100));
    EXPECT_EQ(Platform::UnicodeText::graphemeCount(joined), 200);
    EXPECT_TRUE(joined.startsWith(line100 + TitleHeuristic::lineBreakSymbol));
    EXPECT_TRUE(joined.endsWith(QLatin1Char('y')));

    EXPECT_EQ(TitleHeuristic::name(u"\n\n  first   line \nsecond"), QStringLiteral("first line"));
    EXPECT_EQ(TitleHeuristic::name(u" \n "), QString());
}

TEST(PlainTextPreviewTests, Make)
{
    EXPECT_EQ(PlainTextPreview::make(u"abcde", 10, 100), (PlainTextPreview{"abcde", true, 10}));
    EXPECT_EQ(PlainTextPreview::make(u"abcde", 5, 100), (PlainTextPreview{"abcde", false, 5}));
    EXPECT_EQ(PlainTextPreview::make(u"abcde", 5, 3), (PlainTextPreview{"abc", true, 5}));
    // "é" is two bytes and straddles a limit of 2.
    EXPECT_EQ(PlainTextPreview::make(u"a\u00e9b", 4, 2), (PlainTextPreview{"a", true, 4}));
    EXPECT_EQ(PlainTextPreview::make(u"\u00e9\u00e9\u00e9", 1, 100).totalCharacterCount, 3);
}

TEST(StoragePolicyTests, TruncateKeepsWholeCharacters)
{
    using StoragePolicy::truncateToByteLimit;
    EXPECT_EQ(truncateToByteLimit(u"hello", 5), QStringLiteral("hello"));
    EXPECT_EQ(truncateToByteLimit(u"hello", 4), QStringLiteral("hell"));
    EXPECT_EQ(truncateToByteLimit(u"hello", 0), QString());
    EXPECT_EQ(truncateToByteLimit(u"hello", -3), QString());
    EXPECT_EQ(truncateToByteLimit(u"", 0), QString());
    // e + combining acute is one character of three bytes.
    EXPECT_EQ(truncateToByteLimit(u"ae\u0301b", 3), QStringLiteral("a"));
    EXPECT_EQ(truncateToByteLimit(u"ae\u0301b", 4), QString::fromUtf16(u"ae\u0301"));
    // A family emoji is one character of many bytes.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(truncateToByteLimit(QString(family + "x"), 17), QString());
    EXPECT_EQ(truncateToByteLimit(QString(family + "x"), 18), family);
}

}  // namespace
