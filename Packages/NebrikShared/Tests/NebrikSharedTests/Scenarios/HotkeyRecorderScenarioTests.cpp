// The shortcut recorder on the virtual desktop, fed by real key presses from
// xdotool, and the screenshot of a shortcuts page with it.
#include "NebrikShared/Shared/Hotkeys/UI/HotkeyPillRecorder.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

void xdotool(const QStringList& args)
{
    const auto result = run("xdotool", args);
    ASSERT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= ms; }, ms + 100);
}

struct ShortcutsPage {
    ShortcutsPage()
    {
        window.setWindowTitle("Shortcuts");
        auto* grid = new QGridLayout(&window);
        grid->setContentsMargins(24, 20, 24, 20);
        grid->setHorizontalSpacing(40);
        grid->setVerticalSpacing(14);
        const auto row = [&](int index, const QString& title, HotkeyPillRecorder* recorder) {
            grid->addWidget(new QLabel(title, &window), index, 0, Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(recorder, index, 1, Qt::AlignRight | Qt::AlignTop);
        };
        pin = new HotkeyPillRecorder(GlobalHotkeyBinding{35, 0x1800}, "pin", &group, Platform::Scheduler::shared(),
                                     GlobalHotkeyBinding{35, 0x1800}, &window);
        screenshot = new HotkeyPillRecorder(std::nullopt, "screenshot", &group, Platform::Scheduler::shared(),
                                            GlobalHotkeyBinding::defaultScreenshot, &window);
        recording = new HotkeyPillRecorder(GlobalHotkeyBinding::defaultRecording, "recording", &group,
                                           Platform::Scheduler::shared(), std::nullopt, &window);
        note =
            new HotkeyPillRecorder(std::nullopt, "note", &group, Platform::Scheduler::shared(), std::nullopt, &window);
        row(0, "Pin the clipboard", pin);
        row(1, "Take a screenshot", screenshot);
        row(2, "Record the screen", recording);
        row(3, "New note", note);
        window.resize(440, 250);
        window.move(80, 80);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    }

    HotkeyRecorderGroup group;
    QWidget window;
    HotkeyPillRecorder* pin;
    HotkeyPillRecorder* screenshot;
    HotkeyPillRecorder* recording;
    HotkeyPillRecorder* note;
};

}  // namespace

TEST(HotkeyRecorderScenario, RecordsRealKeyPressesAndKeepsThemFromTheApplication)
{
    ShortcutsPage page;
    page.note->clickPill();
    ASSERT_TRUE(page.note->isRecording());
    xdotool({"key", "ctrl+alt+r"});
    EXPECT_TRUE(waitUntil([&] { return !page.note->isRecording(); }));
    EXPECT_EQ(page.note->binding(), (GlobalHotkeyBinding{15, 0x1800}));

    // Shift and a digit record the digit's key, not the character it types.
    page.screenshot->clickPill();
    xdotool({"key", "super+shift+2"});
    EXPECT_TRUE(waitUntil([&] { return !page.screenshot->isRecording(); }));
    EXPECT_EQ(page.screenshot->binding(), GlobalHotkeyBinding::defaultScreenshot);

    page.recording->clickPill();
    xdotool({"key", "shift+a"});
    EXPECT_TRUE(waitUntil([&] { return page.recording->errorMessage().has_value(); }));
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return !page.recording->isRecording(); }));
    EXPECT_EQ(page.recording->binding(), GlobalHotkeyBinding::defaultRecording);
}

TEST(HotkeyRecorderScenario, Screenshot)
{
    ShortcutsPage page;
    // Recording with an error from Shift+A, Super and Shift held down, the pointer
    // over the first pill.
    page.recording->clickPill();
    xdotool({"key", "shift+a"});
    EXPECT_TRUE(waitUntil([&] { return page.recording->errorMessage().has_value(); }));
    xdotool({"keydown", "super+shift"});
    EXPECT_TRUE(waitUntil([&] { return page.recording->preview().has_value(); }));
    EXPECT_EQ(page.recording->preview(), "Shift+Super+");
    const QPoint overPin = page.pin->mapToGlobal(QPoint(page.pin->width() - 60, 12));
    xdotool({"mousemove", QString::number(overPin.x()), QString::number(overPin.y())});
    settle(400);
    const QString path = TestSupport::takeScreenshot("hotkey-recorder");
    xdotool({"keyup", "super+shift"});
    EXPECT_FALSE(path.isEmpty());
    EXPECT_EQ(page.screenshot->trailingControl(), HotkeyPillRecorder::TrailingControl::reset);
    EXPECT_EQ(page.pin->trailingControl(), HotkeyPillRecorder::TrailingControl::clear);
    EXPECT_EQ(page.note->trailingControl(), HotkeyPillRecorder::TrailingControl::none);
}
