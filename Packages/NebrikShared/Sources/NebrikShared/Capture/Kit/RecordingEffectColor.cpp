#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"

#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

using Value = RecordingEffectColor::Value;
using NebrikAnnotation::RGBAColor;

QList<Value> RecordingEffectColor::allCases()
{
    return {Value::yellow, Value::red, Value::green, Value::blue, Value::white};
}

QString RecordingEffectColor::rawValue(Value value)
{
    switch (value) {
    case Value::yellow: return QStringLiteral("yellow");
    case Value::red: return QStringLiteral("red");
    case Value::green: return QStringLiteral("green");
    case Value::blue: return QStringLiteral("blue");
    case Value::white: break;
    }
    return QStringLiteral("white");
}

std::optional<Value> RecordingEffectColor::fromRawValue(const QString& raw)
{
    for (Value value : allCases())
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

RGBAColor RecordingEffectColor::rgba(Value value)
{
    switch (value) {
    case Value::yellow: return RGBAColor::yellowColor();
    case Value::red: return RGBAColor::redColor();
    case Value::green: return RGBAColor::greenColor();
    case Value::blue: return RGBAColor::blueColor();
    case Value::white: break;
    }
    return RGBAColor::whiteColor();
}

Value RecordingEffectColor::current(const Platform::UserDefaults& defaults)
{
    const std::optional<QString> stored = defaults.string(prefKey());
    return stored ? fromRawValue(*stored).value_or(Value::yellow) : Value::yellow;
}

void RecordingEffectColor::setCurrent(Value value, Platform::UserDefaults& defaults)
{
    defaults.set(prefKey(), rawValue(value));
}

}  // namespace NebrikShared
