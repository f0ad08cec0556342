// The presentation settings page: which rows each build shows, what its
// controls show from empty defaults, what they write, and what a running
// presentation follows at once.
#include "../../../Presentation/PresentationControllerFakes.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPermissionBanner.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPresentationPage.h"
#include "NebrikShared/Presentation/UI/PresentationEffectColorSwatches.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace PresentationFakes;
namespace Prefs = PresentationPreferences;

namespace {

const BuildTarget direct{BuildProduct::stikto, BuildChannel::direct};
const BuildTarget appStore{BuildProduct::stikto, BuildChannel::appStore};

struct PageRig {
    explicit PageRig(
        const BuildTarget& target = direct, std::function<bool()> granted = [] { return true; })
        : page(record.binding(), rig.controller, rig.defaults, &navigator, rig.clock, target, nullptr,
               std::move(granted))
    {}
    Rig rig;
    SettingsNavigator navigator{rig.clock};
    SettingsState<AppSettings> record;
    SettingsPresentationPage page;
};

// As a person's choice in the pop-up.
void pick(SettingsPopUpPickerBase* picker, int index)
{
    picker->setCurrentIndex(index);
    Q_EMIT picker->activated(index);
}

}  // namespace

TEST(SettingsPresentationPage, TheHoldToDrawRowAndTheKeyEffectOnlyInDirectBuilds)
{
    PageRig store(appStore);
    PageRig full(direct);
    EXPECT_EQ(store.page.modeRowCount(), 2);
    EXPECT_EQ(full.page.modeRowCount(), 3);
    EXPECT_FALSE(store.page.holdModifierPicker());
    EXPECT_EQ(store.page.effectToggles().size(), 3);
    EXPECT_EQ(full.page.effectToggles().size(), 4);
    EXPECT_EQ(full.page.effectToggles().last()->text(), L(QStringLiteral("present.effects.keys")));
    EXPECT_EQ(full.page.groups().size(), 4);
}

TEST(SettingsPresentationPage, EmptyDefaultsShowTheFallbacks)
{
    PageRig p;
    EXPECT_TRUE(p.page.startModeSwitch()->isOn());
    EXPECT_EQ(p.page.scopePicker()->currentText(), L(QStringLiteral("present.scope.current")));
    EXPECT_EQ(p.page.lifetimePicker()->currentText(), L(QStringLiteral("present.settings.lifetime.never")));
    EXPECT_EQ(p.page.backdropPicker()->currentText(), L(QStringLiteral("present.backdrop.none")));
    EXPECT_EQ(p.page.zoomPicker()->currentText(), QStringLiteral("2.5×"));
    for (QCheckBox* box : p.page.effectToggles())
        EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(p.page.radiusSlider()->value(), 150);
    EXPECT_EQ(p.page.radiusLabel()->text(), QStringLiteral("150"));
    EXPECT_EQ(SettingsPresentationPage::zoomText(2), QStringLiteral("2×"));
}

TEST(SettingsPresentationPage, ChangesAreStoredAndARunningPresentationFollows)
{
    PageRig p;
    // While inactive the scope is only stored.
    pick(p.page.scopePicker(), 1);
    EXPECT_EQ(Prefs::scope(p.rig.defaults), PresentationScope::allScreens);
    EXPECT_TRUE(p.rig.announcements.isEmpty());

    p.rig.controller.start(true);
    pick(p.page.lifetimePicker(), int(Prefs::inkLifetimeChoices().indexOf(30)));
    EXPECT_EQ(Prefs::inkLifetime(p.rig.defaults), 30);
    EXPECT_EQ(p.rig.surface(1)->logic.elementLifetime(), 30);

    pick(p.page.backdropPicker(), 2);
    EXPECT_EQ(p.rig.surface(1)->backdrop, LiveAnnotationBackdrop::whiteboard);
    EXPECT_EQ(Prefs::backdrop(p.rig.defaults), LiveAnnotationBackdrop::whiteboard);

    p.page.effectToggles().at(1)->setChecked(true);
    EXPECT_TRUE(Prefs::effect(PresentationEffect::spotlight, p.rig.defaults));
    EXPECT_TRUE(p.rig.controller.toolbarModel().effectsOn());

    // The start mode matters only at the next start.
    p.page.startModeSwitch()->click();
    EXPECT_FALSE(Prefs::startsAnnotating(p.rig.defaults));
    EXPECT_EQ(p.rig.controller.mode(), PresentationInputMode::annotate);

    // The slider's ends store exactly its bounds.
    p.page.radiusSlider()->setValue(0);
    EXPECT_EQ(Prefs::spotlightRadius(p.rig.defaults), 60);
    p.page.radiusSlider()->setValue(1000);
    EXPECT_EQ(Prefs::spotlightRadius(p.rig.defaults), 400);
    EXPECT_EQ(p.page.radiusLabel()->text(), QStringLiteral("400"));
}

TEST(SettingsPresentationPage, TheHoldToDrawDescriptionFollowsTheRecord)
{
    PageRig p;
    AppSettings off = p.record.value();
    off.presentationDrawModifier = DoubleTapModifier::off;
    p.record.setValue(off);
    EXPECT_EQ(p.page.holdModifierDescription(), L(QStringLiteral("present.settings.holdModifier.desc")));
    pick(p.page.holdModifierPicker(), int(allCases<DoubleTapModifier>().indexOf(DoubleTapModifier::command)));
    EXPECT_EQ(p.record.value().presentationDrawModifier, DoubleTapModifier::command);
    EXPECT_TRUE(p.page.holdModifierDescription().endsWith(L(QStringLiteral("shortcuts.doubleTapOpen.permission"))));
}

TEST(SettingsPresentationPage, TheColourSwatchesStoreTheChoiceAndARunningPresentationTakesIt)
{
    PageRig p;
    PresentationEffectColorSwatches* row = p.page.colorSwatches();
    ASSERT_TRUE(row);
    QStringList tips;
    for (PresentationEffectColorSwatch* swatch : row->swatches())
        tips.append(swatch->toolTip());
    EXPECT_EQ(tips, (QStringList{"Yellow", "Red", "Green", "Blue", "White"}));
    const auto ringed = [&] {
        QList<RecordingEffectColor::Value> out;
        for (PresentationEffectColorSwatch* swatch : row->swatches())
            if (swatch->isSelected())
                out.append(swatch->value());
        return out;
    };
    EXPECT_EQ(ringed(), QList<RecordingEffectColor::Value>{RecordingEffectColor::Value::yellow});

    p.rig.controller.start(true);
    const int refreshes = p.rig.effects->refreshes;
    PresentationEffectColorSwatch* white = row->swatches().last();
    EXPECT_DOUBLE_EQ(white->outlineOpacity(), 0.25);
    EXPECT_DOUBLE_EQ(row->swatches().first()->outlineOpacity(), 0.12);
    white->click();
    EXPECT_EQ(ringed(), QList<RecordingEffectColor::Value>{RecordingEffectColor::Value::white});
    EXPECT_EQ(Prefs::effectColor(p.rig.defaults), RecordingEffectColor::Value::white);
    EXPECT_EQ(p.rig.defaults.string(QStringLiteral("presentation.effects.color")), QStringLiteral("white"));
    EXPECT_GT(p.rig.effects->refreshes, refreshes) << "a running presentation takes the colour at once";

    // A page built anew shows what was stored.
    PageRig again;
    Prefs::setEffectColor(RecordingEffectColor::Value::blue, again.rig.defaults);
    SettingsPresentationPage page(again.record.binding(), again.rig.controller, again.rig.defaults, &again.navigator,
                                  again.rig.clock, direct);
    EXPECT_TRUE(page.colorSwatches()->swatches().at(3)->isSelected());
    EXPECT_FALSE(page.colorSwatches()->swatches().at(0)->isSelected());
}

TEST(SettingsPresentationPage, ThePermissionBannerWarnsOnlyWhileScreenRecordingIsRefused)
{
    bool granted = false;
    PageRig refused(direct, [&granted] { return granted; });
    ASSERT_TRUE(refused.page.permissionBanner());
    EXPECT_TRUE(refused.page.permissionBanner()->showsWarning());
    refused.page.show();
    granted = true;
    refused.rig.clock.advance(2.1);
    EXPECT_FALSE(refused.page.permissionBanner()->showsWarning());

    PageRig allowed;
    EXPECT_FALSE(allowed.page.permissionBanner()->showsWarning());
}
