// The stickers' shadows on a desktop that starts without a compositor: the
// one-pixel edge alone and no shadow window at all; the soft shadows once a
// compositor starts, gone at once when it stops (an unblended shadow window
// would draw a dark band), and back when it starts again. Run by its own test
// entry on a desktop started without one.
#include "Scenarios/StickerShadowScenario.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

using namespace StickerShadows;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

class StickerShadowWithoutCompositor : public StickerShadowScenario {
protected:
    void TearDown() override
    {
        stopCompositor();
        StickerShadowScenario::TearDown();
    }

    void startCompositor()
    {
        m_compositor.start(QStringLiteral("picom"), {"--backend", "xrender", "--no-vsync", "--no-fading-openclose"});
        ASSERT_TRUE(m_compositor.waitForStarted(10000));
    }
    void stopCompositor()
    {
        if (m_compositor.state() == QProcess::NotRunning)
            return;
        m_compositor.terminate();
        if (!m_compositor.waitForFinished(10000)) {
            m_compositor.kill();
            m_compositor.waitForFinished(10000);
        }
    }

    // The shadow windows on the display, mapped or not.
    static int shadowWindows()
    {
        return QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out)
            .count(QStringLiteral("\"stikto shadow\""));
    }

    QProcess m_compositor;
};

TEST_F(StickerShadowWithoutCompositor, TheSoftShadowFollowsACompositorThatStartsStopsAndStartsAgain)
{
    ASSERT_EQ(QProcessEnvironment::systemEnvironment().value(QStringLiteral("STIKTO_TEST_COMPOSITOR")),
              QStringLiteral("none"));
    ASSERT_TRUE(waitUntil([&] { return standApart(); }, timeoutMs)) << "no edge where the stickers overlap";
    rightStickerOnTop();
    EXPECT_TRUE(castsNoSoftShadows()) << describe(shade());
    EXPECT_EQ(shadowWindows(), 0);
    StickerScenarios::screenshot(QStringLiteral("sticker-shadows-without-compositor"));

    startCompositor();
    EXPECT_TRUE(waitUntil([&] { return castsSoftShadows(); }, timeoutMs)) << describe(shade());
    EXPECT_TRUE(standApart());
    EXPECT_EQ(stickerWindows().size(), 2);
    StickerScenarios::screenshot(QStringLiteral("sticker-shadows-compositor-started"));

    stopCompositor();
    EXPECT_TRUE(waitUntil([&] { return shadowWindows() == 0 && castsNoSoftShadows(); }, timeoutMs))
        << describe(shade()) << ", " << shadowWindows() << " shadow windows";
    EXPECT_TRUE(standApart());

    startCompositor();
    EXPECT_TRUE(waitUntil([&] { return castsSoftShadows(); }, timeoutMs)) << describe(shade());
    StickerScenarios::screenshot(QStringLiteral("sticker-shadows-compositor-restarted"));
}

}  // namespace
