#include "SettingsMode.h"

#include "CaptureSettingsSections.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPresentationPage.h"
#include "NebrikShared/Capture/Translation/RegionTranslationController.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/UI/PresentationEffectColorSwatches.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "NebrikShared/Shared/Settings/SystemAppearance.h"
#include "NebrikShared/Shared/Settings/UI/SettingsAboutPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGeneralPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowPanel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"
#include "TranslationSettingsControls.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace CaptureHarness {

using namespace NebrikShared;

struct SettingsMode::Window {
    explicit Window(std::function<void(const NebrikCore::TranslationHistoryEntry&)> openCard)
        : openCard(std::move(openCard))
        , record(SettingsStore(Platform::UserDefaults::standard()).load())
        , shell([this] { shell.hide(); }, Platform::ScreenList::system(), Platform::Pasteboard::general(),
                Platform::WindowStack::shared(), Platform::UserDefaults::standard())
    {
        // The record is saved whole at every change, as the program's window does.
        QObject::connect(record.notifier(), &SettingsStateNotifier::changed, record.notifier(), [this] {
            SettingsStore(Platform::UserDefaults::standard()).save(record.value());
            // The harness's running modes read the published record.
            if (LiveAppSettings::hasShared())
                LiveAppSettings::shared().update(record.value());
            applyAppearance();
        });
    }

    // The window takes the record's appearance and accent, as the program's
    // settings window does; a request's `dark` overrides the appearance.
    void applyAppearance()
    {
        PanelTheme theme = RegionTranslationController::themeFor(record.value(), SystemAppearance::isDark());
        if (forcedDark)
            theme.isDark = *forcedDark;
        applySettingsTheme(shell.window(), theme);
    }

    QWidget* build()
    {
        Platform::Scheduler& clock = Platform::Scheduler::shared();
        // The toolkit made the presentation with the real windows.
        PresentationController& controller = PresentationController::shared();
        auto* root = new QWidget;
        root->setObjectName(QStringLiteral("settings root"));
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new QStackedWidget;
        pages[SettingsSection::general] =
            new SettingsGeneralPage(record.binding(), nullptr, {}, &navigator, clock, LocalizationManager::shared());
        pages[SettingsSection::about] = new SettingsAboutPage(std::nullopt, std::nullopt, nullptr, &navigator, clock);
        pages[SettingsSection::presentation] =
            new SettingsPresentationPage(record.binding(), controller, Platform::UserDefaults::standard(), &navigator,
                                         clock);
        addCaptureSections(pages, record.binding(), &navigator, clock, report);
        pages[SettingsSection::translation] =
            TranslationSettingsControls::makePage(record.binding(), &navigator, openCard);
        for (const auto& [section, page] : pages)
            stack->addWidget(page);
        layout->addWidget(withSearch(stack, &navigator, clock));
        QObject::connect(&navigator, &SettingsNavigator::selectionChanged, stack, [this] { follow(); });
        follow();
        return root;
    }

    void follow()
    {
        const auto found = pages.find(navigator.selection());
        if (found != pages.end())
            stack->setCurrentWidget(found->second);
    }

    std::function<void(const QString&, QJsonObject)> report;
    std::function<void(const NebrikCore::TranslationHistoryEntry&)> openCard;
    SettingsState<AppSettings> record;
    std::optional<bool> forcedDark;
    SettingsNavigator navigator{Platform::Scheduler::shared()};
    SettingsWindowShell shell;
    QStackedWidget* stack = nullptr;
    std::map<SettingsSection, QWidget*> pages;
};

SettingsMode::SettingsMode(Host host, QObject* parent) : QObject(parent), m_host(std::move(host)) {}

SettingsMode::~SettingsMode() = default;

bool SettingsMode::settings(const QString& id, const QVariantMap& options, QString& error)
{
    const std::optional<SettingsSection> section =
        fromRaw<SettingsSection>(options.value(QStringLiteral("section")).toString());
    // The harness's window has these pages; the others come with their own settings.
    if (!section || (*section != SettingsSection::general && *section != SettingsSection::about &&
                     *section != SettingsSection::presentation && *section != SettingsSection::translation &&
                     !isCaptureSection(*section))) {
        error = QStringLiteral("section is general, about, presentation, screenshot, recording, audio, pin, "
                               "shortcuts or translation");
        return false;
    }
    std::optional<TranslationSubTab> subTab;
    if (options.contains(QStringLiteral("subTab"))) {
        subTab = fromRaw<TranslationSubTab>(options.value(QStringLiteral("subTab")).toString());
        if (!subTab || *section != SettingsSection::translation) {
            error = QStringLiteral("subTab is settings or history, for the translation section");
            return false;
        }
    }
    std::optional<SettingsAnchor> anchor;
    if (options.contains(QStringLiteral("anchor"))) {
        anchor = fromRaw<SettingsAnchor>(options.value(QStringLiteral("anchor")).toString());
        if (!anchor) {
            error = QStringLiteral("anchor is the raw value of a settings anchor");
            return false;
        }
    }
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (it.key() != u"section" && it.key() != u"anchor" && it.key() != u"subTab" && it.key() != u"dark") {
            error = QStringLiteral("settings takes section, subTab, anchor and dark");
            return false;
        }
    }
    if (id.isEmpty())
        return true;
    if (!m_window) {
        m_window = std::make_unique<Window>(m_host.openCard);
        m_window->report = m_host.report;
    }
    Window& w = *m_window;
    w.navigator.open(SettingsTarget(*section, std::nullopt, subTab, anchor));
    w.shell.show(std::nullopt, [&w] { return w.build(); });
    SettingsWindowPanel* panel = w.shell.window();
    if (!panel) {
        m_host.result(id, QStringLiteral("settings"), QStringLiteral("error"),
                      {{QStringLiteral("message"), QStringLiteral("the settings window did not open")}});
        return true;
    }
    w.forcedDark = options.contains(QStringLiteral("dark"))
                       ? std::optional<bool>(options.value(QStringLiteral("dark")).toBool())
                       : std::nullopt;
    w.applyAppearance();
    // Answered once drawn, with the presentation page's pickers where a person finds them.
    new FirstFrame(panel, [this, id, section, panel] {
        QJsonObject controls;
        if (auto* page = dynamic_cast<SettingsPresentationPage*>(m_window->pages[SettingsSection::presentation]);
            page && *section == SettingsSection::presentation) {
            const auto rectOf = [](QWidget* widget) {
                return rectJson(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
            };
            controls.insert(QStringLiteral("scope"), rectOf(page->scopePicker()));
            controls.insert(QStringLiteral("lifetime"), rectOf(page->lifetimePicker()));
            controls.insert(QStringLiteral("backdrop"), rectOf(page->backdropPicker()));
            for (PresentationEffectColorSwatch* swatch : page->colorSwatches()->swatches())
                controls.insert(QStringLiteral("color.") + RecordingEffectColor::rawValue(swatch->value()),
                                rectOf(swatch));
        }
        const QJsonObject capture = captureControls(*section, m_window->pages, panel);
        for (auto it = capture.begin(); it != capture.end(); ++it)
            controls.insert(it.key(), it.value());
        if (*section == SettingsSection::translation)
            controls = TranslationSettingsControls::controls(m_window->pages[SettingsSection::translation]);
        m_host.result(id, QStringLiteral("settings"), QStringLiteral("settings"),
                      {{QStringLiteral("section"), toRaw(*section)},
                       {QStringLiteral("window"), hexWindow(uint32_t(panel->winId()))},
                       {QStringLiteral("controls"), controls}});
    });
    panel->update();
    return true;
}

}  // namespace CaptureHarness
