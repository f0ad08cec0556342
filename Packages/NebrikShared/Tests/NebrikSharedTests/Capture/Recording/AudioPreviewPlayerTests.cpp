// The preview player of finished recordings over a player the test controls:
// toggling, switching files, unreadable files, the end of a file and the
// balance of opened and ended accesses.
#include "NebrikShared/Capture/Recording/AudioPreviewPlayer.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct Log {
    QStringList events;
    Platform::MediaEngine* last = nullptr;
};

class FakeEngine final : public Platform::MediaEngine {
public:
    FakeEngine(QString name, Log& log) : m_name(std::move(name)), m_log(log) { m_log.last = this; }
    ~FakeEngine() override
    {
        m_log.events << "gone " + m_name;
        if (m_log.last == this)
            m_log.last = nullptr;
    }
    void play() override
    {
        m_running = true;
        m_log.events << "play " + m_name;
    }
    void pause() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    void setMuted(bool) override {}
    void seek(double, std::function<void()> done) override { done(); }
    double duration() const override { return 1; }
    double position() const override { return 0; }
    bool hasItem() const override { return true; }

private:
    QString m_name;
    Log& m_log;
    bool m_running = false;
};

struct Rig {
    Log log;
    // Names of files that cannot be played.
    QStringList unreadable;
    AudioPreviewPlayer player{[this](const QUrl& url) -> std::unique_ptr<Platform::MediaEngine> {
        const QString name = url.fileName();
        if (unreadable.contains(name))
            return nullptr;
        return std::make_unique<FakeEngine>(name, log);
    }};
};

const QUrl a = QUrl::fromLocalFile("/saved/a.m4a");
const QUrl b = QUrl::fromLocalFile("/saved/b.m4a");

}  // namespace

TEST(AudioPreviewPlayer, ToggleTwicePlaysThenStops)
{
    Rig rig;
    rig.player.toggle(a);
    EXPECT_TRUE(rig.player.isPlaying(a));
    EXPECT_EQ(rig.player.playingURL(), a);
    rig.player.toggle(a);
    EXPECT_FALSE(rig.player.isPlaying(a));
    EXPECT_FALSE(rig.player.playingURL());
    EXPECT_EQ(rig.player.accessesOpened(), 1);
    EXPECT_EQ(rig.player.accessesStopped(), 1);
    EXPECT_EQ(rig.log.events, (QStringList{"play a.m4a", "gone a.m4a"}));
}

TEST(AudioPreviewPlayer, AnotherFileStopsTheFirstBeforeItStarts)
{
    Rig rig;
    rig.player.play(a);
    rig.player.stopIfPlaying(b);
    EXPECT_TRUE(rig.player.isPlaying(a)) << "another file's stop leaves it playing";
    rig.player.toggle(b);
    EXPECT_EQ(rig.player.playingURL(), b);
    EXPECT_EQ(rig.log.events, (QStringList{"play a.m4a", "gone a.m4a", "play b.m4a"}));
    EXPECT_EQ(rig.player.accessesOpened(), 2);
    EXPECT_EQ(rig.player.accessesStopped(), 1);
}

TEST(AudioPreviewPlayer, AnUnreadableFilePlaysNothingAndItsAccessIsEnded)
{
    Rig rig;
    rig.unreadable << "notes.m4a";
    QSignalSpy changes(&rig.player, &AudioPreviewPlayer::playingURLChanged);
    rig.player.play(QUrl::fromLocalFile("/saved/notes.m4a"));
    EXPECT_FALSE(rig.player.playingURL());
    EXPECT_EQ(rig.player.accessesOpened(), 1);
    EXPECT_EQ(rig.player.accessesStopped(), 1);
    EXPECT_FALSE(changes.isEmpty());
}

TEST(AudioPreviewPlayer, TheEndOrADecodeFailureStopsByItself)
{
    for (const bool failure : {false, true}) {
        Rig rig;
        rig.player.play(a);
        ASSERT_NE(rig.log.last, nullptr);
        if (failure)
            rig.log.last->onFailure();
        else
            rig.log.last->onEnd();
        EXPECT_TRUE(rig.player.isPlaying(a)) << "stopped later, not inside the player's own call";
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !rig.player.playingURL(); }, 5000));
        EXPECT_EQ(rig.player.accessesStopped(), 1);
    }
}

TEST(AudioPreviewPlayer, StopWhileIdleStillTellsAndCountsNothing)
{
    Rig rig;
    QSignalSpy changes(&rig.player, &AudioPreviewPlayer::playingURLChanged);
    rig.player.stop();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(rig.player.accessesOpened(), 0);
    EXPECT_EQ(rig.player.accessesStopped(), 0);
}
