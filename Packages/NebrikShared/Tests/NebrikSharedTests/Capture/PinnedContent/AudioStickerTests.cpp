// The audio sticker's card over a still player on the offscreen platform.
#include "NebrikShared/Capture/PinnedContent/Audio/UI/PinnedAudioView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Shared/UI/StillMediaEngine.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikSharedTests::still;
using NebrikSharedTests::StillEngine;

TEST(PinnedAudioView, ShowsTheNameAPausedBarAndThenBarsOrTheSymbol)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("gone.wav"));
    PinnedImageSessionController session(QSizeF(340, 132), 1, Platform::Scheduler::shared());
    StillEngine* engine = nullptr;
    PinnedAudioView view(PinnedAudioPayload{missing}, session, Platform::Scheduler::shared(), {}, still(&engine));
    view.resize(340, 132);
    view.show();
    EXPECT_EQ(view.title(), QStringLiteral("gone.wav"));
    EXPECT_FALSE(view.playback().isPlaying());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QCoreApplication::processEvents();
        return view.isWaveformLoaded();
    }));
    EXPECT_TRUE(view.waveform().isEmpty());

    // Disappearing pauses what plays.
    view.playback().play();
    EXPECT_TRUE(engine->running);
    view.hide();
    EXPECT_FALSE(view.playback().isPlaying());
    EXPECT_FALSE(engine->running);
}
