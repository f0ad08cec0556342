// The card's views over a model on scripted services, offscreen: the header by
// phase, the layout and keep buttons with the border, the language menu, the
// hint row, the source and engine states, literal text, and the reorder grip.
#include "Capture/Translation/FakeCardServices.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardActionRow.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardResizeGrip.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardStatusBadge.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbol.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbolButton.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/Card/UI/EngineStateDisplay.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationEngineSection.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultView.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/UI/ProgressSpinner.h"
#include "NebrikShared/Shared/UI/VerticalReorderGrip.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Model = NebrikShared::TranslationResultModel;
using Fake = NebrikShared::Testing::FakeCardServices;
using NebrikCore::TranslationError;

namespace {

class TranslationCardViewTest : public ::testing::Test {
protected:
    TranslationCardViewTest()
    {
        LocalizationManager::shared().apply(AppLanguage::en);
        fake.engines = {Fake::engine("apple", "On device"),
                        Fake::engine("cloud", "Cloud", Fake::Configuration::Kind::deepL)};
        TranslationPreferences::setProviders(fake.engines);
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        model = std::make_unique<Model>(image, QRectF(0, 0, 32, 16), Model::Actions{}, fake.services());
        view = std::make_unique<TranslationResultView>(*model);
        view->resize(480, 400);
        view->show();
    }
    void recognise(const QStringList& texts = {QStringLiteral("Hola")})
    {
        model->start();
        fake.recognitions.takeLast()(Fake::blocks(texts));
    }
    TranslationLogFixture log;
    Fake fake;
    std::unique_ptr<Model> model;
    std::unique_ptr<TranslationResultView> view;
};

TEST_F(TranslationCardViewTest, TheHeaderTitleFollowsThePhase)
{
    model->start();
    EXPECT_EQ(view->title()->text(), L("translate.card.recognizing"));
    fake.recognitions.takeLast()(Fake::blocks({"Hola"}));
    EXPECT_EQ(view->title()->text(), L("translate.card.translating"));
    fake.clock.advance(2.0);
    EXPECT_EQ(view->title()->text(), L("annotation.translate.running.elapsed", 2));
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));
    EXPECT_EQ(view->title()->text(), "Spanish → English");

    Model empty(QImage(8, 8, QImage::Format_RGB32), QRectF(), {}, fake.services());
    TranslationResultView emptyView(empty);
    empty.start();
    fake.recognitions.takeLast()({});
    EXPECT_EQ(emptyView.title()->text(), L("translate.error.noText"));
}

TEST_F(TranslationCardViewTest, LayoutAndKeepButtonsAndTheBorder)
{
    model->setLayout(NebrikCore::TranslationCardLayout::vertical);
    EXPECT_EQ(view->layoutButton()->symbol(), "rectangle.split.2x1");
    EXPECT_EQ(view->layoutButton()->toolTip(), L("translate.card.layout.horizontal"));
    view->layoutButton()->click();
    EXPECT_EQ(model->state().layout, NebrikCore::TranslationCardLayout::horizontal);
    EXPECT_EQ(TranslationPreferences::cardLayout(), NebrikCore::TranslationCardLayout::horizontal);
    EXPECT_EQ(view->layoutButton()->symbol(), "rectangle.split.1x2");

    const PanelTheme theme{true, AccentColor::blue};
    view->setTheme(theme);
    EXPECT_EQ(view->borderColor(), theme.stroke());
    EXPECT_EQ(view->keepButton()->symbol(), "pin");
    view->keepButton()->click();
    EXPECT_TRUE(model->state().isKeptOnScreen);
    EXPECT_EQ(view->keepButton()->symbol(), "pin.fill");
    EXPECT_EQ(view->keepButton()->tint(), theme.vividAccent());
    EXPECT_EQ(view->keepButton()->toolTip(), L("translate.card.unkeep"));
    QColor kept = theme.accent();
    kept.setAlphaF(0.6);
    EXPECT_EQ(view->borderColor(), kept);
}

TEST_F(TranslationCardViewTest, TheLanguageMenuOffersTwentyLanguagesAndTheDefault)
{
    recognise();
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola", "en"));
    QMenu* menu = view->languageMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 22);
    EXPECT_TRUE(actions[20]->isSeparator());
    const int english = int(TranslationPreferences::offeredLanguages().indexOf("en"));
    EXPECT_TRUE(actions[english]->isChecked());
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->isChecked(); }), 1);
    // The default target already is English: nothing to make default.
    TranslationPreferences::makeDefaultTarget("en");
    EXPECT_FALSE(view->languageMenu()->actions()[21]->isEnabled());
    TranslationPreferences::makeDefaultTarget("de");
    EXPECT_TRUE(view->languageMenu()->actions()[21]->isEnabled());

    // Choosing French sets the session's target and translates again.
    view->languageMenu()->actions()[int(TranslationPreferences::offeredLanguages().indexOf("fr"))]->trigger();
    EXPECT_EQ(fake.sessionTarget, "fr");
    EXPECT_EQ(fake.blockCalls.size(), 1);
}

TEST_F(TranslationCardViewTest, BothLanguageMenusShowTheLanguagesNoEngineReachesOffUnderTheReason)
{
    // Only English ↔ Spanish is installed and the cloud engine has no key.
    fake.onDeviceReached = QStringList{"en", "es"};
    fake.onDeviceReachedFrom = {{"es", {"en"}}};
    fake.notReady = {"cloud"};
    recognise();
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola", "en"));
    QMenu* hint = view->hintButton()->menu();
    Q_EMIT hint->aboutToShow();
    const auto entry = [](const QList<QAction*>& actions, const char* code) {
        return actions[1 + int(TranslationPreferences::offeredLanguages().indexOf(QLatin1String(code)))];
    };
    for (QMenu* menu : {view->languageMenu(), hint}) {
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 23);
        EXPECT_EQ(actions[0]->text(), L("annotation.translate.target.unreachable"));
        EXPECT_FALSE(actions[0]->isEnabled());
        QStringList on;
        for (QAction* action : actions.mid(1, 20))
            if (action->isEnabled())
                on.append(action->data().toString());
        // From the Spanish text only English is reached; Spanish is the text's own.
        EXPECT_EQ(on, QStringList{"en"});
        EXPECT_TRUE(entry(actions, "en")->isChecked());
        // Each dimmed language says whether a package would reach it.
        EXPECT_EQ(entry(actions, "es")->text(), "Spanish");
        EXPECT_EQ(entry(actions, "fr")->text(), L("annotation.translate.target.installable", QStringLiteral("French"),
                                                  QStringLiteral("apertium-fr-es")));
        EXPECT_EQ(entry(actions, "de")->text(), L("annotation.translate.target.none", QStringLiteral("German")));
        EXPECT_EQ(entry(actions, "ja")->text(), L("annotation.translate.target.none", QStringLiteral("Japanese")));
    }
    // With the cloud engine's key every language can be chosen again.
    fake.notReady.clear();
    const QList<QAction*> actions = view->languageMenu()->actions();
    ASSERT_EQ(actions.size(), 22);
    EXPECT_TRUE(std::all_of(actions.begin(), actions.begin() + 20, [](QAction* a) { return a->isEnabled(); }));
    EXPECT_EQ(actions[int(TranslationPreferences::offeredLanguages().indexOf("de"))]->text(), "German");
}

TEST_F(TranslationCardViewTest, AlwaysTranslateIntoIsOffForALanguageNoEngineReaches)
{
    TranslationPreferences::makeDefaultTarget("en");
    fake.onDeviceReached = QStringList{"en", "es"};
    fake.notReady = {"cloud"};
    const struct {
        const char* name;
        QString current;
        bool on;
    } cases[] = {
        {"already the default", "en", false},
        {"reached", "es", true},
        {"nothing reaches it", "de", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.sessionTarget = c.current;
        const QList<QAction*> actions = view->languageMenu()->actions();
        EXPECT_EQ(actions.last()->text(), L("translate.target.setDefault", LanguageDisplayName::of(c.current)));
        EXPECT_EQ(actions.last()->isEnabled(), c.on);
    }
}

TEST_F(TranslationCardViewTest, TheQuickPicksOfATextAlreadyInTheTargetAreOnlyTargetsItsEnginesReach)
{
    const struct {
        const char* name;
        QSet<QString> notReady;
        QStringList reachedFromEnglish;
        // The buttons' languages, or how many when any four do.
        QStringList picks;
        int count;
        QString message;
    } cases[] = {
        {"apertium with English to Spanish",
         {"cloud"},
         {"es"},
         {"Spanish"},
         1,
         L("translate.error.targetUndecided", QStringLiteral("English"))},
        {"apertium with several", {"cloud"}, {"pt", "es"}, {"Spanish", "Portuguese"}, 2, {}},
        {"nothing reaches another language: no buttons, and the line says so",
         {"cloud"},
         {},
         {},
         0,
         L("translate.error.targetUndecided.none", QStringLiteral("English"))},
        {"a service reaches every one", {}, {}, {}, 4, L("translate.error.targetUndecided", QStringLiteral("English"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.notReady = c.notReady;
        fake.onDeviceReachedFrom = {{"en", c.reachedFromEnglish}};
        fake.blockCalls.clear();
        recognise({QStringLiteral("The dog eats.")});
        ASSERT_FALSE(fake.blockCalls.isEmpty());
        fake.blockCalls.takeFirst().done(Fake::failed({TranslationError::TargetUndecided{"en"}}));
        // New buttons in a shown row show at the next turn of the event loop.
        QApplication::processEvents();
        EngineStateDisplay* state = view->section("apple")->state();
        QStringList shown;
        for (const QPushButton* button : state->targetButtons())
            if (button->isVisibleTo(view.get()))
                shown.append(button->text());
        EXPECT_EQ(shown.size(), c.count) << shown.join(", ").toStdString();
        if (!c.picks.isEmpty()) {
            EXPECT_EQ(shown, c.picks);
        }
        if (!c.message.isEmpty()) {
            EXPECT_EQ(view->section("apple")->message()->text(), c.message);
        }
    }
}

TEST_F(TranslationCardViewTest, TheHintRowShowsOnlyWhenReady)
{
    ASSERT_TRUE(model->state().showsLanguageHint());
    model->start();
    EXPECT_TRUE(view->hintButton()->isHidden());
    fake.recognitions.takeLast()(Fake::blocks({"Hola"}));
    EXPECT_FALSE(view->hintButton()->isHidden());
    model->dismissLanguageHint();
    EXPECT_TRUE(view->hintButton()->isHidden());
}

TEST_F(TranslationCardViewTest, EngineStatesShowInTheirSections)
{
    recognise();
    TranslationEngineSection* apple = view->section("apple");
    ASSERT_NE(apple, nullptr);
    EXPECT_FALSE(apple->message()->isHidden()) << "running without text: the progress line";
    EXPECT_TRUE(apple->editor()->isHidden());
    EXPECT_EQ(apple->statusBadge()->kind(), CardStatusBadge::Kind::spinner);
    ASSERT_NE(apple->state()->spinner(), nullptr);
    EXPECT_FALSE(apple->state()->spinner()->isHidden()) << "the progress line turns";
    EXPECT_EQ(apple->chevron()->symbol(), "chevron.down") << "the first engine opens";
    EXPECT_EQ(view->section("cloud")->chevron()->symbol(), "chevron.right");
    EXPECT_FALSE(apple->defaultBadge()->isHidden());
    EXPECT_TRUE(view->section("cloud")->defaultBadge()->isHidden());

    struct Case {
        const char* name;
        TranslationPipeline::Result result;
        bool editor, download;
        QString message;
        CardStatusBadge::Kind badge;
        QString symbol;
    };
    const TranslationError boom{TranslationError::Provider{"boom"}};
    const Case cases[] = {
        {"ready", Fake::translated("apple", "Hello", "Hola"), true, false, {}, CardStatusBadge::Kind::dot, {}},
        {"pack", Fake::failed({TranslationError::LanguagePackMissing{"es", "fr"}}), false, true,
         L("translate.error.packMissing", "Spanish", "French"), CardStatusBadge::Kind::symbol, "arrow.down.circle"},
        {"target", Fake::failed({TranslationError::TargetUndecided{"en"}}), false, false,
         L("translate.error.targetUndecided", "English"), CardStatusBadge::Kind::symbol, "globe"},
        {"failed",
         Fake::failed(boom),
         false,
         false,
         {},
         CardStatusBadge::Kind::symbol,
         "exclamationmark.triangle.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (fake.blockCalls.isEmpty())
            model->retranslate();
        ASSERT_FALSE(fake.blockCalls.isEmpty());
        fake.blockCalls.takeFirst().done(c.result);
        EXPECT_EQ(!apple->editor()->isHidden(), c.editor);
        EXPECT_EQ(!apple->downloadButton()->isHidden(), c.download);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(apple->message()->text(), c.message);
        }
        EXPECT_EQ(apple->statusBadge()->kind(), c.badge);
        EXPECT_EQ(apple->statusBadge()->symbol(), c.symbol);
        EXPECT_TRUE(apple->state()->spinner()->isHidden());
    }
    // The header lights up under the pointer; the open body starts with a divider.
    EXPECT_TRUE(apple->divider()->isVisibleTo(apple));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(apple->header(), &enter);
    EXPECT_TRUE(apple->isHeaderHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(apple->header(), &leave);
    EXPECT_FALSE(apple->isHeaderHovered());
    // A closed section keeps its badge and hides its body.
    model->toggleSection("apple");
    EXPECT_NE(apple->statusBadge()->kind(), CardStatusBadge::Kind::none);
    EXPECT_EQ(apple->chevron()->symbol(), "chevron.right");
    EXPECT_TRUE(apple->divider()->isHidden() || !apple->divider()->isVisibleTo(apple));
}

TEST_F(TranslationCardViewTest, ASourcesButtonsFadeInUnderThePointerAndNeedText)
{
    recognise();
    auto* row = qobject_cast<CardActionRow*>(view->sourcePin()->parentWidget());
    ASSERT_NE(row, nullptr);
    QWidget* section = view->sourceEditor()->parentWidget();
    EXPECT_TRUE(view->sourcePin()->isVisibleTo(row) && view->sourceCopy()->isVisibleTo(row));
    EXPECT_EQ(row->opacity(), 0) << "faded out until the pointer comes";

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(section, &enter);
    EXPECT_EQ(row->targetOpacity(), 1);
    EXPECT_LT(row->opacity(), 1) << "it fades rather than jumps";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return row->opacity() == 1; }, 5000));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(section, &leave);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return row->opacity() == 0; }, 5000));

    // Only spaces and line breaks: no buttons, even under the pointer, and the row keeps its height.
    QApplication::sendEvent(section, &enter);
    model->editSource(QStringLiteral("  \n "));
    EXPECT_TRUE(view->sourcePin()->isHidden());
    EXPECT_TRUE(view->sourceCopy()->isHidden());
    EXPECT_EQ(row->height(), 26);
}

TEST_F(TranslationCardViewTest, ScreenTextStaysLiteral)
{
    recognise({"<b>x</b>"});
    EXPECT_EQ(view->sourceEditor()->toPlainText(), "<b>x</b>");
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "<i>y</i>", "<b>x</b>"));
    EXPECT_EQ(view->section("apple")->editor()->toPlainText(), "<i>y</i>");
    EXPECT_EQ(view->title()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->section("apple")->message()->textFormat(), Qt::PlainText);
}

TEST_F(TranslationCardViewTest, TheSourceEditorSubmitsOnReturnAndBreaksOnShiftReturn)
{
    recognise();
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));
    CardTextEditor* editor = view->sourceEditor();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(model->sourceDraft(), "Hola\n");
    EXPECT_TRUE(fake.blockCalls.isEmpty() && fake.textCalls.isEmpty());
    QTest::keyClicks(editor, "amigo");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(model->sourceDraft(), "Hola\namigo");
    ASSERT_EQ(fake.textCalls.size(), 1) << "an edited source goes the text path";
    EXPECT_EQ(fake.textCalls.first().text, "Hola\namigo");
}

TEST_F(TranslationCardViewTest, DraggingAGripReordersTheStoredEngines)
{
    // A product that offers cloud engines, so that two are stored.
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    TranslationPreferences::setProviders(fake.engines);
    ASSERT_EQ(TranslationPreferences::providers().size(), 2);
    fake.storedEngines = true;
    recognise();
    fake.blockCalls.takeFirst().done(Fake::translated("apple", "Hello", "Hola"));
    VerticalReorderGrip* grip = view->section("cloud")->grip();
    ASSERT_NE(grip, nullptr);
    const QPoint start = grip->rect().center();
    TranslationEngineSection* apple = view->section("apple");
    TranslationEngineSection* cloud = view->section("cloud");
    const QPoint applePlace = apple->pos(), cloudPlace = cloud->pos();
    // The grip is measured on the screen: it moves with its row meanwhile.
    const QPointF pressed = grip->mapToGlobal(QPointF(start));
    const auto dragTo = [&](int dy) {
        const QPointF global = pressed - QPointF(0, dy);
        QMouseEvent move(QEvent::MouseMove, grip->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
    };
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    dragTo(10);
    // The dragged row follows the pointer above the others, with a shadow; the
    // other has not been passed yet.
    EXPECT_EQ(cloud->pos(), cloudPlace - QPoint(0, 10));
    EXPECT_TRUE(cloud->isDragged());
    EXPECT_NE(cloud->graphicsEffect(), nullptr);
    EXPECT_EQ(apple->pos(), applePlace);
    for (int dy = 12; dy <= 300; dy += 4)
        dragTo(dy);
    // Passed, the first row slides down by the dragged row's height.
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return apple->pos() == applePlace + QPoint(0, int(cloud->sizeHint().height())); },
                               5000))
        << apple->pos().y() << " from " << applePlace.y();
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(start.x(), start.y() - 300));
    EXPECT_FALSE(cloud->isDragged());
    EXPECT_EQ(cloud->graphicsEffect(), nullptr);
    const QList<NebrikCore::TranslationProviderConfiguration> stored = TranslationPreferences::providers();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.first().id, "cloud");
    EXPECT_TRUE(Platform::UserDefaults::standard().hasPersistentValue("translation.providers"));
    EXPECT_FALSE(view->section("cloud")->defaultBadge()->isHidden());
    BuildTarget::setCurrentForTesting(std::nullopt);
}

}  // namespace
