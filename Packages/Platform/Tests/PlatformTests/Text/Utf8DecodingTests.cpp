#include "Platform/Text/UnicodeText.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8DecodingTests, StrictDecodingRefusesEveryIllFormedSequence)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const QList<Case> cases{
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9t\xC3\xA9", true},  // été
        {"\xF0\x9F\x98\x80", true},   // an emoji, four bytes
        {"\xEF\xBF\xBF", true},       // U+FFFF is a character
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last one
        {"\xC3", false},              // cut
        {"a\xFF"
         "b",
         false},                      // never a UTF-8 byte
        {"\xC0\x80", false},          // overlong NUL
        {"\xE0\x80\xAF", false},      // overlong slash
        {"\xED\xA0\x80", false},      // an encoded surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // a stray continuation byte
        {"\xE2\x82", false},          // three-byte sequence cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::UnicodeText::decodeUtf8Strict(c.bytes).has_value(), c.valid)
            << c.bytes.toHex().toStdString();
    EXPECT_EQ(Platform::UnicodeText::decodeUtf8Strict("\xC3\xA9t\xC3\xA9"), QString::fromUtf8("\u00e9t\u00e9"));
    EXPECT_EQ(Platform::UnicodeText::decodeUtf8Strict("\xEF\xBB\xBFhi"), QStringLiteral("hi"));
}

}  // namespace
