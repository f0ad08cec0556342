// Every window of the program in every interface language, offscreen: no fixed
// text is cut, neither at the size a window opens with nor when the person
// makes it as small as it goes. The main window at first run, with stickers
// (the filter chips with their counts, hidden ones among them) and in each
// section; its group prompts; the settings window's pages and search; the
// composer in both modes; and the drop card.
#include "AppLifecycle/DelegateFixture.h"
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/MainWindowWidget.h"
#include "StiktoApp/Pinning/Drops/DropZonePanel.h"
#include "StiktoApp/Pinning/Composer/PinComposerModel.h"
#include "StiktoApp/Pinning/Drops/UI/DropZoneView.h"
#include "StiktoApp/Pinning/Composer/UI/PinComposerPanel.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"
#include "StiktoApp/Settings/StiktoSettingsRootModel.h"
#include "StiktoApp/Settings/UI/StiktoSettingsRoot.h"
#include "StiktoApp/Settings/UI/StiktoSettingsWindow.h"
#include "TextFit/CutTexts.h"

#include <QApplication>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::AppLanguage;
using NebrikShared::PinnedContentPayload;
using Section = StiktoMainModel::Section;

class TextFitTest : public DelegateFixture, public ::testing::TestWithParam<AppLanguage> {
protected:
    void SetUp() override
    {
        Platform::Scheduler::setSharedForTesting(&scheduler);
        NebrikShared::LocalizationManager::shared().apply(GetParam());
        defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
        launch();
    }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        settle();
        NebrikShared::LocalizationManager::shared().apply(AppLanguage::en);
        Platform::Scheduler::setSharedForTesting(nullptr);
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Every shown window, as it opened and at its smallest.
    void expectNoCutText(const QString& state)
    {
        settle();
        int walked = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowType() == Qt::ToolTip)
                continue;
            ++walked;
            const QString name = state + u' ' + TextFit::describe(*window);
            const auto opened = TextFit::cutTexts(*window);
            EXPECT_TRUE(opened.isEmpty()) << TextFit::report(name + QStringLiteral(" as opened"), opened);
            const QSize size = window->size();
            window->resize(1, 1);
            settle();
            const auto smallest = TextFit::cutTexts(*window);
            EXPECT_TRUE(smallest.isEmpty()) << TextFit::report(name + QStringLiteral(" at its smallest"), smallest);
            window->resize(size);
            settle();
        }
        EXPECT_GT(walked, 0) << state.toStdString() << ": no window shown";
    }

    std::unique_ptr<StiktoMainWindow> makeMainWindow()
    {
        MainWindowActions actions;
        // The first-run card shows the pin-clipboard chord beside its title.
        actions.pinClipboardChord = [] { return std::optional<QString>(QStringLiteral("Ctrl+Alt+V")); };
        return std::make_unique<StiktoMainWindow>(
            stickers(), delegate().board().history(), delegate().board().store(), delegate().board().groups(),
            std::move(actions),
            [](StiktoMainWindow& controller) { return std::make_unique<MainWindowWidget>(controller); },
            [] { return nullptr; }, scheduler, NebrikShared::LocalizationManager::shared(),
            Platform::ScreenList::system());
    }
};

TEST_P(TextFitTest, TheMainWindowAndItsPrompts)
{
    auto window = makeMainWindow();
    window->show();
    expectNoCutText(QStringLiteral("first run"));

    // Notes, a web page and a hidden one: the filter chips with their counts.
    stickers().pin(PinnedContentPayload(NebrikShared::PinnedTextPayload{u"Einkauf"_qs, u"Einkauf"_qs, false}));
    stickers().pin(PinnedContentPayload(
        NebrikShared::PinnedLinkPayload{QUrl(u"https://example.com"_qs), u"https://example.com"_qs}));
    const QUuid hidden =
        stickers().pin(PinnedContentPayload(NebrikShared::PinnedTextPayload{u"Reise"_qs, u"Reise"_qs, false}));
    stickers().hideSticker(hidden);
    window->contentDidChange();
    settle();
    const auto* hiddenChip = dynamic_cast<QWidget*>(window->view())->findChild<QPushButton*>(u"scope-hidden"_qs);
    ASSERT_TRUE(hiddenChip && hiddenChip->isVisible()) << "the filter chips are shown";
    for (const Section section : {Section::desktop, Section::history, Section::favorites}) {
        window->selectSection(section);
        expectNoCutText(u"section "_qs + toRaw(section));
    }

    window->selectSection(Section::desktop);
    window->promptNewGroup({});
    expectNoCutText(u"new group"_qs);
}

TEST_P(TextFitTest, TheSettingsWindowPagesAndSearch)
{
    NebrikShared::SettingsStore store{defaults};
    StiktoPreferencesStore preferences{defaults};
    NebrikShared::SettingsOpenTarget links;
    StiktoSettingsWindow settings([] {}, screens, Platform::Pasteboard::general(), Platform::WindowStack::shared(),
                                  defaults);
    settings.show(std::make_unique<StiktoSettingsRootModel>(store, preferences, nullptr, std::set<StiktoHotkeyAction>{},
                                                            StiktoSettingsRootModel::Callbacks{}, scheduler,
                                                            NebrikShared::LocalizationManager::shared(), links),
                  0);
    StiktoSettingsRoot* root = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!root)
            root = window->findChild<StiktoSettingsRoot*>();
    ASSERT_TRUE(root);
    for (const NebrikShared::SettingsSection section : StiktoSettingsRootModel::sections()) {
        root->model().openSection(section);
        expectNoCutText(u"settings "_qs + toRaw(section));
    }
    root->model().searchQuery().setValue(u"a"_qs);
    expectNoCutText(u"settings search"_qs);
    settings.hide();
}

TEST_P(TextFitTest, TheComposerAndTheDropCard)
{
    for (const PinComposerMode mode : {PinComposerMode::note, PinComposerMode::webPage}) {
        PinComposerModel model;
        model.setMode(mode);
        PinComposerPanel panel(model);
        panel.present(true);
        expectNoCutText(mode == PinComposerMode::note ? u"composer"_qs : u"web page composer"_qs);
    }
    DropZonePanel drop([](DropZonePanel& panel) { return std::make_unique<DropZoneView>(panel); }, screens, scheduler,
                       [] { return true; });
    drop.show(QPointF(400, 400));
    expectNoCutText(u"drop card"_qs);
    drop.hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest,
                         ::testing::Values(AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::es,
                                           AppLanguage::ja, AppLanguage::ko, AppLanguage::zh, AppLanguage::zhHant),
                         [](const auto& info) {
                             return info.param == AppLanguage::zhHant ? std::string("zhHant")
                                                                      : toRaw(info.param).toStdString();
                         });

}  // namespace
}  // namespace StiktoApp
