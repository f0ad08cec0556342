// The translation section's widgets on the offscreen platform over fake
// services: the groups each product shows, the rows that come and go with
// their conditions, a grip dragged to the top, the editor that stays open when
// its key is refused, and the history tab's rows, placeholder and clear.
#include "Capture/Translation/Settings/FakeTranslationSettingsServices.h"
#include "NebrikShared/Capture/Translation/Settings/TranslationProviderListModel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/LanguagePackRow.h"
#include "NebrikShared/Capture/Translation/Settings/UI/SettingsTranslationPage.h"
#include "NebrikShared/Capture/Translation/Settings/UI/SettingsTranslationSubPage.h"
#include "NebrikShared/Capture/Translation/Settings/UI/ToneLabel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationHistoryView.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderEditor.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderRow.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/VerticalReorderGrip.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikShared::Testing::FakeTranslationSettings;
namespace Preferences = NebrikShared::TranslationPreferences;
using Configuration = NebrikCore::TranslationProviderConfiguration;
using Template = NebrikCore::TranslationProviderTemplate;

namespace {

class SettingsTranslationPageTest : public ::testing::Test {
protected:
    SettingsTranslationPageTest()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        Preferences::Testing::resetOrderMigration();
        LocalizationManager::shared().apply(AppLanguage::en);
        env.set("LANGUAGE", QByteArray("en")).set("LC_ALL", std::nullopt).set("LANG", QByteArray("en_US.UTF-8"));
    }
    ~SettingsTranslationPageTest() override
    {
        BuildTarget::setCurrentForTesting(std::nullopt);
        Platform::UserDefaults::setStandardForTesting(nullptr);
        Preferences::Testing::resetOrderMigration();
    }
    std::unique_ptr<SettingsTranslationSubPage> subPage(const BuildTarget& target)
    {
        BuildTarget::setCurrentForTesting(target);
        auto page =
            std::make_unique<SettingsTranslationSubPage>(record.binding(), FakeTranslationSettings::services(fake),
                                                         nullptr, clock, target);
        page->resize(640, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    static QStringList ids(const SettingsTranslationSubPage& page)
    {
        QStringList out;
        for (TranslationProviderRow* row : page.engineRows())
            out.append(row->engine().id);
        return out;
    }

    Platform::UserDefaults defaults;
    TestSupport::ScopedEnvironment env;
    Platform::ManualScheduler clock;
    SettingsState<AppSettings> record;
    std::shared_ptr<FakeTranslationSettings> fake = std::make_shared<FakeTranslationSettings>();
};

}  // namespace

TEST_F(SettingsTranslationPageTest, EachProductShowsItsGroupsAndTheConditionalRowsFollowTheirSwitches)
{
    Preferences::setSecondaryLanguage(std::nullopt);
    auto own = subPage(BuildTarget::zelvarDirect);
    EXPECT_EQ(own->groups().size(), 4);
    EXPECT_EQ(own->addMenuButton(), nullptr);
    EXPECT_EQ(own->autoTranslateSwitch(), nullptr);
    EXPECT_TRUE(own->enginesFooter().endsWith(L("translate.section.footer.local")));
    // Secondary "ask": no pair rows; a secondary language shows both directions.
    EXPECT_FALSE(own->packRows().at(0)->isVisible());
    own->model().setSecondaryLanguage("en");
    own->model().setTargetLanguage("es");
    ASSERT_TRUE(own->packRows().at(0)->isVisible());
    EXPECT_EQ(own->packRows().at(0)->model().source(), "en");
    EXPECT_EQ(own->packRows().at(1)->model().source(), "es");
    // History off hides the retention row.
    EXPECT_TRUE(own->retentionRow()->isVisible());
    own->model().setHistoryEnabled(false);
    EXPECT_FALSE(own->retentionRow()->isVisible());

    auto clipboard = subPage(BuildTarget::nebrikDirect);
    EXPECT_EQ(clipboard->groups().size(), 5);
    ASSERT_NE(clipboard->addMenuButton(), nullptr);
    EXPECT_EQ(clipboard->addMenuButton()->menu()->actions().size(), 5);
    EXPECT_FALSE(clipboard->allowCloudRow()->isVisible());
    QTest::mouseClick(clipboard->autoTranslateSwitch(), Qt::LeftButton);
    EXPECT_TRUE(record.value().autoTranslateClipboard);
    EXPECT_TRUE(clipboard->allowCloudRow()->isVisible());
}

TEST_F(SettingsTranslationPageTest, TheSecondaryPickerSetsAskApartAndCountsItsLanguagesPastTheDivider)
{
    Preferences::setSecondaryLanguage(std::nullopt);
    auto page = subPage(BuildTarget::zelvarDirect);
    auto* picker = page->secondaryPicker();
    const QStringList offered = Preferences::offeredLanguages();
    ASSERT_EQ(picker->count(), offered.size() + 2);
    EXPECT_EQ(picker->itemText(0), L("translate.secondary.ask"));
    EXPECT_TRUE(picker->itemData(1, Qt::AccessibleDescriptionRole).toString() == "separator");
    EXPECT_EQ(picker->itemText(2), LanguageDisplayName::of(offered.first()));
    EXPECT_EQ(picker->chosenIndex(), 0);

    // The arrow key steps over the divider to the first language and stores it.
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(page->model().secondaryLanguage(), offered.first());
    EXPECT_EQ(picker->chosenIndex(), 1);

    // A change from elsewhere shows the right language, not its neighbour.
    page->model().setSecondaryLanguage(offered.last());
    EXPECT_EQ(picker->currentText(), LanguageDisplayName::of(offered.last()));
    EXPECT_EQ(picker->chosenIndex(), offered.size());
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(page->model().secondaryLanguage(), offered.at(offered.size() - 2));

    // The target picker has no divider.
    EXPECT_EQ(page->targetPicker()->count(), offered.size());
}

TEST_F(SettingsTranslationPageTest, AGripDraggedToTheTopMakesItsEngineTheDefault)
{
    Preferences::setProviders(
        {NebrikCore::ProviderTemplate::configuration(Template::deepL, "deepL"), Configuration::apple()});
    auto page = subPage(BuildTarget::nebrikDirect);
    ASSERT_EQ(ids(*page), (QStringList{"deepL", "apple"}));
    EXPECT_NE(page->engineRows().at(0)->defaultBadge(), nullptr);
    VerticalReorderGrip* grip = page->engineRows().at(1)->grip();
    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    for (int dy = 5; dy <= 60; dy += 5) {
        QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), start.y() - dy),
                         grip->mapToGlobal(QPointF(start.x(), start.y() - dy)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
    }
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(start.x(), start.y() - 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(Preferences::providers().first().id, "apple");
    EXPECT_EQ(ids(*page), (QStringList{"apple", "deepL"}));
    EXPECT_NE(page->engineRows().at(0)->defaultBadge(), nullptr);
    EXPECT_EQ(page->engineRows().at(1)->defaultBadge(), nullptr);
}

TEST_F(SettingsTranslationPageTest, TheEditorSavesWithAKeyAndStaysOpenWithAMessageWhenTheKeyringRefuses)
{
    auto page = subPage(BuildTarget::nebrikDirect);
    page->model().add(Template::openAI);
    QCoreApplication::processEvents();
    TranslationProviderEditor* editor = page->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->keyField()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    fake->keyStoreWorks = false;
    QTest::keyClicks(editor->keyField(), "sk-typed");
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->editor(), editor);
    EXPECT_TRUE(editor->messageLabel()->isVisible());
    EXPECT_EQ(editor->keyField()->text(), "sk-typed");
    EXPECT_EQ(ids(*page), QStringList{"apple"});
    fake->keyStoreWorks = true;
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->editor(), nullptr);
    EXPECT_EQ(ids(*page), (QStringList{"openAI", "apple"}));
    // Switching the kind hides the chat fields and keeps their values.
    page->model().edit(page->model().providers().first());
    QCoreApplication::processEvents();
    editor = page->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->saveButton()->isEnabled()) << "a stored key needs no typing";
    editor->kindPicker()->setCurrentIndex(2);
    EXPECT_FALSE(editor->endpointField()->isVisible());
    EXPECT_EQ(editor->draft().configuration.endpoint, "https://api.openai.com/v1");
    editor->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->model().editing());
}

TEST_F(SettingsTranslationPageTest, TheTabsBuildTheirContentAfreshAndTheHistoryTabListsAndClears)
{
    QList<NebrikCore::TranslationHistoryEntry> stored;
    for (int n = 1; n <= 3; ++n)
        stored.prepend({QStringLiteral("E%1").arg(n), QStringLiteral("uno %1").arg(n), QStringLiteral("one %1").arg(n),
                        QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("Apertium"), clock.now(), false});
    TranslationHistoryServices history;
    history.entries = [&](qint64) { return stored; };
    history.removeAll = [&] {
        stored.clear();
        return true;
    };
    SettingsNavigator navigator(clock);
    SettingsTranslationPage page(record.binding(), FakeTranslationSettings::services(fake), history, &navigator, clock,
                                 BuildTarget::zelvarDirect);
    page.resize(640, 700);
    page.show();
    ASSERT_NE(page.settingsTab(), nullptr);
    navigator.setTranslationSubTab(TranslationSubTab::history);
    EXPECT_EQ(page.settingsTab(), nullptr);
    ASSERT_NE(page.historyTab(), nullptr);
    TranslationHistoryView& view = *page.historyTab();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.list()->model()->rowCount(), 3);
    EXPECT_EQ(view.model().entryAt(0).id, "E3");
    EXPECT_FALSE(view.placeholder()->isVisible());
    view.model().clearAll();
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(view.placeholder()->isVisible());
    EXPECT_EQ(view.placeholderText()->text(), L("translate.history.empty"));
    EXPECT_FALSE(view.clearButton()->isVisible());
    navigator.setTranslationSubTab(TranslationSubTab::settings);
    EXPECT_NE(page.settingsTab(), nullptr);
    EXPECT_EQ(page.historyTab(), nullptr);
}

TEST_F(SettingsTranslationPageTest, BothTabsDrawInTheDarkTheme)
{
    Preferences::setTargetLanguage("fr");
    Preferences::setSecondaryLanguage(QStringLiteral("es"));
    auto page = subPage(BuildTarget::nebrikDirect);
    PanelTheme theme;
    theme.isDark = true;
    setPanelTheme(page.get(), theme);
    page->setPalette(settingsPalette(theme));
    page->model().test(page->model().providers().first());
    fake->tests.last().done(TranslationConnectionTest::Success{"Hello", "Bonjour", "English → French", "x", 0.31});
    const QImage image = page->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(page->packRows().at(0)->isVisible());
    // The page's background is the dark theme's, not the light default.
    EXPECT_LT(qGray(image.pixel(image.width() - 30, 5)), 100);
    if (const QString folder = TestSupport::screenshotDir(); !folder.isEmpty())
        image.save(folder + QStringLiteral("/translation-settings-dark.png"));

    QList<NebrikCore::TranslationHistoryEntry> stored{{"2", "el gato", "the cat", QStringLiteral("es"), "en",
                                                       "Apertium", clock.now(), true},
                                                      {"1", "buenos días", "good morning", std::nullopt, "en",
                                                       "Apertium", clock.now().addDays(-1), false}};
    TranslationHistoryServices history;
    history.entries = [&](qint64) { return stored; };
    TranslationHistoryView view(history, clock);
    setPanelTheme(&view, theme);
    view.setPalette(settingsPalette(theme));
    view.setAutoFillBackground(true);
    view.resize(640, 400);
    view.show();
    QCoreApplication::processEvents();
    const QImage list = view.grab().toImage();
    EXPECT_LT(qGray(list.pixel(5, 5)), 100);
    if (const QString folder = TestSupport::screenshotDir(); !folder.isEmpty())
        list.save(folder + QStringLiteral("/translation-history-dark.png"));
}

TEST_F(SettingsTranslationPageTest, TheRowUnderThePointerLetsItsTextsBeSelectedAndStillOpensItsCard)
{
    QList<NebrikCore::TranslationHistoryEntry> stored{{"2", "el gato negro", "the black cat", QStringLiteral("es"),
                                                       "en", "Apertium", clock.now(), false},
                                                      {"1", "buenos días", "good morning", QStringLiteral("es"), "en",
                                                       "Apertium", clock.now().addDays(-1), false}};
    QStringList opened;
    TranslationHistoryServices history;
    history.entries = [&](qint64) { return stored; };
    history.remove = [&](const QString& id) {
        stored.removeIf([&](const auto& e) { return e.id == id; });
        return true;
    };
    history.openCard = [&](const NebrikCore::TranslationHistoryEntry& entry) { opened.append(entry.id); };
    TranslationHistoryView view(history, clock);
    view.resize(640, 400);
    view.show();
    QCoreApplication::processEvents();
    QListView* list = view.list();
    const auto hover = [&](int row) {
        QTest::mouseMove(list->viewport(), list->visualRect(view.model().index(row)).center());
        QCoreApplication::processEvents();
    };
    EXPECT_TRUE(view.rowTexts().isEmpty());

    // Under the pointer a row's texts lie where it draws them, as selectable labels.
    hover(0);
    QList<QLabel*> texts = view.rowTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->text(), "el gato negro");
    EXPECT_EQ(texts[1]->text(), "the black cat");
    EXPECT_TRUE(
        list->visualRect(view.model().index(0)).contains(texts[1]->mapTo(list->viewport(), texts[1]->rect().center())));

    // A press and drag across the source selects it.
    QLabel* source = texts[0];
    const QPoint from(1, source->height() / 2);
    const QPoint to(source->fontMetrics().horizontalAdvance("el gato") + 1, source->height() / 2);
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), source->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(source, &drag);
    QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(source->hasSelectedText());
    EXPECT_TRUE(QStringLiteral("el gato").startsWith(source->selectedText().trimmed()) &&
                source->selectedText().size() >= 6)
        << source->selectedText().toStdString();

    // A double click on the texts still opens the row's card.
    QTest::mouseDClick(texts[1], Qt::LeftButton, Qt::NoModifier, QPoint(3, texts[1]->height() / 2));
    EXPECT_EQ(opened, QStringList{"2"});

    // A search takes the view away; the next move over the same row brings it back.
    view.model().setQuery(QStringLiteral("gato"));
    EXPECT_TRUE(view.rowTexts().isEmpty());
    hover(0);
    EXPECT_EQ(view.rowTexts().size(), 2);
    view.model().setQuery(QString());

    // The view follows the pointer to the next row, and goes with a deleted row.
    hover(1);
    texts = view.rowTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->text(), "buenos días");
    view.perform(TranslationHistoryDelegate::Action::remove, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.rowTexts().isEmpty());
    EXPECT_EQ(view.model().rowCount(), 1);
}
