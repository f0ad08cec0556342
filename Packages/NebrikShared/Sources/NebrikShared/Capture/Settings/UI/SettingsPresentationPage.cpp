#include "NebrikShared/Capture/Settings/UI/SettingsPresentationPage.h"

#include "NebrikShared/Capture/Settings/UI/SettingsPermissionBanner.h"
#include "NebrikShared/Capture/Settings/UI/SettingsRowTable.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "NebrikShared/Presentation/UI/LiveSpotlightRadiusSlider.h"
#include "NebrikShared/Presentation/UI/PresentationEffectColorSwatches.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/Settings/UI/ShortcutJumpRow.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace NebrikShared {

namespace Prefs = PresentationPreferences;

namespace {

// A control's own copy of its preference: shown from it, changed only by the
// control, each change handed on after it is kept.
template <typename T>
class Copy final : public QObject {
public:
    Copy(QObject* owner, T initial, std::function<void(const T&)> changed)
        : QObject(owner), m_state(std::move(initial)), m_changed(std::move(changed))
    {}
    SettingsBinding<T> binding() const
    {
        const SettingsBinding<T> inner = m_state.binding();
        const std::function<void(const T&)> changed = m_changed;
        return SettingsBinding<T>([inner] { return inner.value(); },
                                  [inner, changed](const T& value) {
                                      inner.setValue(value);
                                      changed(value);
                                  },
                                  [inner](QObject* context, std::function<void()> onChange) {
                                      return inner.observe(context, std::move(onChange));
                                  });
    }

private:
    SettingsState<T> m_state;
    std::function<void(const T&)> m_changed;
};

template <typename T>
SettingsBinding<T> copyOf(QObject* owner, T initial, std::function<void(const T&)> changed)
{
    return (new Copy<T>(owner, std::move(initial), std::move(changed)))->binding();
}

using Row = SettingsRowSpec;
namespace Build = SettingsRowBuilder;

// A row whose control was made beforehand (the page keeps it).
Row row(const char* title, const char* description, QWidget* control)
{
    return Row::beside(QString::fromLatin1(title), QString::fromLatin1(description), [control] { return control; });
}

const QList<double>& zoomChoices()
{
    static const QList<double> choices{1.5, 2, 2.5, 3, 4, 6};
    return choices;
}

}  // namespace

QString SettingsPresentationPage::zoomText(double zoom)
{
    return QString::asprintf("%g×", zoom);
}

SettingsPresentationPage::SettingsPresentationPage(SettingsBinding<AppSettings> settings,
                                                   PresentationController& controller, Platform::UserDefaults& defaults,
                                                   SettingsNavigator* navigator, Platform::Scheduler& scheduler,
                                                   const BuildTarget& target, QWidget* parent,
                                                   std::function<bool()> screenRecordingGranted)
    : SettingsPageScroll(SettingsSection::presentation, navigator, {}, scheduler, parent), m_settings(settings)
{
    // Shown while the screen may not be recorded (never in a native X11 session).
    if (!screenRecordingGranted)
        screenRecordingGranted = [] { return SystemPermission::isGranted(NebrikSystemPermission::screenRecording); };
    m_banner = new SettingsPermissionBanner(NebrikSystemPermission::screenRecording, scheduler,
                                            std::move(screenRecordingGranted));
    addBlock(m_banner);

    QPointer<PresentationController> presenting(&controller);
    const auto followed = [presenting] {
        if (presenting)
            presenting->settingsDidChange();
    };

    // The hot keys, shown here and changed on the shortcuts page.
    const AppSettings record = settings.value();
    const auto jump = [&](const char* title, const std::optional<GlobalHotkeyBinding>& binding, const char* id) {
        return Row::prebuilt([=] {
            return new ShortcutJumpRow(L(QString::fromLatin1(title)), std::nullopt,
                                       ShortcutJumpRow::Key{settingsDisplayName(binding), binding.has_value(),
                                                            std::nullopt},
                                       SettingsTarget(SettingsSection::shortcuts, std::nullopt, std::nullopt,
                                                      SettingsAnchor::shortcutsGlobal, QString::fromLatin1(id)),
                                       navigator);
        });
    };
    auto* shortcuts =
        new SettingsGroup({L(QStringLiteral("present.settings.shortcuts")),
                           L(QStringLiteral("capture.shortcuts.footer")), SettingsAnchor::presentationShortcuts},
                          Build::rows({jump("shortcuts.presentation.title", record.presentationHotkey, "presentation"),
                                       jump("shortcuts.presentationAnnotate.title", record.presentationAnnotateHotkey,
                                            "presentationAnnotate")}),
                          navigator);

    // How it starts and where.
    m_startMode = new SettingsSwitch(scheduler,
                                     copyOf<bool>(this, Prefs::startsAnnotating(defaults), [&defaults](const bool& on) {
                                         Prefs::setStartsAnnotating(on, defaults);
                                     }));
    auto* scope = new SettingsPopUpPicker<PresentationScope>(
        copyOf<PresentationScope>(this, Prefs::scope(defaults),
                                  [presenting](const PresentationScope& value) {
                                      if (presenting)
                                          presenting->setScope(value);
                                  }),
        allCases<PresentationScope>(), [](const PresentationScope& s) { return L(PresentationScopes::titleKey(s)); });
    m_scope = scope;
    SettingsRowTable modeRows{row("present.settings.startAnnotating", "present.settings.startAnnotating.desc",
                                  m_startMode),
                              row("present.settings.scope", "present.settings.scope.desc", scope)};
    if (target.channel == BuildChannel::direct) {
        auto* hold = new SettingsPopUpPicker<DoubleTapModifier>(settings.field(&AppSettings::presentationDrawModifier),
                                                                allCases<DoubleTapModifier>(),
                                                                [](const DoubleTapModifier& modifier) {
                                                                    return label(modifier);
                                                                });
        m_holdModifier = hold;
        // The description names what the chosen key needs, so it is written here.
        Row holdRow = Row::prebuilt([this, hold] {
            return new SettingsRow(L(QStringLiteral("present.settings.holdModifier")),
                                   SettingsRowOptions{holdModifierDescription(), false, std::nullopt}, hold);
        });
        holdRow.made = [this, settings](QWidget* made) {
            m_holdLabel = static_cast<SettingsRow*>(made)->label();
            settings.observe(this, [this] {
                if (m_holdLabel && m_holdLabel->descriptionLabel())
                    m_holdLabel->descriptionLabel()->setText(holdModifierDescription());
            });
        };
        modeRows.append(holdRow);
    }
    m_modeRows = int(modeRows.size());
    auto* mode =
        new SettingsGroup({L(QStringLiteral("present.settings.mode")),
                           L(QStringLiteral("present.settings.mode.footer")), SettingsAnchor::presentationGeneral},
                          Build::rows(modeRows), navigator);

    // Ink, backdrop and lens.
    auto* lifetime =
        new SettingsPopUpPicker<int>(copyOf<int>(this, Prefs::inkLifetime(defaults),
                                                 [&defaults, followed](const int& seconds) {
                                                     Prefs::setInkLifetime(seconds, defaults);
                                                     followed();
                                                 }),
                                     Prefs::inkLifetimeChoices(), [](const int& seconds) {
                                         return seconds == 0
                                                    ? L(QStringLiteral("present.settings.lifetime.never"))
                                                    : L(QStringLiteral("present.settings.lifetime.seconds"), seconds);
                                     });
    m_lifetime = lifetime;
    auto* backdrop = new SettingsPopUpPicker<LiveAnnotationBackdrop>(
        copyOf<LiveAnnotationBackdrop>(this, Prefs::backdrop(defaults),
                                       [presenting](const LiveAnnotationBackdrop& value) {
                                           if (presenting)
                                               presenting->setBackdrop(value);
                                       }),
        allCases<LiveAnnotationBackdrop>(),
        [](const LiveAnnotationBackdrop& b) { return L(LiveAnnotationBackdrops::titleKey(b)); });
    m_backdrop = backdrop;
    auto* zoom = new SettingsPopUpPicker<double>(copyOf<double>(this, Prefs::magnifierZoom(defaults),
                                                                [&defaults, followed](const double& value) {
                                                                    Prefs::setMagnifierZoom(value, defaults);
                                                                    followed();
                                                                }),
                                                 zoomChoices(), [](const double& value) { return zoomText(value); });
    m_zoom = zoom;
    auto* ink =
        new SettingsGroup({L(QStringLiteral("present.settings.ink")), std::nullopt, SettingsAnchor::presentationInk},
                          Build::rows({row("present.settings.lifetime", "present.settings.lifetime.desc", lifetime),
                                       row("present.settings.backdrop", "present.settings.backdrop.desc", backdrop),
                                       row("present.settings.zoom", "present.settings.zoom.desc", zoom)}),
                          navigator);

    // Effects and the spotlight's size.
    auto* toggles = new QWidget;
    auto* togglesLayout = new QHBoxLayout(toggles);
    togglesLayout->setContentsMargins(0, 0, 0, 0);
    togglesLayout->setSpacing(16);
    for (PresentationEffect effect : PresentationEffects::offered(target)) {
        auto* box = new QCheckBox(L(PresentationEffects::titleKey(effect)), toggles);
        box->setObjectName(toRaw(effect));
        box->setChecked(Prefs::effect(effect, defaults, target));
        connect(box, &QCheckBox::toggled, this, [&defaults, effect, followed](bool on) {
            Prefs::setEffect(effect, on, defaults);
            followed();
        });
        togglesLayout->addWidget(box);
        m_effects.append(box);
    }
    togglesLayout->addStretch();
    auto* colors = new QWidget;
    auto* colorsLayout = new QHBoxLayout(colors);
    colorsLayout->setContentsMargins(0, 0, 0, 0);
    colorsLayout->setSpacing(10);
    m_colors = new PresentationEffectColorSwatches(
        Prefs::effectColor(defaults),
        [&defaults, followed](RecordingEffectColor::Value value) {
            Prefs::setEffectColor(value, defaults);
            followed();
        },
        colors);
    colorsLayout->addWidget(m_colors);
    colorsLayout->addStretch();
    auto* radius = new LiveSpotlightRadiusSlider(defaults, followed);
    m_radius = radius->slider();
    m_radiusLabel = radius->label();
    auto* effects = new SettingsGroup(
        {L(QStringLiteral("present.settings.effects")), L(QStringLiteral("present.settings.effects.footer")),
         SettingsAnchor::presentationEffects},
        Build::rows({Row::stacked(QStringLiteral("present.bar.effects"),
                                  QStringLiteral("present.settings.effects.desc"), [toggles] { return toggles; }),
                     Row::stacked(QStringLiteral("capture.rec.effects.color"),
                                  QStringLiteral("present.settings.color.desc"), [colors] { return colors; }),
                     row("present.settings.spotlightRadius", "present.settings.spotlightRadius.desc", radius)}),
        navigator);

    m_groups = {shortcuts, mode, ink, effects};
    for (SettingsGroup* group : m_groups)
        addBlock(group);
}

QString SettingsPresentationPage::holdModifierDescription() const
{
    QString text = L(QStringLiteral("present.settings.holdModifier.desc"));
    if (m_settings.value().presentationDrawModifier != DoubleTapModifier::off)
        text += u'\n' + L(QStringLiteral("shortcuts.doubleTapOpen.permission"));
    return text;
}

}  // namespace NebrikShared
