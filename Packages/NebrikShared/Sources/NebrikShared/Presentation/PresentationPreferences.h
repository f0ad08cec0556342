#pragma once
// Presentation mode's own settings, kept in the user defaults under keys that
// begin with "presentation.", and the two small enumerations they share with
// the rest of presentation mode: the live effects and the scope (which screens
// are presented).
//
// Nothing is cached: every call reads or writes the store it is given. No read
// fails: a missing, mistyped or out-of-range value reads as the fixed fallback,
// and writers clamp or normalise first, so the store stays within its limits.
// Main thread (the store guards itself).
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"
#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"
#include "NebrikShared/Presentation/PresentationToolbarDock.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QChar>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

// The order matters: an effect's tag and its digit key come from its place.
enum class PresentationEffect : std::uint8_t { cursor, spotlight, ripple, keyDisplay };
RawTexts<u"cursor", u"spotlight", u"ripple", u"keyDisplay"> rawValues(PresentationEffect);

namespace PresentationEffects {
QString titleKey(PresentationEffect effect);
// The icon map's name of its symbol.
QString symbol(PresentationEffect effect);
// "presentation.effects.<raw value>".
QString prefKey(PresentationEffect effect);
// Its place among all four, 0…3.
int tag(PresentationEffect effect);
// The digit of its place plus one ("1"…"4"), whether or not the build offers it.
QChar shortcutKey(PresentationEffect effect);
// The build's effects in case order: the key display only in direct builds.
QList<PresentationEffect> offered(const BuildTarget& target = BuildTarget::current());
// The offered effect whose digit is `key`.
std::optional<PresentationEffect> effect(QChar key, const BuildTarget& target = BuildTarget::current());
}  // namespace PresentationEffects

RawTexts<u"currentScreen", u"allScreens"> rawValues(PresentationScope);

namespace PresentationScopes {
QString titleKey(PresentationScope scope);
PresentationScope toggled(PresentationScope scope);
}  // namespace PresentationScopes

struct PresentationToolbarDocking {
    PresentationToolbarDock edge = PresentationToolbarDock::top;
    // Along the edge, 0…1: left or bottom end at 0.
    double along = 0;
    friend bool operator==(const PresentationToolbarDocking&, const PresentationToolbarDocking&) = default;
};

namespace PresentationPreferences {

inline constexpr double defaultSpotlightRadius = 150;
inline constexpr double minimumSpotlightRadius = 60;
inline constexpr double maximumSpotlightRadius = 400;
inline constexpr double defaultMagnifierZoom = 2.5;
inline constexpr double minimumMagnifierZoom = 1.5;
inline constexpr double maximumMagnifierZoom = 6;
// Seconds; 0 keeps the ink until it is cleared.
const QList<int>& inkLifetimeChoices();

bool startsAnnotating(const Platform::UserDefaults& defaults);
void setStartsAnnotating(bool on, Platform::UserDefaults& defaults);
PresentationScope scope(const Platform::UserDefaults& defaults);
void setScope(PresentationScope scope, Platform::UserDefaults& defaults);
int inkLifetime(const Platform::UserDefaults& defaults);
// A value that is not one of the choices is stored as 0.
void setInkLifetime(int seconds, Platform::UserDefaults& defaults);
LiveAnnotationBackdrop backdrop(const Platform::UserDefaults& defaults);
void setBackdrop(LiveAnnotationBackdrop backdrop, Platform::UserDefaults& defaults);
bool magnifierEnabled(const Platform::UserDefaults& defaults);
void setMagnifierEnabled(bool on, Platform::UserDefaults& defaults);
double magnifierZoom(const Platform::UserDefaults& defaults);
void setMagnifierZoom(double zoom, Platform::UserDefaults& defaults);
double spotlightRadius(const Platform::UserDefaults& defaults);
void setSpotlightRadius(double radius, Platform::UserDefaults& defaults);
// False for an effect the build does not offer, whatever is stored.
bool effect(PresentationEffect effect, const Platform::UserDefaults& defaults,
            const BuildTarget& target = BuildTarget::current());
void setEffect(PresentationEffect effect, bool on, Platform::UserDefaults& defaults);
// The pointer and click effects' colour; yellow when nothing or an unknown
// word is stored.
RecordingEffectColor::Value effectColor(const Platform::UserDefaults& defaults);
void setEffectColor(RecordingEffectColor::Value color, Platform::UserDefaults& defaults);
// Never the eraser: a presentation does not start erasing.
LiveAnnotationTool lastTool(const Platform::UserDefaults& defaults);
void setLastTool(LiveAnnotationTool tool, Platform::UserDefaults& defaults);
NebrikAnnotation::RGBAColor lastColor(const Platform::UserDefaults& defaults);
// Only a palette colour (compared exactly) is remembered; any other leaves the
// stored one as it is.
void setLastColor(const NebrikAnnotation::RGBAColor& color, Platform::UserDefaults& defaults);
std::optional<PresentationToolbarDocking> toolbarDock(const Platform::UserDefaults& defaults);
// None removes the dock.
void setToolbarDock(const std::optional<PresentationToolbarDocking>& dock, Platform::UserDefaults& defaults);
// Both coordinates 0…1; none unless both are stored.
std::optional<QPointF> toolbarRelativeOrigin(const Platform::UserDefaults& defaults);
void setToolbarRelativeOrigin(const QPointF& relative, Platform::UserDefaults& defaults);

}  // namespace PresentationPreferences

}  // namespace NebrikShared
