// The card model over scripted services on the manual clock: recognition and
// its "region" run, engines running side by side, late results and partial
// texts of retired runs, the engine statuses and their log lines, the pack
// download, edited sources, re-opened cards, sections, the text size, and the
// copy, pin and look-up operations.
#include "Capture/Translation/FakeCardServices.h"
#include "NebrikCore/Translation/TranslationCardLayout.h"
#include "NebrikShared/Capture/Translation/TranslationCardGeometry.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"
#include "Shared/Translation/TranslationLogFixture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikCore::TranslationError;
using Model = NebrikShared::TranslationResultModel;
using Fake = NebrikShared::Testing::FakeCardServices;

namespace {

class TranslationResultModelTest : public ::testing::Test {
protected:
    TranslationResultModelTest()
    {
        LocalizationManager::shared().apply(AppLanguage::en);
        fake.engines = {Fake::engine("apple", "On device")};
    }

    std::unique_ptr<Model> card(QRectF rect = QRectF(100, 500, 100, 40))
    {
        QImage image(64, 32, QImage::Format_ARGB32);
        image.fill(Qt::white);
        Model::Actions actions;
        actions.copyText = [this](const QString& text) { copies.append(text); };
        actions.pin = [this](const QString& text, const QString& title, const QRectF& anchor) {
            pins.append({text, title, anchor});
        };
        auto model = std::make_unique<Model>(image, rect, actions, fake.services());
        model->onDismiss = [this] { ++dismissals; };
        return model;
    }
    // A card that recognised `texts` and whose engines were asked.
    std::unique_ptr<Model> recognised(const QStringList& texts = {QStringLiteral("Hola mundo")})
    {
        auto model = card();
        model->start();
        fake.recognitions.takeLast()(Fake::blocks(texts));
        return model;
    }
    // "label: outcome…" of each finished diagnostics run, in the order they ended.
    QStringList runEnds() const
    {
        static const QRegularExpression begin(QStringLiteral("^run#(\\d+) BEGIN (\\S+)"));
        static const QRegularExpression end(QStringLiteral("^run#(\\d+) .*TOTAL\\s+(.*)$"));
        QHash<QString, QString> labels;
        QStringList ends;
        for (const QString& line : log.lines()) {
            if (const auto m = begin.match(line); m.hasMatch())
                labels.insert(m.captured(1), m.captured(2));
            else if (const auto e = end.match(line); e.hasMatch())
                ends.append(labels.value(e.captured(1)) + QStringLiteral(": ") + e.captured(2));
        }
        return ends;
    }
    static void deliverPosted() { QCoreApplication::processEvents(); }

    struct Pin {
        QString text, title;
        QRectF anchor;
    };
    TranslationLogFixture log;
    Fake fake;
    QStringList copies;
    QList<Pin> pins;
    int dismissals = 0;
};

TEST_F(TranslationResultModelTest, NothingRecognisedEndsEmptyWithoutEngines)
{
    auto model = card();
    model->start();
    EXPECT_EQ(model->state().phase, Model::Phase::recognizing);
    ASSERT_EQ(fake.recognitions.size(), 1);
    fake.recognitions.first()({});
    EXPECT_EQ(model->state().phase, Model::Phase::empty);
    EXPECT_TRUE(fake.blockCalls.isEmpty());
    EXPECT_TRUE(fake.textCalls.isEmpty());
    ASSERT_EQ(runEnds().size(), 1);
    EXPECT_TRUE(runEnds().first().startsWith("region: no text recognized")) << runEnds().first().toStdString();
}

TEST_F(TranslationResultModelTest, ThreeEnginesRunAtOnceAndOnlyTheFirstCarriesTheRegionRun)
{
    fake.engines = {Fake::engine("apple"), Fake::engine("second"), Fake::engine("third")};
    auto model = recognised({"Hola", "mundo"});
    EXPECT_EQ(model->state().phase, Model::Phase::ready);
    EXPECT_EQ(model->sourceDraft(), "Hola\nmundo");
    EXPECT_EQ(model->runs().expanded(), (QSet<QString>{"apple", "second", "third"}));
    ASSERT_EQ(fake.blockCalls.size(), 3);
    EXPECT_TRUE(model->isTranslatingAnything());

    fake.blockCalls[2].done(Fake::translated("third", "Hello three", "Hola"));
    fake.blockCalls[0].done(Fake::translated("apple", "Hello", "Hola"));
    fake.blockCalls[1].done(Fake::translated("second", "Hello two", "Hola"));
    EXPECT_FALSE(model->isTranslatingAnything());
    EXPECT_EQ(model->runs().drafts().value("apple"), "Hello");
    EXPECT_EQ(model->runs().drafts().value("third"), "Hello three");
    EXPECT_EQ(model->runs().status("second"), Model::EngineStatus(Model::Ready{}));
    EXPECT_EQ(model->state().pairLabel, "Spanish → English");
    const QStringList ends = runEnds();
    ASSERT_EQ(ends.size(), 3);
    EXPECT_TRUE(ends[0].startsWith("region.engine: ok via Engine third"));
    EXPECT_TRUE(ends[1].startsWith("region: ok via Engine apple"));
    EXPECT_TRUE(ends[2].startsWith("region.engine: ok via Engine second"));
}

TEST_F(TranslationResultModelTest, RetiredRunsNeitherWriteResultsNorPartialTexts)
{
    auto model = recognised();
    ASSERT_EQ(fake.blockCalls.size(), 1);
    const Fake::BlocksCall first = fake.blockCalls.takeFirst();
    first.onPartial("Hel");
    deliverPosted();
    EXPECT_EQ(model->runs().drafts().value("apple"), "Hel");
    // A running engine is not restarted by a new target...
    model->chooseTarget("de");
    EXPECT_EQ(fake.sessionTarget, "de");
    EXPECT_TRUE(fake.blockCalls.isEmpty());
    // ...but once done, asking again retires the old run: a partial text its
    // engine sends late must not overwrite the new run's draft.
    first.done(Fake::translated("apple", "Hello world", "Hola mundo"));
    model->chooseTarget("de");
    ASSERT_EQ(fake.blockCalls.size(), 1);
    const Fake::BlocksCall second = fake.blockCalls.takeFirst();
    second.onPartial("Hal");
    deliverPosted();
    first.onPartial("Hello wor");
    deliverPosted();
    EXPECT_EQ(model->runs().drafts().value("apple"), "Hal");
    EXPECT_FALSE(model->runs().output("apple"));

    // The new run fails; a partial of it still queued must not show after that.
    second.onPartial("Hallo Wel");
    second.done(Fake::failed({TranslationError::Provider{"boom"}}));
    deliverPosted();
    EXPECT_EQ(model->runs().drafts().value("apple"), "Hal");
    EXPECT_TRUE(std::holds_alternative<Model::Failed>(*model->runs().status("apple")));

    // Closing the card retires a running engine: its stop is set, its run ends
    // "cancelled" and its late answer changes nothing.
    model->retranslate();
    const Fake::BlocksCall third = fake.blockCalls.takeFirst();
    model->cancel();
    EXPECT_TRUE(third.stop.stop_requested());
    third.done(Fake::translated("apple", "Hallo Welt", "Hola mundo"));
    EXPECT_FALSE(model->runs().output("apple"));
    EXPECT_TRUE(runEnds().last().startsWith("region.engine: cancelled")) << runEnds().last().toStdString();
}

TEST_F(TranslationResultModelTest, EngineFailuresBecomeStatusesAndLogLines)
{
    struct Case {
        const char* name;
        TranslationError error;
        Model::EngineStatus status;
        QString logged;
    };
    const TranslationError boom{TranslationError::Provider{"boom"}};
    const Case cases[] = {
        {"pack",
         {TranslationError::LanguagePackMissing{std::nullopt, "de"}},
         Model::NeedsPack{std::nullopt, "de"},
         QStringLiteral("needs language pack auto→de")},
        {"pack with source",
         {TranslationError::LanguagePackMissing{"fr", "es"}},
         Model::NeedsPack{"fr", "es"},
         QStringLiteral("needs language pack fr→es")},
        {"target",
         {TranslationError::TargetUndecided{"en"}},
         Model::NeedsTarget{"en"},
         QStringLiteral("already en, no secondary — asking for a target")},
        {"failed", boom, Model::Failed{TranslationErrorPresenter::message(boom)}, QStringLiteral("failed: provider")},
        {"cancelled", {TranslationError::Cancelled{}}, Model::Idle{}, QStringLiteral("cancelled")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.blockCalls.clear();
        auto model = recognised();
        ASSERT_EQ(fake.blockCalls.size(), 1);
        fake.blockCalls.first().done(Fake::failed(c.error));
        EXPECT_EQ(model->runs().status("apple"), c.status);
        EXPECT_FALSE(model->isTranslatingAnything());
        EXPECT_TRUE(runEnds().last().startsWith("region: " + c.logged)) << runEnds().last().toStdString();
    }
}

TEST_F(TranslationResultModelTest, AnEngineThatIsNotReadyFailsWithItsName)
{
    fake.engines = {Fake::engine("apple", "On device"),
                    Fake::engine("cloud", "My cloud", Fake::Configuration::Kind::deepL)};
    fake.notReady = {"apple"};
    auto model = recognised();
    EXPECT_EQ(model->runs().status("apple"),
              Model::EngineStatus(Model::Failed{L("translate.provider.notReady", "On device")}));
    EXPECT_TRUE(fake.blockCalls.isEmpty());
}

TEST_F(TranslationResultModelTest, PackDownloadRetriesOrFails)
{
    auto model = recognised();
    fake.blockCalls.takeFirst().done(Fake::failed({TranslationError::LanguagePackMissing{"es", "fr"}}));
    model->downloadPackAndRetry("apple");
    EXPECT_EQ(model->runs().status("apple"), Model::EngineStatus(Model::Running{}));
    ASSERT_EQ(fake.downloads.size(), 1);
    EXPECT_EQ(fake.downloads.first().source, "es");
    EXPECT_EQ(fake.downloads.first().target, "fr");
    fake.downloads.takeFirst().done(std::nullopt);
    ASSERT_EQ(fake.blockCalls.size(), 1) << "installed: translated again";
    fake.blockCalls.takeFirst().done(Fake::failed({TranslationError::LanguagePackMissing{"es", "fr"}}));

    const TranslationError refused{TranslationError::UnsupportedPair{"es", "fr"}};
    model->downloadPackAndRetry("apple");
    fake.downloads.takeFirst().done(refused);
    EXPECT_EQ(model->runs().status("apple"),
              Model::EngineStatus(Model::Failed{TranslationErrorPresenter::message(refused)}));
    // Only a missing pack is downloaded.
    model->downloadPackAndRetry("apple");
    EXPECT_TRUE(fake.downloads.isEmpty());
}

TEST_F(TranslationResultModelTest, PackDownloadWithoutTheOnDeviceEngineFailsInsteadOfSpinning)
{
    auto model = recognised();
    fake.blockCalls.takeFirst().done(Fake::failed({TranslationError::LanguagePackMissing{"es", "fr"}}));
    fake.onDevice = false;
    model->downloadPackAndRetry("apple");
    EXPECT_TRUE(fake.downloads.isEmpty());
    EXPECT_EQ(model->runs().status("apple"),
              Model::EngineStatus(Model::Failed{L("translate.provider.notReady", "On device")}));
    EXPECT_FALSE(model->isTranslatingAnything());
}

TEST_F(TranslationResultModelTest, EachChangeNamesItsFieldOnceAndOnlyWhenTheValueChanged)
{
    using Field = Model::Field;
    auto model = recognised({"Hola"});
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));
    QList<Field> heard;
    int statuses = 0;
    QObject::connect(model.get(), &Model::changed, [&heard](Field field) { heard.append(field); });
    QObject::connect(model.get(), &Model::statusesChanged, [&statuses] { ++statuses; });
    const NebrikCore::TranslationCardLayout other = NebrikCore::CardLayout::toggled(model->state().layout);

    struct Case {
        const char* what;
        std::function<void(Model&)> act;
        QList<Field> fields;
        int statuses = 0;
    };
    const QList<Case> cases = {
        {"another layout", [other](Model& m) { m.setLayout(other); }, {Field::layout}},
        {"the same layout", [other](Model& m) { m.setLayout(other); }, {}},
        {"kept on screen", [](Model& m) { m.setKeptOnScreen(true); }, {Field::keptOnScreen}},
        {"kept again", [](Model& m) { m.setKeptOnScreen(true); }, {}},
        {"content scrolls", [](Model& m) { m.setContentScrolls(true); }, {Field::contentScrolls}},
        {"source edited", [](Model& m) { m.editSource("Hola amigo"); }, {Field::sourceDraft, Field::sourceWasEdited}},
        {"source back to what was read",
         [](Model& m) { m.editSource("Hola"); },
         {Field::sourceDraft, Field::sourceWasEdited}},
        {"text size", [](Model& m) { m.setFontSize(20); }, {Field::fontSize}},
        {"the same text size", [](Model& m) { m.setFontSize(20.2); }, {}},
        {"an engine's text", [](Model& m) { m.editDraft("apple", "Hi"); }, {Field::drafts}},
        {"asked again", [](Model& m) { m.retranslate(); }, {Field::outputs, Field::drafts}, 1},
    };
    for (const Case& c : cases) {
        heard.clear();
        statuses = 0;
        c.act(*model);
        EXPECT_EQ(heard, c.fields) << c.what;
        EXPECT_EQ(statuses, c.statuses) << c.what;
    }
}

TEST_F(TranslationResultModelTest, AnEditedSourceTakesTheTextPathAndABlankOneIsIdle)
{
    auto model = recognised({"Hola"});
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));
    model->editSource("Buenos días");
    EXPECT_TRUE(model->state().sourceWasEdited);
    model->retranslate();
    ASSERT_EQ(fake.textCalls.size(), 1);
    EXPECT_TRUE(fake.blockCalls.isEmpty());
    EXPECT_EQ(fake.textCalls.first().text, "Buenos días");
    TranslationService::Outcome outcome;
    outcome.results = {{"0", "Buenos días", "Good morning"}};
    outcome.pair = {QStringLiteral("es"), QStringLiteral("en")};
    outcome.engineName = "Apertium";
    outcome.providerID = "apple";
    fake.textCalls.takeFirst().done({outcome, nullptr});
    EXPECT_EQ(model->runs().drafts().value("apple"), "Good morning");
    EXPECT_EQ(model->translationText(), "Good morning");
    EXPECT_TRUE(runEnds().last().startsWith("region.engine: ok via Apertium"));

    model->editSource("  \n ");
    model->retranslate();
    EXPECT_TRUE(fake.textCalls.isEmpty());
    EXPECT_EQ(model->runs().status("apple"), Model::EngineStatus(Model::Idle{}));
    EXPECT_TRUE(runEnds().last().startsWith("region.engine: nothing to translate"));

    model->editSource("Hola");
    EXPECT_FALSE(model->state().sourceWasEdited);
}

TEST_F(TranslationResultModelTest, ReopenedCardSelectsTheEngineByItsName)
{
    fake.engines = {Fake::engine("apple", "On device"),
                    Fake::engine("deepl", "DeepL Pro", Fake::Configuration::Kind::deepL)};
    const NebrikCore::TranslationLanguagePair pair{QStringLiteral("es"), QStringLiteral("en")};
    struct Case {
        QString engine, selected;
    };
    for (const Case& c : {Case{"DeepL Pro", "deepl"}, Case{"Gone engine", "apple"}}) {
        Model model("Hola", "Hello", pair, c.engine, QRectF(0, 0, 1, 1), {}, fake.services());
        EXPECT_EQ(model.state().phase, Model::Phase::ready);
        EXPECT_EQ(model.selectedProviderID(), c.selected);
        EXPECT_EQ(model.runs().drafts().value(c.selected), "Hello");
        EXPECT_EQ(model.runs().status(c.selected), Model::EngineStatus(Model::Ready{}));
        EXPECT_EQ(model.runs().expanded(), QSet<QString>{c.selected});
        EXPECT_EQ(model.state().pairLabel, "Spanish → English");
        EXPECT_EQ(model.targets().current(), "en");
    }
}

TEST_F(TranslationResultModelTest, TogglingSectionsMovesTheSelectionAndStartsOnlyWhatIsNeeded)
{
    fake.engines = {Fake::engine("apple"), Fake::engine("a", "", Fake::Configuration::Kind::deepL),
                    Fake::engine("b", "", Fake::Configuration::Kind::deepL)};
    auto model = recognised();
    ASSERT_EQ(model->runs().expanded(), QSet<QString>{"apple"});
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));

    model->toggleSection("b");
    EXPECT_EQ(model->selectedProviderID(), "b");
    ASSERT_EQ(fake.blockCalls.size(), 1);
    model->toggleSection("apple");
    model->toggleSection("apple");
    EXPECT_EQ(fake.blockCalls.size(), 1) << "an engine with an output is not run again";
    // Running: opening it again starts nothing.
    model->toggleSection("b");
    model->toggleSection("b");
    EXPECT_EQ(fake.blockCalls.size(), 1);

    model->toggleSection("apple");
    EXPECT_EQ(model->selectedProviderID(), "b") << "closing the selected moves to the first still open";
    model->toggleSection("b");
    EXPECT_TRUE(model->runs().expanded().isEmpty());
    EXPECT_EQ(model->selectedProviderID(), "b") << "closing the last leaves the selection";
}

TEST_F(TranslationResultModelTest, CopyMarksLastOneAndAHalfSecondsEach)
{
    fake.engines = {Fake::engine("apple"), Fake::engine("b")};
    auto model = recognised({"Hola"});
    fake.blockCalls[0].done(Fake::translated("apple", " Hello ", "Hola"));
    fake.blockCalls[1].done(Fake::translated("b", "Hi", "Hola"));

    model->copyTranslation("apple");
    fake.clock.advance(1.0);
    model->copyTranslation("b");
    EXPECT_EQ(copies, (QStringList{"Hello", "Hi"}));
    fake.clock.advance(0.6);
    EXPECT_EQ(model->copyMarks().engine(), "b") << "A's reset leaves B's mark";
    fake.clock.advance(1.0);
    EXPECT_EQ(model->copyMarks().engine(), std::nullopt);

    model->copySource();
    EXPECT_EQ(model->copyMarks().column(), Model::CopiedColumn::source);
    fake.clock.advance(1.6);
    EXPECT_EQ(model->copyMarks().column(), std::nullopt);
    model->editSource("   ");
    model->copySource();
    EXPECT_EQ(copies.size(), 3) << "blank text is not copied";
}

TEST_F(TranslationResultModelTest, PinsGoToTheHostBelowTheRegionAndCloseATransientCard)
{
    auto model = recognised({"Hola"});
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));

    model->pinText(Model::CopiedColumn::source, true);
    model->pinText(Model::CopiedColumn::translation, false);
    model->pinTranslation("apple", true);
    ASSERT_EQ(pins.size(), 3);
    EXPECT_EQ(pins[0].text, "Hola");
    EXPECT_EQ(pins[1].text, "Hello");
    EXPECT_EQ(pins[2].text, "Hola\n\nHello");
    EXPECT_EQ(pins[0].title, L("translate.sticker.title"));
    EXPECT_EQ(pins[0].anchor, QRectF(100, 476, 240, 0));
    EXPECT_EQ(TranslationCardGeometry::pinAnchor(QRectF(10, 50, 300, 20)), QRectF(10, 26, 300, 0));
    EXPECT_EQ(dismissals, 3);

    model->setKeptOnScreen(true);
    model->editSource("  ");
    model->pinTranslation("apple", true);
    EXPECT_EQ(pins.last().text, "Hello") << "a blank source pins the translation alone";
    model->pinText(Model::CopiedColumn::source, false);
    EXPECT_EQ(pins.size(), 4) << "nothing to pin";
    EXPECT_EQ(dismissals, 3) << "a kept card stays";
}

TEST_F(TranslationResultModelTest, OnlyTheLatestLookUpOfTheCurrentTextLands)
{
    auto model = recognised({"Hola mundo"});
    EXPECT_TRUE(fake.lookUps.isEmpty()) << "several words: no look-up";
    model->editSource("perro");
    model->editSource("gato");
    ASSERT_EQ(fake.lookUps.size(), 2);
    NebrikCore::DictionaryEntry dog;
    dog.headword = "perro";
    NebrikCore::DictionaryEntry cat;
    cat.headword = "gato";
    fake.lookUps[0].done(dog);
    EXPECT_EQ(model->dictionaries().entry(TranslationCardDictionary::Side::source), std::nullopt);
    fake.lookUps[1].done(cat);
    EXPECT_EQ(model->dictionaries().entry(TranslationCardDictionary::Side::source), cat);

    // The bilingual form replaces it only while the same word is shown.
    model->requestBilingualDictionary();
    EXPECT_FALSE(model->dictionaries().isLoadingBilingual());
    model->editSource("dos palabras");
    EXPECT_EQ(model->dictionaries().entry(TranslationCardDictionary::Side::source), std::nullopt);
}

TEST_F(TranslationResultModelTest, TextSizeStepsAreStored)
{
    auto model = card();
    EXPECT_EQ(model->fontSize(), 13);
    model->scrollFontSize(4);
    EXPECT_EQ(model->fontSize(), 13);
    model->scrollFontSize(4);
    EXPECT_EQ(model->fontSize(), 14);
    EXPECT_EQ(Platform::UserDefaults::standard().doubleValue("translation.card.fontSize"), 14);
    // 2 were left over: -11 is one step down, with -5 left.
    model->scrollFontSize(-13);
    EXPECT_EQ(model->fontSize(), 13);
    model->scrollFontSize(-1);
    EXPECT_EQ(model->fontSize(), 12);
    model->setFontSize(45);
    EXPECT_EQ(model->fontSize(), 30);
}

TEST_F(TranslationResultModelTest, TheTickerCountsWhileWorkRuns)
{
    auto model = card();
    model->start();
    fake.clock.advance(2.5);
    EXPECT_EQ(model->elapsedSeconds(), 2);
    fake.recognitions.takeFirst()(Fake::blocks({"Hola"}));
    EXPECT_EQ(model->elapsedSeconds(), 0) << "each engine run resets the count";
    fake.clock.advance(3.0);
    EXPECT_EQ(model->elapsedSeconds(), 3);
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));
    fake.clock.advance(3.0);
    EXPECT_EQ(model->elapsedSeconds(), 3);
    EXPECT_EQ(fake.clock.pendingCount(), 0);
}

}  // namespace

namespace {

TEST_F(TranslationResultModelTest, TheTitleFollowsTheLanguagesAskedForAndTheCardsState)
{
    auto model = recognised();
    EXPECT_EQ(model->title(), L("translate.card.translating"));
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello world", "Hola mundo"));
    EXPECT_EQ(model->title(), "Spanish → English");

    // Another language from the card's menu: named at once, and kept when the
    // engine has no such pair.
    model->chooseTarget("de");
    EXPECT_EQ(fake.sessionTarget, "de");
    EXPECT_EQ(model->title(), "Spanish → German");
    EXPECT_EQ(model->targets().current(), "de");
    ASSERT_EQ(fake.blockCalls.size(), 1);
    fake.blockCalls.takeFirst().done(Fake::failed({TranslationError::UnsupportedPair{"es", "de"}}));
    EXPECT_EQ(model->title(), "Spanish → German");
    EXPECT_TRUE(std::holds_alternative<Model::Failed>(*model->runs().status("apple")));

    // A missing pack names the pair it lacks.
    model->chooseTarget("fr");
    fake.blockCalls.takeFirst().done(Fake::failed({TranslationError::LanguagePackMissing{"es", "fr"}}));
    EXPECT_EQ(model->title(), "Spanish → French");

    // Already in the chosen language: the title asks for a target.
    model->chooseTarget("es");
    fake.blockCalls.takeFirst().done(Fake::failed({TranslationError::TargetUndecided{"es"}}));
    EXPECT_EQ(model->title(), L("translate.card.chooseTarget"));

    // The source emptied by hand: nothing to translate, not "Translating…".
    model->editSource("  ");
    model->retranslate();
    EXPECT_FALSE(model->isTranslatingAnything());
    EXPECT_EQ(model->title(), L("translate.error.noText"));
}

TEST_F(TranslationResultModelTest, ATitleWithoutPairSaysWhatTheCardWaitsFor)
{
    const struct {
        const char* name;
        NebrikCore::TranslationError error;
        QString title;
    } cases[] = {
        {"failed", {TranslationError::Provider{"boom"}}, L("translate.card.title")},
        {"undecided", {TranslationError::TargetUndecided{"en"}}, L("translate.card.chooseTarget")},
        {"cancelled", {TranslationError::Cancelled{}}, L("translate.card.title")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.blockCalls.clear();
        auto model = recognised();
        fake.blockCalls.takeFirst().done(Fake::failed(c.error));
        EXPECT_FALSE(model->isTranslatingAnything());
        EXPECT_NE(model->title(), L("translate.card.translating"));
        EXPECT_EQ(model->title(), c.title);
    }
}

TEST_F(TranslationResultModelTest, TheTargetMenuOffersWhatSomeUsableEngineReachesAndKeepsTheCurrentOne)
{
    const Fake::Configuration apertium = Fake::engine("apple", "On device");
    const Fake::Configuration deepl = Fake::engine("deepl", "DeepL", Fake::Configuration::Kind::deepL);
    const Fake::Configuration claude = Fake::engine("claude", "Claude", Fake::Configuration::Kind::anthropic);
    const struct {
        const char* name;
        QList<Fake::Configuration> engines;
        QSet<QString> notReady;
        QStringList reached;
        QString current;
        // The codes that can be chosen, in menu order.
        QStringList on;
    } cases[] = {
        {"no engine configured: only the current one", {}, {}, {"es"}, "en", {"en"}},
        {"no engine can translate now", {apertium, deepl}, {"apple", "deepl"}, {"es"}, "en", {"en"}},
        {"apertium with English to Spanish", {apertium}, {}, {"es"}, "en", {"en", "es"}},
        {"apertium's pairs both ways", {apertium}, {}, {"en", "es", "pt"}, "en", {"en", "es", "pt"}},
        {"a service without its key reaches nothing", {apertium, deepl}, {"deepl"}, {"es"}, "en", {"en", "es"}},
        {"a service that can translate reaches every one", {apertium, deepl}, {}, {"es"}, "en", {}},
        {"so does one alone", {claude}, {}, {}, "en", {}},
        {"apertium not installed, a service set up", {apertium, claude}, {"apple"}, {}, "en", {}},
        {"an unreachable current target stays chosen", {apertium}, {}, {"es"}, "de", {"de", "es"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fake.engines = test.engines;
        fake.notReady = test.notReady;
        fake.onDeviceReached = test.reached;
        fake.sessionTarget = test.current;
        auto model = card();
        const TranslationTargetReach::Languages languages = model->targets().languages();
        QStringList codes, on, checked;
        for (const TranslationTargetReach::Language& language : languages.entries) {
            codes.append(language.code);
            if (language.isEnabled)
                on.append(language.code);
            if (language.isChecked)
                checked.append(language.code);
        }
        // Every language stays listed; with every one reachable nothing is off
        // and no line explains anything.
        EXPECT_EQ(codes, TranslationPreferences::offeredLanguages());
        const QStringList expected = test.on.isEmpty() ? TranslationPreferences::offeredLanguages() : test.on;
        EXPECT_EQ(on, expected);
        EXPECT_EQ(languages.showsReason, !test.on.isEmpty());
        EXPECT_EQ(checked, QStringList{test.current});
    }
}

}  // namespace
