// Deciding which clips a smart category's rule holds.
#include "NebrikCore/Models/CategoryMatcher.h"
#include "TestSupport/TestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikCore;

namespace {

using P = CategoryPredicate;
using Combinator = CategoryRule::Combinator;

// 2024-03-31 is the day daylight-saving time starts in Berlin (23 hours long).
const QTimeZone kBerlin("Europe/Berlin");
const QDateTime kNow(QDate(2024, 3, 31), QTime(15, 30, 0), kBerlin);

ClipItem clip()
{
    ClipItem item;
    item.kind = ClipKind::text;
    item.subkind = ClipSubkind::none;
    item.preview = QStringLiteral("Hello there");
    item.createdAt = kNow.addSecs(-60);
    item.byteSize = 10;
    return item;
}

bool ruleMatches(Combinator combinator, QList<P> predicates, const ClipItem& item)
{
    return CategoryMatcher::matches(CategoryRule{combinator, std::move(predicates)}, item, kNow, kBerlin);
}

bool predicateMatches(const P& predicate, const ClipItem& item)
{
    return CategoryMatcher::matches(predicate, item, kNow, kBerlin);
}

TEST(CategoryMatcher, RulesOfOnlyIneffectivePredicatesMatchEverything)
{
    const QList<P> ineffective = {
        P::textContains(QStringLiteral(" \t\n\u2003")),
        P::kind({}),
        P::subkind({}),
        P::type({}, {}),
        P::sizeAtLeastKB(0),
        P::sizeAtLeastKB(-5),
        P::app({AppRef{QString(), QString()}, AppRef{}}),
        P::manualCategory(QString()),
    };
    for (const P& predicate : ineffective)
        EXPECT_FALSE(CategoryMatcher::isEffective(predicate));
    for (Combinator combinator : {Combinator::all, Combinator::any}) {
        EXPECT_TRUE(ruleMatches(combinator, {}, clip()));
        EXPECT_TRUE(ruleMatches(combinator, ineffective, clip()));
    }
    for (const P& predicate : {P::isSnippet(), P::dateRange(DateRangeRule::today()), P::sizeAtLeastKB(1),
                               P::manualCategory(QStringLiteral("x")), P::textContains(QStringLiteral(" a "))})
        EXPECT_TRUE(CategoryMatcher::isEffective(predicate));
}

TEST(CategoryMatcher, CombinatorsOverEffectivePredicates)
{
    ClipItem image = clip();
    image.kind = ClipKind::image;
    ClipItem imageSnippet = image.withSnippet(true);
    ClipItem textSnippet = clip().withSnippet(true);

    // The dropped size predicate neither satisfies "any" nor fails "all".
    EXPECT_FALSE(ruleMatches(Combinator::any, {P::sizeAtLeastKB(0), P::isSnippet()}, clip()));
    EXPECT_TRUE(ruleMatches(Combinator::all, {P::sizeAtLeastKB(0), P::isSnippet()}, textSnippet));

    const QList<P> imageAndSnippet = {P::kind({ClipKind::image}), P::isSnippet()};
    EXPECT_TRUE(ruleMatches(Combinator::all, imageAndSnippet, imageSnippet));
    EXPECT_FALSE(ruleMatches(Combinator::all, imageAndSnippet, image));
    EXPECT_FALSE(ruleMatches(Combinator::all, imageAndSnippet, textSnippet));
    EXPECT_TRUE(ruleMatches(Combinator::any, imageAndSnippet, image));
    EXPECT_TRUE(ruleMatches(Combinator::any, imageAndSnippet, textSnippet));
    EXPECT_FALSE(ruleMatches(Combinator::any, imageAndSnippet, clip()));
}

TEST(CategoryMatcher, TypeMatchesByKindOrSubkind)
{
    const P type = P::type({ClipKind::text}, {ClipSubkind::link});
    ClipItem code = clip();
    code.subkind = ClipSubkind::code;
    ClipItem imageLink = clip();
    imageLink.kind = ClipKind::image;
    imageLink.subkind = ClipSubkind::link;
    ClipItem image = clip();
    image.kind = ClipKind::image;
    EXPECT_TRUE(predicateMatches(type, code));
    EXPECT_TRUE(predicateMatches(type, imageLink));
    EXPECT_FALSE(predicateMatches(type, image));
    EXPECT_FALSE(predicateMatches(P::type({}, {}), clip()));
    EXPECT_TRUE(predicateMatches(P::subkind({ClipSubkind::link}), imageLink));
}

TEST(CategoryMatcher, SizeInUnitsOf1024BytesWithoutOverflow)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    struct Case {
        qint64 kilobytes;
        qint64 bytes;
        bool matches;
    } cases[] = {
        {1, 1024, true},
        {1, 1023, false},
        {2, 2048, true},
        {(qint64(1) << 53) - 1, max, true},
        {(qint64(1) << 53) - 1, ((qint64(1) << 53) - 1) * 1024 - 1, false},
        // n × 1024 would pass 2^63 - 1: nothing is that large.
        {qint64(1) << 53, max, false},
        {max, max, false},
    };
    for (const Case& c : cases) {
        ClipItem item = clip();
        item.byteSize = c.bytes;
        EXPECT_EQ(predicateMatches(P::sizeAtLeastKB(c.kilobytes), item), c.matches) << c.kilobytes << " " << c.bytes;
    }
    EXPECT_EQ(CategoryMatcher::minimumBytes(qint64(1) << 53), std::nullopt);
}

TEST(CategoryMatcher, DateRanges)
{
    const QDateTime midnight(QDate(2024, 3, 31), QTime(0, 0), kBerlin);
    struct Case {
        const char* name;
        DateRangeRule range;
        QDateTime createdAt;
        bool matches;
    } cases[] = {
        {"today at midnight", DateRangeRule::today(), midnight, true},
        {"today a second before", DateRangeRule::today(), midnight.addSecs(-1), false},
        {"today tomorrow", DateRangeRule::today(), kNow.addDays(1), true},
        {"lastDays(1) exactly a day", DateRangeRule::lastDays(1), kNow.addSecs(-86400), true},
        {"lastDays(1) a day and a second", DateRangeRule::lastDays(1), kNow.addSecs(-86401), false},
        {"olderThanDays(1) exactly a day", DateRangeRule::olderThanDays(1), kNow.addSecs(-86400), false},
        {"olderThanDays(1) a day and a second", DateRangeRule::olderThanDays(1), kNow.addSecs(-86401), true},
        {"lastDays(-3) now", DateRangeRule::lastDays(-3), kNow, true},
        {"lastDays(-3) a millisecond before", DateRangeRule::lastDays(-3), kNow.addMSecs(-1), false},
        {"olderThanDays(0) a millisecond before", DateRangeRule::olderThanDays(0), kNow.addMSecs(-1), true},
        {"olderThanDays(-3) now", DateRangeRule::olderThanDays(-3), kNow, false},
        // A huge count reaches back beyond any date.
        {"lastDays(max)", DateRangeRule::lastDays(std::numeric_limits<qint64>::max()),
         QDateTime(QDate(-4000, 1, 1), QTime(0, 0), Qt::UTC), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CategoryMatcher::matches(c.range, c.createdAt, kNow, kBerlin), c.matches) << c.name;
    // Days are fixed spans: the 23-hour day of the clock change does not move the cut.
    EXPECT_EQ(kNow.addSecs(-86400).time(), QTime(14, 30));
}

TEST(CategoryMatcher, TodayFollowsTheGivenZone)
{
    const QTimeZone tokyo("Asia/Tokyo");
    // 07:30 in Tokyo on the 31st is 23:30 on the 30th in Berlin.
    const QDateTime morningInTokyo(QDate(2024, 3, 31), QTime(7, 30), tokyo);
    EXPECT_TRUE(CategoryMatcher::matches(DateRangeRule::today(), morningInTokyo, kNow, tokyo));
    EXPECT_FALSE(CategoryMatcher::matches(DateRangeRule::today(), morningInTokyo, kNow, kBerlin));
}

TEST(CategoryMatcher, TextContainsSearchesPlainTextPreviewAndSourceName)
{
    const P padded = P::textContains(QStringLiteral("  cafe \n"));
    ClipItem capitals = clip().withPreview(QStringLiteral("Le CAFE du coin"));
    ClipItem fromApp = clip();
    fromApp.source = SourceApp{QStringLiteral("org.cafe"), QStringLiteral("My Cafe Notes")};
    ClipItem accented = clip().withPreview(QStringLiteral("Le café du coin"));
    accented.plainText = QStringLiteral("CAFÉ");
    ClipItem hidden = clip();
    hidden.ocrText = QStringLiteral("cafe");
    hidden.customTitle = QStringLiteral("cafe");
    ClipItem plain = clip();
    plain.plainText = QStringLiteral("xcafex");

    EXPECT_TRUE(predicateMatches(padded, capitals));
    EXPECT_TRUE(predicateMatches(padded, fromApp));
    EXPECT_TRUE(predicateMatches(padded, plain));
    EXPECT_FALSE(predicateMatches(padded, accented));
    EXPECT_FALSE(predicateMatches(padded, hidden));

    // Canonically equivalent forms match each other, and case folds fully.
    EXPECT_TRUE(predicateMatches(P::textContains(QStringLiteral("CAFE\u0301")), accented));
    EXPECT_TRUE(predicateMatches(P::textContains(QStringLiteral("STRASSE")),
                                 clip().withPreview(QStringLiteral("Hauptstraße 5"))));
    // A needle of blanks is found nowhere, even when tested directly.
    EXPECT_FALSE(predicateMatches(P::textContains(QStringLiteral("  ")), clip()));
}

TEST(CategoryMatcher, AppByBundleExactlyOrByNameWithoutCase)
{
    ClipItem safari = clip();
    safari.source = SourceApp{QStringLiteral("com.apple.Safari"), QStringLiteral("Safari")};
    ClipItem noSource = clip();
    ClipItem unnamed = clip();
    unnamed.source = SourceApp{QStringLiteral("com.apple.Safari"), std::nullopt};

    const AppRef bundleOtherCase{QStringLiteral("com.apple.safari"), std::nullopt};
    const AppRef bundleAndName{QStringLiteral("com.apple.safari"), QStringLiteral("SAFARI")};
    const AppRef emptyBundleName{QString(), QStringLiteral("safari")};
    const AppRef bundle{QStringLiteral("com.apple.Safari"), std::nullopt};

    EXPECT_FALSE(predicateMatches(P::app({bundleOtherCase}), safari));
    EXPECT_TRUE(predicateMatches(P::app({bundleAndName}), safari));
    EXPECT_TRUE(predicateMatches(P::app({emptyBundleName}), safari));
    EXPECT_TRUE(predicateMatches(P::app({bundleOtherCase, bundle}), safari));
    EXPECT_FALSE(predicateMatches(P::app({bundle}), noSource));
    EXPECT_TRUE(predicateMatches(P::app({bundle}), unnamed));
    EXPECT_FALSE(predicateMatches(P::app({emptyBundleName}), unnamed));
}

TEST(CategoryMatcher, ManualCategoryComparesExactly)
{
    ClipItem filed = clip().withManualCategory(QStringLiteral("A1"));
    EXPECT_TRUE(predicateMatches(P::manualCategory(QStringLiteral("A1")), filed));
    EXPECT_FALSE(predicateMatches(P::manualCategory(QStringLiteral("a1")), filed));
    EXPECT_FALSE(predicateMatches(P::manualCategory(QStringLiteral("A1")), clip()));
}

}  // namespace
