#include "NebrikShared/Capture/Settings/UI/SettingsCapturePages.h"

#include "NebrikShared/Capture/Recording/AudioRecordingOptions.h"

#include "NebrikShared/Capture/CaptureCard/CaptureCardCornerTitles.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/PinnedContent/Settings/UI/PinnedStickerDefaultControls.h"
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"
#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"
#include "NebrikShared/Capture/Settings/UI/CaptureSettingsControls.h"
#include "NebrikShared/Presentation/UI/LiveSpotlightRadiusSlider.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSegmentedTabs.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/Settings/UI/ShortcutJumpRow.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>

namespace NebrikShared {

namespace {

using Rows = QList<QWidget*>;

QWidget* row(const QString& titleKey, const std::optional<QString>& descriptionKey, QWidget* control)
{
    SettingsRowOptions options;
    if (descriptionKey)
        options.description = L(*descriptionKey);
    return new SettingsRow(L(titleKey), options, control);
}

// The named rows in order, with a divider wherever the order says.
Rows arrange(const QStringList& order, const std::map<QString, std::function<QWidget*()>>& make)
{
    Rows rows;
    for (const QString& name : order)
        rows.append(name == CaptureSettingsRows::divider ? new SettingsRowDivider : make.at(name)());
    return rows;
}

Rows withDividers(const Rows& rows)
{
    Rows out;
    for (QWidget* r : rows) {
        if (!out.isEmpty())
            out.append(new SettingsRowDivider);
        out.append(r);
    }
    return out;
}

SettingsPopUpPicker<qint64>* picker(SettingsBinding<qint64> binding, const PickerEntries<qint64>& entries)
{
    QList<qint64> values;
    QHash<qint64, QString> titles;
    for (const auto& [value, title] : entries) {
        values.append(value);
        titles.insert(value, title);
    }
    return new SettingsPopUpPicker<qint64>(binding, values, [titles](const qint64& v) { return titles.value(v); });
}

template <typename E>
SettingsPopUpPicker<E>* enumPicker(SettingsBinding<E> binding)
{
    return new SettingsPopUpPicker<E>(binding, allCases<E>(), [](const E& e) { return L(titleKey(e)); });
}

QWidget* jumpRow(const QString& titleKey, const std::optional<GlobalHotkeyBinding>& key, const QString& id,
                 SettingsNavigator* navigator, std::optional<QString> secondary = std::nullopt)
{
    return new ShortcutJumpRow(L(titleKey), std::nullopt,
                               {settingsDisplayName(key), key.has_value(), std::move(secondary)},
                               SettingsTarget(SettingsSection::shortcuts, std::nullopt, std::nullopt,
                                              SettingsAnchor::shortcutsGlobal, id),
                               navigator);
}

SettingsGroup* group(const QString& headerKey, const std::optional<QString>& footerKey,
                     std::optional<SettingsAnchor> anchor, const Rows& rows, SettingsNavigator* navigator)
{
    return new SettingsGroup({L(headerKey), footerKey ? std::optional<QString>(L(*footerKey)) : std::nullopt, anchor},
                             rows, navigator);
}

QWidget* saveFolderRow(Platform::UserDefaults& defaults)
{
    return row(QStringLiteral("capture.saveFolder"), QStringLiteral("capture.saveFolder.desc"),
               new CaptureSaveFolderPicker(CaptureSaveFolder::captures(), defaults));
}

QWidget* cardRow(Platform::Scheduler& scheduler, const SettingsBinding<AppSettings>& settings)
{
    return row(QStringLiteral("card.enabled"), QStringLiteral("card.enabled.desc"),
               new SettingsSwitch(scheduler, settings.field(&AppSettings::captureCardEnabled)));
}

// Shows or hides rows as a bound value changes (the card's corner and dismiss).
void showWhile(QObject* context, const SettingsBinding<AppSettings>& settings, const Rows& rows,
               std::function<bool(const AppSettings&)> condition)
{
    const auto apply = [settings, rows, condition] {
        const bool shown = condition(settings.value());
        for (QWidget* r : rows)
            r->setVisible(shown);
    };
    settings.observe(context, apply);
    apply();
}

// A value the control owns (taken when the page is made), written to the
// user defaults by `store` at each change.
template <typename T>
SettingsBinding<T> ownedPreference(T initial, std::function<void(const T&)> store)
{
    auto state = std::make_shared<SettingsState<T>>(std::move(initial));
    return SettingsBinding<T>([state] { return state->value(); },
                              [state, store = std::move(store)](const T& value) {
                                  state->setValue(value);
                                  store(value);
                              },
                              [state](QObject* context, std::function<void()> onChange) {
                                  return state->binding().observe(context, std::move(onChange));
                              });
}

// Shown while the screen may not be recorded (never in a native X11 session).
QWidget* screenRecordingBanner(const CaptureSettingsServices& services)
{
    return new SettingsPermissionBanner(NebrikSystemPermission::screenRecording, *services.scheduler,
                                        services.screenRecordingGranted);
}

}  // namespace

// ---- Screenshot ----

SettingsScreenshotPage::SettingsScreenshotPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                                               const CaptureSettingsServices& services, QWidget* parent)
    : SettingsPageScroll(SettingsSection::screenshot, navigator, {}, *services.scheduler, parent)
{
    setObjectName(QStringLiteral("settingsScreenshotPage"));
    auto& scheduler = *services.scheduler;
    auto& defaults = *services.defaults;
    const BuildTarget& target = BuildTarget::current();
    const AppSettings now = settings.value();

    addBlock(screenRecordingBanner(services));
    addBlock(group(QStringLiteral("capture.section.screenshot.shortcuts"), QStringLiteral("capture.shortcuts.footer"),
                   std::nullopt,
                   withDividers({jumpRow(QStringLiteral("shortcuts.screenshot.title"), now.screenshotHotkey,
                                         QStringLiteral("screenshot"), navigator),
                                 jumpRow(QStringLiteral("shortcuts.captureText.title"), now.captureTextHotkey,
                                         QStringLiteral("captureText"), navigator),
                                 jumpRow(QStringLiteral("shortcuts.translateRegion.title"), now.translateRegionHotkey,
                                         QStringLiteral("translateRegion"), navigator)}),
                   navigator));

    // The drop shadow is read again whenever it changes; the hint panel only now.
    auto shadow = SettingsBinding<bool>::over(
        &defaults, [&defaults] { return ScreenshotDropShadow::isEnabled(defaults); },
        [&defaults](const bool& on) { ScreenshotDropShadow::setEnabled(on, defaults); },
        &Platform::UserDefaults::valueChanged);
    const QString hintKey = QStringLiteral("screenshot.hintPanelHidden");
    auto hint = ownedPreference<bool>(!defaults.boolValue(hintKey),
                                      [&defaults, hintKey](const bool& visible) { defaults.set(hintKey, !visible); });
    addBlock(group(
        QStringLiteral("capture.section.screenshot"), std::nullopt, SettingsAnchor::captureScreenshot,
        arrange(CaptureSettingsRows::screenshotGroup(target),
                {{QStringLiteral("elementSnap"),
                  [&] {
                      return row(QStringLiteral("screenshot.elementSnap"),
                                 QStringLiteral("screenshot.elementSnap.desc"),
                                 new SettingsSwitch(scheduler, settings.field(&AppSettings::screenshotElementSnap)));
                  }},
                 {QStringLiteral("dropShadow"),
                  [&] {
                      auto* control = new SettingsSwitch(scheduler, shadow);
                      control->setObjectName(QStringLiteral("dropShadowSwitch"));
                      return row(QStringLiteral("screenshot.dropShadow"), QStringLiteral("screenshot.dropShadow.desc"),
                                 control);
                  }},
                 {QStringLiteral("hintPanel"),
                  [&] {
                      return row(QStringLiteral("capture.hintPanel"), QStringLiteral("capture.hintPanel.desc"),
                                 new SettingsSwitch(scheduler, hint));
                  }},
                 {QStringLiteral("autoScroll"),
                  [&] {
                      return row(QStringLiteral("scroll.settings.auto"), QStringLiteral("scroll.settings.auto.desc"),
                                 new SettingsSwitch(scheduler, settings.field(&AppSettings::scrollCaptureAutoScroll)));
                  }}}),
        navigator));

    addBlock(group(QStringLiteral("capture.delay.section"), QStringLiteral("capture.delay.footer"),
                   SettingsAnchor::captureDelay,
                   {row(QStringLiteral("capture.delay"), QStringLiteral("capture.delay.desc"),
                        picker(settings.field(&AppSettings::screenshotDelaySeconds), CaptureSettingsPickers::delay()))},
                   navigator));

    addBlock(group(QStringLiteral("capture.saveFolder.section"), std::nullopt, SettingsAnchor::captureSaveFolder,
                   arrange(CaptureSettingsRows::saveFolderGroup(target),
                           {{QStringLiteral("saveFolder"), [&] { return saveFolderRow(defaults); }},
                            {QStringLiteral("libraryLimit"),
                             [&] {
                                 return row(QStringLiteral("library.limit"), QStringLiteral("library.limit.desc"),
                                            picker(settings.field(&AppSettings::captureLibraryLimit),
                                                   CaptureSettingsPickers::libraryLimit()));
                             }}}),
                   navigator));

    // Every card row is made; the corner and dismiss rows show while the card is on.
    const Rows card =
        arrange(CaptureSettingsRows::captureCardGroup(true),
                {{QStringLiteral("cardEnabled"), [&] { return cardRow(scheduler, settings); }},
                 {QStringLiteral("corner"),
                  [&] {
                      return row(QStringLiteral("card.corner"), std::nullopt,
                                 enumPicker<CaptureCardCorner>(settings.field(&AppSettings::captureCardCorner)));
                  }},
                 {QStringLiteral("dismiss"), [&] {
                      return row(QStringLiteral("card.dismiss"), QStringLiteral("card.dismiss.desc"),
                                 picker(settings.field(&AppSettings::captureCardDismissSeconds),
                                        CaptureSettingsPickers::dismiss()));
                  }}});
    addBlock(group(QStringLiteral("card.section"), QStringLiteral("card.section.footer"), SettingsAnchor::captureCard,
                   card, navigator));
    showWhile(this, settings, card.mid(1), [](const AppSettings& s) { return s.captureCardEnabled; });

    addBlock(group(QStringLiteral("general.section.ocr"), std::nullopt, SettingsAnchor::captureOCR,
                   {row(QStringLiteral("ocr.languages"), QStringLiteral("ocr.languages.desc"),
                        new OCRLanguagePicker(services.recognitionLanguages(),
                                              services.recognitionInstallHints ? services.recognitionInstallHints()
                                                                               : OCRLanguagePreference::InstallHints(),
                                              defaults))},
                   navigator));
}

// ---- Recording ----

namespace {

// The camera size entries follow the stored size, so the picker is made anew
// whenever the record changes.
class CameraSizePicker : public QWidget {
public:
    explicit CameraSizePicker(SettingsBinding<AppSettings> settings) : m_settings(std::move(settings))
    {
        setObjectName(QStringLiteral("cameraSizePicker"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_settings.observe(this, [this] { rebuild(); });
        rebuild();
    }

private:
    void rebuild()
    {
        const qint64 stored = m_settings.value().recordingCameraSize;
        if (m_picker && stored == m_shown)
            return;
        m_shown = stored;
        delete m_picker;
        m_picker =
            picker(m_settings.field(&AppSettings::recordingCameraSize), CaptureSettingsPickers::cameraSize(stored));
        layout()->addWidget(m_picker);
    }
    SettingsBinding<AppSettings> m_settings;
    QWidget* m_picker = nullptr;
    qint64 m_shown = -1;
};

}  // namespace

SettingsRecordingPage::SettingsRecordingPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                                             const CaptureSettingsServices& services, QWidget* parent)
    : SettingsPageScroll(SettingsSection::recording, navigator, {}, *services.scheduler, parent)
{
    setObjectName(QStringLiteral("settingsRecordingPage"));
    auto& scheduler = *services.scheduler;
    auto& defaults = *services.defaults;
    const BuildTarget& target = BuildTarget::current();
    const AppSettings now = settings.value();

    addBlock(screenRecordingBanner(services));
    addBlock(group(QStringLiteral("capture.section.recording.shortcuts"), QStringLiteral("capture.shortcuts.footer"),
                   std::nullopt,
                   {jumpRow(QStringLiteral("shortcuts.recording.title"), now.recordingHotkey,
                            QStringLiteral("recording"), navigator)},
                   navigator));

    // Output.
    auto formatBinding = ownedPreference<bool>(storedFormatIsGIF(defaults.string(QStringLiteral("recording.format"))),
                                               [&defaults](const bool& gif) {
                                                   defaults.set(QStringLiteral("recording.format"),
                                                                gif ? QStringLiteral("gif") : QStringLiteral("mp4"));
                                               });
    Rows rows = withDividers(
        {saveFolderRow(defaults), cardRow(scheduler, settings),
         row(QStringLiteral("capture.rec.format"), QStringLiteral("capture.rec.format.desc"),
             new SettingsSegmentedTabs<bool>(scheduler, formatBinding, {false, true},
                                             [](const bool& gif) {
                                                 return gif ? QStringLiteral("GIF") : QStringLiteral("MP4");
                                             })),
         row(QStringLiteral("capture.rec.fps"), std::nullopt,
             picker(settings.field(&AppSettings::recordingFPS), CaptureSettingsPickers::fps())),
         row(QStringLiteral("capture.rec.gifFPS"), std::nullopt,
             picker(settings.field(&AppSettings::recordingGIFFPS), CaptureSettingsPickers::gifFPS())),
         row(QStringLiteral("capture.rec.scale"), QStringLiteral("capture.rec.scale.desc"),
             [&] {
                 const auto entries = CaptureSettingsPickers::scale();
                 return new SettingsSegmentedTabs<qint64>(scheduler, settings.field(&AppSettings::recordingScale),
                                                          {entries[0].first, entries[1].first},
                                                          [entries](const qint64& v) {
                                                              return v == entries[0].first ? entries[0].second
                                                                                           : entries[1].second;
                                                          });
             }()),
         // Behaviour.
         row(QStringLiteral("capture.rec.cursor"), std::nullopt,
             new SettingsSwitch(scheduler, settings.field(&AppSettings::recordingShowsCursor))),
         row(QStringLiteral("capture.rec.countdown"), std::nullopt,
             picker(settings.field(&AppSettings::recordingCountdown), CaptureSettingsPickers::countdown())),
         row(QStringLiteral("record.bar.systemAudio"), QStringLiteral("capture.rec.systemAudio.desc"),
             new SettingsSwitch(scheduler, settings.field(&AppSettings::recordingCaptureSystemAudio))),
         row(QStringLiteral("record.bar.mic"), QStringLiteral("capture.rec.mic.desc"),
             new SettingsSwitch(scheduler, settings.field(&AppSettings::recordingCaptureMic)))});

    // Overlay.
    rows.append(new SettingsRowDivider);
    const auto makeEffects = [&defaults, &target] {
        auto* box = new QWidget;
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(16);
        for (const auto effect : RecordingEffectsController::offered(target)) {
            auto* check = new QCheckBox(RecordingEffectsController::title(effect));
            const QString key = RecordingEffectsController::prefKey(effect);
            check->setObjectName(key);
            check->setChecked(defaults.boolValue(key));
            QObject::connect(check, &QCheckBox::toggled, check, [&defaults, key](bool on) { defaults.set(key, on); });
            line->addWidget(check);
        }
        line->addStretch(1);
        return new SettingsStackedRow(L(QStringLiteral("record.bar.effects")),
                                      L(QStringLiteral("capture.rec.effects.desc")), std::nullopt, box);
    };
    const auto makeSpotlight = [&defaults, &services] {
        // The same size as presentation mode's; a running presentation follows.
        return row(QStringLiteral("present.settings.spotlightRadius"),
                   QStringLiteral("present.settings.spotlightRadius.desc"),
                   new LiveSpotlightRadiusSlider(defaults, [changed = services.presentationSettingsChanged] {
                       if (changed)
                           changed();
                   }));
    };
    SettingsRow* drawRow = nullptr;
    rows.append(arrange(
        CaptureSettingsRows::recordingOverlayRows(target),
        {{QStringLiteral("effects"), makeEffects},
         {QStringLiteral("color"),
          [&defaults] {
              return new SettingsStackedRow(L(QStringLiteral("capture.rec.effects.color")),
                                            L(QStringLiteral("capture.rec.effects.color.desc")), std::nullopt,
                                            new RecordingEffectColorSwatches(defaults));
          }},
         {QStringLiteral("spotlight"), makeSpotlight},
         {QStringLiteral("drawModifier"), [&] {
              drawRow = static_cast<SettingsRow*>(
                  row(QStringLiteral("shortcuts.annotateModifier.title"),
                      QStringLiteral("shortcuts.annotateModifier.desc"),
                      new SettingsPopUpPicker<DoubleTapModifier>(settings.field(&AppSettings::annotationDrawModifier),
                                                                 allCases<DoubleTapModifier>(),
                                                                 [](const DoubleTapModifier& m) { return label(m); })));
              return drawRow;
          }}}));
    if (drawRow && drawRow->label()->descriptionLabel()) {
        auto* description = drawRow->label()->descriptionLabel();
        const auto update = [description, settings] {
            description->setText(
                CaptureSettingsPickers::annotateModifierDescription(settings.value().annotationDrawModifier));
        };
        settings.observe(description, update);
        update();
    }
    addBlock(group(QStringLiteral("capture.section.recording"), QStringLiteral("capture.recording.footer"),
                   SettingsAnchor::captureRecording, rows, navigator));

    // Camera.
    auto cameraOn = settings.field(&AppSettings::recordingCameraEnabled);
    auto prepare = services.prepareCamera;
    auto cameraSwitchBinding = SettingsBinding<bool>([cameraOn] { return cameraOn.value(); },
                                                     [cameraOn, prepare](const bool& on) {
                                                         cameraOn.setValue(on);
                                                         if (on && prepare)
                                                             prepare([cameraOn](bool usable) {
                                                                 if (!usable)
                                                                     cameraOn.setValue(false);
                                                             });
                                                     },
                                                     [cameraOn](QObject* context, std::function<void()> onChange) {
                                                         return cameraOn.observe(context, std::move(onChange));
                                                     });
    auto* cameraSwitch = new SettingsSwitch(scheduler, cameraSwitchBinding);
    cameraSwitch->setObjectName(QStringLiteral("cameraSwitch"));
    auto* background = enumPicker<RecordingCameraBackground>(settings.field(&AppSettings::recordingCameraBackground));
    // No person detection here: blur and remove would show the plain picture.
    if (auto* model = qobject_cast<QStandardItemModel*>(background->model()))
        for (int i = 1; i < model->rowCount(); ++i)
            model->item(i)->setEnabled(false);
    addBlock(group(
        QStringLiteral("capture.section.camera"), QStringLiteral("capture.camera.footer"),
        SettingsAnchor::captureCamera,
        withDividers(
            {row(QStringLiteral("capture.rec.camera"), QStringLiteral("capture.rec.camera.desc"), cameraSwitch),
             row(QStringLiteral("capture.rec.camera.device"), QStringLiteral("capture.rec.camera.device.desc"),
                 new DevicePicker(settings.field(&AppSettings::recordingCameraDeviceID), services.cameras,
                                  L(QStringLiteral("capture.rec.camera.device.default")),
                                  L(QStringLiteral("capture.rec.camera.device.unavailable")))),
             row(QStringLiteral("capture.rec.camera.shape"), std::nullopt,
                 new SettingsSegmentedTabs<RecordingCameraShape>(
                     scheduler, settings.field(&AppSettings::recordingCameraShape), allCases<RecordingCameraShape>(),
                     [](const RecordingCameraShape& s) { return L(titleKey(s)); })),
             row(QStringLiteral("capture.rec.camera.size"), QStringLiteral("capture.rec.camera.size.desc"),
                 new CameraSizePicker(settings)),
             row(QStringLiteral("capture.rec.camera.mirror"), QStringLiteral("capture.rec.camera.mirror.desc"),
                 new SettingsSwitch(scheduler, settings.field(&AppSettings::recordingCameraMirrored))),
             row(QStringLiteral("capture.rec.camera.background"), QStringLiteral("capture.rec.camera.background.desc"),
                 background),
             row(QStringLiteral("capture.rec.camera.quality"), QStringLiteral("capture.rec.camera.quality.desc"),
                 enumPicker<RecordingCameraQuality>(settings.field(&AppSettings::recordingCameraQuality)))}),
        navigator));
}

// ---- Audio ----

SettingsAudioPage::SettingsAudioPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                                     const CaptureSettingsServices& services, QWidget* parent)
    : SettingsPageScroll(SettingsSection::audio, navigator, {}, *services.scheduler, parent)
{
    setObjectName(QStringLiteral("settingsAudioPage"));
    auto& scheduler = *services.scheduler;
    auto& defaults = *services.defaults;
    const AppSettings now = settings.value();
    addBlock(group(QStringLiteral("capture.section.audio.shortcuts"), QStringLiteral("capture.shortcuts.footer"),
                   std::nullopt,
                   withDividers({jumpRow(QStringLiteral("menu.recordAudio"), now.audioRecordingHotkey,
                                         QStringLiteral("audioRecording"), navigator),
                                 jumpRow(QStringLiteral("shortcut.audioRecordingPause"), now.audioRecordingPauseHotkey,
                                         QStringLiteral("audioRecordingPause"), navigator)}),
                   navigator));
    auto* microphones = new DevicePicker(settings.field(&AppSettings::audioRecordingInputDeviceID),
                                         services.microphones, L(QStringLiteral("capture.audio.input.default")),
                                         L(QStringLiteral("capture.audio.input.unavailable")));
    microphones->setObjectName(QStringLiteral("microphonePicker"));
    addBlock(
        group(QStringLiteral("capture.section.audio"), QStringLiteral("capture.audio.footer"),
              SettingsAnchor::captureAudio,
              withDividers(
                  {saveFolderRow(defaults), cardRow(scheduler, settings),
                   row(QStringLiteral("capture.audio.input"), QStringLiteral("capture.audio.input.desc"), microphones),
                   row(QStringLiteral("capture.audio.quality"), std::nullopt,
                       new SettingsPopUpPicker<AudioRecordingQuality>(
                           settings.field(&AppSettings::audioRecordingQuality), allCases<AudioRecordingQuality>(),
                           [](const AudioRecordingQuality& q) { return localizedName(q); })),
                   row(QStringLiteral("capture.audio.systemAudio"), QStringLiteral("capture.audio.systemAudio.desc"),
                       new SettingsSwitch(scheduler, settings.field(&AppSettings::audioRecordingCapturesSystemAudio))),
                   row(QStringLiteral("capture.audio.maxLength"), QStringLiteral("capture.audio.maxLength.desc"),
                       picker(settings.field(&AppSettings::audioRecordingMaxMinutes),
                              CaptureSettingsPickers::audioMaxLength()))}),
              navigator));
}

// ---- Pin ----

SettingsPinPage::SettingsPinPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                                 const CaptureSettingsServices& services, QWidget* parent)
    : SettingsPageScroll(SettingsSection::pin, navigator, {}, *services.scheduler, parent)
{
    setObjectName(QStringLiteral("settingsPinPage"));
    const AppSettings now = settings.value();
    std::optional<QString> chip;
    if (BuildTarget::current().channel == BuildChannel::direct &&
        now.pinFirstItemDoubleTapModifier != DoubleTapModifier::off)
        chip = L(QStringLiteral("shortcuts.doubleTapChip"), label(now.pinFirstItemDoubleTapModifier));
    addBlock(group(QStringLiteral("capture.section.pin.shortcuts"), QStringLiteral("capture.shortcuts.footer"),
                   std::nullopt,
                   {jumpRow(QStringLiteral("shortcuts.pin.title"), now.pinFirstItemHotkey,
                            QStringLiteral("pinFirstItem"), navigator, chip)},
                   navigator));
    addBlock(
        group(QStringLiteral("capture.section.pin"), QStringLiteral("capture.pin.footer"), SettingsAnchor::capturePin,
              withDividers({row(QStringLiteral("capture.pin.opacity"), QStringLiteral("capture.pin.opacity.desc"),
                                PinnedStickerDefaultControls::opacityPicker(*services.defaults)),
                            row(QStringLiteral("capture.pin.shadow"), QStringLiteral("capture.pin.shadow.desc"),
                                PinnedStickerDefaultControls::shadowSwitch(*services.scheduler, *services.defaults))}),
              navigator));
}

}  // namespace NebrikShared
