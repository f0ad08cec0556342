// Outside text made fit to show: controls made visible, white space folded,
// invalid bytes replaced, the length bounded at a character's boundary.
#include "Platform/Text/PrintableText.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Platform::PrintableText::fromOutside;
using Platform::PrintableText::shown;

TEST(PrintableText, ControlBytesAreShownNeverActing)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"plain", "apertium: mode not found", "apertium: mode not found"},
        {"terminal escapes", "\x1b[2J\x1b]0;title\x07gone", u"\u241B[2J\u241B]0;title\u2407gone"_qs},
        {"line breaks and tabs fold to one space", "  one\r\n\n\ttwo  \n", "one two"},
        {"NUL and DEL", QByteArray("a\0b\x7f", 4), u"a\u2400b\u2421"_qs},
        {"C1 control",
         "a\xc2\x9b"
         "31mb",
         u"a\uFFFD31mb"_qs},
        {"invalid UTF-8",
         "a\xff\xfe"
         "b",
         u"a\uFFFD\uFFFDb"_qs},
        {"right-to-left override", "file\xe2\x80\xaegpj.exe", u"file\uFFFDgpj.exe"_qs},
        {"line separator",
         "a\xe2\x80\xa8"
         "b",
         "a b"},
        {"letters of any script stay", "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", u"日本 😀"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromOutside(c.bytes, 400), c.shown) << c.name;
        // Shown again, unchanged.
        EXPECT_EQ(shown(c.shown, 400), c.shown) << c.name;
    }
}

TEST(PrintableText, LongTextIsCutAtACharactersBoundary)
{
    const QString cut = fromOutside(QByteArray(1000000, 'x'), 400);
    EXPECT_EQ(cut.size(), 400);
    EXPECT_EQ(cut, QString(399, QLatin1Char('x')) + QChar(0x2026));
    // An emoji across the cut is left out whole, never split.
    const QString emoji = shown(QString(QString(398, QLatin1Char('y')) + u"😀😀"_qs), 400);
    EXPECT_EQ(emoji, QString(398, QLatin1Char('y')) + QChar(0x2026));
    EXPECT_EQ(shown(QString(400, QLatin1Char('z')), 400), QString(400, QLatin1Char('z')));
    EXPECT_EQ(shown(QString(), 400), QString());
}

}  // namespace
