// The composer as a person uses it: opened by the stikto://new URL, typed into,
// pinned with Ctrl+Return.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

// The X window of the program's window with this title, 0 when none is mapped.
quint32 mappedWindowNamed(const QString& title)
{
    const auto found = run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^" + title + "$"});
    return QString::fromUtf8(found.out).split(u'\n', Qt::SkipEmptyParts).value(0).toUInt();
}

class ComposerScenario : public StiktoScenarios::RunningStikto {};

TEST_F(ComposerScenario, StiktoNewOpensTheComposerWhoseTypedNoteCtrlReturnPins)
{
    QProcess second;
    second.start(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://new")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    quint32 composer = 0;
    ASSERT_TRUE(waitUntil([&] { return (composer = mappedWindowNamed(QStringLiteral("New Note"))) != 0; }, 20000))
        << log().toStdString();
    // The composer takes the keyboard when it opens.
    ASSERT_TRUE(waitUntil(
        [&] {
            return QString::fromUtf8(run(QStringLiteral("xdotool"), {"getactivewindow"}).out).trimmed().toUInt() ==
                   composer;
        },
        10000));
    run(QStringLiteral("xdotool"), {"type", "--delay", "40", "Call Anna about the trip"});
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("composer")).isEmpty());
    EXPECT_TRUE(stickerWindows().isEmpty());

    run(QStringLiteral("xdotool"), {"key", "ctrl+Return"});
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return mappedWindowNamed(QStringLiteral("New Note")) == 0; }, 10000));
    TestSupport::takeScreenshot(QStringLiteral("composer-pinned-note"));
}

}  // namespace
