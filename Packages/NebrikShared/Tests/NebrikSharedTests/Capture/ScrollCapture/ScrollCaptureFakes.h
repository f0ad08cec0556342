#pragma once
// A scroll capture without a desktop: a frame source whose frames and settle
// counters the test sets, a document that answers each ingest from a script,
// a wheel that records what it posts, and background work that waits until
// the test lets it finish.
#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"

#include <deque>
#include <memory>

namespace ScrollFakes {

using namespace NebrikShared;
using Kind = ScrollStitcher::Result::Kind;

struct FakeGrabber final : ScrollFrameSource {
    struct Shared {
        std::optional<QImage> latest;
        bool hasNew = false;
        ScrollSettleState settle{3, 1.0, 1.0, 1, 0};
        bool onDemand = false;
        bool prepareOk = true;
        bool stopped = false;
        std::function<void(bool)> pendingPrepare;
        bool holdPrepare = false;
        // Answers a held prepare. The answer is let go of first: it holds the
        // grabber, which holds this.
        void finishPrepare(bool ok)
        {
            auto done = std::move(pendingPrepare);
            pendingPrepare = nullptr;
            done(ok);
        }
    };
    std::shared_ptr<Shared> s;
    explicit FakeGrabber(std::shared_ptr<Shared> shared) : s(std::move(shared)) {}
    double scale() const override { return 1.0; }
    void prepare(std::function<void(bool)> done) override
    {
        if (s->holdPrepare)
            s->pendingPrepare = std::move(done);
        else
            done(s->prepareOk);
    }
    void stop() override { s->stopped = true; }
    std::optional<QImage> grab() override
    {
        if (!s->hasNew)
            return std::nullopt;
        s->hasNew = false;
        return s->latest;
    }
    std::optional<QImage> latestFrame() override
    {
        s->hasNew = false;
        return s->latest;
    }
    ScrollSettleState settleState() const override { return s->settle; }
    void setConvertsOnDemand(bool onDemand) override { s->onDemand = onDemand; }
};

inline QImage frame(int tag = 0)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(tag % 256, 0, 0));
    return image;
}

// Each ingest takes the next scripted answer (lowConfidence once the script
// is out); copies share the script.
struct ScriptedDocument final : ScrollDocument {
    struct Script {
        std::deque<ScrollStitcher::Result> answers;
        int frameWidth = 400;
        int frameHeight = 800;
        int ingests = 0;
        bool compositionFails = false;
        // What each ingest was told of the movement.
        std::vector<std::optional<ScrollStitcher::Motion>> motions;
    };
    std::shared_ptr<Script> script;
    int width = 0;
    int height = 0;
    int total = 0;
    bool empty = true;
    std::optional<QImage> last;

    explicit ScriptedDocument(std::shared_ptr<Script> s) : script(std::move(s)) {}
    std::unique_ptr<ScrollDocument> clone() const override { return std::make_unique<ScriptedDocument>(*this); }
    ScrollStitcher::Result ingest(const QImage&, std::optional<ScrollStitcher::Motion> motion) override
    {
        ++script->ingests;
        script->motions.push_back(motion);
        ScrollStitcher::Result r;
        if (!script->answers.empty()) {
            r = script->answers.front();
            script->answers.pop_front();
        }
        last.reset();
        if (r.kind == Kind::first) {
            width = script->frameWidth;
            height = script->frameHeight;
            total = height;
            empty = false;
        } else if (r.kind == Kind::appended) {
            total += r.rows;
            last = QImage(script->frameWidth, r.rows, QImage::Format_RGB32);
        }
        r.totalHeight = total;
        return r;
    }
    int frameWidth() const override { return width; }
    int frameHeight() const override { return height; }
    int totalHeight() const override { return total; }
    bool sidebarDetected() const override { return false; }
    std::optional<QImage> firstStrip() const override
    {
        return empty ? std::nullopt : std::optional<QImage>(QImage(script->frameWidth, height, QImage::Format_RGB32));
    }
    std::optional<QImage> lastAppendedStrip() const override { return last; }
    bool isEmpty() const override { return empty; }
    std::optional<QImage> composited() const override
    {
        if (empty || script->compositionFails)
            return std::nullopt;
        return QImage(width, total, QImage::Format_RGB32);
    }
};

inline ScrollStitcher::Result first()
{
    return {Kind::first, 0, 0, std::nullopt};
}
inline ScrollStitcher::Result appended(int rows, std::optional<int> delta = std::nullopt)
{
    return {Kind::appended, rows, 0, delta.value_or(rows)};
}
inline ScrollStitcher::Result noChange(std::optional<int> delta = 0)
{
    return {Kind::noChange, 0, 0, delta};
}
inline ScrollStitcher::Result lost()
{
    return {Kind::lowConfidence, 0, 0, std::nullopt};
}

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
