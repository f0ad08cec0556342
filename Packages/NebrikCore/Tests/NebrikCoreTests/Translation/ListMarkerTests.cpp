// List markers split off the start of list items and put back in front of a
// translation, as tables of texts in and (marker, body) out.
#include "NebrikCore/Translation/ListMarker.h"

#include <gtest/gtest.h>

namespace {

using NebrikCore::ListMarker::Split;
namespace ListMarker = NebrikCore::ListMarker;

TEST(ListMarker, SplitFindsBulletsCircledNumbersAndShortNumberedOrLetteredMarkers)
{
    struct Case {
        QString text;
        std::optional<Split> expected;
    };
    const Case cases[] = {
        // Bullets need a separator after them.
        {"• Milk", Split{"•", "Milk"}},
        {"•Milk", std::nullopt},
        {"• ", std::nullopt},
        {"  \t- item", Split{"-", "item"}},
        {"-5 degrees", std::nullopt},
        {"\u00A0*\u00A0\u00A0starred", Split{"*", "starred"}},
        // Circled and parenthesised numbers stand alone; a tab after them stays in the body.
        {"①Milk", Split{"①", "Milk"}},
        {"① 、Milk", Split{"①", "Milk"}},
        {"①\tMilk", Split{"①", "\tMilk"}},
        {"㈩ 十", Split{"㈩", "十"}},
        {"⑳", std::nullopt},
        // Numbers and letters with their punctuation.
        {"1. Milk", Split{"1.", "Milk"}},
        {"1.Milk", std::nullopt},
        {"1、Milk", Split{"1、", "Milk"}},
        {"一、牛乳", Split{"一、", "牛乳"}},
        {"3） x", Split{"3）", "x"}},
        {"1234. x", Split{"1234.", "x"}},
        {"12345. x", std::nullopt},
        {"2024. Year", Split{"2024.", "Year"}},
        {"a. Apples", Split{"a.", "Apples"}},
        {"B) Pears", Split{"B)", "Pears"}},
        // Two or more letters only as the Roman numerals ii, iii and iv.
        {"ii. Second", Split{"ii.", "Second"}},
        {"IV) Fourth", Split{"IV)", "Fourth"}},
        {"iii. Third", Split{"iii.", "Third"}},
        {"ab. c", std::nullopt},
        {"Mr. Smith", std::nullopt},
        {"vi. Sixth", std::nullopt},
        {"十一、十一", std::nullopt},
        {"2a) mixed", Split{"2a)", "mixed"}},
        {"e.g. this", std::nullopt},
        {"Note: x", std::nullopt},
        {"(a) text", std::nullopt},
        {"1.", std::nullopt},
        {"1. ", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        // Long texts, and markers far into them.
        {"1. " + QString(100, 'a'), Split{"1.", QString(100, 'a')}},
        {QString(70, ' ') + "- item", Split{"-", "item"}},
        {"•" + QString(70, ' ') + "x", Split{"•", "x"}},
        {"①" + QString(80, '.'), std::nullopt},
        {QString(100, 'a') + ". x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListMarker::split(c.text), c.expected) << c.text.toStdString();
        EXPECT_EQ(ListMarker::startsListItem(c.text), c.expected.has_value()) << c.text.toStdString();
    }
    EXPECT_EQ(ListMarker::bullets().size(), 15);
    EXPECT_EQ(ListMarker::standaloneMarkers().size(), 30);
}

TEST(ListMarker, PrefixJoinsWithASpaceExceptAfterFullWidthPunctuation)
{
    EXPECT_EQ(ListMarker::prefix("1.", "Apples"), "1. Apples");
    EXPECT_EQ(ListMarker::prefix("一、", "Apples"), "一、Apples");
    EXPECT_EQ(ListMarker::prefix("3）", "Apples"), "3）Apples");
    EXPECT_EQ(ListMarker::prefix("注：", "x"), "注：x");
    EXPECT_EQ(ListMarker::prefix("。", "x"), "。x");
    EXPECT_EQ(ListMarker::prefix("", "Apples"), "Apples");
    EXPECT_EQ(ListMarker::prefix("•", "Milk"), "• Milk");
}

}  // namespace
