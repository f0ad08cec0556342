// A bilingual entry of WordNet's "run" into Spanish as Stikto makes it: the
// real system dictionary, the one translation service and the real apertium,
// with its run in translation.log.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/DictionaryService.h"
#include "NebrikShared/Shared/Translation/SystemDictionary.h"
#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Dictionary/WordNet.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using namespace NebrikShared;
using NebrikCore::DictionaryEntry;
using NebrikCore::TranslationProviderConfiguration;

constexpr int kWaitMs = 60000;

TEST(DictionaryServiceApertium, RunIntoSpanishIsTranslatedOnTheDeviceAndThenCached)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("apertium").isEmpty()) << "scripts/setup installs apertium";
    LocalizationManager::shared().apply(AppLanguage::en);
    TranslationLogFixture log;
    Platform::SystemScheduler clock;
    TranslationEngineSupport support{CloudTranslationProvider::Services{}};
    TranslationService::Dependencies translation;
    translation.engine = [&support](const TranslationProviderConfiguration& configuration, bool userInitiated) {
        return TranslationAvailability::engine(configuration, userInitiated, support);
    };
    TranslationService translator(std::move(translation), clock);
    const Platform::WordNet wordNet;
    const SystemDictionary dictionary(wordNet, {});
    DictionaryService service(DictionaryService::standardDependencies(dictionary, translator), clock);

    std::optional<std::optional<DictionaryEntry>> found;
    service.entry("run", [&](std::optional<DictionaryEntry> entry) { found = std::move(entry); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return found.has_value(); }, kWaitMs));
    ASSERT_TRUE(*found);
    DictionaryEntry run = **found;
    // A few senses keep the batch quick on a loaded machine.
    run.senses = run.senses.mid(16, 3);
    run.phrases = run.phrases.mid(0, 2);

    TranslationProviderConfiguration deepL;
    deepL.id = "deepl";
    deepL.kind = TranslationProviderConfiguration::Kind::deepL;
    const auto bilingual = [&](const std::optional<TranslationProviderConfiguration>& engine) {
        std::optional<DictionaryEntry> answer;
        service.bilingualEntry(run, "es", engine, [&](DictionaryEntry made) { answer = std::move(made); });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }, kWaitMs));
        return answer.value_or(DictionaryEntry{});
    };
    const DictionaryEntry spanish = bilingual(deepL);
    ASSERT_EQ(spanish.senses.size(), 3);
    EXPECT_EQ(spanish.senses[0].definition, run.senses[0].definition);
    ASSERT_TRUE(spanish.senses[0].translation);
    // "move fast by using one's feet ..." in Spanish.
    EXPECT_TRUE(spanish.senses[0].translation->contains(QStringLiteral("pies")))
        << spanish.senses[0].translation->toStdString();
    ASSERT_TRUE(spanish.senses[0].examples[1].translation);
    EXPECT_TRUE(spanish.senses[0].examples[1].translation->contains(QStringLiteral("niños")));
    EXPECT_TRUE(spanish.phrases[0].translation);
    EXPECT_TRUE(service.hasBilingual(run, "es"));

    const qsizetype linesBefore = log.lines().size();
    EXPECT_EQ(bilingual(std::nullopt), spanish);
    EXPECT_EQ(log.lines().size(), linesBefore) << "the second call comes from the cache and logs nothing";

    const QStringList lines = log.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains(" BEGIN dictionary.bilingual ")) << lines.first().toStdString();
    const QStringList stages = log.stages();
    ASSERT_GE(stages.size(), 3);
    EXPECT_TRUE(stages[0].startsWith("bilingual.start: ")) << stages[0].toStdString();
    EXPECT_EQ(stages[1], QStringLiteral("bilingual.engine: on-device (en→es installed)"));
    EXPECT_TRUE(lines.last().contains(" TOTAL      ok via ")) << lines.last().toStdString();
}

}  // namespace
