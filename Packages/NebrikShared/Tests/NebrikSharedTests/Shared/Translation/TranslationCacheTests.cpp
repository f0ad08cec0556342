// The segment cache: which keys are one, and which entry goes first.
#include "NebrikShared/Shared/Translation/TranslationCache.h"

#include <gtest/gtest.h>

using NebrikCore::TranslationLanguagePair;
using NebrikShared::TranslationCache;

namespace {

const TranslationLanguagePair enDe{QStringLiteral("en"), QStringLiteral("de")};

QString text(int i)
{
    return QStringLiteral("segment %1").arg(i);
}

}  // namespace

TEST(TranslationCache, AMissChangesNothing)
{
    TranslationCache cache;
    EXPECT_EQ(cache.lookup("apple", enDe, "Hello"), std::nullopt);
    EXPECT_EQ(cache.count(), 0);
}

TEST(TranslationCache, KeepsTheNewest256AndRefreshesOnAHit)
{
    TranslationCache cache(256);
    for (int i = 0; i < 257; ++i)
        cache.store("apple", enDe, text(i), "t", std::nullopt);
    EXPECT_EQ(cache.count(), 256);
    EXPECT_EQ(cache.lookup("apple", enDe, text(0)), std::nullopt);
    EXPECT_TRUE(cache.lookup("apple", enDe, text(1)));

    // A then B, A looked up, then 255 more: B goes first, A stays.
    TranslationCache refreshed(256);
    refreshed.store("apple", enDe, "A", "a", std::nullopt);
    refreshed.store("apple", enDe, "B", "b", std::nullopt);
    ASSERT_TRUE(refreshed.lookup("apple", enDe, "A"));
    for (int i = 0; i < 255; ++i)
        refreshed.store("apple", enDe, text(i), "t", std::nullopt);
    EXPECT_EQ(refreshed.lookup("apple", enDe, "B"), std::nullopt);
    EXPECT_EQ(refreshed.lookup("apple", enDe, "A"), (TranslationCache::Entry{"a", std::nullopt}));
}

TEST(TranslationCache, StoringAKeyAgainReplacesItAndMakesItNewest)
{
    TranslationCache cache(2);
    cache.store("apple", enDe, "A", "first", std::nullopt);
    cache.store("apple", enDe, "B", "b", std::nullopt);
    cache.store("apple", enDe, "A", "second", QStringLiteral("en"));
    EXPECT_EQ(cache.count(), 2);
    cache.store("apple", enDe, "C", "c", std::nullopt);
    EXPECT_EQ(cache.lookup("apple", enDe, "B"), std::nullopt);
    EXPECT_EQ(cache.lookup("apple", enDe, "A"), (TranslationCache::Entry{"second", QStringLiteral("en")}));
}

TEST(TranslationCache, EachPartOfTheKeyCountsExactly)
{
    struct Case {
        const char* name;
        QString engine;
        TranslationLanguagePair pair;
        QString text;
    };
    const Case others[] = {
        {.name = "another engine", .engine = "deepl", .pair = enDe, .text = "Hello"},
        {.name = "another target",
         .engine = "apple",
         .pair = {QStringLiteral("en"), QStringLiteral("fr")},
         .text = "Hello"},
        {.name = "another source",
         .engine = "apple",
         .pair = {QStringLiteral("fr"), QStringLiteral("de")},
         .text = "Hello"},
        {.name = "no source", .engine = "apple", .pair = {std::nullopt, QStringLiteral("de")}, .text = "Hello"},
        {.name = "an empty source", .engine = "apple", .pair = {QString(), QStringLiteral("de")}, .text = "Hello"},
        {.name = "a trailing blank", .engine = "apple", .pair = enDe, .text = "Hello "},
        {.name = "another case", .engine = "apple", .pair = enDe, .text = "hello"},
        {.name = "a code spelt otherwise",
         .engine = "apple",
         .pair = {QStringLiteral("en"), QStringLiteral("de-DE")},
         .text = "Hello"},
    };
    TranslationCache cache;
    cache.store("apple", enDe, "Hello", "Hallo", std::nullopt);
    for (const Case& c : others)
        EXPECT_EQ(cache.lookup(c.engine, c.pair, c.text), std::nullopt) << c.name;

    // The source none and the empty source are apart in both directions.
    cache.store("apple", {std::nullopt, QStringLiteral("de")}, "Hi", "Hallo (none)", std::nullopt);
    cache.store("apple", {QString(), QStringLiteral("de")}, "Hi", "Hallo (empty)", std::nullopt);
    EXPECT_EQ(cache.lookup("apple", {std::nullopt, QStringLiteral("de")}, "Hi")->targetText, "Hallo (none)");
    EXPECT_EQ(cache.lookup("apple", {QString(), QStringLiteral("de")}, "Hi")->targetText, "Hallo (empty)");
}
