#pragma once
// The effects a recording can show over the recorded region (cursor spotlight,
// click ripple, key display, dimmed spotlight): their titles, user-defaults
// keys, symbols and tags, the switches of a session, and the effects a build
// offers. The overlay that draws them builds on this.
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QList>
#include <QString>

namespace NebrikShared {

class RecordingEffectsController {
public:
    // In this order; `tag` is the position.
    enum class Effect { spotlight, ripple, keyDisplay, dimSpotlight };

    struct Options {
        bool spotlight = false;
        bool ripple = false;
        bool keyDisplay = false;
        bool dimSpotlight = false;
        bool operator==(const Options&) const = default;
        bool& operator[](Effect effect);
        bool operator[](Effect effect) const;
        bool any() const { return spotlight || ripple || keyDisplay || dimSpotlight; }
    };

    static QList<Effect> allCases();
    // The build's effects in case order: the key display only in direct builds.
    static QList<Effect> offered(const BuildTarget& target = BuildTarget::current());

    static QString titleKey(Effect effect);
    // The localised title.
    static QString title(Effect effect);
    // The user-defaults bool of the effect's switch: "recording.effects.<case>".
    static QString prefKey(Effect effect);
    // The icon map's name of its symbol.
    static QString symbol(Effect effect);
    static int tag(Effect effect) { return int(effect); }
};

}  // namespace NebrikShared
