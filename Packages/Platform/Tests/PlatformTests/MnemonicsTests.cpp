// Mnemonics of a menu's titles: one free letter each, word starts first, the
// English letter in brackets for titles in scripts Alt cannot type.
#include "Platform/Text/Mnemonics.h"

#include <gtest/gtest.h>

namespace {

TEST(Mnemonics, EachTitleOfAMenuGetsAFreeLetter)
{
    struct Case {
        const char* name;
        QList<QString> titles;
        QList<QString> english;
        QList<QString> expected;
    };
    const Case cases[] = {
        {"a menu bar in English",
         {"File", "Edit", "Stickers", "Window", "Help"},
         {"File", "Edit", "Stickers", "Window", "Help"},
         {"&File", "&Edit", "&Stickers", "&Window", "&Help"}},
        {"German: a taken first letter moves to the next word start, then inside the word",
         {"Datei", "Bearbeiten", "Sticker", "Fenster", "Hilfe", "Fensterliste"},
         {},
         {"&Datei", "&Bearbeiten", "&Sticker", "&Fenster", "&Hilfe", "F&ensterliste"}},
        {"word starts before inner letters",
         {"Settings…", "Save Sticker", "Quit Stikto"},
         {},
         {"&Settings…", "S&ave Sticker", "&Quit Stikto"}},
        {"Japanese and Chinese take the English letter in brackets",
         {u"ファイル"_qs, u"編集"_qs, u"Stikto を終了"_qs},
         {"File", "Edit", "Quit Stikto"},
         {u"ファイル(&F)"_qs, u"編集(&E)"_qs, u"Stikto を終了(&Q)"_qs}},
        {"accented letters count, case-insensitively",
         {u"Édition"_qs, u"édition bis"_qs},
         {},
         {u"&Édition"_qs, u"édition &bis"_qs}},
        {"an ampersand in a title shows as itself; no free letter leaves the title as it is",
         {"A & B", "AB", "…"},
         {},
         {"&A && B", "A&B", "…"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::Mnemonics::assign(c.titles, c.english), c.expected) << c.name;
}

}  // namespace
