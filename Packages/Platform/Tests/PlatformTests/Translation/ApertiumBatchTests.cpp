// A batch as apertium's HTML format carries it: one div per text on the way
// in, and the divs of the answer taken apart again.
#include "Platform/Translation/ApertiumBatch.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;

TEST(ApertiumBatch, EachTextGoesInItsOwnDivWithMarkupEscapedAndLineBreaksKept)
{
    EXPECT_EQ(ApertiumBatch::input({"Hola", "a < b & c > d", "una\nlínea más", "<div>no tag</div>"}),
              QStringLiteral("<div>Hola</div><div>a &lt; b &amp; c &gt; d</div><div>una\nlínea más</div>"
                             "<div>&lt;div&gt;no tag&lt;/div&gt;</div>")
                  .toUtf8());
    EXPECT_EQ(ApertiumBatch::input({}), QByteArray());
}

struct SplitCase {
    const char* name;
    QByteArray output;
    QStringList texts;
};

TEST(ApertiumBatch, TheAnswerSplitsAtItsDivsWithEntitiesDecodedAndPaddingTrimmed)
{
    const QList<SplitCase> cases = {
        {"two divs", "<div>Hello</div><div>Bye</div>", {"Hello", "Bye"}},
        {"white space apertium adds around tags", "<div> Hello \n</div>\n<div>\n Bye</div>\n", {"Hello", "Bye"}},
        {"a line break inside a text stays", "<div>First line.\nSecond line.</div>", {"First line.\nSecond line."}},
        {"entities", "<div>a &lt; b &amp; c &gt; d &quot;e&quot; &apos;f&apos;</div>", {"a < b & c > d \"e\" 'f'"}},
        {"numeric references", "<div>&#233;t&#xE9; &#x1F600;</div>", {"été 😀"}},
        {"an escaped div is text, not a boundary", "<div>&lt;div&gt;x&lt;/div&gt;</div>", {"<div>x</div>"}},
        {"unknown and broken entities stay",
         "<div>&bogus; & &#0; &#xD800; &amp</div>",
         {"&bogus; & &#0; &#xD800; &amp"}},
        {"a blank answer is an empty text", "<div>Hello</div><div> \n </div>", {"Hello", ""}},
        {"text outside divs is ignored", "noise<div>Hello</div>tail", {"Hello"}},
        {"an unclosed div is left out", "<div>Hello</div><div>cut", {"Hello"}},
        {"no divs at all (an error message)", "Error: Mode eng-deu does not exist.", {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(ApertiumBatch::split(c.output), c.texts) << c.name;
}

TEST(ApertiumBatch, ARoundTripKeepsEveryTextItsOwn)
{
    const QStringList texts = {"plain", "a & b", "<b>bold</b>", "two\nlines", "tab\there", "ünïcödé 漢字"};
    EXPECT_EQ(ApertiumBatch::split(ApertiumBatch::input(texts)), texts);
}

}  // namespace
