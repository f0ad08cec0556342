// The presentation page's search entries: nine in App Store builds, ten with
// the hold-to-draw entry in direct ones, each found by its fixed keywords in
// any interface language.
#include "NebrikShared/Presentation/PresentationSettingsSearchEntries.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {
const BuildTarget direct{BuildProduct::stikto, BuildChannel::direct};
const BuildTarget appStore{BuildProduct::stikto, BuildChannel::appStore};

// The 1-based places of the entries the query finds.
QList<int> found(const QString& query, const QList<SettingsSearchEntry>& entries)
{
    QList<int> places;
    for (const SettingsSearchEntry& match : SettingsSearchMatching::matches(query, entries))
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].id == match.id)
                places.append(int(i) + 1);
    return places;
}
}  // namespace

TEST(PresentationSettingsSearchEntries, TheCatalogueFollowsTheBuildsChannel)
{
    const QList<SettingsSearchEntry> store = PresentationSettingsSearchEntries::entries(appStore);
    const QList<SettingsSearchEntry> full = PresentationSettingsSearchEntries::entries(direct);
    ASSERT_EQ(store.size(), 9);
    ASSERT_EQ(full.size(), 10);
    EXPECT_EQ(full.last().title, L(QStringLiteral("present.settings.holdModifier")));
    EXPECT_EQ(full.last().target.anchor, SettingsAnchor::presentationGeneral);
    for (const SettingsSearchEntry& entry : full)
        EXPECT_EQ(entry.target.section, SettingsSection::presentation);
    // The effects entry names the key display only where it is offered.
    const QString keys = L(QStringLiteral("present.effects.keys")).toLower();
    EXPECT_TRUE(full[7].haystack.contains(keys));
    EXPECT_FALSE(store[7].haystack.contains(keys));
}

TEST(PresentationSettingsSearchEntries, TheFixedKeywordsFindTheirEntriesInEveryLanguage)
{
    struct Case {
        QString query;
        QList<int> expected;
    };
    const QList<Case> cases{
        {QStringLiteral("白板"), {1, 6}},
        {QStringLiteral("spotlight"), {8, 9}},
        {QStringLiteral("timer"), {5}},
    };
    for (AppLanguage language : {AppLanguage::ja, AppLanguage::de, AppLanguage::en}) {
        SCOPED_TRACE(toRaw(language).toStdString());
        LocalizationManager::shared().apply(language);
        const QList<SettingsSearchEntry> entries = PresentationSettingsSearchEntries::entries(direct);
        for (const Case& c : cases)
            EXPECT_EQ(found(c.query, entries), c.expected) << c.query.toStdString();
    }
}
