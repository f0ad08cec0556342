#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/UTI.h"

#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

std::optional<QString> none()
{
    return std::nullopt;
}
std::optional<QString> some(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ClipKindTests, ClassifyTakesTheFirstRuleThatHolds)
{
    struct Case {
        QStringList utis;
        std::optional<QString> text;
        ClipKind expected;
    };
    const QList<Case> cases{
        {{UTI::fileURL, UTI::tiff}, none(), ClipKind::image},
        {{UTI::fileURL}, some("x"), ClipKind::fileURL},
        {{UTI::filenamesPboardType}, none(), ClipKind::fileURL},
        {{UTI::plainText, UTI::rtf, UTI::html}, some("hello"), ClipKind::richText},
        {{UTI::plainText, UTI::html}, some("hello"), ClipKind::html},
        {{UTI::color, UTI::plainText}, some("hello"), ClipKind::color},
        {{UTI::plainText}, some("#ff8800"), ClipKind::color},
        {{UTI::plainText, UTI::url}, some("#ff8800"), ClipKind::color},
        {{UTI::plainText, UTI::url}, some("not a link"), ClipKind::link},
        {{UTI::url}, none(), ClipKind::link},
        {{"com.example.private"}, none(), ClipKind::other},
        {{"com.example.private"}, some("https://example.com/a"), ClipKind::link},
        {{UTI::plainText}, some("https://example.com/a b"), ClipKind::text},
        {{UTI::utf16PlainText}, some("hello"), ClipKind::text},
        {{}, none(), ClipKind::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipKinds::classify(c.utis, c.text), c.expected)
            << c.utis.join(',').toStdString() << " / " << c.text.value_or("<none>").toStdString();
}

TEST(ClipKindTests, DetectReadsTheText)
{
    struct Case {
        ClipKind kind;
        std::optional<QString> text;
        ClipSubkind expected;
    };
    const QList<Case> cases{
        {ClipKind::color, some("func x() {}"), ClipSubkind::none},
        {ClipKind::text, none(), ClipSubkind::none},
        {ClipKind::text, some(" \n\t "), ClipSubkind::none},
        {ClipKind::text, some("  hsl(120, 50%, 50%) "), ClipSubkind::color},
        {ClipKind::text, some("hsla(120, 50%, 50%, 1)"), ClipSubkind::none},
        {ClipKind::text, some("#abcd"), ClipSubkind::none},
        {ClipKind::text, some("#\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3"), ClipSubkind::color},  // full-width ABC
        {ClipKind::text, some(" https://example.com/path?q=1 \n"), ClipSubkind::link},
        {ClipKind::text, some("HTTPS://EXAMPLE.COM"), ClipSubkind::none},
        {ClipKind::text, some("https:// example.com"), ClipSubkind::none},
        {ClipKind::text, some("a@b.c"), ClipSubkind::email},
        {ClipKind::text, some("a@b@c.d"), ClipSubkind::email},
        {ClipKind::text, some("a@b."), ClipSubkind::none},
        {ClipKind::text, some("a@bc"), ClipSubkind::none},
        {ClipKind::text, some("@b.c"), ClipSubkind::none},
        {ClipKind::text, some("a\tb\na\tb"), ClipSubkind::table},
        {ClipKind::text, some("a\tb\n\na\tb\n"), ClipSubkind::table},
        {ClipKind::text, some("a\tb\r\na\tb"), ClipSubkind::none},  // one line, then no code
        {ClipKind::text, some("a\tb;{\r\na\tb}"), ClipSubkind::code},
        {ClipKind::text, some("{}"), ClipSubkind::code},
        {ClipKind::text, some("a;b;c;d"), ClipSubkind::none},
        {ClipKind::text, some("x = () => 1"), ClipSubkind::code},
        {ClipKind::text, some("<div/>"), ClipSubkind::none},
        {ClipKind::text, some("<a></a>;"), ClipSubkind::code},
        {ClipKind::text, some("plain words"), ClipSubkind::none},
        // Two different tokens, wherever they are, however they overlap; one
        // token again and again is not code.
        {ClipKind::text, some("{{{{ }"), ClipSubkind::code},
        {ClipKind::text, some("{{{{ {"), ClipSubkind::none},
        {ClipKind::text, some("</>"), ClipSubkind::code},
        {ClipKind::text, some("def f\nimport x"), ClipSubkind::code},
        {ClipKind::text, some("define the class"), ClipSubkind::none},
        {ClipKind::text, some("classes; a var"), ClipSubkind::none},
        {ClipKind::text, some("words then; const "), ClipSubkind::code},
        {ClipKind::text, some("\xC3\xA9t\xC3\xA9 () \xF0\x9F\x93\x8C;"), ClipSubkind::code},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipSubkinds::detect(c.kind, c.text), c.expected) << c.text.value_or("<none>").toStdString();
}

TEST(ClipKindTests, LinkURL)
{
    EXPECT_FALSE(ClipSubkinds::linkURL(std::nullopt));
    EXPECT_FALSE(ClipSubkinds::linkURL(some("https://a.example\nhttps://b.example")));
    EXPECT_FALSE(ClipSubkinds::linkURL(some("example.com")));
    EXPECT_FALSE(ClipSubkinds::linkURL(some("https://exa<mple.com")));
    EXPECT_EQ(ClipSubkinds::linkURL(some("  mailto:someone@example.com ")), QUrl("mailto:someone@example.com"));
    EXPECT_EQ(ClipSubkinds::linkURL(some("https://example.com/a?b=c#d")), QUrl("https://example.com/a?b=c#d"));
}

TEST(ClipKindTests, RawValuesRoundTripAndOthersFail)
{
    for (ClipKind kind : allCases<ClipKind>())
        EXPECT_EQ(fromRaw<ClipKind>(toRaw(kind)), kind);
    for (ClipSubkind subkind : allCases<ClipSubkind>())
        EXPECT_EQ(fromRaw<ClipSubkind>(toRaw(subkind)), subkind);
    EXPECT_EQ(allCases<ClipKind>().size(), 8);
    EXPECT_EQ(allCases<ClipSubkind>().size(), 13);
    EXPECT_EQ(allCases<ClipSubkind>().last(), ClipSubkind::none);
    EXPECT_EQ(toRaw(ClipKind::fileURL), "fileURL");
    EXPECT_EQ(toRaw(ClipSubkind::documentFile), "documentFile");
    EXPECT_FALSE(fromRaw<ClipKind>(u"Text"));
    EXPECT_FALSE(fromRaw<ClipSubkind>(u"video"));
    EXPECT_TRUE(ClipSubkinds::isVideoFile(ClipSubkind::recording));
    EXPECT_FALSE(ClipSubkinds::isAudioFile(ClipSubkind::recording));
}

}  // namespace
