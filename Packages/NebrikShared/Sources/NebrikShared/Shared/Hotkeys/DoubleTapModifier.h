#pragma once
// The modifier key of a double-tap or drawing action.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

enum class DoubleTapModifier { off, command, option, control };

QString toRaw(DoubleTapModifier modifier);
std::optional<DoubleTapModifier> doubleTapModifierFromRaw(const QString& raw);
QList<DoubleTapModifier> allDoubleTapModifiers();
