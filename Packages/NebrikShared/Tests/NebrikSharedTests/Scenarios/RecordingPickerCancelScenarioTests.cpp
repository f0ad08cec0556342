// The harness's recording mode after a start that recorded nothing: the
// picker left with Escape (while choosing, and on the armed area) or ended by
// Cancel(), a picker refused while a region session shows, a countdown
// cancelled, a rectangle on no monitor. Each ends with
// one result and the next start is taken, as xdotool and the harness's lines
// show.
#include "RecordingControllerScenario.h"

using namespace RecordingScenarios;
using TestSupport::run;

namespace {

bool overlayShown()
{
    return !run("xdotool", {"search", "--onlyvisible", "--name", "region overlay"}).out.isEmpty();
}

QString kind(const std::optional<QJsonObject>& result)
{
    return result ? result->value("result").toString() : QStringLiteral("(none)");
}

TEST_F(RecordingControllerScenario, APickerLeftOrCancelledEndsCancelledAndTheNextStartIsTaken)
{
    Harness harness(home);
    QStringList ids;
    // Escape while choosing.
    ids << startWith(harness, "{'picker': <true>}");
    ASSERT_TRUE(TestSupport::waitUntil(overlayShown, kRecordingTimeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_EQ(kind(harness.waitForResult(ids.last(), kRecordingTimeoutMs)), "cancelled");
    ASSERT_TRUE(TestSupport::waitUntil([] { return !overlayShown(); }, kRecordingTimeoutMs));

    // Escape with an area dragged out and armed.
    const Call again = callHarness("Start", {"recording", "{'picker': <true>}"});
    ASSERT_TRUE(again.ok) << again.err.toStdString();
    ids << startedId(again);
    ASSERT_TRUE(TestSupport::waitUntil(overlayShown, kRecordingTimeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "200", "150", "mousedown", "1", "mousemove", "--sync", "350", "250",
                         "mousemove", "--sync", "500", "350", "mouseup", "1"}));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("recording-picker-armed-before-escape");
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    // The first Escape may only drop the armed area; a second leaves the picker.
    if (!harness.waitForResult(ids.last(), 5000)) {
        ASSERT_TRUE(waitForStillScreen(dir.path()));
        ASSERT_TRUE(xdotool({"key", "Escape"}));
    }
    EXPECT_EQ(kind(harness.waitForResult(ids.last(), kRecordingTimeoutMs)), "cancelled");
    ASSERT_TRUE(TestSupport::waitUntil([] { return !overlayShown(); }, kRecordingTimeoutMs));

    // Cancel() while choosing closes the picker.
    const Call third = callHarness("Start", {"recording", "{'picker': <true>}"});
    ASSERT_TRUE(third.ok) << third.err.toStdString();
    ids << startedId(third);
    ASSERT_TRUE(TestSupport::waitUntil(overlayShown, kRecordingTimeoutMs));
    ASSERT_TRUE(callHarness("Cancel").ok);
    EXPECT_EQ(kind(harness.waitForResult(ids.last(), kRecordingTimeoutMs)), "cancelled");
    EXPECT_TRUE(TestSupport::waitUntil([] { return !overlayShown(); }, kRecordingTimeoutMs));

    // The mode takes a rectangle after them; Cancel() in its countdown ends it.
    const Call rect = callHarness("Start", {"recording", "{'rect': <[100, 100, 320, 240]>}"});
    ASSERT_TRUE(rect.ok) << rect.err.toStdString();
    ids << startedId(rect);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (const QJsonObject& line : harness.events("recording", ids.last()))
                if (line.value("state") == "countingDown")
                    return true;
            return false;
        },
        kRecordingTimeoutMs));
    ASSERT_TRUE(callHarness("Cancel").ok);
    EXPECT_EQ(kind(harness.waitForResult(ids.last(), kRecordingTimeoutMs)), "cancelled");
    EXPECT_TRUE(TestSupport::waitUntil(
        [] {
            return !run("xwininfo", {"-name", "countdown"}).out.contains("IsViewable");
        },
        kRecordingTimeoutMs))
        << "the disc is gone";
    // Past the three seconds of the countdown: it never starts recording.
    EXPECT_FALSE(harness.waitFor(
        [&](const QJsonObject& o) {
            return o.value("event") == "recording" && o.value("id") == ids.last() && o.value("state") == "recording";
        },
        0, 6000));
    for (const QString& id : ids)
        EXPECT_EQ(harness.events("result", id).size(), 1) << id.toStdString();
}

TEST_F(RecordingControllerScenario, APickerAskedForOverARegionSessionEndsCancelledAndLeavesTheSession)
{
    Harness harness(home);
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));
    const Call region = callHarness("Start", {"region", "{}"});
    ASSERT_TRUE(region.ok) << region.err.toStdString();
    const QString regionId = startedId(region);
    ASSERT_TRUE(TestSupport::waitUntil(overlayShown, kRecordingTimeoutMs));

    // One session at a time: the picker never opens, the region session stays.
    const Call refused = callHarness("Start", {"recording", "{'picker': <true>}"});
    ASSERT_TRUE(refused.ok) << refused.err.toStdString();
    const QString id = startedId(refused);
    EXPECT_EQ(kind(harness.waitForResult(id, kRecordingTimeoutMs)), "cancelled");
    EXPECT_TRUE(harness.events("recording", id).isEmpty()) << "nothing was armed or recorded";
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("recording-picker-refused-over-a-region-session");
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(harness.events("result", regionId).isEmpty()) << "the region session runs on";

    // Once it ended, a picker opens and Cancel() ends it.
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_EQ(kind(harness.waitForResult(regionId, kRecordingTimeoutMs)), "cancelled");
    ASSERT_TRUE(TestSupport::waitUntil([] { return !overlayShown(); }, kRecordingTimeoutMs));
    const Call taken = callHarness("Start", {"recording", "{'picker': <true>}"});
    ASSERT_TRUE(taken.ok) << taken.err.toStdString();
    const QString next = startedId(taken);
    ASSERT_TRUE(TestSupport::waitUntil(overlayShown, kRecordingTimeoutMs));
    ASSERT_TRUE(callHarness("Cancel").ok);
    EXPECT_EQ(kind(harness.waitForResult(next, kRecordingTimeoutMs)), "cancelled");
    EXPECT_TRUE(TestSupport::waitUntil([] { return !overlayShown(); }, kRecordingTimeoutMs));
    for (const QString& each : {regionId, id, next})
        EXPECT_EQ(harness.events("result", each).size(), 1) << each.toStdString();
}

TEST_F(RecordingControllerScenario, ARectangleOnNoMonitorEndsWithAnErrorAndTheModeStaysFree)
{
    Harness harness(home);
    const QString off = startWith(harness, "{'rect': <[5000, 5000, 200, 120]>}");
    const std::optional<QJsonObject> refused = harness.waitForResult(off, kRecordingTimeoutMs);
    EXPECT_EQ(kind(refused), "error");
    const Call next = callHarness("Start", {"recording", "{'rect': <[100, 100, 320, 240]>}"});
    ASSERT_TRUE(next.ok) << next.err.toStdString();
    const QString id = startedId(next);
    ASSERT_TRUE(harness.waitForEvent("recording", id));
    ASSERT_TRUE(callHarness("Cancel").ok);
    EXPECT_EQ(kind(harness.waitForResult(id, kRecordingTimeoutMs)), "cancelled");
    EXPECT_EQ(harness.events("result", off).size(), 1);
}

}  // namespace
