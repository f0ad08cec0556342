// The capture settings pages as a person uses them: which rows each build
// shows, what each control writes, the card's rows, the drop-shadow and hint
// switches, the camera switch without a camera, the device pickers, the jumps.
#include "NebrikShared/Capture/Settings/CaptureSettingsServices.h"
#include "NebrikShared/Capture/Settings/UI/DevicePicker.h"
#include "NebrikShared/Capture/Settings/UI/SettingsAudioPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPermissionBanner.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPinPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsRecordingPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsScreenshotPage.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSegmentedTabs.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/Settings/UI/ShortcutJumpRow.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QCheckBox>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class CapturePages : public ::testing::Test {
protected:
    CapturePages()
    {
        services.scheduler = &clock;
        services.defaults = &defaults;
        services.screenRecordingGranted = [this] { return granted; };
        services.cameras = [this] { return cameras; };
        services.microphones = [this] { return microphones; };
        services.prepareCamera = [this](std::function<void(bool)> done) { pending = std::move(done); };
        services.recognitionLanguages = [] { return QStringList{QStringLiteral("en-US"), QStringLiteral("fr-FR")}; };
    }
    void TearDown() override { BuildTarget::setCurrentForTesting(std::nullopt); }

    Platform::ManualScheduler clock;
    SettingsNavigator navigator{clock};
    Platform::UserDefaults defaults;
    SettingsState<AppSettings> settings{AppSettings::defaultSettings()};
    bool granted = true;
    QList<std::pair<QString, QString>> cameras;
    QList<std::pair<QString, QString>> microphones;
    std::function<void(bool)> pending;
    CaptureSettingsServices services;
};

// The titles of a group's rows in order, "-" for a divider, hidden rows left out.
QStringList rowsOf(SettingsGroup* group)
{
    QStringList list;
    for (QWidget* child : group->card()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        if (qobject_cast<SettingsRowDivider*>(child))
            list.append(QStringLiteral("-"));
        else if (auto* row = qobject_cast<SettingsRow*>(child))
            list.append(row->label()->titleLabel()->text());
        else if (auto* stacked = qobject_cast<SettingsStackedRow*>(child))
            list.append(stacked->label()->titleLabel()->text());
    }
    return list;
}

QStringList titles(std::initializer_list<const char*> keys)
{
    QStringList list;
    for (const char* key : keys)
        list.append(*key == '-' ? QStringLiteral("-") : L(QString::fromUtf8(key)));
    return list;
}

template <typename T>
T* controlOf(SettingsGroup* group, const char* titleKey)
{
    for (auto* row : group->card()->findChildren<SettingsRow*>())
        if (row->label()->titleLabel()->text() == L(QString::fromUtf8(titleKey)))
            return row->control()->findChild<T*>() ? row->control()->findChild<T*>() : qobject_cast<T*>(row->control());
    return nullptr;
}

}  // namespace

TEST_F(CapturePages, ScreenshotRowsFollowTheChannelAndTheCard)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoAppStore);
    {
        SettingsScreenshotPage page(settings.binding(), &navigator, services);
        EXPECT_EQ(rowsOf(SettingsGroup::find(&page, SettingsAnchor::captureScreenshot)),
                  titles({"screenshot.dropShadow", "-", "capture.hintPanel"}));
        EXPECT_EQ(rowsOf(SettingsGroup::find(&page, SettingsAnchor::captureSaveFolder)),
                  titles({"capture.saveFolder"}));
    }
    BuildTarget::setCurrentForTesting(BuildTarget::zelvarDirect);
    SettingsScreenshotPage page(settings.binding(), &navigator, services);
    page.show();
    EXPECT_EQ(rowsOf(SettingsGroup::find(&page, SettingsAnchor::captureScreenshot)),
              titles({"screenshot.elementSnap", "-", "screenshot.dropShadow", "-", "capture.hintPanel", "-",
                      "scroll.settings.auto"}));
    auto* folder = SettingsGroup::find(&page, SettingsAnchor::captureSaveFolder);
    EXPECT_EQ(rowsOf(folder), titles({"capture.saveFolder", "-", "library.limit"}));
    EXPECT_EQ(controlOf<SettingsPopUpPickerBase>(folder, "library.limit")->currentText(),
              L(QStringLiteral("library.limit.unlimited")));

    auto* card = SettingsGroup::find(&page, SettingsAnchor::captureCard);
    const QStringList full = titles({"card.enabled", "-", "card.corner", "-", "card.dismiss"});
    EXPECT_EQ(rowsOf(card), full);
    AppSettings changed = settings.value();
    changed.captureCardEnabled = false;
    changed.captureCardDismissSeconds = 30;  // offered nowhere
    settings.setValue(changed);
    EXPECT_EQ(rowsOf(card), titles({"card.enabled"}));
    changed.captureCardEnabled = true;
    settings.setValue(changed);
    EXPECT_EQ(rowsOf(card), full);
    EXPECT_EQ(controlOf<SettingsPopUpPickerBase>(card, "card.dismiss")->chosenIndex(), -1);
    EXPECT_EQ(settings.value().captureCardDismissSeconds, 30);
}

TEST_F(CapturePages, DropShadowReadsItsKeyAgainTheHintPanelDoesNot)
{
    SettingsScreenshotPage page(settings.binding(), &navigator, services);
    auto* group = SettingsGroup::find(&page, SettingsAnchor::captureScreenshot);
    auto* shadow = controlOf<SettingsSwitch>(group, "screenshot.dropShadow");
    auto* hint = controlOf<SettingsSwitch>(group, "capture.hintPanel");
    ASSERT_TRUE(shadow && hint);
    EXPECT_FALSE(shadow->isOn());
    EXPECT_TRUE(hint->isOn());
    shadow->click();
    EXPECT_EQ(defaults.object(QStringLiteral("screenshotDropShadow")), QVariant(true));
    shadow->click();
    EXPECT_EQ(defaults.object(QStringLiteral("screenshotDropShadow")), QVariant(false));
    hint->click();
    EXPECT_EQ(defaults.object(QStringLiteral("screenshot.hintPanelHidden")), QVariant(true));
    // Changed elsewhere (the overlay's key, another window).
    defaults.set(QStringLiteral("screenshotDropShadow"), true);
    defaults.set(QStringLiteral("screenshot.hintPanelHidden"), false);
    EXPECT_TRUE(shadow->isOn());
    EXPECT_FALSE(hint->isOn());
}

TEST_F(CapturePages, TheBannerFollowsTheFakePermissionOnTheManualClock)
{
    granted = false;
    SettingsScreenshotPage page(settings.binding(), &navigator, services);
    auto* banner = page.findChild<SettingsPermissionBanner*>();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->showsWarning());
    page.show();
    granted = true;
    clock.advance(2.1);
    EXPECT_FALSE(banner->showsWarning());
    granted = false;
    clock.advance(2.1);
    EXPECT_TRUE(banner->showsWarning());
    // Off screen it stops asking; back on screen it asks at once.
    page.hide();
    granted = true;
    clock.advance(10);
    EXPECT_TRUE(banner->showsWarning());
    page.show();
    EXPECT_FALSE(banner->showsWarning());
}

TEST_F(CapturePages, JumpRowsOpenTheShortcutsPageAtTheirIds)
{
    AppSettings s = settings.value();
    s.captureTextHotkey.reset();
    settings.setValue(s);
    SettingsScreenshotPage page(settings.binding(), &navigator, services);
    const auto rows = page.findChildren<ShortcutJumpRow*>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->keyCapsule());
    EXPECT_FALSE(rows[1]->keyCapsule());
    rows[1]->changeButton()->click();
    EXPECT_EQ(navigator.selection(), SettingsSection::shortcuts);
    EXPECT_EQ(navigator.pendingAnchor(), SettingsAnchor::shortcutsGlobal);
    EXPECT_EQ(navigator.pendingShortcutID(), QStringLiteral("captureText"));

    SettingsAudioPage audio(settings.binding(), &navigator, services);
    const auto audioRows = audio.findChildren<ShortcutJumpRow*>();
    ASSERT_EQ(audioRows.size(), 2);
    audioRows[1]->changeButton()->click();
    EXPECT_EQ(navigator.pendingShortcutID(), QStringLiteral("audioRecordingPause"));
}

TEST_F(CapturePages, RecordingRowsPerChannelAndTheirWrites)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoAppStore);
    {
        SettingsRecordingPage page(settings.binding(), &navigator, services);
        const QStringList rows = rowsOf(SettingsGroup::find(&page, SettingsAnchor::captureRecording));
        EXPECT_EQ(rows.last(), L(QStringLiteral("present.settings.spotlightRadius")));
        EXPECT_EQ(page.findChildren<QCheckBox*>().size(), 3);
    }
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    defaults.set(QStringLiteral("recording.format"), QStringLiteral("GIF"));
    SettingsRecordingPage page(settings.binding(), &navigator, services);
    auto* group = SettingsGroup::find(&page, SettingsAnchor::captureRecording);
    const QStringList rows = rowsOf(group);
    EXPECT_EQ(rows.mid(rows.size() - 2),
              (QStringList{QStringLiteral("-"), L(QStringLiteral("shortcuts.annotateModifier.title"))}));
    EXPECT_EQ(rows.count(QStringLiteral("-")), rows.size() / 2);
    const auto boxes = page.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 4);
    boxes[2]->click();
    boxes[2]->click();
    EXPECT_EQ(defaults.object(QStringLiteral("recording.effects.keyDisplay")), QVariant(false));

    auto* format = controlOf<SettingsSegmentedTabsBase>(group, "capture.rec.format");
    ASSERT_TRUE(format);
    EXPECT_EQ(format->selectedIndex(), 0);  // "GIF" is not "gif"
    EXPECT_FALSE(defaults.string(QStringLiteral("recording.format")) == QStringLiteral("mp4"));
    Q_EMIT format->segmentClicked(1);
    EXPECT_EQ(defaults.string(QStringLiteral("recording.format")), QStringLiteral("gif"));

    // The drawing key's description follows the picker.
    AppSettings s = settings.value();
    s.annotationDrawModifier = DoubleTapModifier::off;
    settings.setValue(s);
    SettingsRow* draw = nullptr;
    for (auto* row : group->card()->findChildren<SettingsRow*>())
        if (row->label()->titleLabel()->text() == L(QStringLiteral("shortcuts.annotateModifier.title")))
            draw = row;
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->label()->descriptionLabel()->text(), L(QStringLiteral("shortcuts.annotateModifier.desc")));
}

TEST_F(CapturePages, CameraRowsSwitchSizeAndBackground)
{
    AppSettings s = settings.value();
    s.recordingCameraSize = 200;
    s.recordingCameraBackground = RecordingCameraBackground::blur;
    settings.setValue(s);
    SettingsRecordingPage page(settings.binding(), &navigator, services);
    auto* group = SettingsGroup::find(&page, SettingsAnchor::captureCamera);

    // No camera: the switch turns itself back off once the check answers.
    auto* camera = controlOf<SettingsSwitch>(group, "capture.rec.camera");
    ASSERT_TRUE(camera);
    camera->click();
    EXPECT_TRUE(settings.value().recordingCameraEnabled);
    ASSERT_TRUE(pending);
    pending(false);
    EXPECT_FALSE(settings.value().recordingCameraEnabled);
    EXPECT_FALSE(camera->isOn());
    pending = nullptr;
    camera->click();
    pending(true);
    EXPECT_TRUE(settings.value().recordingCameraEnabled);
    pending = nullptr;
    camera->click();
    EXPECT_FALSE(pending);  // switching off asks nothing

    auto* size = controlOf<SettingsPopUpPickerBase>(group, "capture.rec.camera.size");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->count(), 5);
    EXPECT_EQ(size->chosenIndex(), 4);
    s = settings.value();
    s.recordingCameraSize = 220;
    settings.setValue(s);
    size = controlOf<SettingsPopUpPickerBase>(group, "capture.rec.camera.size");
    EXPECT_EQ(size->count(), 4);
    EXPECT_EQ(size->chosenIndex(), 3);

    auto* background = controlOf<SettingsPopUpPickerBase>(group, "capture.rec.camera.background");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->chosenIndex(), 1);  // a stored blur still shows
    auto* model = qobject_cast<QStandardItemModel*>(background->model());
    EXPECT_TRUE(model->item(0)->isEnabled());
    EXPECT_FALSE(model->item(1)->isEnabled());
    EXPECT_FALSE(model->item(2)->isEnabled());
}

TEST_F(CapturePages, MicrophonePickerListsOnShowingAndKeepsAnUnavailableChoice)
{
    microphones = {{QStringLiteral("alsa_input.usb"), QStringLiteral("USB Mic")}};
    AppSettings s = settings.value();
    s.audioRecordingInputDeviceID = QStringLiteral("alsa_input.gone");
    settings.setValue(s);
    SettingsAudioPage page(settings.binding(), &navigator, services);
    auto* picker = page.findChild<DevicePicker*>(QStringLiteral("microphonePicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->count(), 2);  // nothing listed before it shows
    page.show();
    EXPECT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(1), QStringLiteral("USB Mic"));
    EXPECT_EQ(picker->currentText(), L(QStringLiteral("capture.audio.input.unavailable")));
    picker->activated(2);
    EXPECT_EQ(settings.value().audioRecordingInputDeviceID, QStringLiteral("alsa_input.gone"));
    picker->activated(0);
    EXPECT_FALSE(settings.value().audioRecordingInputDeviceID);
    EXPECT_EQ(picker->count(), 2);
}

TEST_F(CapturePages, PinPageShowsTheChipInDirectBuildsAndTheStickerDefaults)
{
    AppSettings s = settings.value();
    s.pinFirstItemDoubleTapModifier = DoubleTapModifier::option;
    s.pinFirstItemHotkey.reset();
    settings.setValue(s);
    defaults.set(QStringLiteral("pin.defaultOpacityPercent"), 50);
    for (const auto& [target, chip] :
         {std::pair{BuildTarget::stiktoDirect, true}, std::pair{BuildTarget::stiktoAppStore, false}}) {
        BuildTarget::setCurrentForTesting(target);
        SettingsPinPage page(settings.binding(), &navigator, services);
        auto* jump = page.findChild<ShortcutJumpRow*>();
        ASSERT_TRUE(jump);
        EXPECT_EQ(jump->secondaryChip() != nullptr, chip);
        EXPECT_TRUE(jump->unsetText());
        auto* group = SettingsGroup::find(&page, SettingsAnchor::capturePin);
        // 50 is none of the items: nothing chosen, nothing written, until a pick.
        auto* opacity = controlOf<SettingsPopUpPickerBase>(group, "capture.pin.opacity");
        ASSERT_TRUE(opacity);
        EXPECT_EQ(opacity->chosenIndex(), -1);
        EXPECT_EQ(defaults.integer(QStringLiteral("pin.defaultOpacityPercent")), 50);
    }
    SettingsPinPage page(settings.binding(), &navigator, services);
    auto* group = SettingsGroup::find(&page, SettingsAnchor::capturePin);
    auto* opacity = controlOf<SettingsPopUpPickerBase>(group, "capture.pin.opacity");
    opacity->activated(1);
    EXPECT_EQ(defaults.integer(QStringLiteral("pin.defaultOpacityPercent")), 90);
    auto* shadow = controlOf<SettingsSwitch>(group, "capture.pin.shadow");
    EXPECT_TRUE(shadow->isOn());
    shadow->click();
    EXPECT_EQ(defaults.object(QStringLiteral("pin.showsShadow")), QVariant(false));
}
