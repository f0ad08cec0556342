// Keeping one overlay's hint panel in step: refreshes merged per turn of the
// event loop, content only when the state changes, the stored switch, and
// fades in, out and across corners where a newer choice wins.
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPresenter.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikShared::ScreenshotHintPlacement;
using Mode = RegionSelectionHandler::Mode;

namespace {

struct FakeSurface : HintPanelSurface {
    struct Fade {
        double to;
        double seconds;
        std::function<void()> done;
    };
    void apply(const HintPanelContent& c) override { applied << c; }
    QSizeF size() const override { return {200, 100}; }
    void setOrigin(QPointF o) override { origin = o; }
    double alpha() const override { return shownAlpha; }
    bool fadingOut() const override { return !fades.isEmpty() && fades.last().to == 0 && running; }
    void fadeTo(double to, double seconds, std::function<void()> done) override
    {
        fades << Fade{to, seconds, std::move(done)};
        running = true;
    }
    void bringToFront() override {}
    // The running fade ends: alpha reaches its target and its ending runs.
    void finishFade()
    {
        running = false;
        shownAlpha = fades.last().to;
        if (auto done = std::exchange(fades.last().done, {}))
            done();
    }

    QList<HintPanelContent> applied;
    QPointF origin;
    double shownAlpha = 0;
    bool running = false;
    QList<Fade> fades;
};

class HintPresenterTest : public ::testing::Test {
protected:
    HintPresenterTest()
    {
        inputs.phase = RegionSelectionHandler::Phase::drawing;
        inputs.isKey = true;
        inputs.mode = Mode::captureText;
        ScreenshotHintPresenter::Hooks hooks;
        hooks.inputs = [this] {
            ++inputReads;
            return inputs;
        };
        hooks.bounds = [] { return QSizeF(1000, 800); };
        hooks.makeSurface = [this] {
            auto s = std::make_unique<FakeSurface>();
            surface = s.get();
            return s;
        };
        hooks.post = [this](std::function<void()> run) { posted << std::move(run); };
        presenter = std::make_unique<ScreenshotHintPresenter>(std::move(hooks));
    }
    void runPosted()
    {
        const QList<std::function<void()>> now = std::exchange(posted, {});
        for (const auto& run : now)
            run();
    }

    Inputs inputs;
    int inputReads = 0;
    FakeSurface* surface = nullptr;
    QList<std::function<void()>> posted;
    std::unique_ptr<ScreenshotHintPresenter> presenter;
};

}  // namespace

TEST_F(HintPresenterTest, TenRequestsInOneTurnMakeOneUpdateAndTheNextTurnCanAskAgain)
{
    for (int i = 0; i < 10; ++i)
        presenter->scheduleRefresh();
    EXPECT_EQ(posted.size(), 1);
    EXPECT_EQ(inputReads, 0);
    runPosted();
    EXPECT_EQ(inputReads, 1);
    presenter->scheduleRefresh();
    EXPECT_EQ(posted.size(), 1);
    // A refresh queued by a presenter that has gone does nothing.
    presenter.reset();
    runPosted();
    EXPECT_EQ(inputReads, 1);
}

TEST_F(HintPresenterTest, AppearsFadingInAtItsCornerAndTakesNewContentOnlyForANewState)
{
    presenter->update();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->applied.size(), 1);
    EXPECT_EQ(surface->origin, QPointF(24, 24));
    ASSERT_EQ(surface->fades.size(), 1);
    EXPECT_EQ(surface->fades[0].to, 1);
    EXPECT_DOUBLE_EQ(surface->fades[0].seconds, 0.15);
    surface->finishFade();

    presenter->update();
    EXPECT_EQ(surface->applied.size(), 1);
    EXPECT_EQ(surface->fades.size(), 1);
    inputs.liveSelection = QRectF(600, 600, 10, 10);
    presenter->update();
    EXPECT_EQ(presenter->state(), HintPanelState::dragging());
    EXPECT_EQ(surface->applied.size(), 2);
    EXPECT_EQ(surface->fades.size(), 1);  // same corner: no fade
}

TEST_F(HintPresenterTest, TheStoredSwitchHidesThePanelUntilItIsTurnedBack)
{
    QTemporaryDir dir;
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    presenter->update();
    surface->finishFade();

    EXPECT_TRUE(ScreenshotHintPresenter::toggleHidden(defaults));
    EXPECT_TRUE(defaults.boolValue(hiddenKey));
    inputs.hiddenByPreference = defaults.boolValue(hiddenKey);
    presenter->update();
    EXPECT_FALSE(presenter->corner());
    EXPECT_EQ(surface->fades.last().to, 0);
    EXPECT_DOUBLE_EQ(surface->fades.last().seconds, 0.12);
    surface->finishFade();

    EXPECT_FALSE(ScreenshotHintPresenter::toggleHidden(defaults));
    inputs.hiddenByPreference = defaults.boolValue(hiddenKey);
    presenter->update();
    EXPECT_EQ(presenter->corner(), Corner::bottomLeft);
    EXPECT_EQ(surface->fades.last().to, 1);
    // Hidden and shown the same state again: the content was kept.
    EXPECT_EQ(surface->applied.size(), 1);
}

TEST_F(HintPresenterTest, ACornerChangeFadesOutMovesAndFadesInAndTheNewestChoiceWins)
{
    presenter->update();
    surface->finishFade();

    // A candidate over the bottom left: fade out, then move.
    inputs.keyboardCandidate = QRectF(0, 0, 300, 200);
    presenter->update();
    EXPECT_EQ(presenter->corner(), Corner::bottomRight);
    EXPECT_EQ(surface->origin, QPointF(24, 24));
    EXPECT_EQ(surface->fades.last().to, 0);
    const qsizetype firstFade = surface->fades.size() - 1;

    // Before the fade ends the bottom right is covered as well: the top left is chosen.
    inputs.keyboardCandidate.reset();
    inputs.liveSelection = QRectF(0, 0, 1000, 200);
    presenter->update();
    EXPECT_EQ(presenter->corner(), Corner::topLeft);
    // The stale ending of the first fade moves nothing.
    if (auto stale = std::exchange(surface->fades[firstFade].done, {}))
        stale();
    EXPECT_EQ(surface->origin, QPointF(24, 24));
    surface->finishFade();
    EXPECT_EQ(surface->origin, QPointF(24, 676));
    EXPECT_EQ(surface->fades.last().to, 1);
    EXPECT_DOUBLE_EQ(surface->fades.last().seconds, 0.12);

    // Every corner covered: it fades out, and comes back where there is room again.
    surface->finishFade();
    inputs.liveSelection = QRectF(0, 0, 1000, 800);
    presenter->update();
    EXPECT_FALSE(presenter->corner());
    EXPECT_EQ(surface->fades.last().to, 0);
    surface->finishFade();
    inputs.liveSelection = QRectF(0, 0, 1000, 200);
    presenter->update();
    EXPECT_EQ(surface->origin, QPointF(24, 676));
    EXPECT_EQ(surface->fades.last().to, 1);
}

TEST_F(HintPresenterTest, ShownAgainWhileAHideIsFadingItComesBack)
{
    presenter->update();
    surface->finishFade();
    inputs.isKey = false;
    presenter->update();
    EXPECT_TRUE(surface->fadingOut());
    surface->shownAlpha = 0.5;  // half way
    inputs.isKey = true;
    presenter->update();
    EXPECT_EQ(presenter->corner(), Corner::bottomLeft);
    EXPECT_EQ(surface->fades.last().to, 1);
}
