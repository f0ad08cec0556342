// The capture sections of the harness's settings window, driven as a person
// does with xdotool: the save folder chooser, the capture card's switch,
// corner and delay, the microphones of a sound server of the test's own, the
// camera switch without a camera, the search, the jump rows, and the drop
// shadow of the next full-screen capture.
#include "CaptureCardScenario.h"
#include "CaptureScreenTools.h"
#include "TestSupport/FakeFileManager.h"
#include "TestSupport/NullSinkServer.h"

#include <QDBusConnection>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

using namespace CaptureScenario;

QPoint centreOf(const QJsonValue& rect)
{
    const QJsonArray r = rect.toArray();
    return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt()).center();
}

bool clickAt(const QPoint& at)
{
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}) &&
           xdotool({"click", "1"});
}

// Opens a pop-up with a click and, once it rests, presses the keys in it.
bool choose(const QString& folder, const QPoint& control, const QStringList& keys)
{
    return clickAt(control) && waitForStillScreen(folder) && xdotool(QStringList{"key", "--delay", "150"} + keys);
}

class CaptureSettingsScenario : public CardScenarioBase {
protected:
    // Opens the window on the section; its controls, or nothing.
    std::optional<QJsonObject> open(const QString& section, bool dark = false)
    {
        const Call call = callHarness("Start", {"settings", "{'section': <'" + section + "'>, 'dark': <" +
                                                                (dark ? "true" : "false") + ">}"});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        if (!call.ok)
            return std::nullopt;
        const auto result = harness->waitForResult(startedId(call), timeoutMs);
        if (!result || result->value("result").toString() != "settings")
            return std::nullopt;
        window = result->value("window").toString();
        return result->value("controls").toObject();
    }
    // Opens the section scrolled to the anchor's group; the controls once the
    // group has flashed, where they then lie.
    std::optional<QJsonObject> openAt(const QString& section, const QString& anchor)
    {
        const int from = harness->lineCount();
        const Call call =
            callHarness("Start", {"settings", "{'section': <'" + section + "'>, 'anchor': <'" + anchor + "'>}"});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        const auto flashed = harness->waitFor(
            [&](const QJsonObject& o) { return o.value("event") == "settingsFlash" && o.value("anchor") == anchor; },
            from);
        if (!flashed || !waitForStillScreen(dir.path()))
            return std::nullopt;
        return open(section);
    }
    // The stored value of a key in the harness's defaults file.
    QJsonValue stored(const QString& key)
    {
        QDirIterator files(home.configHome(), {"defaults.json"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QJsonObject values = QJsonDocument::fromJson(TestSupport::readFile(files.next())).object();
            if (values.contains(key))
                return values.value(key);
        }
        return {};
    }
    // Delivers the picture, saved; the delivered line.
    std::optional<QJsonObject> deliver()
    {
        const Call call = callHarness("Start", {"deliver", "{'path': <'" + png + "'>, 'save': <true>}"});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return harness->waitForEvent("delivered", startedId(call));
    }
    std::optional<QJsonObject> cardShownAfter(int from)
    {
        return harness->waitFor(
            [](const QJsonObject& o) { return o.value("event") == "shown" && o.value("what") == "capture card"; },
            from);
    }

    QString window;
};

TEST_F(CaptureSettingsScenario, EverySectionOpensLightAndDark)
{
    startHarness();
    for (const bool dark : {false, true})
        for (const QString section : {"screenshot", "recording", "audio", "pin", "shortcuts"}) {
            const auto controls = open(section, dark);
            ASSERT_TRUE(controls) << section.toStdString();
            ASSERT_TRUE(isViewable(window));
            ASSERT_TRUE(waitForStillScreen(dir.path()));
            const QString path =
                TestSupport::takeScreenshot("capture-settings-" + section + (dark ? "-dark" : "-light"));
            EXPECT_FALSE(path.isEmpty());
            std::printf("screenshot: %s\n", qPrintable(path));
        }
}

TEST_F(CaptureSettingsScenario, TheChosenSaveFolderTakesTheNextDeliveryAndResetBringsBackTheDefault)
{
    TestSupport::FakeFileManager fileManager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const QString chosen = dir.path() + "/Chosen";
    ASSERT_TRUE(QDir().mkpath(chosen));
    startHarness({"XDG_CURRENT_DESKTOP=", "DE="});
    auto controls = openAt("screenshot", "captureSaveFolder");
    ASSERT_TRUE(controls);
    const QPoint folder = centreOf(controls->value("saveFolder"));

    // Choose…: the folder dialog takes a typed path.
    ASSERT_TRUE(clickAt(folder));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Return"}));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    std::optional<QRect> dialog;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            dialog = windowGeometry({"-name", "Save Folder"});
            return dialog.has_value();
        },
        timeoutMs));
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", chosen}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !windowGeometry({"-name", "Save Folder"}); }, timeoutMs));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !stored("capture.saveFolderBookmark").isUndefined(); }, timeoutMs));
    auto delivered = deliver();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(QFileInfo(delivered->value("path").toString()).absolutePath(), chosen);

    // Show in File Manager: the folder, selected.
    ASSERT_TRUE(choose(dir.path(), folder, {"Down", "Down", "Return"}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !fileManager.calls.isEmpty(); }, timeoutMs));
    EXPECT_EQ(fileManager.calls.first().value(0).toStringList(),
              QStringList{QString::fromUtf8(QUrl::fromLocalFile(chosen).toEncoded())});

    // Use Default Folder.
    ASSERT_TRUE(choose(dir.path(), folder, {"Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    delivered = deliver();
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(delivered->value("path").toString().startsWith(pictures + "/"))
        << qPrintable(delivered->value("path").toString());
}

TEST_F(CaptureSettingsScenario, TheCardFollowsItsSwitchCornerAndDelay)
{
    startHarness();
    auto controls = openAt("screenshot", "captureCard");
    ASSERT_TRUE(controls);
    ASSERT_TRUE(controls->contains("corner"));

    // Off: a delivery shows no card.
    ASSERT_TRUE(clickAt(centreOf(controls->value("card"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return stored("captureCardEnabled") == QJsonValue(false); }, timeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    controls = open("screenshot");
    ASSERT_TRUE(controls);
    int from = harness->lineCount();
    ASSERT_TRUE(deliver());
    EXPECT_FALSE(
        TestSupport::waitUntil([&] { return !harness->events("shown").isEmpty() && cardShownAfter(from); }, 3000));

    // On, top left, gone after 5 s.
    ASSERT_TRUE(clickAt(centreOf(controls->value("card"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return stored("captureCardEnabled") == QJsonValue(true); }, timeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    controls = open("screenshot");
    ASSERT_TRUE(controls);
    ASSERT_TRUE(choose(dir.path(), centreOf(controls->value("corner")), {"Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return stored("captureCardCorner") == QJsonValue("topLeft"); }, timeoutMs));
    ASSERT_TRUE(choose(dir.path(), centreOf(controls->value("dismiss")), {"Up", "Return"}));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return stored("captureCardDismissSeconds") == QJsonValue(5); }, timeoutMs));
    xdotool({"mousemove", "--sync", "700", "500"});
    from = harness->lineCount();
    ASSERT_TRUE(deliver());
    const auto shown = cardShownAfter(from);
    ASSERT_TRUE(shown);
    QElapsedTimer since;
    since.start();
    const QString card = shown->value("window").toString();
    const QRect area = workArea();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const auto geometry = windowGeometry({"-id", card});
            return geometry && geometry->topLeft() == area.topLeft() + QPoint(20, 20);
        },
        timeoutMs));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !isViewable(card); }, 15000));
    EXPECT_GE(since.elapsed(), 4500);
    EXPECT_LE(since.elapsed(), 9000);
}

TEST_F(CaptureSettingsScenario, MicrophonesComeFromTheSoundServerAndAnUnpluggedOneStaysChosen)
{
    TestSupport::NullSinkServer sound(dir.path(), 30000);
    ASSERT_TRUE(sound.isReady());
    const QString module =
        sound.pactl({"load-module", "module-null-source", "source_name=stikto_settings_mic"}).trimmed();
    ASSERT_FALSE(module.isEmpty());
    startHarness({"PULSE_SERVER=" + sound.server()});
    auto controls = open("audio");
    ASSERT_TRUE(controls);
    QStringList items;
    for (const auto& item : controls->value("microphones").toArray())
        items.append(item.toString());
    // The default entry, then the null source by its description; no monitor.
    EXPECT_EQ(items.size(), 2) << qPrintable(items.join(", "));
    EXPECT_TRUE(items.contains("Null Input")) << qPrintable(items.join(", "));
    EXPECT_FALSE(items.join(" ").contains("Monitor"));
    ASSERT_TRUE(choose(dir.path(), centreOf(controls->value("microphone")), {"Down", "Return"}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return stored("audioRecordingInputDeviceID") == QJsonValue("stikto_settings_mic"); }, timeoutMs));

    sound.pactl({"unload-module", module});
    ASSERT_TRUE(open("screenshot"));
    controls = open("audio");
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->value("microphoneChosen").toString(), "Unavailable microphone");
    EXPECT_EQ(controls->value("microphones").toArray().size(), 2);
}

TEST_F(CaptureSettingsScenario, WithoutACameraTheCameraSwitchTurnsBackOff)
{
    startHarness();
    auto controls = openAt("recording", "captureCamera");
    ASSERT_TRUE(controls);
    EXPECT_FALSE(controls->value("cameraOn").toBool());
    ASSERT_TRUE(clickAt(centreOf(controls->value("camera"))));
    // On at once, then off once the check finds no camera: the record was
    // written (the key is there) and holds off.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return stored("recordingCameraEnabled") == QJsonValue(false); }, timeoutMs));
    controls = open("recording");
    ASSERT_TRUE(controls);
    EXPECT_FALSE(controls->value("cameraOn").toBool());
}

TEST_F(CaptureSettingsScenario, SearchingCornerFlashesTheCardGroupAndAJumpLightsItsShortcut)
{
    startHarness();
    auto controls = open("pin");
    ASSERT_TRUE(controls);
    ASSERT_TRUE(clickAt(centreOf(controls->value("search"))));
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "corner"}));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-settings-search-corner");
    // The first result lies under the field.
    const QJsonArray field = controls->value("search").toArray();
    const int from = harness->lineCount();
    ASSERT_TRUE(clickAt(QPoint(field.at(0).toInt() + 80, field.at(1).toInt() + field.at(3).toInt() + 40)));
    const auto flash = harness->waitFor([](const QJsonObject& o) { return o.value("event") == "settingsFlash"; }, from);
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->value("section").toString(), "screenshot");
    EXPECT_EQ(flash->value("anchor").toString(), "captureCard");
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-settings-card-flash");

    // The pin page, never scrolled: its jump row.
    controls = open("pin");
    ASSERT_TRUE(controls);
    const int jumped = harness->lineCount();
    ASSERT_TRUE(clickAt(centreOf(controls->value("jump"))));
    const auto lit = harness->waitFor(
        [](const QJsonObject& o) { return o.value("event") == "settingsFlash" && o.contains("shortcut"); }, jumped);
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->value("section").toString(), "shortcuts");
    EXPECT_EQ(lit->value("shortcut").toString(), "pinFirstItem");
    const auto group = harness->waitFor(
        [](const QJsonObject& o) {
            return o.value("event") == "settingsFlash" && o.value("anchor") == "shortcutsGlobal";
        },
        jumped);
    ASSERT_TRUE(group);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-settings-jump-shortcuts");
}

TEST_F(CaptureSettingsScenario, TheDropShadowSwitchShadowsTheNextFullScreenCapture)
{
    startHarness();
    xdotool({"mousemove", "--sync", "5", "5"});
    const auto plain = harness->waitForResult(startedId(callHarness("Start", {"fullscreen", "{}"})), timeoutMs);
    ASSERT_TRUE(plain);
    auto controls = open("screenshot");
    ASSERT_TRUE(controls);
    ASSERT_TRUE(clickAt(centreOf(controls->value("dropShadow"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return stored("screenshotDropShadow") == QJsonValue(true); }, timeoutMs));
    xdotool({"mousemove", "--sync", "5", "5"});
    const auto shadowed = harness->waitForResult(startedId(callHarness("Start", {"fullscreen", "{}"})), timeoutMs);
    ASSERT_TRUE(shadowed);
    // The shadow adds a margin around the picture.
    EXPECT_GT(shadowed->value("width").toInt(), plain->value("width").toInt());
    EXPECT_GT(shadowed->value("height").toInt(), plain->value("height").toInt());
}

}  // namespace
