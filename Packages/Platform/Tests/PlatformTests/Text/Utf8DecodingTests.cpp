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
        {.bytes = "", .valid = true},
        {.bytes = "plain ascii", .valid = true},
        {.bytes = "\xC3\xA9t\xC3\xA9", .valid = true},  // été
        {.bytes = "\xF0\x9F\x98\x80", .valid = true},   // an emoji, four bytes
        {.bytes = "\xEF\xBF\xBF", .valid = true},       // U+FFFF is a character
        {.bytes = "\xF4\x8F\xBF\xBF", .valid = true},   // U+10FFFF, the last one
        {.bytes = "\xC3", .valid = false},              // cut
        {.bytes = "a\xFF"
                  "b",
         .valid = false},                               // never a UTF-8 byte
        {.bytes = "\xC0\x80", .valid = false},          // overlong NUL
        {.bytes = "\xE0\x80\xAF", .valid = false},      // overlong slash
        {.bytes = "\xED\xA0\x80", .valid = false},      // an encoded surrogate
        {.bytes = "\xF4\x90\x80\x80", .valid = false},  // past U+10FFFF
        {.bytes = "\x80", .valid = false},              // a stray continuation byte
        {.bytes = "\xE2\x82", .valid = false},          // three-byte sequence cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::UnicodeText::decodeUtf8Strict(c.bytes).has_value(), c.valid)
            << c.bytes.toHex().toStdString();
    EXPECT_EQ(Platform::UnicodeText::decodeUtf8Strict("\xC3\xA9t\xC3\xA9"), QString::fromUtf8("\u00e9t\u00e9"));
    EXPECT_EQ(Platform::UnicodeText::decodeUtf8Strict("\xEF\xBB\xBFhi"), QStringLiteral("hi"));
}

}  // namespace
