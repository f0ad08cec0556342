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
        {.name = "a menu bar in English",
         .titles = {"File", "Edit", "Stickers", "Window", "Help"},
         .english = {"File", "Edit", "Stickers", "Window", "Help"},
         .expected = {"&File", "&Edit", "&Stickers", "&Window", "&Help"}},
        {.name = "German: a taken first letter moves to the next word start, then inside the word",
         .titles = {"Datei", "Bearbeiten", "Sticker", "Fenster", "Hilfe", "Fensterliste"},
         .english = {},
         .expected = {"&Datei", "&Bearbeiten", "&Sticker", "&Fenster", "&Hilfe", "F&ensterliste"}},
        {.name = "word starts before inner letters",
         .titles = {"Settings…", "Save Sticker", "Quit Stikto"},
         .english = {},
         .expected = {"&Settings…", "S&ave Sticker", "&Quit Stikto"}},
        {.name = "Japanese and Chinese take the English letter in brackets",
         .titles = {u"ファイル"_qs, u"編集"_qs, u"Stikto を終了"_qs},
         .english = {"File", "Edit", "Quit Stikto"},
         .expected = {u"ファイル(&F)"_qs, u"編集(&E)"_qs, u"Stikto を終了(&Q)"_qs}},
        {.name = "accented letters count, case-insensitively",
         .titles = {u"Édition"_qs, u"édition bis"_qs},
         .english = {},
         .expected = {u"&Édition"_qs, u"édition &bis"_qs}},
        {.name = "an ampersand in a title shows as itself; no free letter leaves the title as it is",
         .titles = {"A & B", "AB", "…"},
         .english = {},
         .expected = {"&A && B", "A&B", "…"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::Mnemonics::assign(c.titles, c.english), c.expected) << c.name;
}

// A context menu whose keys are answered by the menu itself: an item whose key
// is only the menu's takes that letter, wherever it stands in the title or in
// brackets after it; letters of other items' keys go to no one.
TEST(Mnemonics, WishedLettersComeFirstAndReservedOnesToNoOne)
{
    struct Case {
        const char* name;
        QList<QString> titles;
        QList<QString> english;
        QList<QChar> preferred;
        QSet<QChar> reserved;
        QList<QString> expected;
    };
    const QChar none;
    const Case cases[] = {
        {"English: the wishes, then free letters past the reserved s, r, h and v (Rotate finds none)",
         {"Edit", "Select Text", "Translate", "Show Shadow", "Rotate 90°", "Hide Stickers"},
         {},
         {u'e', u't', none, none, none, none},
         {u's', u'r', u'h', u'v'},
         {"&Edit", "Select &Text", "Tr&anslate", "Sh&ow Shadow", "Rotate 90°", "H&ide Stickers"}},
        {"German: a wished letter inside a word; the same wish twice goes to the first",
         {"Bearbeiten", "Text auswählen", "Text bearbeiten"},
         {},
         {u'e', u't', u'e'},
         {},
         {"B&earbeiten", "&Text auswählen", "Text &bearbeiten"}},
        {"a wish the title does not hold, or a title Alt cannot type, takes it in brackets",
         {"Modifica", u"テキストを選択"_qs, u"コピー"_qs},
         {"Edit", "Select Text", "Copy"},
         {u'e', u't', none},
         {},
         {"Modifica(&E)", u"テキストを選択(&T)"_qs, u"コピー(&C)"_qs}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::Mnemonics::assign(c.titles, c.english, c.preferred, c.reserved), c.expected) << c.name;
}

}  // namespace
