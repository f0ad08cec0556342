// The settings window's screenshot, recording, audio and pin pages, which share
// their row makers. Each edits the live settings record through its binding and
// its own stored switches through the typed preferences its services hand in; a
// few controls write their own preferences. Which rows appear follows the build
// target read when the page is built.
#include "NebrikShared/Capture/CaptureCard/CaptureCardCornerTitles.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/PinnedContent/Settings/UI/PinnedStickerDefaultControls.h"
#include "NebrikShared/Capture/Recording/AudioRecordingOptions.h"
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"
#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"
#include "NebrikShared/Capture/Settings/UI/CaptureSaveFolderPicker.h"
#include "NebrikShared/Capture/Settings/UI/DevicePicker.h"
#include "NebrikShared/Capture/Settings/UI/OCRLanguagePicker.h"
#include "NebrikShared/Capture/Settings/UI/RecordingEffectColorSwatches.h"
#include "NebrikShared/Capture/Settings/UI/SettingsAudioPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPermissionBanner.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPinPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsRecordingPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsRowTable.h"
#include "NebrikShared/Capture/Settings/UI/SettingsScreenshotPage.h"
#include "NebrikShared/Presentation/UI/LiveSpotlightRadiusSlider.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSegmentedTabs.h"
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
using Row = SettingsRowSpec;
namespace Build = SettingsRowBuilder;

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

// A shortcut shown here and changed on the shortcuts page.
Row jumpRow(const QString& titleKey, const std::optional<GlobalHotkeyBinding>& key, const QString& id,
            SettingsNavigator* navigator, std::optional<QString> secondary = std::nullopt)
{
    return Row::prebuilt([=] {
        return new ShortcutJumpRow(L(titleKey), std::nullopt, {settingsDisplayName(key), key.has_value(), secondary},
                                   SettingsTarget(SettingsSection::shortcuts, std::nullopt, std::nullopt,
                                                  SettingsAnchor::shortcutsGlobal, id),
                                   navigator);
    });
}

SettingsGroup* group(const QString& headerKey, const std::optional<QString>& footerKey,
                     std::optional<SettingsAnchor> anchor, const Rows& rows, SettingsNavigator* navigator)
{
    return new SettingsGroup({L(headerKey), footerKey ? std::optional<QString>(L(*footerKey)) : std::nullopt, anchor},
                             rows, navigator);
}

Row saveFolderRow(Platform::UserDefaults& defaults)
{
    return Row::beside(
        QStringLiteral("capture.saveFolder"), QStringLiteral("capture.saveFolder.desc"),
        [&defaults] { return new CaptureSaveFolderPicker(CaptureSaveFolder::captures(), defaults); },
        QStringLiteral("saveFolder"));
}

Row cardRow(Platform::Scheduler& scheduler, const SettingsBinding<AppSettings>& settings)
{
    return Row::beside(
        QStringLiteral("card.enabled"), QStringLiteral("card.enabled.desc"),
        [&scheduler, settings] {
            return new SettingsSwitch(scheduler, settings.field(&AppSettings::captureCardEnabled));
        },
        QStringLiteral("cardEnabled"));
}

// A switch over a bound value.
template <typename Binding>
std::function<QWidget*()> switchOver(Platform::Scheduler& scheduler, Binding binding, const QString& objectName = {})
{
    return [&scheduler, binding, objectName] {
        auto* control = new SettingsSwitch(scheduler, binding);
        if (!objectName.isEmpty())
            control->setObjectName(objectName);
        return control;
    };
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
                   Build::rows({jumpRow(QStringLiteral("shortcuts.screenshot.title"), now.screenshotHotkey,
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
    auto hint = ownedPreference<bool>(services.preferences().hintPanelShown(),
                                      [prefs = services.preferences()](const bool& shown) mutable {
                                          prefs.setHintPanelShown(shown);
                                      });
    const SettingsRowTable screenshot{
        Row::beside(QStringLiteral("screenshot.elementSnap"), QStringLiteral("screenshot.elementSnap.desc"),
                    switchOver(scheduler, settings.field(&AppSettings::screenshotElementSnap)),
                    QStringLiteral("elementSnap")),
        Row::beside(QStringLiteral("screenshot.dropShadow"), QStringLiteral("screenshot.dropShadow.desc"),
                    switchOver(scheduler, shadow, QStringLiteral("dropShadowSwitch")), QStringLiteral("dropShadow")),
        Row::beside(QStringLiteral("capture.hintPanel"), QStringLiteral("capture.hintPanel.desc"),
                    switchOver(scheduler, hint), QStringLiteral("hintPanel")),
        Row::beside(QStringLiteral("scroll.settings.auto"), QStringLiteral("scroll.settings.auto.desc"),
                    switchOver(scheduler, settings.field(&AppSettings::scrollCaptureAutoScroll)),
                    QStringLiteral("autoScroll")),
    };
    addBlock(group(QStringLiteral("capture.section.screenshot"), std::nullopt, SettingsAnchor::captureScreenshot,
                   Build::rows(screenshot, CaptureSettingsRows::screenshotGroup(target)), navigator));

    addBlock(group(QStringLiteral("capture.delay.section"), QStringLiteral("capture.delay.footer"),
                   SettingsAnchor::captureDelay,
                   Build::rows({Row::beside(QStringLiteral("capture.delay"), QStringLiteral("capture.delay.desc"),
                                            [=] {
                                                return picker(settings.field(&AppSettings::screenshotDelaySeconds),
                                                              CaptureSettingsPickers::delay());
                                            })}),
                   navigator));

    const SettingsRowTable saveFolder{
        saveFolderRow(defaults),
        Row::beside(
            QStringLiteral("library.limit"), QStringLiteral("library.limit.desc"),
            [=] {
                return picker(settings.field(&AppSettings::captureLibraryLimit),
                              CaptureSettingsPickers::libraryLimit());
            },
            QStringLiteral("libraryLimit")),
    };
    addBlock(group(QStringLiteral("capture.saveFolder.section"), std::nullopt, SettingsAnchor::captureSaveFolder,
                   Build::rows(saveFolder, CaptureSettingsRows::saveFolderGroup(target)), navigator));

    // Every card row is made; the corner and dismiss rows show while the card is on.
    const SettingsRowTable cardTable{
        cardRow(scheduler, settings),
        Row::beside(
            QStringLiteral("card.corner"), std::nullopt,
            [=] { return enumPicker<CaptureCardCorner>(settings.field(&AppSettings::captureCardCorner)); },
            QStringLiteral("corner")),
        Row::beside(
            QStringLiteral("card.dismiss"), QStringLiteral("card.dismiss.desc"),
            [=] {
                return picker(settings.field(&AppSettings::captureCardDismissSeconds),
                              CaptureSettingsPickers::dismiss());
            },
            QStringLiteral("dismiss")),
    };
    const Rows card = Build::rows(cardTable, CaptureSettingsRows::captureCardGroup(true));
    addBlock(group(QStringLiteral("card.section"), QStringLiteral("card.section.footer"), SettingsAnchor::captureCard,
                   card, navigator));
    showWhile(this, settings, card.mid(1), [](const AppSettings& s) { return s.captureCardEnabled; });

    addBlock(
        group(QStringLiteral("general.section.ocr"), std::nullopt, SettingsAnchor::captureOCR,
              Build::rows({Row::beside(QStringLiteral("ocr.languages"), QStringLiteral("ocr.languages.desc"),
                                       [&services, &defaults] {
                                           return new OCRLanguagePicker(services.recognitionLanguages(),
                                                                        services.recognitionInstallHints
                                                                            ? services.recognitionInstallHints()
                                                                            : OCRLanguagePreference::InstallHints(),
                                                                        defaults);
                                       })}),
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
                   Build::rows({jumpRow(QStringLiteral("shortcuts.recording.title"), now.recordingHotkey,
                                        QStringLiteral("recording"), navigator)}),
                   navigator));

    // Output.
    auto formatBinding =
        ownedPreference<bool>(services.preferences().recordingFormat() == RecordingFormat::gif,
                              [prefs = services.preferences()](const bool& gif) mutable {
                                  prefs.setRecordingFormat(gif ? RecordingFormat::gif : RecordingFormat::mp4);
                              });
    const SettingsRowTable output{
        saveFolderRow(defaults),
        cardRow(scheduler, settings),
        Row::beside(QStringLiteral("capture.rec.format"), QStringLiteral("capture.rec.format.desc"),
                    [&scheduler, formatBinding] {
                        return new SettingsSegmentedTabs<bool>(scheduler, formatBinding, {false, true},
                                                               [](const bool& gif) {
                                                                   return gif ? QStringLiteral("GIF")
                                                                              : QStringLiteral("MP4");
                                                               });
                    }),
        Row::beside(QStringLiteral("capture.rec.fps"), std::nullopt,
                    [=] { return picker(settings.field(&AppSettings::recordingFPS), CaptureSettingsPickers::fps()); }),
        Row::beside(QStringLiteral("capture.rec.gifFPS"), std::nullopt,
                    [=] {
                        return picker(settings.field(&AppSettings::recordingGIFFPS), CaptureSettingsPickers::gifFPS());
                    }),
        Row::beside(QStringLiteral("capture.rec.scale"), QStringLiteral("capture.rec.scale.desc"),
                    [&scheduler, settings] {
                        const auto entries = CaptureSettingsPickers::scale();
                        return new SettingsSegmentedTabs<qint64>(scheduler,
                                                                 settings.field(&AppSettings::recordingScale),
                                                                 {entries[0].first, entries[1].first},
                                                                 [entries](const qint64& v) {
                                                                     return v == entries[0].first ? entries[0].second
                                                                                                  : entries[1].second;
                                                                 });
                    }),
        // Behaviour.
        Row::beside(QStringLiteral("capture.rec.cursor"), std::nullopt,
                    switchOver(scheduler, settings.field(&AppSettings::recordingShowsCursor))),
        Row::beside(QStringLiteral("capture.rec.countdown"), std::nullopt,
                    [=] {
                        return picker(settings.field(&AppSettings::recordingCountdown),
                                      CaptureSettingsPickers::countdown());
                    }),
        Row::beside(QStringLiteral("record.bar.systemAudio"), QStringLiteral("capture.rec.systemAudio.desc"),
                    switchOver(scheduler, settings.field(&AppSettings::recordingCaptureSystemAudio))),
        Row::beside(QStringLiteral("record.bar.mic"), QStringLiteral("capture.rec.mic.desc"),
                    switchOver(scheduler, settings.field(&AppSettings::recordingCaptureMic))),
    };

    // Overlay.
    const auto effects = [prefs = services.preferences(), &target] {
        auto* box = new QWidget;
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(16);
        for (const auto effect : RecordingEffectsController::offered(target)) {
            auto* check = new QCheckBox(RecordingEffectsController::title(effect));
            // Named as its stored switch, by which the harness and tests find it.
            check->setObjectName(RecordingEffectsController::prefKey(effect));
            check->setChecked(prefs.effectOn(effect));
            QObject::connect(check, &QCheckBox::toggled, check,
                             [prefs, effect](bool on) mutable { prefs.setEffectOn(effect, on); });
            line->addWidget(check);
        }
        line->addStretch(1);
        return box;
    };
    const auto spotlight = [&defaults, &services] {
        // The same size as presentation mode's; a running presentation follows.
        return new LiveSpotlightRadiusSlider(defaults, [changed = services.presentationSettingsChanged] {
            if (changed)
                changed();
        });
    };
    // The draw modifier's description names what the chosen key needs.
    const auto followModifier = [settings](QWidget* made) {
        auto* description = static_cast<SettingsRow*>(made)->label()->descriptionLabel();
        if (!description)
            return;
        const auto update = [description, settings] {
            description->setText(
                CaptureSettingsPickers::annotateModifierDescription(settings.value().annotationDrawModifier));
        };
        settings.observe(description, update);
        update();
    };
    SettingsRowSpec drawModifier = Row::beside(
        QStringLiteral("shortcuts.annotateModifier.title"), QStringLiteral("shortcuts.annotateModifier.desc"),
        [settings] {
            return new SettingsPopUpPicker<DoubleTapModifier>(settings.field(&AppSettings::annotationDrawModifier),
                                                              allCases<DoubleTapModifier>(),
                                                              [](const DoubleTapModifier& m) { return label(m); });
        },
        QStringLiteral("drawModifier"));
    drawModifier.made = followModifier;
    const SettingsRowTable overlay{
        Row::stacked(QStringLiteral("record.bar.effects"), QStringLiteral("capture.rec.effects.desc"), effects,
                     QStringLiteral("effects")),
        Row::stacked(
            QStringLiteral("capture.rec.effects.color"), QStringLiteral("capture.rec.effects.color.desc"),
            [&defaults] { return new RecordingEffectColorSwatches(defaults); }, QStringLiteral("color")),
        Row::beside(QStringLiteral("present.settings.spotlightRadius"),
                    QStringLiteral("present.settings.spotlightRadius.desc"), spotlight, QStringLiteral("spotlight")),
        drawModifier,
    };
    Rows rows = Build::rows(output);
    rows.append(new SettingsRowDivider);
    rows.append(Build::rows(overlay, CaptureSettingsRows::recordingOverlayRows(target)));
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
    const auto background = [settings] {
        auto* picked = enumPicker<RecordingCameraBackground>(settings.field(&AppSettings::recordingCameraBackground));
        // No person detection here: blur and remove would show the plain picture.
        if (auto* model = qobject_cast<QStandardItemModel*>(picked->model()))
            for (int i = 1; i < model->rowCount(); ++i)
                model->item(i)->setEnabled(false);
        return picked;
    };
    const SettingsRowTable camera{
        Row::beside(QStringLiteral("capture.rec.camera"), QStringLiteral("capture.rec.camera.desc"),
                    switchOver(scheduler, cameraSwitchBinding, QStringLiteral("cameraSwitch"))),
        Row::beside(QStringLiteral("capture.rec.camera.device"), QStringLiteral("capture.rec.camera.device.desc"),
                    [settings, &services] {
                        return new DevicePicker(settings.field(&AppSettings::recordingCameraDeviceID), services.cameras,
                                                L(QStringLiteral("capture.rec.camera.device.default")),
                                                L(QStringLiteral("capture.rec.camera.device.unavailable")));
                    }),
        Row::beside(QStringLiteral("capture.rec.camera.shape"), std::nullopt,
                    [&scheduler, settings] {
                        return new SettingsSegmentedTabs<RecordingCameraShape>(
                            scheduler, settings.field(&AppSettings::recordingCameraShape),
                            allCases<RecordingCameraShape>(),
                            [](const RecordingCameraShape& s) { return L(titleKey(s)); });
                    }),
        Row::beside(QStringLiteral("capture.rec.camera.size"), QStringLiteral("capture.rec.camera.size.desc"),
                    [settings] { return new CameraSizePicker(settings); }),
        Row::beside(QStringLiteral("capture.rec.camera.mirror"), QStringLiteral("capture.rec.camera.mirror.desc"),
                    switchOver(scheduler, settings.field(&AppSettings::recordingCameraMirrored))),
        Row::beside(QStringLiteral("capture.rec.camera.background"),
                    QStringLiteral("capture.rec.camera.background.desc"), background),
        Row::beside(QStringLiteral("capture.rec.camera.quality"), QStringLiteral("capture.rec.camera.quality.desc"),
                    [settings] {
                        return enumPicker<RecordingCameraQuality>(settings.field(&AppSettings::recordingCameraQuality));
                    }),
    };
    addBlock(group(QStringLiteral("capture.section.camera"), QStringLiteral("capture.camera.footer"),
                   SettingsAnchor::captureCamera, Build::rows(camera), navigator));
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
                   Build::rows({jumpRow(QStringLiteral("menu.recordAudio"), now.audioRecordingHotkey,
                                        QStringLiteral("audioRecording"), navigator),
                                jumpRow(QStringLiteral("shortcut.audioRecordingPause"), now.audioRecordingPauseHotkey,
                                        QStringLiteral("audioRecordingPause"), navigator)}),
                   navigator));
    const SettingsRowTable audio{
        saveFolderRow(defaults),
        cardRow(scheduler, settings),
        Row::beside(QStringLiteral("capture.audio.input"), QStringLiteral("capture.audio.input.desc"),
                    [settings, &services] {
                        auto* microphones =
                            new DevicePicker(settings.field(&AppSettings::audioRecordingInputDeviceID),
                                             services.microphones, L(QStringLiteral("capture.audio.input.default")),
                                             L(QStringLiteral("capture.audio.input.unavailable")));
                        microphones->setObjectName(QStringLiteral("microphonePicker"));
                        return microphones;
                    }),
        Row::beside(QStringLiteral("capture.audio.quality"), std::nullopt,
                    [settings] {
                        return new SettingsPopUpPicker<AudioRecordingQuality>(
                            settings.field(&AppSettings::audioRecordingQuality), allCases<AudioRecordingQuality>(),
                            [](const AudioRecordingQuality& q) { return localizedName(q); });
                    }),
        Row::beside(QStringLiteral("capture.audio.systemAudio"), QStringLiteral("capture.audio.systemAudio.desc"),
                    switchOver(scheduler, settings.field(&AppSettings::audioRecordingCapturesSystemAudio))),
        Row::beside(QStringLiteral("capture.audio.maxLength"), QStringLiteral("capture.audio.maxLength.desc"),
                    [settings] {
                        return picker(settings.field(&AppSettings::audioRecordingMaxMinutes),
                                      CaptureSettingsPickers::audioMaxLength());
                    }),
    };
    addBlock(group(QStringLiteral("capture.section.audio"), QStringLiteral("capture.audio.footer"),
                   SettingsAnchor::captureAudio, Build::rows(audio), navigator));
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
                   Build::rows({jumpRow(QStringLiteral("shortcuts.pin.title"), now.pinFirstItemHotkey,
                                        QStringLiteral("pinFirstItem"), navigator, chip)}),
                   navigator));
    auto& scheduler = *services.scheduler;
    auto& defaults = *services.defaults;
    const SettingsRowTable pin{
        Row::beside(QStringLiteral("capture.pin.opacity"), QStringLiteral("capture.pin.opacity.desc"),
                    [&defaults] { return PinnedStickerDefaultControls::opacityPicker(defaults); }),
        Row::beside(QStringLiteral("capture.pin.shadow"), QStringLiteral("capture.pin.shadow.desc"),
                    [&scheduler, &defaults] {
                        return PinnedStickerDefaultControls::shadowSwitch(scheduler, defaults);
                    }),
    };
    addBlock(group(QStringLiteral("capture.section.pin"), QStringLiteral("capture.pin.footer"),
                   SettingsAnchor::capturePin, Build::rows(pin), navigator));
}

}  // namespace NebrikShared
