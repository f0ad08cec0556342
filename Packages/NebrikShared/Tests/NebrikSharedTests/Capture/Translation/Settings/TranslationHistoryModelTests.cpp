// The history tab's model over a fake store: the subtitle and placeholders,
// the meta line, the search, deleting and clearing (also when the store cannot
// rewrite its file), copying with its mark on the manual clock, and opening a card.
#include "NebrikShared/Capture/Translation/Settings/TranslationHistoryModel.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Preferences = NebrikShared::TranslationPreferences;
using Entry = NebrikCore::TranslationHistoryEntry;
using Model = TranslationHistoryModel;

namespace {

class TranslationHistoryModelTest : public ::testing::Test {
protected:
    TranslationHistoryModelTest()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        LocalizationManager::shared().apply(AppLanguage::en);
        TranslationDiagnostics::Testing::reset();
        stored = {entry("3", "el gato", "the cat", true), entry("2", "perro grande", "big dog", false),
                  entry("1", "Gâteau", "cake", true)};
    }
    ~TranslationHistoryModelTest() override
    {
        TranslationDiagnostics::Testing::reset();
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }
    Entry entry(const QString& id, const QString& source, const QString& translation, bool word) const
    {
        return {
            id,          source, translation, QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("Apertium"),
            clock.now(), word};
    }
    TranslationHistoryServices services()
    {
        TranslationHistoryServices s;
        s.entries = [this](qint64 days) {
            askedDays.append(days);
            return stored;
        };
        s.remove = [this](const QString& id) {
            if (!storeWorks)
                return false;
            stored.removeIf([&](const Entry& e) { return e.id == id; });
            return true;
        };
        s.removeAll = [this] {
            if (storeWorks)
                stored.clear();
            return storeWorks;
        };
        s.copy = [this](const QString& text) { copies.append(text); };
        s.openCard = [this](const Entry& e) { opened.append(e.id); };
        return s;
    }
    static QStringList ids(const QList<Entry>& list)
    {
        QStringList out;
        for (const Entry& e : list)
            out.append(e.id);
        return out;
    }

    Platform::UserDefaults defaults;
    Platform::ManualScheduler clock;
    QList<Entry> stored;
    bool storeWorks = true;
    QList<qint64> askedDays;
    QStringList copies;
    QStringList opened;
};

}  // namespace

TEST_F(TranslationHistoryModelTest, TheSubtitleAndPlaceholderSayWhatTheHistoryHolds)
{
    Model model(services(), clock);
    model.load();
    EXPECT_EQ(askedDays, QList<qint64>{30});
    EXPECT_EQ(model.subtitle(), "3 translations, 2 words · Last 30 days");
    EXPECT_EQ(model.placeholder(), Model::Placeholder::none);
    Preferences::setHistoryDays(0);
    EXPECT_EQ(model.subtitle(), "3 translations, 2 words · Forever");
    model.setQuery("zzz");
    EXPECT_EQ(model.placeholder(), Model::Placeholder::noMatches);
    // The counts are of the whole history, not of the rows shown.
    EXPECT_EQ(model.subtitle(), "3 translations, 2 words · Forever");
    stored.clear();
    model.load();
    EXPECT_EQ(model.subtitle(), L("translate.history.desc"));
    EXPECT_EQ(model.placeholder(), Model::Placeholder::empty);
    Preferences::setHistoryEnabled(false);
    EXPECT_EQ(model.subtitle(), L("translate.history.off"));
    EXPECT_EQ(model.placeholder(), Model::Placeholder::off);
    EXPECT_EQ(Model::placeholderKey(Model::Placeholder::noMatches), "translate.history.noMatches");
}

TEST_F(TranslationHistoryModelTest, TheMetaLineNamesThePairTheEngineAndTheTime)
{
    Entry e = entry("9", "hola", "hello", true);
    e.createdAt = QDateTime(QDate(2026, 5, 6), QTime(14, 30), Qt::LocalTime);
    const QString time = QLocale("en").toString(e.createdAt, QLocale::ShortFormat);
    EXPECT_EQ(Model::meta(e), QStringLiteral("Spanish → English · Apertium · ") + time);
    e.sourceLanguage.reset();
    EXPECT_EQ(Model::meta(e), QStringLiteral("? → English · Apertium · ") + time);
    LocalizationManager::shared().apply(AppLanguage::de);
    EXPECT_EQ(Model::timestamp(e.createdAt), QLocale("de").toString(e.createdAt, QLocale::ShortFormat));
    LocalizationManager::shared().apply(AppLanguage::en);
}

TEST_F(TranslationHistoryModelTest, TheSearchFiltersRowsAndSurvivesAReload)
{
    Model model(services(), clock);
    model.load();
    EXPECT_EQ(ids(model.visible()), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(model.rowCount(), 3);
    model.setQuery("GATO");
    EXPECT_EQ(ids(model.visible()), QStringList{"3"});
    model.setQuery("gateau");
    EXPECT_EQ(ids(model.visible()), QStringList{"1"});
    model.setQuery("   ");
    EXPECT_EQ(model.rowCount(), 3);
    model.setQuery("dog");
    model.load();
    EXPECT_EQ(ids(model.visible()), QStringList{"2"});
    EXPECT_EQ(model.entryAt(0).source, "perro grande");
}

TEST_F(TranslationHistoryModelTest, DeleteAndClearDropRowsAndAFailingStoreBringsThemBackWithAMessage)
{
    Model model(services(), clock);
    model.load();
    model.remove("2");
    EXPECT_EQ(ids(model.all()), (QStringList{"3", "1"}));
    EXPECT_EQ(ids(stored), (QStringList{"3", "1"}));
    EXPECT_TRUE(model.message().isEmpty());

    storeWorks = false;
    model.remove("3");
    EXPECT_EQ(ids(model.all()), (QStringList{"3", "1"}));
    EXPECT_EQ(model.message(), L("translate.history.writeFailed"));
    model.setQuery("cake");
    model.clearAll();
    EXPECT_EQ(ids(model.all()), (QStringList{"3", "1"}));
    EXPECT_EQ(ids(model.visible()), QStringList{"1"});
    EXPECT_FALSE(model.message().isEmpty());

    storeWorks = true;
    model.clearAll();
    EXPECT_TRUE(model.all().isEmpty());
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(model.message().isEmpty());
    EXPECT_EQ(model.query(), "cake");
}

TEST_F(TranslationHistoryModelTest, ACopyMarksItsRowFor1point2SecondsAndOpenGoesToTheHost)
{
    Model model(services(), clock);
    model.load();
    const Entry first = model.entryAt(0);
    model.copy(first, first.translation);
    EXPECT_EQ(copies, QStringList{"the cat"});
    EXPECT_EQ(model.copiedID(), "3");
    clock.advance(1.1);
    EXPECT_EQ(model.copiedID(), "3");
    // A second copy: the first copy's timer still clears the mark when it runs.
    model.copy(first, first.source);
    clock.advance(0.15);
    EXPECT_EQ(model.copiedID(), std::nullopt);
    model.copy(first, first.source);
    clock.advance(1.2);
    EXPECT_EQ(model.copiedID(), std::nullopt);
    EXPECT_EQ(copies, (QStringList{"the cat", "el gato", "el gato"}));
    model.openCard(model.entryAt(1));
    EXPECT_EQ(opened, QStringList{"2"});
}
