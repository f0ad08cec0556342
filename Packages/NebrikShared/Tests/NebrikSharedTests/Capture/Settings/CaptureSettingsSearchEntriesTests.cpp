// The capture settings search list per product and channel.
#include "NebrikShared/Capture/Settings/CaptureSettingsSearchEntries.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

const SettingsSearchEntry* find(const QList<SettingsSearchEntry>& list, const QString& title)
{
    for (const auto& entry : list)
        if (entry.title == L(title))
            return &entry;
    return nullptr;
}

}  // namespace

TEST(CaptureSettingsSearchEntries, ListsTheRowsOfEachProductAndChannel)
{
    struct Case {
        BuildTarget target;
        int count;
        bool keystrokes;
        bool libraryLimit;
        bool cloud;
        bool elementSnap;
    };
    for (const Case& c : {Case{BuildTarget::stiktoDirect, 40, true, false, false, true},
                          Case{BuildTarget::stiktoAppStore, 37, false, false, false, false},
                          Case{BuildTarget::nebrikDirect, 43, true, false, true, true},
                          Case{BuildTarget::zelvarDirect, 41, true, true, false, true}}) {
        SCOPED_TRACE(c.target.name().toStdString());
        const auto list = CaptureSettingsSearchEntries::entries(c.target);
        EXPECT_EQ(list.size(), c.count);
        const auto* effects = find(list, QStringLiteral("record.bar.effects"));
        ASSERT_TRUE(effects);
        EXPECT_EQ(effects->haystack.contains(QStringLiteral("keystroke")), c.keystrokes);
        EXPECT_EQ(effects->haystack.contains(QStringLiteral("按键")), c.keystrokes);
        EXPECT_EQ(effects->haystack.contains(L(QStringLiteral("record.effects.keys")).toLower()), c.keystrokes);
        EXPECT_EQ(find(list, QStringLiteral("library.limit")) != nullptr, c.libraryLimit);
        EXPECT_EQ(find(list, QStringLiteral("translate.auto")) != nullptr, c.cloud);
        EXPECT_EQ(find(list, QStringLiteral("screenshot.elementSnap")) != nullptr, c.elementSnap);
        EXPECT_EQ(find(list, QStringLiteral("scroll.settings.auto")) != nullptr, c.elementSnap);
    }
}

TEST(CaptureSettingsSearchEntries, EntriesLeadToTheirGroupsWithNewIdsEachCall)
{
    const auto first = CaptureSettingsSearchEntries::entries(BuildTarget::stiktoDirect);
    const auto second = CaptureSettingsSearchEntries::entries(BuildTarget::stiktoDirect);
    ASSERT_EQ(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i].id, second[i].id);
        EXPECT_EQ(first[i].title, second[i].title);
        EXPECT_EQ(first[i].haystack, second[i].haystack);
        EXPECT_EQ(first[i].target, second[i].target);
        EXPECT_FALSE(first[i].target.shortcutID);
        EXPECT_FALSE(first[i].target.clipboardSubTab);
    }
    const auto* corner = find(first, QStringLiteral("card.corner"));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->target,
              SettingsTarget(SettingsSection::screenshot, std::nullopt, std::nullopt, SettingsAnchor::captureCard));
    const auto* history = find(first, QStringLiteral("translate.sub.history"));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->target, SettingsTarget(SettingsSection::translation, std::nullopt, TranslationSubTab::history));
    int pins = 0;
    for (const auto& entry : first)
        if (entry.target.section == SettingsSection::pin) {
            EXPECT_EQ(entry.target.anchor, SettingsAnchor::capturePin);
            ++pins;
        }
    EXPECT_EQ(pins, 2);
    // "corner" finds the card's corner row first.
    const auto hits = SettingsSearchMatching::matches(QStringLiteral("corner"), first);
    ASSERT_FALSE(hits.isEmpty());
    EXPECT_EQ(hits.first().target.anchor, SettingsAnchor::captureCard);
}
