// The shortcut recorder driven by key presses through its window, the way the
// window system delivers them (shortcut override first, then the press).
#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Hotkeys/UI/HotkeyPillRecorder.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// A settings page with two recorders and a text field.
class Page {
public:
    Page(std::optional<GlobalHotkeyBinding> first = std::nullopt,
         std::optional<GlobalHotkeyBinding> firstDefault = std::nullopt)
    {
        auto* layout = new QVBoxLayout(&widget);
        one = new HotkeyPillRecorder(first, "one", &group, Platform::Scheduler::shared(), firstDefault, &widget);
        two = new HotkeyPillRecorder(std::nullopt, "two", &group, Platform::Scheduler::shared(), std::nullopt, &widget);
        field = new QLineEdit(&widget);
        layout->addWidget(one);
        layout->addWidget(two);
        layout->addWidget(field);
        widget.show();
        widget.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
        field->setFocus();
    }
    QWindow* window() { return widget.windowHandle(); }
    void click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), key, modifiers);
    }

    HotkeyRecorderGroup group;
    QWidget widget;
    HotkeyPillRecorder* one;
    HotkeyPillRecorder* two;
    QLineEdit* field;
};

}  // namespace

TEST(HotkeyPillRecorder, AcceptsOnlyCombinationsWithCommandOptionOrControl)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<GlobalHotkeyBinding> recorded;  // nothing: rejected with the message
    };
    const Case cases[] = {
        {"super A", Qt::Key_A, Qt::MetaModifier, GlobalHotkeyBinding{0, 0x100}},
        {"ctrl 1", Qt::Key_1, Qt::ControlModifier, GlobalHotkeyBinding{18, 0x1000}},
        {"alt shift A", Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, GlobalHotkeyBinding{0, 0xA00}},
        {"ctrl alt super shift V", Qt::Key_V,
         Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier, GlobalHotkeyBinding{9, 0x1B00}},
        {"ctrl F1", Qt::Key_F1, Qt::ControlModifier, GlobalHotkeyBinding{122, 0x1000}},
        {"ctrl space", Qt::Key_Space, Qt::ControlModifier, GlobalHotkeyBinding{49, 0x1000}},
        {"shift A", Qt::Key_A, Qt::ShiftModifier, std::nullopt},
        {"plain B", Qt::Key_B, Qt::NoModifier, std::nullopt},
        {"plain return", Qt::Key_Return, Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        Page page(GlobalHotkeyBinding{35, 0x1800});
        QSignalSpy changed(page.one, &HotkeyPillRecorder::bindingChanged);
        page.one->clickPill();
        ASSERT_TRUE(page.one->isRecording()) << c.name;
        page.click(c.key, c.modifiers);
        if (c.recorded) {
            EXPECT_EQ(page.one->binding(), c.recorded) << c.name;
            EXPECT_FALSE(page.one->isRecording()) << c.name;
            EXPECT_EQ(page.one->errorMessage(), std::nullopt) << c.name;
            EXPECT_EQ(changed.count(), 1) << c.name;
        } else {
            EXPECT_EQ(page.one->binding(), (GlobalHotkeyBinding{35, 0x1800})) << c.name;
            EXPECT_TRUE(page.one->isRecording()) << c.name;
            EXPECT_EQ(page.one->errorMessage(), L("hotkey.needModifier")) << c.name;
            EXPECT_EQ(changed.count(), 0) << c.name;
        }
        // Nothing typed while recording reaches the page.
        EXPECT_TRUE(page.field->text().isEmpty()) << c.name;
    }
}

TEST(HotkeyPillRecorder, AnErrorStaysUntilAValidCombinationIsRecorded)
{
    Page page;
    page.one->clickPill();
    page.click(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(page.one->errorMessage(), L("hotkey.needModifier"));
    EXPECT_TRUE(page.one->isRecording());
    page.click(Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(page.one->binding(), (GlobalHotkeyBinding{0, 0xA00}));
    EXPECT_EQ(page.one->errorMessage(), std::nullopt);
    EXPECT_FALSE(page.one->isRecording());
    EXPECT_EQ(page.one->pillText(), "Alt+Shift+A");
}

TEST(HotkeyPillRecorder, EscapeCancelsWithOrWithoutModifiers)
{
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::MetaModifier),
                                            Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        Page page(GlobalHotkeyBinding::defaultOpenPanel);
        page.one->clickPill();
        page.click(Qt::Key_B);  // an error first
        page.click(Qt::Key_Escape, modifiers);
        EXPECT_FALSE(page.one->isRecording());
        EXPECT_EQ(page.one->binding(), GlobalHotkeyBinding::defaultOpenPanel);
        EXPECT_EQ(page.one->errorMessage(), std::nullopt);
        EXPECT_EQ(page.one->preview(), std::nullopt);
    }
}

TEST(HotkeyPillRecorder, HeldModifiersShowAsTheShortcutTheyBegin)
{
    Page page;
    page.one->clickPill();
    EXPECT_EQ(page.one->pillText(), L("hotkey.recording.short"));
    QTest::keyPress(page.window(), Qt::Key_Meta);
    EXPECT_EQ(page.one->pillText(), "Super+");
    QTest::keyPress(page.window(), Qt::Key_Shift, Qt::MetaModifier);
    EXPECT_EQ(page.one->preview(), "Shift+Super+");
    EXPECT_EQ(page.one->pillText(), "Shift+Super+");
    QTest::keyRelease(page.window(), Qt::Key_Shift, Qt::MetaModifier | Qt::ShiftModifier);
    QTest::keyRelease(page.window(), Qt::Key_Meta, Qt::MetaModifier);
    EXPECT_EQ(page.one->preview(), std::nullopt);
    EXPECT_EQ(page.one->pillText(), L("hotkey.recording.short"));
    EXPECT_TRUE(page.one->isRecording());
}

TEST(HotkeyPillRecorder, OneRecorderOfAPageRecordsAtATime)
{
    Page page;
    page.one->clickPill();
    QTest::keyPress(page.window(), Qt::Key_Control);
    EXPECT_EQ(page.one->preview(), "Ctrl+");
    page.two->clickPill();
    EXPECT_FALSE(page.one->isRecording());
    EXPECT_EQ(page.one->preview(), std::nullopt);
    EXPECT_TRUE(page.two->isRecording());
    page.click(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(page.two->binding(), (GlobalHotkeyBinding{40, 0x1000}));
    EXPECT_EQ(page.one->binding(), std::nullopt);
    // A second click on the recording pill stops it.
    page.two->clickPill();
    page.two->clickPill();
    EXPECT_FALSE(page.two->isRecording());
    EXPECT_EQ(page.group.activeRecorder(), std::nullopt);
}

TEST(HotkeyPillRecorder, RecordingKeepsKeysFromThePageShortcuts)
{
    Page page;
    int fired = 0;
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &page.widget);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    page.click(Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(fired, 1);

    page.one->clickPill();
    page.click(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(page.one->binding(), (GlobalHotkeyBinding{40, 0x1000}));

    // Once recording has ended the keys reach the page again.
    page.click(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired, 2);
    page.click(Qt::Key_X);
    EXPECT_EQ(page.field->text(), "x");
}

TEST(HotkeyPillRecorder, TrailingControlDependsOnTheDefault)
{
    const GlobalHotkeyBinding deflt = GlobalHotkeyBinding::defaultScreenshot;
    const GlobalHotkeyBinding other{35, 0x1800};
    using Control = HotkeyPillRecorder::TrailingControl;
    struct Case {
        const char* name;
        std::optional<GlobalHotkeyBinding> binding;
        std::optional<GlobalHotkeyBinding> defaultBinding;
        Control control;
        std::optional<GlobalHotkeyBinding> afterClick;
    };
    const Case cases[] = {
        {.name = "equals the default",
         .binding = deflt,
         .defaultBinding = deflt,
         .control = Control::clear,
         .afterClick = std::nullopt},
        {.name = "differs from the default",
         .binding = other,
         .defaultBinding = deflt,
         .control = Control::reset,
         .afterClick = deflt},
        {.name = "cleared with a default",
         .binding = std::nullopt,
         .defaultBinding = deflt,
         .control = Control::reset,
         .afterClick = deflt},
        {.name = "no default, set",
         .binding = other,
         .defaultBinding = std::nullopt,
         .control = Control::clear,
         .afterClick = std::nullopt},
        {.name = "no default, not set",
         .binding = std::nullopt,
         .defaultBinding = std::nullopt,
         .control = Control::none,
         .afterClick = std::nullopt},
    };
    for (const Case& c : cases) {
        Page page(c.binding, c.defaultBinding);
        EXPECT_EQ(page.one->trailingControl(), c.control) << c.name;
        // A recording on the page ends with the button's action, with its error.
        page.two->clickPill();
        page.click(Qt::Key_B);
        ASSERT_TRUE(page.two->errorMessage()) << c.name;
        page.one->clickTrailingControl();
        EXPECT_EQ(page.one->binding(), c.afterClick) << c.name;
        if (c.control != Control::none) {
            EXPECT_EQ(page.group.activeRecorder(), std::nullopt) << c.name;
            EXPECT_EQ(page.one->errorMessage(), std::nullopt) << c.name;
        }
    }
    Page recording(other, deflt);
    recording.one->clickPill();
    EXPECT_EQ(recording.one->trailingControl(), Control::none);
}

TEST(HotkeyPillRecorder, PillTextAndColourFollowTheState)
{
    using Role = HotkeyPillRecorder::TextRole;
    Page page(std::nullopt);
    EXPECT_EQ(page.one->pillText(), L("hotkey.notSet"));
    EXPECT_EQ(page.one->pillTextRole(), Role::secondary);
    page.one->setBinding(GlobalHotkeyBinding{122, 0x1000});
    EXPECT_EQ(page.one->pillText(), "Ctrl+Key122");
    EXPECT_EQ(page.one->pillTextRole(), Role::primary);
    page.one->clickPill();
    EXPECT_EQ(page.one->pillTextRole(), Role::accent);
}
