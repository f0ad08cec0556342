// A region session's life with a fake engine, fake overlays and a manual
// clock: starting, freezing before mapping, late results, dropped overlays,
// narrowing to one display, key focus, the ends of a session and full-screen
// captures.
#include "Capture/Screenshot/RecordingHandOffStub.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

using namespace NebrikShared;
using Platform::ScreenInfo;
using Platform::X11WindowInfo;

namespace {

const ScreenInfo left{QStringLiteral("L"), QRectF(0, 0, 640, 800), QRectF(0, 0, 640, 800), 1};
const ScreenInfo right{QStringLiteral("R"), QRectF(640, 0, 640, 800), QRectF(640, 0, 640, 800), 1};

CapturedDisplay frozen(const ScreenInfo& screen, int id)
{
    QImage image(int(screen.frame.width()), int(screen.frame.height()), QImage::Format_RGB32);
    image.fill(id == 1 ? Qt::red : Qt::blue);
    return {image, screen, 1, id};
}

class FakeCapturer final : public DisplayCapturing {
public:
    void capture(const ScreenInfo& screen, DisplayCallback done) override
    {
        single.push_back({screen, std::move(done)});
    }
    void captureAllScreens(DisplaysCallback done) override { all.push_back(std::move(done)); }
    std::deque<DisplaysCallback> all;
    std::deque<std::pair<ScreenInfo, DisplayCallback>> single;
};

class FakeOverlay final : public RegionOverlay {
public:
    FakeOverlay(ScreenInfo screen, int id, QStringList& log) : m_screen(std::move(screen)), m_id(id), m_log(log) {}
    const ScreenInfo& screen() const override { return m_screen; }
    int displayId() const override { return m_id; }
    void begin(RegionOverlaySetup s) override
    {
        setup = std::move(s);
        m_frozen = setup.frozen;
        images = setup.images;
        key = false;
        note("begin");
    }
    bool hasFrozen() const override { return m_frozen.has_value(); }
    std::optional<CapturedDisplay> frozen() const override { return m_frozen; }
    void attachFrozen(const CapturedDisplay& display) override
    {
        if (!m_frozen)
            m_frozen = display;
    }
    void mergePreCaptured(const QHash<uint32_t, QImage>& more, const QHash<uint32_t, TrimmedWindowImage>& t,
                          bool replace) override
    {
        for (auto it = more.begin(); it != more.end(); ++it)
            if (replace || !images.contains(it.key()))
                images.insert(it.key(), it.value());
        trims.insert(t);
        note("merge");
    }
    void setWindowList(const QList<X11WindowInfo>&) override {}
    void seedInitialHover() override { note("seed"); }
    void present() override
    {
        shown = true;
        note("present");
    }
    void dismiss() override
    {
        shown = false;
        note("dismiss");
    }
    bool isKey() const override { return key; }
    void makeKey() override
    {
        key = takesKey;
        note("makeKey");
    }
    void routeCursor(QPointF, bool) override { note("route"); }

    RegionOverlaySetup setup;
    QHash<uint32_t, QImage> images;
    QHash<uint32_t, TrimmedWindowImage> trims;
    bool shown = false;
    bool key = false;
    bool takesKey = true;

private:
    void note(const char* what) { m_log << m_screen.name + QLatin1Char(' ') + QLatin1String(what); }
    ScreenInfo m_screen;
    int m_id;
    std::optional<CapturedDisplay> m_frozen;
    QStringList& m_log;
};

X11WindowInfo window(uint32_t frame, QRect bounds, int layer = 0, int64_t pid = 5)
{
    X11WindowInfo w;
    w.frame = frame;
    w.client = frame + 1;
    w.pid = pid;
    w.layer = layer;
    w.bounds = bounds;
    return w;
}

struct Fixture {
    Fixture()
    {
        overlays.push_back(std::make_unique<FakeOverlay>(left, 1, calls));
        overlays.push_back(std::make_unique<FakeOverlay>(right, 2, calls));
        RegionSessionServices env;
        env.screenRecordingGranted = [this] { return granted; };
        env.presentPermissionGuidance = [this] { events << "alert"; };
        env.screens = [this] { return screens; };
        env.pointer = [this] { return pointer; };
        env.commandHeld = [] { return false; };
        env.windowList = [this] { return list; };
        env.primaryRoot = [] { return QRectF(0, 0, 640, 800); };
        env.ownPid = 77;
        env.captureWindows = [this](const QList<uint32_t>& ids) {
            QHash<uint32_t, QImage> images;
            for (const uint32_t id : ids) {
                QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                image.setPixel(20, 20, qRgba(255, 0, 0, 255));
                images.insert(id, image);
            }
            asked << ids;
            return images;
        };
        env.captureAllSynchronously = [this] {
            QList<CapturedDisplay> all;
            for (const ScreenInfo& s : screens)
                all << frozen(s, s.name == "L" ? 1 : 2);
            return all;
        };
        env.overlayFor = [this](const ScreenInfo& screen) -> RegionOverlay* {
            for (const auto& o : overlays)
                if (o->screen() == screen)
                    return o.get();
            return nullptr;
        };
        env.background = [this](std::function<std::function<void()>()> work) { background.push_back(std::move(work)); };
        env.cursorRouting = [this](bool on) { events << (on ? "route on" : "route off"); };
        env.beep = [this] { events << "beep"; };
        env.toast = [this](const QString& text, double seconds) {
            events << QStringLiteral("toast %1 %2").arg(text).arg(seconds);
        };
        env.log = [this](const QString& line) { log << line; };
        env.recording = &recording;
        env.rememberRegion = [this](const QRectF& rect) { remembered << rect; };
        recording.handOffArmedPreview_ = [this] { events << "handOff"; };
        recording.endArmedCameraPreview_ = [this](bool force) { events << QStringLiteral("endCamera %1").arg(force); };
        controller = std::make_unique<RegionScreenshotController>(capturer, env, clock);
    }
    // The background work runs and its answers land, in order.
    void runBackground()
    {
        while (!background.empty()) {
            auto work = std::move(background.front());
            background.pop_front();
            work()();
        }
    }
    void freeze(QList<CapturedDisplay> displays = {frozen(left, 1), frozen(right, 2)})
    {
        ASSERT_FALSE(capturer.all.empty());
        auto done = std::move(capturer.all.front());
        capturer.all.pop_front();
        done(std::move(displays));
    }
    FakeOverlay& overlay(int i) { return *overlays[size_t(i)]; }
    void startTranslate()
    {
        controller->translateRegion([this](const QImage& image, const QRectF& rect) {
            events << QStringLiteral("translated %1x%2 at %3,%4")
                          .arg(image.width())
                          .arg(image.height())
                          .arg(rect.x())
                          .arg(rect.y());
        });
    }

    bool granted = true;
    QList<ScreenInfo> screens{left, right};
    QPointF pointer{100, 100};
    QList<X11WindowInfo> list{window(0x100, {50, 50, 200, 200})};
    QStringList calls, events, log;
    QList<QRectF> remembered;
    QList<QList<uint32_t>> asked;
    std::deque<std::function<std::function<void()>()>> background;
    std::vector<std::unique_ptr<FakeOverlay>> overlays;
    FakeCapturer capturer;
    Platform::ManualScheduler clock;
    RecordingHandOffStub recording;
    std::unique_ptr<RegionScreenshotController> controller;
};

TEST(RegionScreenshotController, FreezesBeforeMappingAndIgnoresASecondStart)
{
    Fixture f;
    f.startTranslate();
    EXPECT_TRUE(f.controller->isStarting());
    EXPECT_TRUE(f.calls.isEmpty());  // nothing mapped before the grab lands
    f.startTranslate();
    EXPECT_EQ(f.capturer.all.size(), 1u);

    f.freeze();
    EXPECT_EQ(f.calls, (QStringList{"L begin", "R begin", "L seed", "L present", "R present", "L makeKey"}));
    EXPECT_TRUE(f.overlay(0).hasFrozen());
    EXPECT_TRUE(f.overlay(1).hasFrozen());
    EXPECT_TRUE(f.log.contains(QStringLiteral("early freeze won in 0ms")));
    EXPECT_EQ(f.events, QStringList{"route on"});
    f.startTranslate();
    EXPECT_TRUE(f.capturer.all.empty());

    // The overlay reports; the session ends once, overlays gone first.
    f.overlay(1).setup.events.onRegionTranslate(QImage(10, 20, QImage::Format_RGB32), QRectF(700, 30, 10, 20));
    f.overlay(0).setup.events.onFinish(AnnotationCancelled{}, std::nullopt);
    EXPECT_EQ(f.events, (QStringList{"route on", "endCamera 0", "route off", "translated 10x20 at 700,30"}));
    EXPECT_FALSE(f.overlay(0).shown);
    EXPECT_FALSE(f.controller->isShown());

    // A second session works.
    f.startTranslate();
    f.freeze();
    EXPECT_TRUE(f.controller->isShown());
    EXPECT_EQ(f.controller->generation(), 2);
}

TEST(RegionScreenshotController, LateWindowPicturesOfAnEndedSessionAreDropped)
{
    Fixture f;
    f.startTranslate();
    f.freeze();
    ASSERT_EQ(f.background.size(), 2u);  // the early grab and the pre-grab
    f.overlay(0).setup.events.onFinish(AnnotationCancelled{}, std::nullopt);
    f.calls.clear();
    f.runBackground();
    EXPECT_FALSE(f.calls.contains("L merge"));
    EXPECT_TRUE(f.overlay(0).images.isEmpty());

    // In a live session they land in every overlay.
    f.startTranslate();
    f.freeze();
    f.runBackground();
    EXPECT_TRUE(f.overlay(0).images.contains(0x100));
    EXPECT_TRUE(f.overlay(1).images.contains(0x100));
    // Asked for the application window, kept under its frame.
    EXPECT_EQ(f.asked.first(), QList<uint32_t>{0x101});
}

TEST(RegionScreenshotController, AFailedFreezeOrEveryOverlayDroppedEndsTheSessionCancelled)
{
    QList<QList<CapturedDisplay>> cases{
        {},                 // nothing captured
        {frozen(left, 9)},  // a display no overlay has
    };
    for (const QList<CapturedDisplay>& captured : cases) {
        Fixture f;
        int cancelled = 0;
        f.controller->capture([&](const AnnotationResult& r, std::optional<QRectF> rect) {
            cancelled += std::holds_alternative<AnnotationCancelled>(r) && !rect;
        });
        f.freeze(captured);
        EXPECT_EQ(cancelled, 1);
        EXPECT_FALSE(f.controller->isShown());
        EXPECT_TRUE(f.events.contains("beep"));
        EXPECT_EQ(f.events.last(), QStringLiteral("toast %1 1.6").arg(L("screenshot.freeze.failed")));
        // The next session starts normally.
        f.startTranslate();
        EXPECT_EQ(f.capturer.all.size(), 1u);
    }
}

TEST(RegionScreenshotController, ADisplayThatDidNotFreezeLosesItsOverlay)
{
    Fixture f;
    f.startTranslate();
    f.freeze({frozen(left, 1)});
    EXPECT_EQ(f.controller->overlays().size(), 1);
    EXPECT_TRUE(f.log.contains(QStringLiteral("display 2 failed to freeze — dropping its overlay")));
    EXPECT_FALSE(f.overlay(1).shown);
}

TEST(RegionScreenshotController, KeepOnlyNarrowsToTheCommittingDisplay)
{
    Fixture f;
    f.controller->capture([](const AnnotationResult&, std::optional<QRectF>) {});
    f.freeze();
    f.overlay(1).setup.events.onBeganAnnotation();
    EXPECT_EQ(f.controller->overlays(), QList<RegionOverlay*>{&f.overlay(1)});
    EXPECT_FALSE(f.overlay(0).shown);
    EXPECT_EQ(f.events.last(), "route off");
    f.calls.clear();
    f.controller->routeCursorAcrossScreens();
    EXPECT_TRUE(f.calls.isEmpty());
}

TEST(RegionScreenshotController, KeyFocusFallsBackAfterTwoSeconds)
{
    Fixture f;
    f.overlay(0).takesKey = false;
    f.startTranslate();
    f.freeze();
    f.clock.advance(1.9);
    EXPECT_FALSE(f.log.contains(QStringLiteral("freeze still pending after 2s — granting key focus early")));
    f.overlay(0).takesKey = true;
    f.clock.advance(0.2);
    EXPECT_TRUE(f.log.contains(QStringLiteral("freeze still pending after 2s — granting key focus early")));
    EXPECT_TRUE(f.overlay(0).isKey());

    // With a key overlay nothing is logged; after the end nothing runs.
    Fixture g;
    g.startTranslate();
    g.freeze();
    g.clock.advance(2.5);
    EXPECT_FALSE(g.log.contains(QStringLiteral("freeze still pending after 2s — granting key focus early")));
    Fixture h;
    h.overlay(0).takesKey = false;
    h.startTranslate();
    h.freeze();
    h.overlay(0).setup.events.onFinish(AnnotationCancelled{}, std::nullopt);
    h.calls.clear();
    h.clock.advance(2.5);
    EXPECT_TRUE(h.calls.isEmpty());
}

TEST(RegionScreenshotController, TheEndsOfASessionGoWhereTheirEntryPointSays)
{
    // Without a scroll callback of its own: the coordinator's; a record start: the recording.
    Fixture f;
    QStringList got;
    QObject::connect(f.controller.get(), &RegionScreenshotController::scrollCaptureRequested,
                     [&](const QRectF& r, std::optional<uint32_t> w) {
                         got << QStringLiteral("scroll %1 %2").arg(r.x()).arg(w.value_or(0));
                     });
    f.recording.startFromPicker_ = [&](const QRectF&, std::optional<uint32_t> w, RecordingFormat, bool) {
        got << QStringLiteral("record %1").arg(w.value_or(0));
    };
    f.controller->capture([&](const AnnotationResult&, std::optional<QRectF>) { got << "result"; });
    f.freeze();
    f.overlay(0).setup.events.onScrollRegion(QRectF(5, 5, 10, 10), 7);
    EXPECT_EQ(got, QStringList{"scroll 5 7"});
    f.controller->capture([&](const AnnotationResult&, std::optional<QRectF>) { got << "result"; });
    f.freeze();
    f.overlay(0).setup.events.onRecordStart(QRectF(5, 5, 10, 10), 9, RecordingFormat::gif, false);
    EXPECT_EQ(got.last(), "record 9");
    // The preview is handed over before the tear-down ends it.
    EXPECT_LT(f.events.lastIndexOf("handOff"), f.events.lastIndexOf("endCamera 0"));

    // A cancelled record session reports to the coordinator, not to the record callback.
    Fixture r;
    QStringList seen;
    r.controller->onAnnotationResult = [&](const AnnotationResult& result, std::optional<QRectF>) {
        seen << (std::holds_alternative<AnnotationCancelled>(result) ? "cancelled" : "finished");
    };
    r.controller->pickRecordingTarget(
        [&](const QRectF&, std::optional<uint32_t>, RecordingFormat, bool) { seen << "start"; });
    r.freeze();
    r.overlay(0).setup.events.onFinish(AnnotationCancelled{}, std::nullopt);
    EXPECT_EQ(seen, QStringList{"cancelled"});

    // A grab that never came: cancelled with a toast.
    Fixture g;
    int results = 0;
    g.controller->capture([&](const AnnotationResult&, std::optional<QRectF>) { ++results; });
    g.freeze();
    g.overlay(0).setup.events.onGrabFailed();
    EXPECT_EQ(results, 1);
    EXPECT_EQ(g.events.last(), QStringLiteral("toast %1 1.6").arg(L("screenshot.grab.failed")));
}

TEST(RegionScreenshotController, OnlyFinishedAndRecordedRegionsAreRemembered)
{
    Fixture f;
    f.controller->capture([](const AnnotationResult&, std::optional<QRectF>) {});
    f.freeze();
    f.overlay(0).setup.events.onFinish(AnnotationCancelled{}, QRectF(1, 2, 30, 40));
    f.controller->captureText([](const QString&) {});
    f.freeze();
    f.overlay(0).setup.events.onTextCaptured(QStringLiteral("text"));
    f.controller->pickScrollRegion([](const QRectF&, std::optional<uint32_t>) {});
    f.freeze();
    f.overlay(0).setup.events.onScrollRegion(QRectF(5, 5, 50, 50), std::nullopt);
    EXPECT_TRUE(f.remembered.isEmpty());

    f.controller->capture([](const AnnotationResult&, std::optional<QRectF>) {});
    f.freeze();
    f.overlay(0).setup.events.onFinish(AnnotationFinished{}, QRectF(1, 2, 30, 40));
    f.controller->pickRecordingTarget([](const QRectF&, std::optional<uint32_t>, RecordingFormat, bool) {});
    f.freeze();
    f.overlay(0).setup.events.onRecordStart(QRectF(7, 8, 90, 60), std::nullopt, RecordingFormat::gif, false);
    EXPECT_EQ(f.remembered, (QList<QRectF>{QRectF(1, 2, 30, 40), QRectF(7, 8, 90, 60)}));
}

TEST(RegionScreenshotController, WithoutScreenAccessTheAlertShowsAndNothingStarts)
{
    Fixture f;
    f.granted = false;
    QStringList got;
    f.controller->captureText([&](const QString&) { got << "text"; });
    f.controller->capture([&](const AnnotationResult& r, std::optional<QRectF>) {
        got << (std::holds_alternative<AnnotationCancelled>(r) ? "cancelled" : "finished");
    });
    EXPECT_EQ(got, QStringList{"cancelled"});
    EXPECT_EQ(f.events, (QStringList{"alert", "alert"}));
    EXPECT_TRUE(f.capturer.all.empty());
}

TEST(RegionScreenshotController, AnOpenMenuFreezesEverythingAtOnce)
{
    Fixture f;
    f.list = {window(0x300, {100, 100, 80, 120}, 101), window(0x200, {300, 300, 100, 100}, 3),
              window(0x100, {50, 50, 200, 200})};
    f.startTranslate();
    EXPECT_TRUE(f.capturer.all.empty());
    EXPECT_TRUE(f.log.contains(QStringLiteral("menu open → synchronous freeze path")));
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.asked[0], (QList<uint32_t>{0x301, 0x201, 0x101}));
    EXPECT_TRUE(f.controller->isShown());
    EXPECT_TRUE(f.overlay(0).hasFrozen());
    // Pictures of all three, trims of the menu and the panel only.
    EXPECT_EQ(f.overlay(0).setup.images.size(), 3);
    EXPECT_EQ(f.overlay(0).setup.trims.size(), 2);
    EXPECT_FALSE(f.overlay(0).setup.trims.contains(0x100));
}

TEST(RegionScreenshotController, AFullScreenCaptureDuringASessionTakesItsFrozenPicture)
{
    Fixture f;
    f.startTranslate();
    f.freeze();
    std::optional<QRectF> at;
    QByteArray png;
    f.controller->captureFullScreen([&](const AnnotationResult& r, std::optional<QRectF> rect) {
        if (const auto* done = std::get_if<AnnotationFinished>(&r)) {
            png = done->png;
            at = rect;
        }
    });
    EXPECT_TRUE(f.capturer.single.empty());
    f.runBackground();
    EXPECT_EQ(at, left.frame);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    EXPECT_EQ(decoded.pixel(10, 10), QColor(Qt::red).rgb());
    EXPECT_TRUE(f.controller->isShown());

    // Without a session: the display under the pointer from the engine.
    Fixture g;
    g.pointer = QPointF(700, 10);
    int failures = 0;
    g.controller->captureFullScreen([&](const AnnotationResult& r, std::optional<QRectF>) {
        failures += std::holds_alternative<AnnotationCancelled>(r);
    });
    ASSERT_EQ(g.capturer.single.size(), 1u);
    EXPECT_EQ(g.capturer.single.front().first, right);
    g.capturer.single.front().second(std::nullopt);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(g.events, QStringList{"beep"});
}

}  // namespace
