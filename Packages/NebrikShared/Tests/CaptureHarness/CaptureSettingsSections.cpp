#include "CaptureSettingsSections.h"

#include "HarnessSupport.h"
#include "NebrikShared/Capture/Settings/CaptureSettingsSearchEntries.h"
#include "NebrikShared/Capture/Settings/CaptureSettingsServices.h"
#include "NebrikShared/Capture/Settings/UI/DevicePicker.h"
#include "NebrikShared/Capture/Settings/UI/SettingsAudioPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPinPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsRecordingPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsScreenshotPage.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationSettingsSearchEntries.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchField.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResults.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/Settings/UI/ShortcutJumpRow.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace CaptureHarness {

using namespace NebrikShared;

namespace {

// Stands in for the host product's shortcuts page: the capture hot keys by
// id, each row lighting up when a jump names it.
class ShortcutsPage : public SettingsPageScroll {
public:
    ShortcutsPage(const SettingsBinding<AppSettings>& record, SettingsNavigator* navigator, Platform::Scheduler& clock)
        : SettingsPageScroll(SettingsSection::shortcuts, navigator, {}, clock)
    {
        setObjectName(QStringLiteral("shortcutsPage"));
        const AppSettings s = record.value();
        const std::pair<const char*, std::optional<GlobalHotkeyBinding>> keys[] = {
            {"screenshot", s.screenshotHotkey},           {"captureText", s.captureTextHotkey},
            {"translateRegion", s.translateRegionHotkey}, {"recording", s.recordingHotkey},
            {"audioRecording", s.audioRecordingHotkey},   {"audioRecordingPause", s.audioRecordingPauseHotkey},
            {"pinFirstItem", s.pinFirstItemHotkey},
        };
        const std::map<QString, QString> titles{
            {QStringLiteral("screenshot"), QStringLiteral("shortcuts.screenshot.title")},
            {QStringLiteral("captureText"), QStringLiteral("shortcuts.captureText.title")},
            {QStringLiteral("translateRegion"), QStringLiteral("shortcuts.translateRegion.title")},
            {QStringLiteral("recording"), QStringLiteral("shortcuts.recording.title")},
            {QStringLiteral("audioRecording"), QStringLiteral("menu.recordAudio")},
            {QStringLiteral("audioRecordingPause"), QStringLiteral("shortcut.audioRecordingPause")},
            {QStringLiteral("pinFirstItem"), QStringLiteral("shortcuts.pin.title")},
        };
        QList<QWidget*> rows;
        for (const auto& [id, key] : keys) {
            const QString name = QString::fromUtf8(id);
            if (!rows.isEmpty())
                rows.append(new SettingsRowDivider);
            auto* caption = new SettingsLabel(settingsDisplayName(key), SettingsTextStyle::body,
                                              SettingsLabel::Role::secondary, false);
            auto* row = new SettingsRow(L(titles.at(name)), caption);
            row->setObjectName(QStringLiteral("shortcut:") + name);
            shortcutRowHighlight(row, name, navigator);
            rows.append(row);
        }
        addBlock(new SettingsGroup({L(QStringLiteral("shortcuts.section.global")), std::nullopt,
                                    SettingsAnchor::shortcutsGlobal},
                                   rows, navigator));
        // A jump names a row: it lights up once this page is the one shown.
        m_navigator = navigator;
        connect(navigator, &SettingsNavigator::pendingShortcutIDChanged, this, [this] { lightPending(); });
        connect(navigator, &SettingsNavigator::selectionChanged, this, [this] { lightPending(); });
    }

private:
    void lightPending()
    {
        if (m_navigator && m_navigator->selection() == SettingsSection::shortcuts && m_navigator->pendingShortcutID())
            m_navigator->flashShortcut(*m_navigator->pendingShortcutID());
    }
    QPointer<SettingsNavigator> m_navigator;
};

QJsonValue rectOf(QWidget* widget)
{
    if (!widget)
        return QJsonValue();
    return rectJson(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// The control of the row titled with the key's text.
QWidget* controlOf(QWidget* page, const char* titleKey)
{
    for (auto* row : page->findChildren<SettingsRow*>())
        if (row->label()->titleLabel()->text() == L(QString::fromUtf8(titleKey)))
            return row->control();
    return nullptr;
}

}  // namespace

void addCaptureSections(SettingsPages& pages, const SettingsBinding<AppSettings>& record, SettingsNavigator* navigator,
                        Platform::Scheduler& clock, const std::function<void(const QString&, QJsonObject)>& report)
{
    const auto flashed = [navigator, report] {
        QJsonObject fields{{QStringLiteral("section"), toRaw(navigator->selection())}};
        if (navigator->highlightedAnchor())
            fields.insert(QStringLiteral("anchor"), toRaw(*navigator->highlightedAnchor()));
        if (navigator->highlightedShortcutID())
            fields.insert(QStringLiteral("shortcut"), *navigator->highlightedShortcutID());
        if (report && (navigator->highlightedAnchor() || navigator->highlightedShortcutID()))
            report(QStringLiteral("settingsFlash"), fields);
    };
    QObject::connect(navigator, &SettingsNavigator::highlightedAnchorChanged, navigator, flashed);
    QObject::connect(navigator, &SettingsNavigator::highlightedShortcutIDChanged, navigator, flashed);
    const CaptureSettingsServices services = CaptureSettingsServices::system(&PresentationController::shared());
    pages[SettingsSection::screenshot] = new SettingsScreenshotPage(record, navigator, services);
    pages[SettingsSection::recording] = new SettingsRecordingPage(record, navigator, services);
    pages[SettingsSection::audio] = new SettingsAudioPage(record, navigator, services);
    pages[SettingsSection::pin] = new SettingsPinPage(record, navigator, services);
    pages[SettingsSection::shortcuts] = new ShortcutsPage(record, navigator, clock);
}

bool isCaptureSection(SettingsSection section)
{
    return section == SettingsSection::screenshot || section == SettingsSection::recording ||
           section == SettingsSection::audio || section == SettingsSection::pin ||
           section == SettingsSection::shortcuts;
}

QWidget* withSearch(QStackedWidget* stack, SettingsNavigator* navigator, Platform::Scheduler& clock)
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    auto query = std::make_shared<SettingsState<QString>>();
    auto* field = new SettingsSearchField(clock, query->binding());
    field->setObjectName(QStringLiteral("settingsSearchField"));
    QList<SettingsSearchEntry> entries = CaptureSettingsSearchEntries::entries();
    entries.append(PresentationSettingsSearchEntries::entries());
    auto* results = new SettingsSearchResults(
        entries,
        [query, navigator](const SettingsTarget& target) {
            query->setValue(QString());
            navigator->open(target);
        },
        clock);
    results->setObjectName(QStringLiteral("settingsSearchResults"));
    auto* switcher = new QStackedWidget;
    switcher->addWidget(stack);
    switcher->addWidget(results);
    auto* margin = new QHBoxLayout;
    margin->setContentsMargins(20, 0, 20, 0);
    margin->addWidget(field);
    column->addLayout(margin);
    column->addWidget(switcher, 1);
    QObject::connect(query->notifier(), &SettingsStateNotifier::changed, results, [query, results, switcher, stack] {
        results->setQuery(query->value());
        switcher->setCurrentWidget(query->value().trimmed().isEmpty() ? static_cast<QWidget*>(stack) : results);
    });
    return root;
}

QJsonObject captureControls(SettingsSection section, const SettingsPages& pages, QWidget* root)
{
    QJsonObject controls;
    controls.insert(QStringLiteral("search"), rectOf(root->findChild<SettingsSearchField*>()));
    const auto found = pages.find(section);
    if (found == pages.end())
        return controls;
    QWidget* page = found->second;
    const auto add = [&controls, page](const char* name, const char* titleKey) {
        if (QWidget* control = controlOf(page, titleKey))
            controls.insert(QString::fromUtf8(name), rectOf(control));
    };
    if (auto* jump = page->findChild<ShortcutJumpRow*>())
        controls.insert(QStringLiteral("jump"), rectOf(jump->changeButton()));
    switch (section) {
    case SettingsSection::screenshot:
        add("saveFolder", "capture.saveFolder");
        add("card", "card.enabled");
        add("corner", "card.corner");
        add("dismiss", "card.dismiss");
        add("dropShadow", "screenshot.dropShadow");
        break;
    case SettingsSection::recording:
        add("camera", "capture.rec.camera");
        if (auto* camera = page->findChild<SettingsSwitch*>(QStringLiteral("cameraSwitch")))
            controls.insert(QStringLiteral("cameraOn"), camera->isOn());
        break;
    case SettingsSection::audio:
        add("microphone", "capture.audio.input");
        if (auto* picker = page->findChild<DevicePicker*>(QStringLiteral("microphonePicker"))) {
            QJsonArray items;
            for (int i = 0; i < picker->count(); ++i)
                items.append(picker->itemText(i));
            controls.insert(QStringLiteral("microphones"), items);
            controls.insert(QStringLiteral("microphoneChosen"), picker->currentText());
        }
        break;
    case SettingsSection::pin: add("opacity", "capture.pin.opacity"); break;
    default: break;
    }
    return controls;
}

}  // namespace CaptureHarness
