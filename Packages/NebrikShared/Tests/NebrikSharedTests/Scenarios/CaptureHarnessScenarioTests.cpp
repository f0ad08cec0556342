// The capture toolkit as another program meets it on a desktop with two
// monitors and a compositor: the capture harness driven over D-Bus with
// gdbus, its pictures compared with ImageMagick's own grab of the screen, its
// window list with xdotool's owners, its toast found with xwininfo and clicked
// through with xdotool.
#include "CaptureHarnessProcess.h"
#include "HarnessOptions.h"
#include "NebrikShared/Capture/Screenshot/WindowImageTrimmer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

class CaptureHarnessScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitors.ready);
        harness.start();
        const std::optional<QJsonObject> ready = harness.waitForEvent(QStringLiteral("ready"));
        ASSERT_TRUE(ready) << "no ready line";
        readyLine = *ready;
    }

    QString start(const QString& mode, const QString& options = QStringLiteral("{}"))
    {
        const Call call = callHarness(QStringLiteral("Start"), {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    QString root(const char* name)
    {
        const QString path = grabRoot(dir.path(), QString::fromLatin1(name));
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    void xdotool(const QStringList& args)
    {
        ASSERT_TRUE(CaptureScenario::xdotool(args)) << args.join(u' ').toStdString();
    }

    Monitors monitors{{QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")}};
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    Harness harness{home};
    QJsonObject readyLine;
};

QRect rectOf(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

}  // namespace

TEST_F(CaptureHarnessScenario, AnswersOnTheBusAndIsAloneOnIt)
{
    EXPECT_EQ(readyLine.value(QStringLiteral("product")).toString(), QStringLiteral("zelvar"));
    EXPECT_EQ(readyLine.value(QStringLiteral("channel")).toString(), QStringLiteral("direct"));
    EXPECT_EQ(readyLine.value(QStringLiteral("pid")).toInteger(), harness.process().pid());

    const auto introspect = run(QStringLiteral("gdbus"),
                                {QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                 QStringLiteral("app.nebrik.CaptureHarness"), QStringLiteral("--object-path"),
                                 QStringLiteral("/app/nebrik/CaptureHarness")},
                                30000);
    const QString interface = QString::fromUtf8(introspect.out);
    EXPECT_TRUE(interface.contains(QStringLiteral("interface app.nebrik.CaptureHarness")));
    for (const char* member : {"Start(in  s mode,", "in  a{sv} options,", "out s", "Stop()", "Cancel()", "Modes(out as",
                               "Quit()", "signal", "Event(s json)"})
        EXPECT_TRUE(interface.contains(QString::fromLatin1(member))) << member << "\n" << interface.toStdString();

    const Call modes = callHarness(QStringLiteral("Modes"));
    EXPECT_EQ(modes.out,
              QStringLiteral("(['displays', 'window', 'windows', 'toast', 'text', 'translate', 'translateImage', "
                             "'cardControls', 'scroll', 'fullscreen', 'region', 'editorControls', 'record', 'live', "
                             "'recordMovie', "
                             "'camera', 'cameras', 'gif', 'armedBar', 'recording', 'recordingPause', 'deliver', "
                             "'deliverFile', 'effectsPreview', 'audio', 'audioPause', 'audioDiscard', 'microphones', "
                             "'playAudio', 'presentationToolbar', 'magnifier', 'presentationFrame', 'presentation', "
                             "'presentationAnnotate', 'settings', 'regionAfterDelay', "
                             "'cancelDelay', 'annotateClipboard', 'pin', 'anchor'],)"));

    // Ids count from 1; a refused call takes none.
    EXPECT_EQ(start(QStringLiteral("windows")), QStringLiteral("1"));
    const Call unknown = callHarness(QStringLiteral("Start"), {QStringLiteral("paint"), QStringLiteral("{}")});
    EXPECT_FALSE(unknown.ok);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("app.nebrik.CaptureHarness.Error.UnknownMode")));
    const Call invalid = callHarness(QStringLiteral("Start"), {QStringLiteral("window"), QStringLiteral("{}")});
    EXPECT_TRUE(invalid.err.contains(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")));
    const Call badWindow =
        callHarness(QStringLiteral("Start"), {QStringLiteral("window"), QStringLiteral("{'window': <'0x1'>}")});
    EXPECT_TRUE(badWindow.err.contains(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")));
    EXPECT_EQ(start(QStringLiteral("windows")), QStringLiteral("2"));
    const std::optional<QJsonObject> started = harness.waitForEvent(QStringLiteral("started"), QStringLiteral("2"));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->value(QStringLiteral("mode")).toString(), QStringLiteral("windows"));
    EXPECT_GE(started->value(QStringLiteral("t")).toInteger(), readyLine.value(QStringLiteral("t")).toInteger());

    // A second harness finds the name taken.
    TestSupport::ScopedHome otherHome;
    Harness second(otherHome);
    second.start();
    const std::optional<QJsonObject> error = second.waitForEvent(QStringLiteral("error"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->value(QStringLiteral("message")).toString().contains(QStringLiteral("taken")));
    ASSERT_TRUE(second.process().waitForExit());
    EXPECT_EQ(second.process().exitCode(), 1);

    EXPECT_TRUE(callHarness(QStringLiteral("Quit")).ok);
    ASSERT_TRUE(harness.process().waitForExit());
    EXPECT_EQ(harness.process().exitCode(), 0);
}

TEST_F(CaptureHarnessScenario, DisplaysAreTheirCropsOfTheScreen)
{
    // The compositor paints the desktop a moment after the monitors change.
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QString id = start(QStringLiteral("displays"));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return harness.events(QStringLiteral("result"), id).size() >= 2; }, timeoutMs));
    const QString screen = root("root.png");
    const QList<QJsonObject> results = harness.events(QStringLiteral("result"), id);
    ASSERT_EQ(results.size(), 2);
    QList<int> displays;
    for (const QJsonObject& result : results) {
        EXPECT_EQ(result.value(QStringLiteral("result")).toString(), QStringLiteral("file"));
        EXPECT_EQ(result.value(QStringLiteral("width")).toInt(), 640);
        EXPECT_EQ(result.value(QStringLiteral("height")).toInt(), 800);
        EXPECT_EQ(result.value(QStringLiteral("scale")).toDouble(), 1.0);
        displays.append(result.value(QStringLiteral("display")).toInt());
        const int left = result.value(QStringLiteral("name")).toString() == QStringLiteral("STIKTO-TEST-1") ? 0 : 640;
        EXPECT_EQ(differingPixels(result.value(QStringLiteral("path")).toString(),
                                  crop(screen, QRect(left, 0, 640, 800))),
                  0)
            << result.value(QStringLiteral("name")).toString().toStdString();
    }
    EXPECT_NE(displays.at(0), displays.at(1));
    const QString log = QString::fromUtf8(
        TestSupport::readFile(home.stateHome() + QStringLiteral("/app.nebrik.zelvar/Logs/screenshot-diagnostics.log")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Z display grab: \\d+=\\d+ms \\d+=\\d+ms\\n")).match(log).hasMatch())
        << log.toStdString();
}

TEST_F(CaptureHarnessScenario, AWindowIsCapturedWholeWhileHalfCovered)
{
    // A picture of stripes, so that any shift or cover shows.
    QImage picture(300, 200, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int x = 0; x < 300; x += 10)
        painter.fillRect(x, 0, 10, 200, QColor::fromHsv((x * 3) % 360, 200, 220));
    painter.end();
    const QString file = dir.filePath(QStringLiteral("stripes.png"));
    ASSERT_TRUE(picture.save(file));

    Fixture target({QStringLiteral("--geometry"), QStringLiteral("300x200+60+80"), QStringLiteral("image"), file});
    ASSERT_NE(target.window, 0u);
    const std::optional<QRect> client = windowGeometry({QStringLiteral("-id"), QString::number(target.window)});
    ASSERT_TRUE(client);
    ASSERT_EQ(client->size(), QSize(300, 200));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QString uncovered = root("uncovered.png");
    EXPECT_EQ(differingPixels(crop(uncovered, *client), file), 0);

    Fixture cover({QStringLiteral("--geometry"), QStringLiteral("200x300+220+40"), QStringLiteral("clicks")});
    ASSERT_NE(cover.window, 0u);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_GT(differingPixels(crop(root("covered.png"), *client), file), 1000);

    const QString id = start(QStringLiteral("window"), QStringLiteral("{'window': <uint32 %1>}").arg(target.window));
    const std::optional<QJsonObject> result = harness.waitForEvent(QStringLiteral("result"), id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("image"))
        << QJsonDocument(*result).toJson().toStdString();
    // The picture is the whole frame; its client part is the window uncovered.
    const QRect frame = rectOf(result->value(QStringLiteral("rect")));
    EXPECT_TRUE(frame.contains(*client));
    const QImage captured(result->value(QStringLiteral("path")).toString());
    EXPECT_EQ(captured.size(), frame.size());
    EXPECT_EQ(differingPixels(crop(result->value(QStringLiteral("path")).toString(),
                                   client->translated(-frame.topLeft())),
                              crop(uncovered, *client)),
              0);
    const QString log = QString::fromUtf8(
        TestSupport::readFile(home.stateHome() + QStringLiteral("/app.nebrik.zelvar/Logs/screenshot-diagnostics.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("windowGrab id=%1 frame=").arg(target.window))) << log.toStdString();
}

TEST_F(CaptureHarnessScenario, AThirtyTwoBitWindowKeepsItsTransparentMarginToTrim)
{
    Fixture argb({QStringLiteral("--geometry"), QStringLiteral("300x200+100+100"), QStringLiteral("argb")});
    ASSERT_NE(argb.window, 0u);
    const QString id = start(QStringLiteral("window"), QStringLiteral("{'window': <uint32 %1>}").arg(argb.window));
    const std::optional<QJsonObject> result = harness.waitForEvent(QStringLiteral("result"), id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("image"));
    const QImage captured(result->value(QStringLiteral("path")).toString());
    ASSERT_TRUE(captured.hasAlphaChannel());
    const QRect frame = rectOf(result->value(QStringLiteral("rect")));
    ASSERT_EQ(captured.size(), frame.size());
    // The fixture's body, whatever frame the window manager drew round it.
    const std::optional<QRect> client = windowGeometry({QStringLiteral("-id"), QString::number(argb.window)});
    ASSERT_TRUE(client);
    const QRect body = client->adjusted(20, 20, -20, -20).translated(-frame.topLeft());
    EXPECT_EQ(qAlpha(captured.pixel(body.center())), 255);
    const std::optional<NebrikShared::TrimmedWindowImage> trimmed =
        NebrikShared::WindowImageTrimmer::trimmedToOpaqueContent(captured);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->box, body);
}

TEST_F(CaptureHarnessScenario, ListsWindowsFrontToBackWithTheirOwnersAndOpenMenus)
{
    Fixture back({QStringLiteral("--geometry"), QStringLiteral("200x150+40+60"), QStringLiteral("clicks")});
    Fixture front({QStringLiteral("--geometry"), QStringLiteral("200x150+700+60"), QStringLiteral("menu"),
                   QStringLiteral("--after"), QStringLiteral("1"), QStringLiteral("--for"), QStringLiteral("600")});
    ASSERT_NE(back.window, 0u);
    ASSERT_NE(front.window, 0u);
    const auto pidOf = [](uint32_t window) {
        const auto r = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), QString::number(window)});
        return QString::fromUtf8(r.out).trimmed().toLongLong();
    };

    // Before the menu opens.
    ASSERT_FALSE(front.process().lines().join(u'\n').contains(QStringLiteral("menu open")));
    const QString before = start(QStringLiteral("windows"));
    const std::optional<QJsonObject> list = harness.waitForEvent(QStringLiteral("windows"), before);
    ASSERT_TRUE(list);
    QStringList order;
    QHash<QString, qint64> pids;
    for (const QJsonValue& entry : list->value(QStringLiteral("windows")).toArray()) {
        order.append(entry[QStringLiteral("window")].toString());
        pids.insert(entry[QStringLiteral("window")].toString(), entry[QStringLiteral("pid")].toInteger());
    }
    const QString frontId = QStringLiteral("0x") + QString::number(front.window, 16);
    const QString backId = QStringLiteral("0x") + QString::number(back.window, 16);
    ASSERT_TRUE(order.contains(frontId) && order.contains(backId)) << order.join(u' ').toStdString();
    EXPECT_LT(order.indexOf(frontId), order.indexOf(backId));
    EXPECT_EQ(pids.value(frontId), pidOf(front.window));
    EXPECT_EQ(pids.value(backId), pidOf(back.window));
    EXPECT_EQ(pids.value(frontId), front.process().pid());
    const bool menuAlreadyOpen = front.process().lines().join(u'\n').contains(QStringLiteral("menu open"));
    if (!menuAlreadyOpen) {
        EXPECT_FALSE(list->value(QStringLiteral("hasOpenMenu")).toBool());
    }

    ASSERT_TRUE(front.process().waitForPrefix(QStringLiteral("menu open")));
    const QString during = start(QStringLiteral("windows"));
    const std::optional<QJsonObject> withMenu = harness.waitForEvent(QStringLiteral("windows"), during);
    ASSERT_TRUE(withMenu);
    EXPECT_TRUE(withMenu->value(QStringLiteral("hasOpenMenu")).toBool());
    // The menu is in front, at the menu layer.
    const QJsonObject first = withMenu->value(QStringLiteral("windows")).toArray().first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("layer")).toInt(), 101);
    EXPECT_EQ(first.value(QStringLiteral("pid")).toInteger(), front.process().pid());
}

TEST_F(CaptureHarnessScenario, AToastShowsAboveTheBottomOfThePointersMonitorAndLetsClicksThrough)
{
    Fixture clicks({QStringLiteral("--geometry"), QStringLiteral("600x700+660+40"), QStringLiteral("clicks")});
    ASSERT_NE(clicks.window, 0u);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("300")});

    const QString first =
        start(QStringLiteral("toast"), QStringLiteral("{'text': <'First toast'>, 'duration': <30.0>}"));
    ASSERT_TRUE(harness.waitForEvent(QStringLiteral("shown"), first));
    const std::optional<QRect> firstRect = windowGeometry({QStringLiteral("-name"), QStringLiteral("First toast")});
    ASSERT_TRUE(firstRect);

    const QString second =
        start(QStringLiteral("toast"), QStringLiteral("{'text': <'Saved to Pictures'>, 'duration': <30.0>}"));
    const std::optional<QJsonObject> shown = harness.waitForEvent(QStringLiteral("shown"), second);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->value(QStringLiteral("what")).toString(), QStringLiteral("toast"));
    EXPECT_GE(shown->value(QStringLiteral("ms")).toInteger(), 0);
    const QList<QJsonObject> toasts = harness.events(QStringLiteral("toast"));
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts.at(1).value(QStringLiteral("text")).toString(), QStringLiteral("Saved to Pictures"));
    EXPECT_EQ(toasts.at(1).value(QStringLiteral("duration")).toDouble(), 30.0);
    // Replaced at once: the first one's window is no longer viewable.
    const auto firstState = run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("First toast")});
    EXPECT_TRUE(firstState.exitCode != 0 || QString::fromUtf8(firstState.out).contains(QStringLiteral("IsUnMapped")));

    const std::optional<QRect> toast = windowGeometry({QStringLiteral("-name"), QStringLiteral("Saved to Pictures")});
    ASSERT_TRUE(toast);
    const auto wmClass = run(QStringLiteral("xprop"), {QStringLiteral("-name"), QStringLiteral("Saved to Pictures"),
                                                       QStringLiteral("WM_CLASS")});
    EXPECT_TRUE(QString::fromUtf8(wmClass.out).contains(QStringLiteral("\"stikto-capture-harness\"")));
    // Centred on the second monitor (640…1280), 120 px above its bottom (800).
    EXPECT_NEAR(toast->center().x() + 0.5, 960, 1);
    EXPECT_EQ(toast->bottom() + 1, 800 - 120);
    // Faded in: fully opaque through the compositor.
    EXPECT_TRUE(TestSupport::waitUntil(
        [] {
            const auto r = run(QStringLiteral("xprop"), {QStringLiteral("-name"), QStringLiteral("Saved to Pictures"),
                                                         QStringLiteral("_NET_WM_WINDOW_OPACITY")});
            const QString out = QString::fromUtf8(r.out);
            return out.contains(QStringLiteral("4294967295")) || out.contains(QStringLiteral("not found"));
        },
        timeoutMs));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("capture-harness-toast")).isEmpty());

    const int before = int(clicks.process().lines().size());
    const QPoint place = toast->center();
    xdotool({QStringLiteral("mousemove"), QString::number(place.x()), QString::number(place.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    const std::optional<QString> click = clicks.process().waitForPrefix(QStringLiteral("click "), before);
    ASSERT_TRUE(click);
    EXPECT_EQ(*click, QStringLiteral("click %1 %2").arg(place.x()).arg(place.y()));
}

namespace {

// Receives one call with an a{sv} argument and reads its "rect" as the harness does.
class RectReceiver final : public QDBusVirtualObject {
public:
    std::optional<std::optional<QRect>> received;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(0));
        received = CaptureHarness::rectOption(options.value(QStringLiteral("rect")));
        connection.send(message.createReply());
        return true;
    }
};

}  // namespace

TEST(CaptureHarnessOptions, ARectComesAsFourIntegersInAStructureOrAnArray)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    RectReceiver receiver;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/rect"), &receiver));
    struct Case {
        const char* value;
        std::optional<QRect> rect;
    };
    for (const Case& c :
         {Case{"<(10, 20, 300, 400)>", QRect(10, 20, 300, 400)}, Case{"<[10, 20, 300, 400]>", QRect(10, 20, 300, 400)},
          Case{"<[-5, 0, 1, 1]>", QRect(-5, 0, 1, 1)}, Case{"<[1, 2, 3]>", std::nullopt},
          Case{"<(uint32 1, uint32 2, uint32 3, uint32 4)>", std::nullopt}, Case{"<@ax [1, 2, 3, 4]>", std::nullopt},
          Case{"<'1,2,3,4'>", std::nullopt}}) {
        receiver.received.reset();
        const auto r =
            TestSupport::runServing(QStringLiteral("gdbus"),
                                    {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                     bus.baseService(), QStringLiteral("--object-path"), QStringLiteral("/rect"),
                                     QStringLiteral("--method"), QStringLiteral("app.nebrik.Test.Take"),
                                     QStringLiteral("{'rect': %1}").arg(QLatin1String(c.value))},
                                    30000);
        ASSERT_TRUE(r.finished && r.exitCode == 0) << c.value << ": " << r.err.toStdString();
        ASSERT_TRUE(receiver.received) << c.value;
        EXPECT_EQ(*receiver.received, c.rect) << c.value;
    }
    bus.unregisterObject(QStringLiteral("/rect"));
}

TEST(CaptureHarnessOptions, TheCommandLineSetsTheProductChannelDefaultsAndFolder)
{
    using CaptureHarness::parseCommandLine;
    const CaptureHarness::Parsed plain = parseCommandLine({});
    ASSERT_TRUE(plain.commandLine);
    EXPECT_EQ(plain.commandLine->target, NebrikShared::BuildTarget::zelvarDirect);

    const CaptureHarness::Parsed full = parseCommandLine(
        {QStringLiteral("--product"), QStringLiteral("stikto"), QStringLiteral("--channel"), QStringLiteral("appStore"),
         QStringLiteral("--default"), QStringLiteral("captureProcessVisibleToOtherApps=true"),
         QStringLiteral("--default"), QStringLiteral("screenshot.loupeZoom=8"), QStringLiteral("--save-folder"),
         QStringLiteral("/tmp/shots"), QStringLiteral("--quit-wait"), QStringLiteral("0")});
    ASSERT_TRUE(full.commandLine) << full.error.toStdString();
    EXPECT_EQ(full.commandLine->target, NebrikShared::BuildTarget::stiktoAppStore);
    ASSERT_EQ(full.commandLine->defaults.size(), 2);
    EXPECT_EQ(full.commandLine->defaults.at(0).first, QStringLiteral("captureProcessVisibleToOtherApps"));
    EXPECT_EQ(full.commandLine->defaults.at(0).second, QJsonValue(true));
    EXPECT_EQ(full.commandLine->defaults.at(1).second, QJsonValue(8));
    EXPECT_EQ(full.commandLine->saveFolder, QStringLiteral("/tmp/shots"));
    EXPECT_EQ(full.commandLine->quitWaitMs, 0);
    EXPECT_EQ(plain.commandLine->quitWaitMs, 4000);

    for (const QStringList& wrong :
         {QStringList{QStringLiteral("--product"), QStringLiteral("other")},
          QStringList{QStringLiteral("--channel"), QStringLiteral("store")}, QStringList{QStringLiteral("--product")},
          QStringList{QStringLiteral("--default"), QStringLiteral("key")},
          QStringList{QStringLiteral("--default"), QStringLiteral("key={")},
          QStringList{QStringLiteral("--default"), QStringLiteral("=1")},
          QStringList{QStringLiteral("--quit-wait"), QStringLiteral("-1")},
          QStringList{QStringLiteral("--quit-wait"), QStringLiteral("soon")},
          QStringList{QStringLiteral("--verbose"), QStringLiteral("1")}}) {
        const CaptureHarness::Parsed parsed = parseCommandLine(wrong);
        EXPECT_FALSE(parsed.commandLine) << wrong.join(u' ').toStdString();
        EXPECT_FALSE(parsed.error.isEmpty());
    }
}
