// The recent custom colours: commits, near-equal colours, the limit, the
// debounce and what a saved list loads as.
#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using NebrikAnnotation::RGBAColor;
using NebrikShared::RecentAnnotationColors;

class RecentColorsTest : public ::testing::Test {
protected:
    // Notes each colour and lets it commit.
    void commitAll(RecentAnnotationColors& recent, std::initializer_list<RGBAColor> colors)
    {
        for (const RGBAColor& c : colors) {
            recent.noteUse(c);
            scheduler.advance(RecentAnnotationColors::commitDelay);
        }
    }
    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
};

TEST_F(RecentColorsTest, CommitsKeepOneEntryPerColourNewestFirst)
{
    const RGBAColor a{0.5, 0.2, 0.3, 1}, b{0.9, 0.9, 0.9, 1};
    struct Case {
        const char* name;
        std::initializer_list<RGBAColor> commits;
        QList<RGBAColor> expected;
    };
    const Case cases[] = {
        {"the same colour twice", {a, a}, {a}},
        {"a near colour replaces and moves to the front", {a, b, {0.51, 0.21, 0.29, 1}}, {{0.51, 0.21, 0.29, 1}, b}},
        {"0.02 apart keeps both", {a, {0.52, 0.2, 0.3, 1}}, {{0.52, 0.2, 0.3, 1}, a}},
        {"alpha alone is no difference", {a, a.withAlpha(0.3)}, {a.withAlpha(0.3)}},
        {"five commits keep four",
         {{0.1, 0, 0, 1}, {0.2, 0, 0, 1}, {0.3, 0, 0, 1}, {0.4, 0, 0, 1}, {0.5, 0, 0, 1}},
         {{0.5, 0, 0, 1}, {0.4, 0, 0, 1}, {0.3, 0, 0, 1}, {0.2, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove(RecentAnnotationColors::defaultsKey);
        RecentAnnotationColors recent(defaults, scheduler);
        commitAll(recent, c.commits);
        EXPECT_EQ(recent.colors(), c.expected);
        // Saved opaque, and loaded back the same (the alpha case aside).
        QList<RGBAColor> opaque;
        for (const RGBAColor& color : c.expected)
            opaque.append(color.withAlpha(1));
        EXPECT_EQ(RecentAnnotationColors::load(defaults), opaque);
    }
}

TEST_F(RecentColorsTest, ABurstOfPicksCommitsOnceAfterTheLast)
{
    RecentAnnotationColors recent(defaults, scheduler);
    QSignalSpy changed(&recent, &RecentAnnotationColors::colorsChanged);
    RGBAColor last;
    for (int i = 0; i < 200; ++i) {
        last = {i / 200.0, 0.5, 0.5, 1};
        recent.noteUse(last);
        scheduler.advance(0.01);
    }
    scheduler.advance(0.78);
    EXPECT_EQ(changed.count(), 0);
    scheduler.advance(0.02);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(recent.colors(), QList<RGBAColor>{last});
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(RecentColorsTest, WhatASavedListLoadsAs)
{
    struct Case {
        const char* name;
        QVariant stored;
        QList<RGBAColor> expected;
    };
    const Case cases[] = {
        {"nothing stored", QVariant(), {}},
        {"not a list", QVariant(QStringLiteral("red")), {}},
        {"two numbers skipped, four opaque",
         QVariantList{QVariantList{0.1, 0.2}, QVariantList{0.1, 0.2, 0.3, 0.4}},
         {{0.1, 0.2, 0.3, 1}}},
        {"held within 0…1", QVariantList{QVariantList{-0.5, 1.5, 0.5}}, {{0, 1, 0.5, 1}}},
        {"an entry that is not numbers spoils the list",
         QVariantList{QVariantList{0.1, 0.2, 0.3}, QVariantList{QStringLiteral("x"), 0.2, 0.3}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.set(RecentAnnotationColors::defaultsKey, c.stored);
        EXPECT_EQ(RecentAnnotationColors::load(defaults), c.expected);
    }
}

TEST_F(RecentColorsTest, SixLoadAndTheNextCommitTrimsToFour)
{
    QVariantList six;
    for (int i = 1; i <= 6; ++i)
        six.append(QVariant(QVariantList{i / 10.0, 0, 0}));
    defaults.set(RecentAnnotationColors::defaultsKey, six);
    RecentAnnotationColors recent(defaults, scheduler);
    EXPECT_EQ(recent.colors().size(), 6);
    commitAll(recent, {{0.9, 0.9, 0.9, 1}});
    EXPECT_EQ(recent.colors(), (QList<RGBAColor>{{0.9, 0.9, 0.9, 1}, {0.1, 0, 0, 1}, {0.2, 0, 0, 1}, {0.3, 0, 0, 1}}));
}

}  // namespace
