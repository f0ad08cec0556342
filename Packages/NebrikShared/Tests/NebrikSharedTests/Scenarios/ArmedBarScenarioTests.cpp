// The bar that sets up a recording, as a person uses it: the capture harness
// shows it beside a rectangle, xdotool clicks it, and the defaults file and
// the harness's lines say what it did.
#include "CaptureHarnessProcess.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

constexpr int kTimeoutMs = 30000;

// The centre of a control from the `shown` line.
QPoint centre(const QJsonObject& shown, const QString& control)
{
    const QJsonArray r = shown.value("controls").toObject().value(control).toArray();
    return QPoint(r.at(0).toInt() + r.at(2).toInt() / 2, r.at(1).toInt() + r.at(3).toInt() / 2);
}

bool click(const QPoint& at)
{
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}) &&
           xdotool({"click", "1"});
}

// The stored value of a key in the harness's defaults file.
QJsonValue stored(const TestSupport::ScopedHome& home, const QString& key)
{
    QDirIterator files(home.configHome(), {"defaults.json"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QJsonObject values = QJsonDocument::fromJson(TestSupport::readFile(files.next())).object();
        if (values.contains(key))
            return values.value(key);
    }
    return {};
}

TEST(ArmedBarScenario, AChoiceIsStoredAtOnceAndStartHandsItOn)
{
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    Harness harness(home);
    harness.start({"--save-folder", dir.path() + "/Saved"});
    ASSERT_TRUE(harness.waitForEvent("ready"));
    const Call call = callHarness("Start", {"armedBar", "{'rect': <[100, 100, 520, 300]>}"});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    const auto shown = harness.waitForEvent("shown", id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->value("what"), "armedBar");
    const QJsonObject controls = shown->value("controls").toObject();
    for (const char* name : {"format.mp4", "format.gif", "pin", "switchToScreenshot", "cancel", "start", "rate",
                             "scale", "countdown", "cursor", "camera.primary", "camera.chevron", "systemAudio", "mic"})
        EXPECT_TRUE(controls.contains(name)) << name;
    // Beside the rectangle: just below it.
    EXPECT_GE(centre(*shown, "start").y(), 400);

    ASSERT_TRUE(click(centre(*shown, "format.gif")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return stored(home, "recording.format") == "gif"; }, kTimeoutMs))
        << "the GIF choice reaches the defaults file";

    // The rate menu offers the GIF rates, the stored one checked.
    const int before = harness.events("menu", id).size();
    ASSERT_TRUE(click(centre(*shown, "rate")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return harness.events("menu", id).size() > before; }, kTimeoutMs));
    const QJsonArray items = harness.events("menu", id).last().value("items").toArray();
    QStringList titles;
    QStringList checked;
    for (const QJsonValue& item : items) {
        titles << item.toObject().value("title").toString();
        if (item.toObject().value("checked").toBool())
            checked << item.toObject().value("title").toString();
    }
    EXPECT_EQ(titles, (QStringList{"5", "10", "15", "20", "25", "30"}));
    EXPECT_EQ(checked, QStringList{"10"});
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return xdotool({"search", "--onlyvisible", "--name", "^value menu$"});
        },
        kTimeoutMs))
        << "the menu shows";
    TestSupport::takeScreenshot("armed-bar-rate-menu");
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    // A click while the menu still shows only closes it.
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return !xdotool({"search", "--onlyvisible", "--name", "^value menu$"});
        },
        kTimeoutMs))
        << "the menu closes";

    // An effect and the pin: each stored as it is clicked.
    ASSERT_TRUE(click(centre(*shown, "effect.ripple")));
    ASSERT_TRUE(harness.waitForEvent("onEffectsChanged", id));
    EXPECT_TRUE(harness.events("onEffectsChanged", id).last().value("effects").toObject().value("ripple").toBool());
    ASSERT_TRUE(click(centre(*shown, "pin")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return stored(home, "recording.pinAfterGIF") == true; }, kTimeoutMs));
    TestSupport::takeScreenshot("armed-bar-gif");

    ASSERT_TRUE(click(centre(*shown, "start")));
    const auto started = harness.waitForEvent("onStart", id);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->value("format"), "gif");
    EXPECT_EQ(started->value("pinAfterGIF"), true);
    const auto result = harness.waitForEvent("result", id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("result"), "region");
}

}  // namespace
