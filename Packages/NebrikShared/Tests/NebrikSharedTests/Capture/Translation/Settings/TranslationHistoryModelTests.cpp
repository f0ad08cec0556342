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
    EXPECT_EQ(model.subtitle(), "3 translations, 2 of them single words · Last 30 days");
    EXPECT_EQ(model.placeholder(), Model::Placeholder::none);
    Preferences::setHistoryDays(0);
    EXPECT_EQ(model.subtitle(), "3 translations, 2 of them single words · Forever");
    model.setQuery("zzz");
    EXPECT_EQ(model.placeholder(), Model::Placeholder::noMatches);
    // The counts are of the whole history, not of the rows shown.
    EXPECT_EQ(model.subtitle(), "3 translations, 2 of them single words · Forever");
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

namespace {

// The header's counts and retention in every table, with each language's
// plural forms: one and many, French's singular zero, no word entries, and
// the languages that have a single form.
struct PluralCase {
    AppLanguage language;
    qint64 entries;
    qint64 words;
    qint64 days;
    const char* count;
    const char* retention;
};

class HistoryHeaderPlurals : public ::testing::TestWithParam<PluralCase> {};

TEST_P(HistoryHeaderPlurals, CountAndRetentionTakeTheLanguagesForms)
{
    LocalizationManager::shared().apply(GetParam().language);
    EXPECT_EQ(Model::countText(GetParam().entries, GetParam().words), QString::fromUtf8(GetParam().count));
    EXPECT_EQ(Model::retentionText(GetParam().days), QString::fromUtf8(GetParam().retention));
    LocalizationManager::shared().apply(AppLanguage::en);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTable, HistoryHeaderPlurals,
    ::testing::Values(
        PluralCase{AppLanguage::en, 1, 0, 1, "1 translation", "Last 1 day"},
        PluralCase{AppLanguage::en, 3, 1, 30, "3 translations, 1 of them a single word", "Last 30 days"},
        PluralCase{AppLanguage::en, 0, 0, 0, "0 translations", "Forever"},
        PluralCase{AppLanguage::de, 1, 1, 7, "1 Übersetzung, davon 1 einzelnes Wort", "Letzte 7 Tage"},
        PluralCase{AppLanguage::de, 12, 5, 1, "12 Übersetzungen, davon 5 einzelne Wörter", "Letzter 1 Tag"},
        PluralCase{AppLanguage::fr, 0, 0, 90, "0 traduction", "90 derniers jours"},
        PluralCase{AppLanguage::fr, 2, 1, 1, "2 traductions, dont 1 mot isolé", "1 dernier jour"},
        PluralCase{AppLanguage::es, 1, 0, 365, "1 traducción", "Últimos 365 días"},
        PluralCase{AppLanguage::es, 4, 2, 1, "4 traducciones, 2 de ellas son palabras sueltas", "Último 1 día"},
        PluralCase{AppLanguage::ja, 1, 1, 30, "翻訳 1 件（うち単語 1 件）", "過去 30 日間"},
        PluralCase{AppLanguage::ko, 2, 0, 1, "번역 2개", "최근 1일"},
        PluralCase{AppLanguage::zh, 1, 1, 7, "1 条翻译（其中单词 1 条）", "最近 7 天"},
        PluralCase{AppLanguage::zhHant, 5, 0, 0, "5 筆翻譯", "永久"}),
    [](const auto& info) {
        return QString(toRaw(info.param.language)).remove(QLatin1Char('-')).toStdString() + "_" +
               std::to_string(info.param.entries) + "_" + std::to_string(info.param.words);
    });

TEST(PluralCategory, CardinalRulesOfTheEightLanguages)
{
    using enum PluralCategory;
    const struct {
        ResolvedLanguage language;
        QList<PluralCategory> zeroOneTwoHundred;
    } cases[] = {
        {ResolvedLanguage::en, {other, one, other, other}},   {ResolvedLanguage::de, {other, one, other, other}},
        {ResolvedLanguage::es, {other, one, other, other}},   {ResolvedLanguage::fr, {one, one, other, other}},
        {ResolvedLanguage::ja, {other, other, other, other}}, {ResolvedLanguage::ko, {other, other, other, other}},
        {ResolvedLanguage::zh, {other, other, other, other}}, {ResolvedLanguage::zhHant, {other, other, other, other}},
    };
    for (const auto& c : cases) {
        QList<PluralCategory> found;
        for (const qint64 n : {0, 1, 2, 100})
            found.append(pluralCategory(c.language, n));
        EXPECT_EQ(found, c.zeroOneTwoHundred) << code(c.language).toStdString();
    }
}

TEST(TranslationHistoryRowText, LinesAreJoinedWithOneSpace)
{
    const struct {
        QString text;
        QString row;
    } cases[] = {
        {"big\nQ", "big Q"},
        {"  first line  \r\n\n second\u2028third ", "first line second third"},
        {"one line", "one line"},
        {"\n\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Model::rowText(c.text), c.row) << c.text.toStdString();
}

}  // namespace
