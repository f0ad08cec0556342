// The card's smaller parts: the dictionary entries and their look-up
// generations, the copy marks and the elapsed-seconds ticker on the manual
// clock, and the text size.
#include "NebrikShared/Capture/Translation/TranslationCardDictionary.h"
#include "NebrikShared/Capture/Translation/TranslationCardFontSize.h"
#include "NebrikShared/Capture/Translation/TranslationCardTextSize.h"
#include "NebrikShared/Capture/Translation/TranslationCardTicker.h"
#include "NebrikShared/Capture/Translation/TranslationCopyMarks.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Side = TranslationCardDictionary::Side;

namespace {

NebrikCore::DictionaryEntry entry(const QString& headword, const QString& definition = {})
{
    NebrikCore::DictionaryEntry made;
    made.headword = headword;
    if (!definition.isEmpty())
        made.senses = {{QString(), definition, {}, std::nullopt}};
    return made;
}

TEST(TranslationCardDictionaryTest, ALaterLookUpRetiresTheEarlierOnItsSideOnly)
{
    TranslationCardDictionary dictionary;
    const quint64 first = dictionary.begin(Side::source);
    const quint64 target = dictionary.begin(Side::target);
    const quint64 second = dictionary.begin(Side::source);
    EXPECT_FALSE(dictionary.isCurrent(Side::source, first));
    EXPECT_TRUE(dictionary.isCurrent(Side::source, second));
    EXPECT_TRUE(dictionary.isCurrent(Side::target, target));

    EXPECT_TRUE(dictionary.set(Side::source, entry("hola")));
    EXPECT_FALSE(dictionary.set(Side::source, entry("hola")));
    EXPECT_FALSE(dictionary.entry(Side::target));
    EXPECT_TRUE(dictionary.set(Side::source, std::nullopt));
    EXPECT_FALSE(dictionary.set(Side::source, std::nullopt));
}

TEST(TranslationCardDictionaryTest, TheBilingualEntryReplacesOnlyTheSameWordAndOneLoadsAtATime)
{
    TranslationCardDictionary dictionary;
    EXPECT_FALSE(dictionary.beginBilingual()) << "no entry to enrich";
    EXPECT_FALSE(dictionary.isLoadingBilingual());

    dictionary.set(Side::source, entry("hola"));
    const std::optional<NebrikCore::DictionaryEntry> asked = dictionary.beginBilingual();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->headword, "hola");
    EXPECT_TRUE(dictionary.isLoadingBilingual());
    EXPECT_FALSE(dictionary.beginBilingual()) << "one is loading";

    // The source moved on to another word meanwhile: loading ends, the entry stays.
    dictionary.set(Side::source, entry("mundo"));
    EXPECT_FALSE(dictionary.finishBilingual("hola", entry("hola", "hello")));
    EXPECT_FALSE(dictionary.isLoadingBilingual());
    EXPECT_EQ(dictionary.entry(Side::source), entry("mundo"));

    ASSERT_TRUE(dictionary.beginBilingual());
    EXPECT_TRUE(dictionary.finishBilingual("mundo", entry("mundo", "world")));
    EXPECT_EQ(dictionary.entry(Side::source), entry("mundo", "world"));
}

struct CopyMarksTest : ::testing::Test {
    Platform::ManualScheduler clock;
    QList<TranslationCopyMarks::Mark> changes;
    std::unique_ptr<TranslationCopyMarks> marks =
        std::make_unique<TranslationCopyMarks>(clock,
                                               [this](TranslationCopyMarks::Mark mark) { changes.append(mark); });
};

TEST_F(CopyMarksTest, AMarkClearsOneAndAHalfSecondsAfterTheCopyThatSetIt)
{
    using Column = TranslationCopyMarks::Column;
    marks->markColumn(Column::source);
    clock.advance(1.0);
    // The same column again is no news and does not lengthen the mark.
    marks->markColumn(Column::source);
    EXPECT_EQ(changes.size(), 1);
    clock.advance(0.5);
    EXPECT_FALSE(marks->column());
    EXPECT_EQ(changes.size(), 2);
    clock.advance(1.0);
    EXPECT_EQ(changes.size(), 2) << "the later clear finds nothing to clear";

    // Another column takes the mark; the earlier clear leaves it alone.
    marks->markColumn(Column::source);
    clock.advance(1.0);
    marks->markColumn(Column::translation);
    clock.advance(0.5);
    EXPECT_EQ(marks->column(), Column::translation);
    clock.advance(1.0);
    EXPECT_FALSE(marks->column());
}

TEST_F(CopyMarksTest, EngineMarksAreKeptApartFromColumnMarks)
{
    marks->markEngine("apple");
    marks->markColumn(TranslationCopyMarks::Column::translation);
    marks->markEngine("second");
    EXPECT_EQ(changes, (QList{TranslationCopyMarks::Mark::engine, TranslationCopyMarks::Mark::column,
                              TranslationCopyMarks::Mark::engine}));
    clock.advance(TranslationCopyMarks::seconds);
    EXPECT_FALSE(marks->engine());
    EXPECT_FALSE(marks->column());
}

TEST_F(CopyMarksTest, ClearsDueAfterTheMarksAreGoneDoNothing)
{
    marks->markEngine("apple");
    marks.reset();
    changes.clear();
    clock.advance(2);
    EXPECT_TRUE(changes.isEmpty());
}

TEST(TranslationCardFontSizeTest, SizesStayInRangeAndScrollingCarriesPartSteps)
{
    TranslationCardFontSize size(13);
    EXPECT_FALSE(size.set(13.2)) << "rounds to the same size";
    EXPECT_TRUE(size.set(100));
    EXPECT_EQ(size.size(), TranslationCardTextSize::maximum);
    EXPECT_TRUE(size.set(14));

    const double part = TranslationCardTextSize::scrollStep * 2 / 3;
    EXPECT_FALSE(size.scroll(part));
    EXPECT_TRUE(size.scroll(part)) << "two thirds and two thirds make a step";
    EXPECT_EQ(size.size(), 15);
    // What was left over offsets the way back: two thirds back make no step yet.
    EXPECT_FALSE(size.scroll(-part));
    EXPECT_EQ(size.size(), 15);

    size.set(TranslationCardTextSize::maximum);
    EXPECT_FALSE(size.scroll(TranslationCardTextSize::scrollStep)) << "no change at the top";
}

struct TickerTest : ::testing::Test {
    Platform::ManualScheduler clock;
    bool working = true;
    int changes = 0;
    std::unique_ptr<TranslationCardTicker> ticker = std::make_unique<TranslationCardTicker>(
        clock, [this] { return working; }, [this] { ++changes; });
};

TEST_F(TickerTest, CountsWorkingSecondsAndARestartCountsFromZero)
{
    ticker->restart();
    clock.advance(0.5);
    EXPECT_EQ(ticker->seconds(), 0);
    clock.advance(2.5);
    EXPECT_EQ(ticker->seconds(), 3);
    // Waiting (nothing works) is not counted, but the ticker keeps going.
    working = false;
    clock.advance(2);
    EXPECT_EQ(ticker->seconds(), 3);
    working = true;
    clock.advance(1);
    EXPECT_EQ(ticker->seconds(), 4);
    EXPECT_EQ(changes, 4);

    // A restart half-way through a second: back to 0 at once, the next count a
    // whole second later, the earlier tick dropped.
    clock.advance(0.5);
    ticker->restart();
    EXPECT_EQ(ticker->seconds(), 0);
    EXPECT_EQ(changes, 5);
    clock.advance(0.75);
    EXPECT_EQ(ticker->seconds(), 0);
    clock.advance(0.25);
    EXPECT_EQ(ticker->seconds(), 1);
}

TEST_F(TickerTest, StoppedOrGoneItCountsNoMore)
{
    ticker->restart();
    clock.advance(1);
    ticker->stop();
    EXPECT_FALSE(ticker->isTicking());
    clock.advance(5);
    EXPECT_EQ(ticker->seconds(), 1) << "a stopped ticker keeps its count until restarted";

    ticker->restart();
    EXPECT_TRUE(ticker->isTicking());
    clock.advance(0.5);
    ticker.reset();
    changes = 0;
    clock.advance(5);
    EXPECT_EQ(changes, 0);
}

}  // namespace
