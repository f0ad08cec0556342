// The side-by-side card's translation column offscreen, over a model on
// scripted services: the chosen engine's state, first match winning (reading,
// missing pair, target choice, failure, the running line with its seconds, a
// partial text, the result), its tabs with their dots, colours and tooltips,
// and the dictionary entries of a one-word source and translation in both
// layouts.
#include "Capture/Translation/FakeCardServices.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardDictionaryBlock.h"
#include "NebrikShared/Capture/Translation/Card/UI/EngineStateDisplay.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationColumn.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationEngineSection.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultView.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"
#include "NebrikShared/Shared/Translation/WordSpeaker.h"
#include "Shared/Translation/TranslationLogFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Model = NebrikShared::TranslationResultModel;
using Fake = NebrikShared::Testing::FakeCardServices;
using NebrikCore::TranslationCardLayout;
using NebrikCore::TranslationError;

namespace {

class TranslationColumnTest : public ::testing::Test {
protected:
    TranslationColumnTest()
    {
        LocalizationManager::shared().apply(AppLanguage::en);
        fake.engines = {Fake::engine("apple", "On device"),
                        Fake::engine("cloud", "Cloud", Fake::Configuration::Kind::deepL)};
        fake.speaker = &speaker;
        TranslationPreferences::setProviders(fake.engines);
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        model = std::make_unique<Model>(image, QRectF(0, 0, 32, 16), Model::Actions{}, fake.services());
        model->setLayout(TranslationCardLayout::horizontal);
        view = std::make_unique<TranslationResultView>(*model);
        view->setTheme(theme);
        view->resize(480, 280);
        view->show();
        column = view->translationColumn();
    }
    ~TranslationColumnTest() override { model->cancel(); }
    void recognise(const QStringList& texts = {QStringLiteral("Hola")})
    {
        model->start();
        fake.recognitions.takeLast()(Fake::blocks(texts));
    }
    // What the column's body shows: "reading", "state" or "editor".
    QString body() const
    {
        QStringList shown;
        if (!column->recognizing()->isHidden())
            shown << "reading";
        if (!column->state()->isHidden())
            shown << "state";
        if (!column->editor()->isHidden())
            shown << "editor";
        return shown.join('+');
    }
    static NebrikCore::DictionaryEntry entry(const QString& headword)
    {
        NebrikCore::DictionaryEntry made;
        made.headword = headword;
        NebrikCore::DictionaryEntry::Sense sense;
        sense.partOfSpeech = QStringLiteral("noun");
        sense.definition = QStringLiteral("a greeting");
        made.senses = {sense};
        return made;
    }

    TranslationLogFixture log;
    WordSpeaker speaker{[]() -> std::unique_ptr<Platform::SpeechSynthesizer> { return nullptr; }};
    Fake fake;
    const PanelTheme theme{false, AccentColor::blue};
    std::unique_ptr<Model> model;
    std::unique_ptr<TranslationResultView> view;
    TranslationColumn* column = nullptr;
};

TEST_F(TranslationColumnTest, OnlyTheColumnShowsSideBySideAndTheSectionsStacked)
{
    EXPECT_FALSE(column->isHidden());
    EXPECT_TRUE(view->section("apple") == nullptr || !view->section("apple")->isVisibleTo(view.get()));
    model->setLayout(TranslationCardLayout::vertical);
    EXPECT_TRUE(column->isHidden());
    ASSERT_NE(view->section("apple"), nullptr);
    EXPECT_TRUE(view->section("apple")->isVisibleTo(view.get()));
}

TEST_F(TranslationColumnTest, TheBodyShowsTheChosenEnginesStateFirstMatchWinning)
{
    model->start();
    EXPECT_EQ(body(), "reading");
    EXPECT_EQ(column->recognizing()->text(), L("annotation.ocr.running"));
    fake.recognitions.takeLast()(Fake::blocks({"Hola"}));

    // Running: the line, with the seconds from the second one on.
    EXPECT_EQ(body(), "state");
    EXPECT_EQ(column->state()->message()->text(), L("annotation.translate.running"));
    fake.clock.advance(1.0);
    EXPECT_EQ(column->state()->message()->text(), L("annotation.translate.running"));
    fake.clock.advance(1.0);
    EXPECT_EQ(column->state()->message()->text(), L("annotation.translate.running.elapsed", 2));
    fake.clock.advance(1.0);
    EXPECT_EQ(column->state()->message()->text(), L("annotation.translate.running.elapsed", 3));
    // A partial text replaces the line with the editor.
    fake.blockCalls.first().onPartial("Hel");
    QCoreApplication::processEvents();
    EXPECT_EQ(body(), "editor");
    EXPECT_EQ(column->editor()->toPlainText(), "Hel");

    struct Case {
        const char* name;
        TranslationPipeline::Result result;
        QString body;
        QString message;
        bool download, targets;
    };
    const Case cases[] = {
        {"ready", Fake::translated("apple", "Hello", "Hola"), "editor", {}, false, false},
        {"pack, source unknown", Fake::failed({TranslationError::LanguagePackMissing{std::nullopt, "fr"}}), "state",
         L("translate.error.packMissing", "?", "French"), true, false},
        {"target", Fake::failed({TranslationError::TargetUndecided{"en"}}), "state",
         L("translate.error.targetUndecided", "English"), false, true},
        {"failed", Fake::failed({TranslationError::Provider{"boom"}}), "state", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (fake.blockCalls.isEmpty())
            model->retranslate();
        ASSERT_FALSE(fake.blockCalls.isEmpty());
        fake.blockCalls.takeFirst().done(c.result);
        EXPECT_EQ(body(), c.body);
        EXPECT_EQ(!column->state()->downloadButton()->isHidden(), c.download);
        EXPECT_EQ(!column->state()->targetButtons().isEmpty() &&
                      column->state()->targetButtons().first()->isVisibleTo(column),
                  c.targets);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(column->state()->message()->text(), c.message);
        }
    }
    // The failure: the engine's own message, in red, as plain text.
    EXPECT_TRUE(column->state()->message()->text().contains("boom"));
    EXPECT_TRUE(column->state()->message()->styleSheet().contains("#ffff3b30"));
    EXPECT_EQ(column->state()->message()->textFormat(), Qt::PlainText);
    // Reading again (a new card) wins over every engine status.
    model->start();
    EXPECT_EQ(body(), "reading");
}

TEST_F(TranslationColumnTest, TabsChooseTheEngineAndMarkResults)
{
    fake.notReady = {"cloud"};
    recognise();
    const QList<CardEngineTab*> tabs = column->tabs();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[0], column->tab("apple"));
    EXPECT_EQ(tabs[0]->text(), "On device");
    EXPECT_TRUE(tabs[0]->isSelected());
    EXPECT_FALSE(tabs[0]->showsDot());
    EXPECT_EQ(tabs[0]->toolTip(), L("translate.card.tab.help", "On device"));
    // Not ready: dimmed, its own tooltip, and still choosable.
    EXPECT_EQ(tabs[1]->textColor(), theme.fgTertiary());
    EXPECT_EQ(tabs[1]->toolTip(), L("translate.provider.notReady", "Cloud"));

    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));
    EXPECT_TRUE(tabs[0]->showsDot());
    QColor ink = theme.accentInk();
    ink.setAlphaF(0.7f);
    EXPECT_EQ(tabs[0]->dotColor(), ink);
    EXPECT_EQ(tabs[0]->textColor(), theme.accentInk());
    EXPECT_EQ(tabs[0]->fillColor(), theme.vividAccent());

    tabs[1]->click();
    EXPECT_EQ(model->selectedProviderID(), "cloud");
    EXPECT_TRUE(tabs[1]->isSelected());
    EXPECT_EQ(tabs[0]->dotColor(), theme.accent()) << "an unselected tab's dot is in the accent";
    EXPECT_EQ(body(), "state") << "the engine that cannot run says so";
    EXPECT_EQ(column->state()->message()->text(), L("translate.provider.notReady", "Cloud"));
    tabs[0]->click();
    EXPECT_EQ(column->editor()->toPlainText(), "Hello");
    EXPECT_EQ(fake.blockCalls.size(), 0) << "an engine with a result is not run again";
}

TEST_F(TranslationColumnTest, WithoutEnginesTheStripHoldsOnlyTheDragArea)
{
    fake.engines.clear();
    model->changed(Model::Field::providers);
    EXPECT_TRUE(column->tabs().isEmpty());
    EXPECT_FALSE(column->dragStrip()->isHidden());
}

TEST_F(TranslationColumnTest, OneWordsEntriesShowUnderTheSourceAndTheFirstEnginesTranslation)
{
    recognise({"Hola"});
    ASSERT_EQ(fake.lookUps.size(), 1);
    EXPECT_EQ(fake.lookUps[0].text, "Hola");
    fake.lookUps.takeFirst().done(entry("hola"));
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));
    ASSERT_EQ(fake.lookUps.size(), 1);
    EXPECT_EQ(fake.lookUps[0].text, "Hello");
    fake.lookUps.takeFirst().done(entry("hello"));

    // Side by side: each entry scrolls below an editor kept to 64.
    CardDictionaryBlock* source = view->sourceDictionary();
    ASSERT_TRUE(source->isVisibleTo(view.get()));
    ASSERT_NE(source->entryView(), nullptr);
    EXPECT_EQ(source->entryView()->inputs().entry.headword, "hola");
    EXPECT_FALSE(source->entryView()->inputs().compact);
    EXPECT_TRUE(bool(source->entryView()->inputs().onRequestBilingual)) << "an engine can make it bilingual";
    EXPECT_EQ(view->sourceEditor()->maximumHeight(), 64);
    ASSERT_TRUE(column->dictionary()->isVisibleTo(column));
    EXPECT_EQ(column->dictionary()->entryView()->inputs().entry.headword, "hello");
    EXPECT_EQ(column->dictionary()->entryView()->inputs().detectedLanguage, std::optional<QString>("en"))
        << "the card's target language";
    EXPECT_FALSE(bool(column->dictionary()->entryView()->inputs().onRequestBilingual));
    EXPECT_EQ(column->editor()->maximumHeight(), 64);

    // Stacked: the source's entry, and the translation's under the first engine only.
    model->setLayout(TranslationCardLayout::vertical);
    EXPECT_TRUE(view->sourceDictionary()->isVisibleTo(view.get()));
    EXPECT_EQ(view->sourceEditor()->maximumHeight(), TranslationResultView::sourceMinimumHeight)
        << "one word: the stacked editor's least height";
    EXPECT_TRUE(view->section("apple")->dictionary()->isVisibleTo(view->section("apple")));
    model->toggleSection("cloud");
    EXPECT_FALSE(view->section("cloud")->dictionary()->isVisibleTo(view->section("cloud")));

    // Two words: no entry.
    view->sourceEditor()->selectAll();
    model->editSource("Hola amigo");
    EXPECT_FALSE(view->sourceDictionary()->isVisibleTo(view.get()));
}

}  // namespace
