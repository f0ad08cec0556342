// What one start tells, gathered into one notice: held until every part of
// the start that may tell something is done, each line once, a growing count
// in its own place, a question the start asks at its end, and nothing held
// once the notice was shown.
#include "StiktoApp/AppLifecycle/StartNotice.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace StiktoApp {
namespace {

TEST(StartNotice, WhatTheStartTellsIsShownInOneNoticeOnceEveryAwaitedPartIsDone)
{
    using Notices = QList<QStringList>;
    const struct Row {
        const char* name;
        std::function<void(StartNotice&)> steps;
        Notices shown;
    } rows[] = {
        {"three sources, one notice, in the order the lines came",
         [](StartNotice& notice) {
             notice.add(QStringLiteral("a picture is missing"));
             notice.done(QStringLiteral("board"));
             notice.add(QStringLiteral("a note cannot be read"));
             notice.add(QStringLiteral("pins set aside"));
             notice.done(QStringLiteral("journal"));
         },
         {{"a picture is missing", "a note cannot be read", "pins set aside"}}},
        {"the same line from two files is told once",
         [](StartNotice& notice) {
             notice.add(QStringLiteral("the same"));
             notice.add(QStringLiteral("the same"));
             notice.done(QStringLiteral("board"));
             notice.done(QStringLiteral("journal"));
         },
         {{"the same"}}},
        {"a line under a topic takes the place of the earlier one",
         [](StartNotice& notice) {
             notice.add(QStringLiteral("1 text"), QStringLiteral("texts"));
             notice.add(QStringLiteral("a picture"));
             notice.add(QStringLiteral("2 texts"), QStringLiteral("texts"));
             notice.done(QStringLiteral("journal"));
             notice.done(QStringLiteral("board"));
         },
         {{"2 texts", "a picture"}}},
        {"nothing to tell shows nothing",
         [](StartNotice& notice) {
             notice.done(QStringLiteral("board"));
             notice.done(QStringLiteral("journal"));
         },
         {}},
        {"a part done twice or never awaited does not end the gathering",
         [](StartNotice& notice) {
             notice.add(QStringLiteral("held"));
             notice.done(QStringLiteral("board"));
             notice.done(QStringLiteral("board"));
             notice.done(QStringLiteral("tray"));
         },
         {}},
        {"a part that joins is awaited too",
         [](StartNotice& notice) {
             notice.await(QStringLiteral("set aside"));
             notice.add(QStringLiteral("held"));
             notice.done(QStringLiteral("board"));
             notice.done(QStringLiteral("journal"));
             EXPECT_TRUE(notice.isGathering());
             notice.add(QStringLiteral("pins set aside"));
             notice.done(QStringLiteral("set aside"));
         },
         {{"held", "pins set aside"}}},
        {"after the notice each line is a notice of its own",
         [](StartNotice& notice) {
             notice.add(QStringLiteral("at the start"));
             notice.done(QStringLiteral("board"));
             notice.done(QStringLiteral("journal"));
             notice.await(QStringLiteral("late"));
             notice.add(QStringLiteral("the disk is full"));
             notice.add(QStringLiteral("3 texts"), QStringLiteral("texts"));
         },
         {{"at the start"}, {"the disk is full"}, {"3 texts"}}},
        {"finish shows what was gathered while parts are still awaited, once",
         [](StartNotice& notice) {
             notice.add(QStringLiteral("by then"));
             notice.finish();
             notice.finish();
             notice.done(QStringLiteral("board"));
             notice.done(QStringLiteral("journal"));
             notice.add(QStringLiteral("later"));
         },
         {{"by then"}, {"later"}}},
        {"a question asked while gathering ends the one notice, the last asked in place of the first",
         [](StartNotice& notice) {
             EXPECT_TRUE(notice.ask({QStringLiteral("one pin set aside?"), {}}));
             notice.add(QStringLiteral("a picture is missing"));
             EXPECT_TRUE(notice.ask({QStringLiteral("two pins set aside?"), {}}));
             notice.done(QStringLiteral("board"));
             notice.done(QStringLiteral("journal"));
         },
         {{"a picture is missing", "? two pins set aside?"}}},
        {"a question alone is a notice, and none joins one already shown",
         [](StartNotice& notice) {
             EXPECT_TRUE(notice.ask({QStringLiteral("pins set aside?"), {}}));
             notice.finish();
             EXPECT_FALSE(notice.ask({QStringLiteral("too late?"), {}}));
             notice.add(QStringLiteral("later"));
         },
         {{"? pins set aside?"}, {"later"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Notices shown;
        StartNotice notice({QStringLiteral("board"), QStringLiteral("journal")},
                           [&](const QStringList& lines, const std::optional<StartNotice::Question>& question) {
                               shown.append(lines);
                               if (question)
                                   shown.last().append(QStringLiteral("? ") + question->text);
                           });
        row.steps(notice);
        EXPECT_EQ(shown, row.shown);
    }
}

}  // namespace
}  // namespace StiktoApp
