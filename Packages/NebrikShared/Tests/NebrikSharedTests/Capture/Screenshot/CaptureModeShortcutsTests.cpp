// The mode letters of a region session: the lookups by key code and by target,
// and where the group that leaves the session begins.
#include "NebrikShared/Capture/Screenshot/CaptureModeShortcuts.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Mode = RegionSelectionHandler::Mode;

TEST(CaptureModeShortcuts, KeyCodesFindTheirRowAndOthersNone)
{
    const struct {
        uint16_t keyCode;
        std::optional<QString> titleKey;
    } cases[] = {
        {1, QStringLiteral("capture.mode.shot")},
        {15, QStringLiteral("capture.mode.record")},
        {37, QStringLiteral("capture.mode.scroll")},
        {17, QStringLiteral("capture.mode.translate")},
        {14, QStringLiteral("capture.mode.text")},
        {0, QStringLiteral("capture.mode.audio")},
        {35, QStringLiteral("capture.mode.present")},
        {2, std::nullopt},  // D
        {3, std::nullopt},  // F
        {8, std::nullopt},  // C
    };
    for (const auto& c : cases) {
        const std::optional<CaptureModeShortcut> s = CaptureModeShortcuts::shortcut(c.keyCode);
        EXPECT_EQ(s ? std::optional<QString>(s->titleKey) : std::nullopt, c.titleKey) << c.keyCode;
    }
}

TEST(CaptureModeShortcuts, TargetsFindTheirRowInTableOrder)
{
    const auto text = CaptureModeShortcuts::shortcut(CaptureModeTarget::overlay(Mode::captureText));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->key, u'e');
    EXPECT_EQ(CaptureModeShortcuts::all().indexOf(*text), 4);
    EXPECT_EQ(CaptureModeShortcuts::shortcut(CaptureModeTarget::presentation())->keyCode, 35);
    EXPECT_FALSE(CaptureModeTarget::overlay(Mode::record) == CaptureModeTarget::overlay(Mode::annotate));
    EXPECT_TRUE(CaptureModeTarget::audio() == CaptureModeTarget::audio());
}

TEST(CaptureModeShortcuts, TheImmediateGroupIsAudioAndPresentation)
{
    EXPECT_EQ(CaptureModeShortcuts::immediateGroupStart(), 5);
    QList<bool> immediate;
    for (const CaptureModeShortcut& s : CaptureModeShortcuts::all())
        immediate << s.startsImmediately();
    EXPECT_EQ(immediate, (QList<bool>{false, false, false, false, false, true, true}));
    const CaptureModeShortcut scroll = CaptureModeShortcuts::all().at(2);
    EXPECT_EQ(scroll.keyLabel(), QStringLiteral("L"));
    EXPECT_EQ(scroll.id(), QStringLiteral("l"));
}
