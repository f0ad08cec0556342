// The texts a translated block shows, its translation without the list marker,
// and all translations joined for copying.
#include "NebrikAnnotation/TranslatedBlock.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikAnnotation;

namespace {

TranslatedBlock block(QString source, QString target, bool showsSource = false,
                      std::optional<QString> marker = std::nullopt)
{
    return {std::move(source), std::move(target), std::nullopt, "de", showsSource, false, std::move(marker), false};
}

}  // namespace

TEST(TranslatedBlock, Texts)
{
    struct Case {
        const char* name;
        TranslatedBlock block;
        QString displayed;
        QString body;
    };
    const Case cases[] = {
        {.name = "empty target shows the source", .block = block("Quelle", ""), .displayed = "Quelle", .body = ""},
        {.name = "source asked for", .block = block("Quelle", "source", true), .displayed = "Quelle", .body = "source"},
        {.name = "target shown", .block = block("Quelle", "source"), .displayed = "source", .body = "source"},
        {.name = "marker dropped with its spaces",
         .block = block("• Wort", "•  word", false, "•"),
         .displayed = "•  word",
         .body = "word"},
        {.name = "target without the marker",
         .block = block("• Wort", "word ", false, "•"),
         .displayed = "word ",
         .body = "word "},
        {.name = "no marker keeps the spaces",
         .block = block("x", "  word  "),
         .displayed = "  word  ",
         .body = "  word  "},
        {.name = "tabs go, line breaks stay",
         .block = block("x", "1)\tword\n", false, "1)"),
         .displayed = "1)\tword\n",
         .body = "word\n"},
        {.name = "marker of one grapheme cluster",
         .block = block("x", "👍🏽 ok", false, "👍🏽"),
         .displayed = "👍🏽 ok",
         .body = "ok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.block.displayedText(), c.displayed) << c.name;
        EXPECT_EQ(c.block.translationBody(), c.body) << c.name;
    }
}

TEST(TranslatedBlock, JoinedTranslations)
{
    struct Case {
        const char* name;
        QList<TranslatedBlock> blocks;
        QString joined;
    };
    TranslatedBlock hiddenShowingSource = block("src", "third", true, "•");
    hiddenShowingSource.isHidden = true;
    const Case cases[] = {
        {"blank ones left out", {block("a", "  first\n"), block("b", ""), block("c", "second")}, "first\nsecond"},
        {"nothing", {}, ""},
        {"all blank", {block("a", " \n\t"), block("b", "")}, ""},
        {"switches play no part", {block("a", "one"), hiddenShowingSource}, "one\nthird"},
        {"inner line breaks kept", {block("a", "x\ny\n\n")}, "x\ny"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslatedBlockText::joined(c.blocks), c.joined) << c.name;
}
