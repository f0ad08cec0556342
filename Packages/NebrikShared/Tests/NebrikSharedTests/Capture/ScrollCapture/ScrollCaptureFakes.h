#pragma once
// A scroll capture without a desktop: the frame source and scripted document
// (ScrollCaptureSourceFakes.h), a wheel that records what it posts, and
// background work that waits until the test lets it finish.
#include "ScrollCaptureSourceFakes.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"

#include <deque>
#include <memory>

namespace ScrollFakes {

using namespace NebrikShared;
using Kind = ScrollStitcher::Result::Kind;

struct Post {
    int lines;
    ScrollDelivery delivery;
};

struct FakeWheel final : ScrollWheelInjecting {
    bool posting = true;
    QList<Post> posts;
    QList<QPointF> warps;
    std::function<void(int lines)> onPost;
    std::function<void(QPointF)> onWarp;
    bool canPost() const override { return posting; }
    void postLines(int lines, QPointF, const ScrollDelivery& delivery) override
    {
        posts.append({lines, delivery});
        if (onPost)
            onPost(lines);
    }
    void warpPointer(QPointF to) override
    {
        warps.append(to);
        if (onWarp)
            onWarp(to);
    }
};

struct FakeProbe final : ScrollProgressProbe {
    std::shared_ptr<std::optional<double>> value_;
    std::optional<double> value() override { return *value_; }
};

struct FakeChrome final : ScrollCaptureChrome {
    std::shared_ptr<QList<bool>> borders;
    std::shared_ptr<bool> open;
    ~FakeChrome() override { *open = false; }
    void setBorderPaused(bool paused) override { borders->append(paused); }
};

struct Delivered {
    std::optional<QImage> image;
    double scale = 0;
    bool cancelled = false;
};

// One controller over the fakes. The screen is 1000 × 1000 points; the region
// (100, 100, 400, 300), so its centre is (300, 750) top-left.
struct Rig {
    Platform::ManualScheduler clock;
    Platform::FixedScreenList screens{{{QStringLiteral("a"), QRectF(0, 0, 1000, 1000), QRectF(0, 0, 1000, 1000), 1.0}},
                                      QPointF(900, 900)};
    FakeWheel wheel;
    std::shared_ptr<FakeGrabber::Shared> grabber = std::make_shared<FakeGrabber::Shared>();
    std::shared_ptr<ScriptedDocument::Script> script = std::make_shared<ScriptedDocument::Script>();
    std::shared_ptr<std::optional<double>> probeValue = std::make_shared<std::optional<double>>();
    bool withProbe = false;
    std::shared_ptr<QList<bool>> borders = std::make_shared<QList<bool>>();
    std::shared_ptr<bool> chromeOpen = std::make_shared<bool>(false);
    // Background work finishes only when the test says (holdBackground), else at the next turn.
    bool holdBackground = false;
    std::deque<std::function<void()>> background;
    QStringList toasts;
    QStringList logs;
    bool autoPreference = false;
    bool buildAllows = true;
    bool forceWarp = false;
    std::optional<int32_t> target = 4242;
    std::function<bool(int)> keys;
    bool noGrabber = false;
    QRectF region{100, 100, 400, 300};
    // The area the grabber was made for.
    std::optional<QRectF> grabbedArea;
    std::unique_ptr<ScrollCaptureController> controller;

    Rig() { controller = std::make_unique<ScrollCaptureController>(services()); }

    ScrollCaptureServices services()
    {
        ScrollCaptureServices s;
        s.clock = &clock;
        s.screens = &screens;
        s.injector = &wheel;
        s.makeGrabber = [this](const QRectF& area, std::optional<uint32_t>) -> std::unique_ptr<ScrollFrameSource> {
            grabbedArea = area;
            if (noGrabber)
                return nullptr;
            return std::make_unique<FakeGrabber>(grabber);
        };
        s.makeDocument = [this] { return std::make_unique<ScriptedDocument>(script); };
        s.runInBackground = [this](std::function<void()> work, std::function<void()> done) {
            work();
            if (holdBackground)
                background.push_back(std::move(done));
            else
                clock.after(0, std::move(done));
        };
        s.makeChrome = [this](const QRectF&, ScrollCaptureHUDModel&, ScrollCaptureChromePorts) {
            auto chrome = std::make_unique<FakeChrome>();
            chrome->borders = borders;
            chrome->open = chromeOpen;
            *chromeOpen = true;
            return chrome;
        };
        s.makeProbe = [this](QPointF, std::optional<int32_t>) -> std::unique_ptr<ScrollProgressProbe> {
            if (!withProbe)
                return nullptr;
            auto probe = std::make_unique<FakeProbe>();
            probe->value_ = probeValue;
            return probe;
        };
        s.resolveTarget = [this](std::optional<uint32_t>, QPointF) { return target; };
        s.installKeys = [this](std::function<bool(int)> handler) {
            keys = std::move(handler);
            return [this] { keys = nullptr; };
        };
        s.toast = [this](const QString& text) { toasts.append(text); };
        s.log = [this](const QString& line) { logs.append(line); };
        s.autoPreference = [this] { return autoPreference; };
        s.buildAllowsAuto = [this] { return buildAllows; };
        s.forceWarp = [this] { return forceWarp; };
        return s;
    }

    std::optional<Delivered> result;
    int results = 0;

    void start()
    {
        controller->start(region, std::nullopt, [this](std::optional<QImage> image, double scale, bool cancelled) {
            ++results;
            result = Delivered{std::move(image), scale, cancelled};
        });
    }
    void releaseBackground()
    {
        while (!background.empty()) {
            std::function<void()> done = std::move(background.front());
            background.pop_front();
            done();
        }
    }
    // A new frame for the next tick.
    void offer(int tag = 0)
    {
        grabber->latest = frame(tag);
        grabber->hasNew = true;
    }
    // One manual tick with a new frame: the tick, then the ingest's return.
    void tickWithFrame()
    {
        offer();
        clock.advance(1.0 / 24);
        clock.advance(0);
    }
    void run(double seconds, double stepSize = 0.005)
    {
        for (double t = 0; t < seconds; t += stepSize)
            clock.advance(stepSize);
    }
};

}  // namespace ScrollFakes
