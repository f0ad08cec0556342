#pragma once
// The colour of the pointer and click effects (the spotlight disc and the
// click rings), shared by recordings and presentation mode, and its stored
// choice. Pure over the user defaults.
#include "NebrikAnnotation/RGBAColor.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

struct RecordingEffectColor {
    enum class Value { yellow, red, green, blue, white };

    // In swatch order, yellow first.
    static QList<Value> allCases();
    static QString rawValue(Value value);
    static std::optional<Value> fromRawValue(const QString& raw);
    static NebrikAnnotation::RGBAColor rgba(Value value);
    static QColor color(Value value) { return rgba(value).toQColor(); }

    static QString prefKey() { return QStringLiteral("recording.effects.color"); }
    // Yellow when nothing or an unknown word is stored; nothing is rewritten.
    static Value current(const Platform::UserDefaults& defaults);
    static void setCurrent(Value value, Platform::UserDefaults& defaults);
};

}  // namespace NebrikShared
