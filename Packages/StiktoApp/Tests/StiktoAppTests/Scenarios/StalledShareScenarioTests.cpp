// Pins on a share that stopped answering hold up no pin after them longer
// than the bound the documentation states, however many they are: the next
// Open's note comes on the desk once it has passed, the stalled pins wait in
// the journal, and a quit is not held by the reads that never return. A file
// whose very stat never answers does not hold the Open that names it: the
// call is answered, the file waits as the others do. The process itself stays
// until the share answers: a quit leaves the data folder and the name to the
// next start all the same, and a copy killed so is named by the next start for
// what it is. The pin action's files are read on the same road as an Open's.
#include "Platform/System/StuckProcess.h"
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StalledShare.h"
#include "Scenarios/StickerWindows.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "TestSupport/TestSupport.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif

// The bound docs/files.md states for a pin whose file does not answer, and
// some seconds more for a loaded machine.
constexpr int documentedBoundMs = 20000;
constexpr int marginMs = 5000;

class StalledShareScenario : public StiktoScenarios::RunningStikto {
protected:
    void SetUp() override
    {
        // Mounted before the program starts, in the namespace it inherits.
        m_share = std::make_unique<StiktoScenarios::StalledShare>(m_home.path() + QStringLiteral("/share"));
        if (!m_share->isMounted())
            GTEST_SKIP() << "mounting the stand-in share needs root and /dev/fuse";
        m_expectsCleanExit = true;
        RunningStikto::SetUp();
    }
    // The quit's work is done once the program gave its bus name back, its
    // last step. The kernel keeps a process whose read went to a share until
    // the share answers or goes (a real share that stopped answering holds
    // its end the same way): the share goes then, and the program ends.
    void TearDown() override
    {
        if (m_share && m_share->isMounted() && m_stikto.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_stikto.processId()), SIGTERM);
            EXPECT_TRUE(waitUntil(
                [] {
                    return run(QStringLiteral("gdbus"), {"call", "--session", "--dest", "org.freedesktop.DBus",
                                                         "--object-path", "/org/freedesktop/DBus", "--method",
                                                         "org.freedesktop.DBus.NameHasOwner", "app.nebrik.stikto"})
                        .out.contains("false");
                },
                StiktoScenarios::quitTimeoutMs))
                << "the quit waited for the read that never returns";
            m_share.reset();
            EXPECT_TRUE(m_stikto.waitForFinished(StiktoScenarios::quitTimeoutMs));
            EXPECT_EQ(m_stikto.exitCode(), 0);
        }
        RunningStikto::TearDown();
    }
    TestSupport::ProcessResult open(const QStringList& uris)
    {
        QStringList quoted;
        for (const QString& uri : uris)
            quoted.append(u'\'' + uri + u'\'');
        return run(QStringLiteral("gdbus"),
                   {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto",
                    "--method", "org.freedesktop.Application.Open", u'[' + quoted.join(u',') + u']', "{}"},
                   20000);
    }
    // The pin action, with a gdbus parameter as docs/dbus-and-urls.md writes it.
    static TestSupport::ProcessResult pinAction(const QString& parameter)
    {
        return run(QStringLiteral("gdbus"),
                   {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto",
                    "--method", "org.freedesktop.Application.ActivateAction", "pin", u'[' + parameter + u']', "{}"},
                   20000);
    }
    static QString uriOf(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }
    QString journal() const
    {
        return QString::fromUtf8(TestSupport::readFile(m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board/") +
                                                       StiktoApp::PendingPins::fileName));
    }
    static bool nameOwned()
    {
        return run(QStringLiteral("gdbus"),
                   {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                    "--method", "org.freedesktop.DBus.NameHasOwner", "app.nebrik.stikto"})
            .out.contains("true");
    }
    // The program was asked for the stalled file and its read waits.
    void pinTheStalledFile()
    {
        const auto stalled = open({uriOf(m_share->filePath())});
        ASSERT_EQ(stalled.exitCode, 0) << stalled.err.toStdString();
        ASSERT_TRUE(waitUntil([&] { return m_share->opensWaiting() > 0; }, 20000 * slowdown))
            << "the program never tried to read the file";
    }
    // The first start's process has ended but for the thread the read holds.
    bool heldByTheRead() const
    {
        return waitUntil(
            [&] {
                return Platform::StuckProcess::examine(m_stikto.processId()) == Platform::StuckProcess::State::ended;
            },
            StiktoScenarios::quitTimeoutMs);
    }
    std::unique_ptr<StiktoScenarios::StalledShare> m_share;
};

TEST_F(StalledShareScenario, PinsOnAShareThatStoppedAnsweringHoldUpTheNextPinOnlyOnce)
{
    // Forty files whose reads never return: more than any count of workers.
    QStringList stalled{uriOf(m_share->filePath())};
    for (int number = 1; number < 40; ++number)
        stalled.append(uriOf(m_share->filePath(number)));
    const auto opened = open(stalled);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return m_share->opensWaiting() > 0; }, 20000 * slowdown))
        << "the program never tried to read the files";
    const auto next = open({QStringLiteral("stikto://pin?text=The%20next%20pin")});
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, (documentedBoundMs + marginMs) * slowdown))
        << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("did not resolve within the bound"))) << log().toStdString();
    // The stalled pins stay in the journal for a later start.
    EXPECT_TRUE(journal().contains(QLatin1String(StiktoScenarios::StalledShare::fileName))) << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("stalled-39.png"))) << journal().toStdString();

    // A file whose stat never answers: the Open is answered all the same.
    const auto unanswered = open({uriOf(m_share->unansweredPath())});
    ASSERT_EQ(unanswered.exitCode, 0) << unanswered.err.toStdString();
    EXPECT_GT(m_share->lookupsWaiting(), 0);
    EXPECT_TRUE(journal().contains(QLatin1String(StiktoScenarios::StalledShare::unansweredName)))
        << journal().toStdString();
    const auto after = open({QStringLiteral("stikto://pin?text=After%20the%20unanswered%20file")});
    ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, (documentedBoundMs + marginMs) * slowdown))
        << log().toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("stalled-share-next-pins")).isEmpty());
}

// The pin action reads its files where an Open does, off the event loop: a
// call naming a file whose open never answers, or one whose very stat never
// answers, is answered once its pins are kept, and a note asked for after
// them comes on the desk once the stalled reads' bound has passed.
TEST_F(StalledShareScenario, ThePinActionOfFilesOnAShareThatStoppedAnsweringIsAnswered)
{
    for (const QString& path : {m_share->filePath(), m_share->unansweredPath()}) {
        const auto pinned = pinAction(QStringLiteral("<['") + uriOf(path) + QStringLiteral("']>"));
        ASSERT_TRUE(pinned.finished) << "the pin action of " << path.toStdString() << " was not answered";
        ASSERT_EQ(pinned.exitCode, 0) << pinned.err.toStdString();
        EXPECT_TRUE(journal().contains(QUrl::fromLocalFile(path).fileName())) << journal().toStdString();
    }
    EXPECT_GT(m_share->lookupsWaiting(), 0);
    const auto note = pinAction(QStringLiteral("<'After the stalled files'>"));
    ASSERT_TRUE(note.finished);
    ASSERT_EQ(note.exitCode, 0) << note.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, (documentedBoundMs + marginMs) * slowdown))
        << log().toStdString();
    EXPECT_GT(m_share->opensWaiting(), 0);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("stalled-share-pin-action")).isEmpty());
}

// The quit saved, let go of the data folder and the name, and took its
// windows off the screen, while its process is still held by the read: a new
// start is the one copy, restores the note and pins.
TEST_F(StalledShareScenario, AStartAfterAQuitHeldByAStuckReadPins)
{
    const auto before = open({QStringLiteral("stikto://pin?text=Before%20the%20quit")});
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000 * slowdown));
    pinTheStalledFile();
    ::kill(pid_t(m_stikto.processId()), SIGTERM);
    ASSERT_TRUE(waitUntil([] { return !nameOwned(); }, StiktoScenarios::quitTimeoutMs));
#ifndef STIKTO_SANITIZED
    // A sanitized build takes everything down on the way out instead, which
    // may wait for the worker the read holds: only the lock and the name are
    // let go before that.
    ASSERT_TRUE(heldByTheRead()) << "the quit did not come to its end";
    EXPECT_TRUE(waitUntil([] { return stickerWindows().isEmpty(); }, StiktoScenarios::quitTimeoutMs))
        << "the held process's sticker stayed on screen";
#endif

    const qsizetype launches = log().count(QStringLiteral("ms] launch complete in "));
    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedChannels);
    next.start(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://pin?text=After%20the%20quit")});
    ASSERT_TRUE(next.waitForStarted(5000));
    // The stalled pin, back from the journal, may hold the queue for its bound.
    EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 2; },
                          20000 * slowdown + (documentedBoundMs + marginMs) * slowdown))
        << log().toStdString();
    EXPECT_GT(log().count(QStringLiteral("ms] launch complete in ")), launches);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("stalled-share-start-after-quit")).isEmpty());

    ::kill(pid_t(next.processId()), SIGTERM);
    EXPECT_TRUE(waitUntil([] { return !nameOwned(); }, StiktoScenarios::quitTimeoutMs));
    m_share.reset();
    EXPECT_TRUE(next.waitForFinished(StiktoScenarios::quitTimeoutMs));
    EXPECT_EQ(next.exitCode(), 0);
}

// Killed while its read waits, the copy keeps its name on the bus: the next
// start says that it has ended and what it waits for, at once, rather than
// that a running copy did not take the request.
TEST_F(StalledShareScenario, AStartAfterAKillHeldByAStuckReadNamesTheShare)
{
    pinTheStalledFile();
    ::kill(pid_t(m_stikto.processId()), SIGKILL);
    ASSERT_TRUE(heldByTheRead());
    ASSERT_TRUE(nameOwned());

    const auto next = run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://pin?text=After%20the%20kill")},
                          60000 * slowdown);
    EXPECT_TRUE(next.finished);
    EXPECT_EQ(next.exitCode, 1);
    const QString said = QString::fromLocal8Bit(next.err);
    EXPECT_TRUE(said.contains(QString::number(m_stikto.processId()))) << said.toStdString();
    EXPECT_TRUE(said.contains(m_share->filePath())) << said.toStdString();

    // Once the share goes, the kernel lets the process end, name and all.
    m_expectsCleanExit = false;
    m_share.reset();
    EXPECT_TRUE(m_stikto.waitForFinished(StiktoScenarios::quitTimeoutMs));
    EXPECT_TRUE(waitUntil([] { return !nameOwned(); }, StiktoScenarios::quitTimeoutMs));
}

}  // namespace
