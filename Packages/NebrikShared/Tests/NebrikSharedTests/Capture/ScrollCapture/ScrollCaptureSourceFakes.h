#pragma once
// What a scroll capture reads without a desktop: a frame source whose frames
// and settle counters the test sets, and a document that answers each ingest
// from a script.
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"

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
        // What each ingest was told of the movement, and its frame's tag.
        std::vector<std::optional<ScrollStitcher::Motion>> motions;
        std::vector<int> tags;
    };
    std::shared_ptr<Script> script;
    int width = 0;
    int height = 0;
    int total = 0;
    bool empty = true;
    std::optional<QImage> last;

    explicit ScriptedDocument(std::shared_ptr<Script> s) : script(std::move(s)) {}
    std::unique_ptr<ScrollDocument> clone() const override { return std::make_unique<ScriptedDocument>(*this); }
    ScrollStitcher::Result ingest(const QImage& image, std::optional<ScrollStitcher::Motion> motion) override
    {
        ++script->ingests;
        script->motions.push_back(motion);
        script->tags.push_back(qRed(image.pixel(0, 0)));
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

}  // namespace ScrollFakes
