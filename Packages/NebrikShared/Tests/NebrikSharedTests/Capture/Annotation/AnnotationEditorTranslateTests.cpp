// Translate mode with a stand-in pipeline: the toggle, the states a run goes
// through, the undo step of a result, hiding, copying, engines, language
// pairs, the word look-up, and a result that arrives while an edit is open.
#include "AnnotationEditorFixture.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslateRowModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QColor>

namespace AnnotationEditorTest {
namespace {

using NebrikCore::DictionaryEntry;
using NebrikCore::TranslationError;
using NebrikCore::TranslationProviderConfiguration;
using NebrikShared::AnnotationRecognitionRun;
using NebrikShared::AnnotationTranslationServices;
using NebrikShared::L;
using NebrikShared::TranslationPipeline::Output;
using NebrikShared::TranslationPipeline::Result;
using Controller = AnnotationEditorController;

AnnotationElement translated(const QString& source, const QString& target, double fontSize = 20,
                             QRectF rect = {100, 100, 300, 40})
{
    AnnotationStyle style;
    style.fontSize = fontSize;
    TranslatedBlock block;
    block.source = source;
    block.target = target;
    block.sourceLanguage = QStringLiteral("es");
    block.targetLanguage = QStringLiteral("en");
    return make(AnnotationKind::translatedText(block), Geometry::rect(rect), style);
}

Output output(QList<AnnotationElement> elements, int overflow = 0)
{
    Output made;
    for (const AnnotationElement& element : elements) {
        NebrikCore::TextBlock block;
        block.text = element.kind.block()->source;
        made.blocks.append(block);
        made.translations.append(element.kind.block()->target);
    }
    made.elements = std::move(elements);
    made.pair = {QStringLiteral("es"), QStringLiteral("en")};
    made.engineName = QStringLiteral("Engine");
    made.providerID = QStringLiteral("apple");
    made.overflowCount = overflow;
    return made;
}

Result failure(TranslationError error)
{
    return {std::nullopt, std::make_exception_ptr(NebrikCore::TranslationFailure(std::move(error)))};
}

TranslationProviderConfiguration cloud(const QString& id)
{
    TranslationProviderConfiguration configuration;
    configuration.id = id;
    configuration.name = id;
    configuration.kind = TranslationProviderConfiguration::Kind::deepL;
    configuration.keychainAccount = id;
    return configuration;
}

class TranslateTest : public EditorTest {
protected:
    struct Call {
        QImage image;
        std::optional<TranslationProviderConfiguration> engine;
        std::stop_token stop;
        std::function<void(Result)> done;
    };

    Controller& openTranslating(QList<AnnotationElement> elements = {})
    {
        options.supportsTranslation = true;
        Controller& c = open(std::move(elements));
        c.setTranslationServices(fakeServices());
        return c;
    }
    AnnotationTranslationServices fakeServices()
    {
        AnnotationTranslationServices services;
        services.run = [this](const QImage& image, const std::optional<TranslationProviderConfiguration>& engine,
                              std::stop_token stop, std::function<void(Result)> done) {
            calls.append({image, engine, stop, std::move(done)});
        };
        services.isAvailable = [this] { return available; };
        services.unavailableReasonKey = [] { return QStringLiteral("translate.unavailable.needsOS15"); };
        services.onDeviceSupported = [] { return true; };
        services.providers = [this] { return providers; };
        services.isReady = [this](const TranslationProviderConfiguration& c) { return !notReady.contains(c.id); };
        services.setSessionTargetOverride = [this](const QString& code) { overrides.append(code); };
        services.lookUp = [this](const QString& word, std::function<void(std::optional<DictionaryEntry>)> done) {
            lookUps.append(word);
            pendingLookUp = std::move(done);
        };
        services.downloadPack = [this](const std::optional<QString>& source, const QString& target,
                                       std::function<void(std::optional<TranslationError>)> done) {
            packs.append(source.value_or(QStringLiteral("?")) + QLatin1Char('>') + target);
            pendingPack = std::move(done);
        };
        services.copyText = [this](const QString& text) { copied.append(text); };
        return services;
    }
    void finish(Result result, qsizetype index = -1)
    {
        Call& call = calls[index < 0 ? calls.size() - 1 : index];
        if (!call.stop.stop_requested())
            call.done(std::move(result));
    }
    qsizetype steps() const { return editor->history().stack().pastCount(); }
    template <typename State>
    bool stateIs() const
    {
        return std::holds_alternative<State>(editor->recognition().translateState());
    }
    QStringList targets() const
    {
        QStringList texts;
        for (const AnnotationElement& e : elements())
            if (e.kind.block())
                texts.append(e.kind.block()->target);
        return texts;
    }

    bool available = true;
    QList<TranslationProviderConfiguration> providers{TranslationProviderConfiguration::apple(), cloud("deepl")};
    QStringList notReady;
    QList<Call> calls;
    QStringList overrides, lookUps, packs, copied;
    std::function<void(std::optional<DictionaryEntry>)> pendingLookUp;
    std::function<void(std::optional<TranslationError>)> pendingPack;
};

TEST_F(TranslateTest, TheToggleFollowsWhatIsShownAndWhatRuns)
{
    // Off and supportsTranslation false: nothing.
    Controller& off = open({arrow({10, 10}, {90, 90})});
    off.setTranslationServices(fakeServices());
    off.translateMode().toggleTranslate();
    EXPECT_FALSE(off.recognition().translateMode());
    EXPECT_TRUE(calls.isEmpty());

    // Nothing to show: the select tool, no selection, no OCR, one run.
    Controller& c = openTranslating({arrow({10, 10}, {90, 90})});
    c.selection().setPrimary(elements().first().id);
    c.recognition().setOcrMode(true);
    c.translateMode().toggleTranslate();
    EXPECT_TRUE(c.recognition().translateMode());
    EXPECT_EQ(c.tool(), AnnotationTool::select);
    EXPECT_FALSE(c.selection().primary());
    EXPECT_FALSE(c.recognition().ocrMode());
    EXPECT_TRUE(c.translateMode().showsTranslateRow());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(stateIs<AnnotationRecognitionRun::TranslateRunning>());

    // Running, row showing: the mode goes, the run goes on and lands.
    c.translateMode().toggleTranslate();
    EXPECT_FALSE(c.recognition().translateMode());
    EXPECT_EQ(calls.size(), 1);
    finish({output({translated("el gato", "the cat")}), {}});
    EXPECT_EQ(targets(), QStringList{QStringLiteral("the cat")});

    // Shown and out of the mode: back in without a run, then hidden and out.
    c.translateMode().toggleTranslate();
    EXPECT_TRUE(c.recognition().translateMode());
    EXPECT_EQ(calls.size(), 1);
    c.translateMode().toggleTranslate();
    EXPECT_FALSE(c.recognition().translateMode());
    EXPECT_TRUE(c.translateMode().translationsHidden());
    c.translateMode().toggleTranslate();
    EXPECT_TRUE(c.recognition().translateMode());
    EXPECT_TRUE(c.translateMode().translationsShown());
    EXPECT_EQ(calls.size(), 1);

    // In the mode with an arrow selected (the style row shows): the row comes back.
    c.setTool(AnnotationTool::arrow);
    EXPECT_FALSE(c.translateMode().showsTranslateRow());
    c.translateMode().toggleTranslate();
    EXPECT_TRUE(c.recognition().translateMode());
    EXPECT_EQ(c.tool(), AnnotationTool::select);
    EXPECT_TRUE(c.translateMode().showsTranslateRow());
    EXPECT_EQ(calls.size(), 1);

    // OCR mode hides the row even in translate mode.
    c.recognition().setOcrMode(true);
    EXPECT_FALSE(c.translateMode().showsTranslateRow());
}

TEST_F(TranslateTest, AFailedRunOrAMissingPairMakesTheToggleTranslateAgain)
{
    const struct {
        const char* name;
        Result result;
    } cases[] = {
        {"failed", failure({TranslationError::Network{QStringLiteral("down")}})},
        {"pack", failure({TranslationError::LanguagePackMissing{QStringLiteral("es"), QStringLiteral("fr")}})},
        {"nothing laid out", {output({}), {}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        calls.clear();
        Controller& c = openTranslating();
        c.translateMode().toggleTranslate();
        finish(test.result);
        EXPECT_TRUE(c.recognition().translateMode());
        c.translateMode().toggleTranslate();
        EXPECT_EQ(calls.size(), 2);
        EXPECT_TRUE(c.recognition().translateMode());
    }
}

TEST_F(TranslateTest, AnEndStateForEachOutcome)
{
    Controller& c = openTranslating();
    available = false;
    c.translateMode().translateNow();
    EXPECT_EQ(c.recognition().translateState(),
              AnnotationRecognitionRun::TranslateState(
                  AnnotationRecognitionRun::TranslateFailed{L("translate.unavailable.needsOS15")}));
    EXPECT_TRUE(calls.isEmpty());

    available = true;
    c.translateMode().translateNow();
    finish({output({translated("uno", "one"), translated("dos", "two")}, 3), {}});
    EXPECT_EQ(c.recognition().translateState(),
              AnnotationRecognitionRun::TranslateState(AnnotationRecognitionRun::TranslateReady{
                  2, 3, NebrikShared::AnnotationTranslateMode::pairLabel({QStringLiteral("es"), QStringLiteral("en")}),
                  QStringLiteral("Engine")}));
    EXPECT_EQ(c.recognition().lastPair()->target, QStringLiteral("en"));

    c.translateMode().translateNow();
    finish(failure({TranslationError::LanguagePackMissing{std::nullopt, QStringLiteral("fr")}}));
    EXPECT_EQ(c.recognition().translateState(),
              AnnotationRecognitionRun::TranslateState(
                  AnnotationRecognitionRun::TranslateNeedsLanguagePack{std::nullopt, QStringLiteral("fr")}));

    c.translateMode().translateNow();
    finish(failure({TranslationError::Provider{QStringLiteral("<html>quota</html>")}}));
    EXPECT_EQ(c.recognition().translateState(),
              AnnotationRecognitionRun::TranslateState(
                  AnnotationRecognitionRun::TranslateFailed{QStringLiteral("<html>quota</html>")}));
    // A failed run keeps the pair of the last good one.
    EXPECT_EQ(c.recognition().lastPair()->target, QStringLiteral("en"));
}

TEST_F(TranslateTest, ANewRunSupersedesTheOldAndCountsItsOwnSeconds)
{
    Controller& c = openTranslating();
    c.translateMode().translateNow();
    scheduler.advance(2.5);
    EXPECT_EQ(c.recognition().elapsedSeconds(), 2);
    c.translateMode().translateNow();
    EXPECT_TRUE(calls.first().stop.stop_requested());
    EXPECT_EQ(c.recognition().elapsedSeconds(), 0);
    for (int second = 1; second <= 3; ++second) {
        scheduler.advance(1);
        EXPECT_EQ(c.recognition().elapsedSeconds(), second);
    }
    // The first run's late answer changes nothing.
    calls.first().done({output({translated("viejo", "old")}), {}});
    EXPECT_TRUE(elements().isEmpty());
    EXPECT_TRUE(stateIs<AnnotationRecognitionRun::TranslateRunning>());
    finish({output({translated("nuevo", "new")}), {}});
    EXPECT_EQ(targets(), QStringList{QStringLiteral("new")});
    // The ticker stopped with the result.
    scheduler.advance(3);
    EXPECT_EQ(c.recognition().elapsedSeconds(), 3);
}

TEST_F(TranslateTest, EachRunIsOneUndoStepAndKeepsSizesTheUserFixed)
{
    AnnotationElement fixed = translated("la casa", "the house", 30);
    TranslatedBlock block = *fixed.kind.block();
    block.fontSizeLocked = true;
    fixed.kind = AnnotationKind::translatedText(block);
    const AnnotationElement kept = arrow({1, 1}, {50, 50});
    Controller& c = openTranslating({fixed, kept});
    const AnnotationSnapshot before = c.document().snapshot();

    c.translateMode().translateNow();
    finish({output({translated("la casa", "the home", 18), translated("el perro", "the dog", 18)}), {}});
    ASSERT_EQ(elements().size(), 3);
    EXPECT_EQ(elements()[0].id, kept.id);
    EXPECT_EQ(elements()[1].style.fontSize, 30);
    EXPECT_TRUE(elements()[1].kind.block()->fontSizeLocked);
    EXPECT_EQ(elements()[2].style.fontSize, 18);
    EXPECT_FALSE(elements()[2].kind.block()->fontSizeLocked);
    EXPECT_EQ(steps(), 1);

    c.translateMode().translateNow();
    finish({output({translated("otra", "another")}), {}});
    EXPECT_EQ(steps(), 2);
    c.elementCommands().performUndo();
    EXPECT_EQ(targets(), (QStringList{QStringLiteral("the home"), QStringLiteral("the dog")}));
    c.elementCommands().performUndo();
    EXPECT_EQ(c.document().snapshot(), before);
}

TEST_F(TranslateTest, HidingLeavesTheHistoryAndTheSelectionOfTranslations)
{
    const AnnotationElement a = translated("a", "A"), b = translated("b", "B"), other = arrow({1, 1}, {9, 9});
    Controller& c = openTranslating({a, b, other});
    c.selection().setPrimary(a.id);
    c.selection().setCoSelected({b.id, other.id});
    c.translateMode().setTranslationsHidden(true);
    EXPECT_FALSE(c.selection().primary());
    EXPECT_EQ(c.selection().coSelected(), QList<QUuid>{other.id});
    EXPECT_TRUE(c.translateMode().translationsHidden());
    EXPECT_FALSE(c.translateMode().translationsShown());
    EXPECT_EQ(steps(), 0);
    EXPECT_FALSE(c.history().canUndo());

    // Hidden ones are copied too; a document without any copies nothing.
    EXPECT_TRUE(c.translateMode().copyTranslations());
    EXPECT_EQ(copied, QStringList{QStringLiteral("A\nB")});
    copied.clear();
    Controller& empty = openTranslating({other});
    EXPECT_FALSE(empty.translateMode().copyTranslations());
    EXPECT_TRUE(copied.isEmpty());
}

TEST_F(TranslateTest, EnginesAndTargets)
{
    Controller& c = openTranslating();
    // The current engine while idle translates; while its result shows, nothing.
    c.translateMode().switchTranslateProvider(providers.first());
    ASSERT_EQ(calls.size(), 1);
    finish({output({translated("uno", "one")}), {}});
    c.translateMode().switchTranslateProvider(providers.first());
    EXPECT_EQ(calls.size(), 1);

    // Another engine runs with it.
    c.translateMode().switchTranslateProvider(providers[1]);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.last().engine->id, QStringLiteral("deepl"));
    EXPECT_EQ(c.recognition().providerID(), QStringLiteral("deepl"));

    // An engine that is not ready stops the run and says so.
    notReady = {QStringLiteral("apple")};
    c.translateMode().switchTranslateProvider(providers.first());
    EXPECT_TRUE(calls.last().stop.stop_requested());
    EXPECT_EQ(c.recognition().translateState(),
              AnnotationRecognitionRun::TranslateState(AnnotationRecognitionRun::TranslateFailed{
                  L("translate.provider.notReady",
                    providers.first().displayName([](const QString& k) { return L(k); }))}));
    scheduler.advance(5);
    EXPECT_EQ(c.recognition().elapsedSeconds(), 0);

    // Another target goes into the session and translates.
    notReady.clear();
    c.translateMode().retranslate(QStringLiteral("fr"));
    EXPECT_EQ(overrides, QStringList{QStringLiteral("fr")});
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(TranslateTest, AMissingPairIsInstalledThenTranslated)
{
    Controller& c = openTranslating();
    c.translateMode().downloadLanguagePackAndRetry();
    EXPECT_TRUE(packs.isEmpty());

    c.translateMode().translateNow();
    scheduler.advance(3);
    finish(failure({TranslationError::LanguagePackMissing{QStringLiteral("es"), QStringLiteral("fr")}}));
    c.translateMode().downloadLanguagePackAndRetry();
    EXPECT_EQ(packs, QStringList{QStringLiteral("es>fr")});
    EXPECT_TRUE(stateIs<AnnotationRecognitionRun::TranslateRunning>());
    EXPECT_EQ(c.recognition().elapsedSeconds(), 3);
    pendingPack(std::nullopt);
    EXPECT_EQ(calls.size(), 2);

    finish(failure({TranslationError::LanguagePackMissing{QStringLiteral("es"), QStringLiteral("fr")}}));
    c.translateMode().downloadLanguagePackAndRetry();
    pendingPack(TranslationError{TranslationError::Cancelled{}});
    EXPECT_TRUE(stateIs<AnnotationRecognitionRun::TranslateFailed>());
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(TranslateTest, OneWordIsLookedUpAndSeveralClearTheEntry)
{
    Controller& c = openTranslating();
    c.translateMode().translateNow();
    finish({output({translated("gato", "cat")}), {}});
    EXPECT_EQ(lookUps, QStringList{QStringLiteral("gato")});
    DictionaryEntry entry;
    entry.headword = QStringLiteral("gato");
    pendingLookUp(entry);
    ASSERT_TRUE(c.recognition().dictionary());
    EXPECT_EQ(c.recognition().dictionary()->headword, QStringLiteral("gato"));

    c.translateMode().translateNow();
    finish({output({translated("el gato negro", "the black cat")}), {}});
    EXPECT_FALSE(c.recognition().dictionary());
    EXPECT_EQ(lookUps.size(), 1);
}

// The run's answer and its timers reach no freed editor: the sanitized run
// reports any use after free here.
TEST_F(TranslateTest, ARunEndingAfterTheEditorClosedTouchesNoFreedEditor)
{
    openTranslating();
    editor->translateMode().translateNow();
    editor.reset();
    finish({output({translated("uno", "one")}), {}});
    scheduler.advance(2);
}

TEST_F(TranslateTest, ThePictureReadHasItsCensorsApplied)
{
    AnnotationDocument document = blankDocument(QSize(200, 100));
    QImage& base = document.base;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 100; ++y)
            base.setPixelColor(x, y, (x / 2 + y / 2) % 2 ? Qt::black : Qt::white);
    AnnotationStyle style;
    style.lineWidth = 16;
    document.elements.append(box(AnnotationKindCase::mosaic, {0, 0, 100, 100}, style));
    openDocument(document);
    editor->setTranslationServices(fakeServices());
    editor->translateMode().translateNow();
    ASSERT_EQ(calls.size(), 1);
    const QImage read = calls.first().image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(read, AnnotationRenderer::redactedBase(editor->document(), editor->mosaic())
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The censored half lost its fine pattern; the rest kept it.
    EXPECT_EQ(read.pixelColor(150, 50), base.pixelColor(150, 50));
    bool changed = false;
    for (int x = 0; x < 100 && !changed; ++x)
        changed = read.pixelColor(x, 10) != base.pixelColor(x, 10);
    EXPECT_TRUE(changed);
}

TEST_F(TranslateTest, AResultArrivingDuringAnEditWaitsAndBecomesItsOwnStep)
{
    const AnnotationElement text = make(AnnotationKind::text(QStringLiteral("note")), Geometry::point({300, 300}));
    const struct {
        const char* name;
        std::function<void(Controller&)> open;
        std::function<void(Controller&)> close;
        qsizetype stepsAfter;
        qsizetype elementsLeft;
    } cases[] = {
        {"Escape in a text", [&](Controller& c) { ASSERT_TRUE(c.inlineEdits().beginTextEdit(text.id)); },
         [](Controller& c) { c.inlineEdits().cancelTextEdit(); }, 1, 1},
        {"a committed text", [&](Controller& c) { ASSERT_TRUE(c.inlineEdits().beginTextEdit(text.id)); },
         [](Controller& c) { c.inlineEdits().finishTextEdit(QStringLiteral("changed")); }, 2, 1},
        {"a drag",
         [&](Controller& c) {
             c.setTool(AnnotationTool::rectangle);
             c.pointerDown({10, 10}, false, false, false);
             c.pointerDragged({80, 80}, false, false);
         },
         [](Controller& c) { c.pointerUp(); }, 2, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        calls.clear();
        Controller& c = openTranslating({text});
        c.translateMode().translateNow();
        test.open(c);
        finish({output({translated("gato", "cat")}), {}});
        scheduler.advance(1);
        EXPECT_TRUE(c.recognition().holdsResult());
        EXPECT_TRUE(targets().isEmpty());
        test.close(c);
        scheduler.advance(0);
        EXPECT_FALSE(c.recognition().holdsResult());
        EXPECT_EQ(targets(), QStringList{QStringLiteral("cat")});
        EXPECT_TRUE(stateIs<AnnotationRecognitionRun::TranslateReady>());
        EXPECT_EQ(steps(), test.stepsAfter);
        // One undo takes exactly the translations away.
        c.elementCommands().performUndo();
        EXPECT_TRUE(targets().isEmpty());
        EXPECT_EQ(elements().size(), test.elementsLeft);
    }
}

TEST_F(TranslateTest, TextAlreadyInTheTargetNamesOnlyTheTargetsTheEngineHasAndIsNoError)
{
    const QString menu = L("annotation.translate.target");
    const QString none = L("translate.error.targetUndecided.none", QStringLiteral("English"));
    struct Case {
        const char* name;
        QStringList installed;  // what the engine translates English into
        QString message;
    };
    for (const Case& test : {
             Case{"one other target: it alone is named",
                  {QStringLiteral("en"), QStringLiteral("es")},
                  L("translate.error.targetUndecided.menu", QStringLiteral("English"), QStringLiteral("Spanish"),
                    menu)},
             Case{"several: each is named",
                  {QStringLiteral("es"), QStringLiteral("pt")},
                  L("translate.error.targetUndecided.menu", QStringLiteral("English"),
                    QStringLiteral("Spanish and Portuguese"), menu)},
             Case{"only the same language", {QStringLiteral("en")}, none},
             Case{"nothing installed", {}, none},
         }) {
        SCOPED_TRACE(test.name);
        options.supportsTranslation = true;
        Controller& c = open({});
        AnnotationTranslationServices services = fakeServices();
        QStringList asked;
        services.installedTargets = [&](const QString& source) {
            asked.append(source);
            return test.installed;
        };
        c.setTranslationServices(services);
        c.translateMode().translateNow();
        finish(failure({TranslationError::TargetUndecided{QStringLiteral("en")}}));
        const auto* needs =
            std::get_if<AnnotationRecognitionRun::TranslateNeedsTarget>(&c.recognition().translateState());
        ASSERT_TRUE(needs);
        EXPECT_EQ(asked, QStringList{QStringLiteral("en")});
        EXPECT_EQ(needs->message, test.message);
        // No promise of a language the engine does not have, and not drawn as an error.
        EXPECT_FALSE(needs->message.contains(QStringLiteral("or another language"))) << needs->message.toStdString();
        EXPECT_EQ(NebrikShared::AnnotationTranslateRowModel::statusText(c), test.message);
        EXPECT_FALSE(NebrikShared::AnnotationTranslateRowModel::statusIsError(c));
    }
}

}  // namespace
}  // namespace AnnotationEditorTest
