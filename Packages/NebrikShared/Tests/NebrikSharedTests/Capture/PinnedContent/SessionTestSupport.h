#pragma once
// A session controller with a fake window on fixed screens and a hand-driven
// clock, and a transform host that holds its animations until the test ends
// them.
#include "FakeStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedImageTransformAnimating.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "StickerTestEnvironment.h"

#include <QList>
#include <tuple>

namespace NebrikShared {

class FakeTransformHost final : public PinnedImageTransformAnimating {
public:
    struct Spin {
        QRectF target;
        std::function<void()> onSpinFinished;
        std::function<void()> completion;
    };

    void applyViewportUnitRect(const std::optional<QRectF>& rect) override { viewports.append(rect); }
    void animateRotation90Clockwise(const QRectF& target, std::function<void()> onSpinFinished,
                                    std::function<void()> completion) override
    {
        spin = Spin{target, std::move(onSpinFinished), std::move(completion)};
    }
    void animateFlipHorizontal(std::function<void()> completion) override
    {
        flip = std::move(completion);
        flips.append(QStringLiteral("horizontal"));
    }
    void animateFlipVertical(std::function<void()> completion) override
    {
        flip = std::move(completion);
        flips.append(QStringLiteral("vertical"));
    }
    void commitDisplayedTransform(int turns, bool h, bool v) override { commits.append({turns, h, v}); }

    // Ends the spin as the image view does: spin finished, window at the
    // target, completion.
    void endSpin(PinnedImageSessionController& session)
    {
        const Spin ending = *spin;
        spin.reset();
        ending.onSpinFinished();
        session.setFrame(ending.target);
        ending.completion();
    }
    void endFlip() { std::exchange(flip, nullptr)(); }

    QList<std::optional<QRectF>> viewports;
    std::optional<Spin> spin;
    std::function<void()> flip;
    QStringList flips;
    QList<std::tuple<int, bool, bool>> commits;
};

// One 1000 × 800 screen at backing scale 1 unless set otherwise, the pointer
// far from the sticker.
struct SessionFixture {
    explicit SessionFixture(QSizeF base, QRectF frame, double backingScale = 1.0, double scale = 1.0)
        : window(backingScale), session(base, scale, clock)
    {
        session.place().setScreens(&screens);
        session.place().setWindow(&window);
        session.setFrame(frame);
        QObject::connect(&session, &PinnedImageSessionController::frameChanged, [this] { ++frameReports; });
    }

    Platform::ManualScheduler clock;
    Platform::FixedScreenList screens{{{QStringLiteral("main"), {0, 0, 1000, 800}, {0, 0, 1000, 776}, 1.0}}, {990, 10}};
    FakeStickerWindow window;
    PinnedImageSessionController session;
    int frameReports = 0;
};

}  // namespace NebrikShared
